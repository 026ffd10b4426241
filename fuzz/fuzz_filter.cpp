// The list filter expression: any text, against any table of the schema. The parser may refuse a
// text with store::Error and nothing else; a text it accepts must give SQL that SQLite prepares
// and runs with the values bound.
#include "FuzzSupport.h"

#include "store/Error.h"
#include "store/FilterExpression.h"
#include "store/Statement.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

sqlite3 *schemaInMemory()
{
    static sqlite3 *db = [] {
        sqlite3 *made = nullptr;
        sqlite3_open(":memory:", &made);
        for (const store::TableDef &t : data::workingTables()) {
            QStringList columns;
            for (const store::FieldDef &f : t.fields)
                columns << QStringLiteral("\"%1\"").arg(f.name);
            const QByteArray sql = QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, columns.join(QLatin1String(", "))).toUtf8();
            sqlite3_exec(made, sql.constData(), nullptr, nullptr, nullptr);
        }
        return made;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QList<store::TableDef> &tables = data::workingTables();
    const store::TableDef &def = tables[data[0] % tables.size()];
    const store::TableInfo info = fuzz::infoOf(def);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The program builds its expressions as text; read the bytes both ways a text can come.
    for (const QString &text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        store::FilterExpression expression;
        try {
            expression = store::FilterExpression::parse(text, info);
        } catch (const store::Error &) {
            continue;
        }
        for (const auto &term : expression.terms())
            if (info.fieldIndex(term.field) < 0)
                std::abort(); // a term on a field the table does not have
        try {
            store::Statement q(schemaInMemory(),
                               QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(info.name, expression.sqlCondition()));
            expression.bindTo(q, 1);
            q.run();
        } catch (const store::Error &) {
            std::abort(); // accepted, yet SQLite could not run it
        }
    }
    return 0;
}
