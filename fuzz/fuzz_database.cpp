// The database file itself: any bytes put in the working folder as Herbaxis.sqlite. Opening the
// folder may refuse them with store::Error (its FileError above all) and nothing else; a file it
// accepts is then read as the plant list and the relation pages read it.
#include "FuzzSupport.h"

#include "app/WorkingFolder.h"
#include "store/Error.h"
#include "store/Table.h"

#include <QFile>

namespace {

void clearFolder(QDir dir)
{
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

void readTable(store::Session &session, const QString &name, const QString &index)
{
    try {
        store::Table t(session, name);
        if (!index.isEmpty())
            t.setIndexName(index);
        t.open();
        int n = 0;
        for (t.first(); !t.eof() && n < 20; t.next(), ++n)
            for (const store::FieldDef &f : t.info().fields)
                t.value(f.name);
        if (t.recordCount() > 0)
            t.findNearest(QStringLiteral("B"));
    } catch (const store::Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir dir(fuzz::scratchFolder());
    clearFolder(dir);
    {
        QFile f(dir.filePath(QString::fromLatin1(store::Database::FileName)));
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        auto opened = app::openWorkingFolder(dir.path(), [](const QString &) { return false; });
        if (opened) {
            readTable(*opened->session, QStringLiteral("Plantas.DB"), QStringLiteral("PorPinYin"));
            readTable(*opened->session, QStringLiteral("Rel.db"), QStringLiteral("PorOPlanta"));
            readTable(*opened->session, QStringLiteral("RelForm.DB"), QStringLiteral("PorOFormula"));
            readTable(*opened->session, QStringLiteral("Notas.DB"), QString());
        }
    } catch (const store::Error &) {
    }
    return 0;
}
