#pragma once
// Shared by the fuzz targets: a folder of the program's schema made once per process, and the
// table layouts the store would read back from it.

#include "data/Schema.h"
#include "store/Database.h"

#include <QDir>
#include <QTemporaryDir>

namespace fuzz {

// What the store knows of a declared table, without opening a database.
inline store::TableInfo infoOf(const store::TableDef &def)
{
    store::TableInfo info;
    info.name = def.name;
    info.fields = def.fields;
    info.indexes = def.indexes;
    info.primaryField = def.primaryField;
    for (const store::FieldDef &f : def.fields)
        if (f.type == store::FieldType::AutoInc)
            info.rowidField = f.name;
    return info;
}

// A temporary folder that lives as long as the process.
inline QString scratchFolder()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("herbaxis-fuzz-XXXXXX")));
    return dir.path();
}

} // namespace fuzz
