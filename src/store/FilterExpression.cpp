/*
 * Parses a user's filter text of the form Field=value, with terms joined by "and", into typed
 * terms for one table, and turns those terms into an SQL condition with placeholders. parse splits
 * the text and checks each field name against the TableInfo, and convert turns each value into the
 * field's type. sqlCondition and bindTo must be used together: the condition has one "?" per
 * non-null term, and bindTo binds exactly those values in the same order.
 */
#include "FilterExpression.h"

#include "Error.h"
#include "Sql.h"

#include <cmath>

namespace store {

namespace {

QVariant convert(const QString &raw, bool wasQuoted, const FieldDef &field, const QString &text)
{
    auto bad = [&](const QString &why) {
        return Error(QStringLiteral("Filtro no válido \"%1\": %2").arg(text, why));
    };
    // An unquoted empty value means the field is empty (IS NULL). A quoted empty value still goes
    // through the type, so '' is refused for a number.
    if (raw.isEmpty() && !wasQuoted)
        return QVariant();
    switch (field.type) {
    case FieldType::Boolean: {
        // Accepts true, false, 1 or 0 in any case, with blanks around them.
        const QString v = raw.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return QVariant(true);
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return QVariant(false);
        throw bad(QStringLiteral("%1 espera True o False").arg(field.name));
    }
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        const qlonglong v = raw.trimmed().toLongLong(&ok);
        if (!ok)
            throw bad(QStringLiteral("%1 espera un número entero").arg(field.name));
        // A value the field cannot hold would match nothing, or a row it was never meant for.
        const qlonglong limit = field.type == FieldType::SmallInt ? 32767 : 2147483647;
        // SmallInt runs from -32768 to 32767 and the other integer types from -2147483648 to
        // 2147483647, so "40000" is refused for a SmallInt.
        if (v > limit || v < -limit - 1)
            throw bad(QStringLiteral("%1 no puede valer %2 (de %3 a %4)").arg(field.name, raw.trimmed()).arg(-limit - 1).arg(limit));
        return QVariant(v);
    }
    case FieldType::Float: {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        // Infinity and NaN are refused as well as text that is no number.
        if (!ok || !std::isfinite(v))
            throw bad(QStringLiteral("%1 espera un número").arg(field.name));
        return QVariant(v);
    }
    case FieldType::Text:
    case FieldType::Memo:
        // An empty text, quoted or not, becomes null and so turns into IS NULL.
        return raw.isEmpty() ? QVariant() : QVariant(raw);
    case FieldType::Picture:
        // A picture cannot be compared, so it falls through to the error below.
        break;
    }
    throw bad(QStringLiteral("no se puede filtrar por %1").arg(field.name));
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text, const TableInfo &table)
{
    FilterExpression result;
    const QString s = text;
    auto bad = [&](const QString &why) {
        return Error(QStringLiteral("Filtro no válido \"%1\": %2").arg(text, why));
    };
    int i = 0;
    const int n = int(s.size());
    auto skipBlanks = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    skipBlanks();
    // An empty or blank text gives no terms, which sqlCondition turns into a condition that every
    // row meets.
    if (i == n)
        return result;
    for (;;) {
        skipBlanks();
        const int eq = int(s.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            throw bad(QStringLiteral("falta \"=\""));
        const QString name = s.mid(i, eq - i).trimmed();
        if (name.isEmpty())
            throw bad(QStringLiteral("falta el nombre del campo"));
        // The field name is everything up to the next "=", trimmed; the term keeps the table's own
        // spelling of the name.
        const int fi = table.fieldIndex(name);
        if (fi < 0)
            throw bad(QStringLiteral("la tabla %1 no tiene el campo %2").arg(table.name, name));
        // The value starts right after "=": an empty value followed by " and " is a term of its
        // own, wherever it stands.
        const int valueStart = eq + 1;
        i = valueStart;
        skipBlanks();
        QString raw;
        bool quotedValue = false;
        // Inside quotes a doubled quote stands for one, so 'O''Brien' gives O'Brien. After the
        // closing quote only the end of the text or "and " may follow.
        if (i < n && (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"'))) {
            const QChar quote = s[i++];
            quotedValue = true;
            bool closed = false;
            while (i < n) {
                if (s[i] == quote) {
                    if (i + 1 < n && s[i + 1] == quote) {
                        raw += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                raw += s[i++];
            }
            if (!closed)
                throw bad(QStringLiteral("falta la comilla de cierre"));
            skipBlanks();
            if (i < n && s.mid(i, 4).compare(QLatin1String("and "), Qt::CaseInsensitive) != 0)
                throw bad(QStringLiteral("se esperaba \" and \" tras el valor"));
        } else {
            // An unquoted value runs to the next " and " in any case, so it cannot itself contain
            // " and ".
            int end = int(s.indexOf(QLatin1String(" and "), valueStart, Qt::CaseInsensitive));
            if (end < 0)
                end = n;
            raw = s.mid(valueStart, end - valueStart).trimmed();
            i = end;
            skipBlanks();
        }
        // An unquoted value that holds "=" means an "and" is missing: in "A=1 B=2" the value of A
        // would be "1 B=2".
        if (raw.contains(QLatin1Char('=')) && !quotedValue)
            throw bad(QStringLiteral("falta \" and \" entre dos términos"));
        result.m_terms << Term{table.fields[fi].name, convert(raw, quotedValue, table.fields[fi], text)};
        if (i >= n)
            break;
        // Here s[i..] starts with "and ".
        i += 3;
        skipBlanks();
        // A trailing "and" with nothing after it is refused rather than ignored.
        if (i >= n)
            throw bad(QStringLiteral("falta un término tras \"and\""));
    }
    return result;
}

QString FilterExpression::sqlCondition() const
{
    // Null terms become IS NULL and the others "=?". For A empty and B=5 the condition is A IS
    // NULL AND B=?, and only 5 is bound.
    if (m_terms.isEmpty())
        return QStringLiteral("1");
    QStringList parts;
    for (const Term &t : m_terms)
        parts << quoted(t.field) + (t.value.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=?"));
    return parts.join(QLatin1String(" AND "));
}

void FilterExpression::bindTo(Statement &statement, int firstIndex) const
{
    // Skips null terms exactly as sqlCondition does, so placeholders and values stay in step.
    // firstIndex lets the condition follow other placeholders in the same statement.
    for (const Term &t : m_terms)
        if (!t.value.isNull())
            statement.bind(firstIndex++, t.value);
}

} // namespace store
