/*
 * Wraps one SQLite prepared statement for the life of the object. The constructor compiles the SQL
 * and throws Error if that fails, so a constructed Statement always holds a compiled statement.
 * Callers bind parameters, call step() once per result row and read columns, or call run() to
 * discard the rows. A statement kept for reuse needs reset() between runs. Every SQLite failure
 * becomes an Error whose Reason comes from reasonOf().
 */
#include "Statement.h"

#include "Error.h"

#include <sqlite3.h>

namespace store {

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The byte length is passed, so no terminating zero is needed. Only the first SQL statement in
    // the text is compiled.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail("prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Error::Reason Error::reasonOf(int extendedCode)
{
    switch (extendedCode) {
    // These two are extended codes under the constraint family. They are tested before masking,
    // because after the mask they would fall into Other.
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return Reason::Duplicate;
    default:
        break;
    }
    // The low byte of an extended code is SQLite's primary result code, so every busy or locked
    // variant maps to Busy.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Reason::Busy;
    default:
        return Reason::Other;
    }
}

void Statement::fail(const char *what) const
{
    // The message reads as SQLite's own text followed by the failing step in brackets, for example
    // "(bind)".
    throw Error(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), QString::fromLatin1(what)),
                Error::reasonOf(sqlite3_extended_errcode(m_db)));
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        // Booleans and every integer width bind as 64-bit integers, so true is stored as 1.
        // Doubles and floats bind as reals and byte arrays as blobs. Every other type goes through
        // toString() and binds as UTF-8 text.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the data, which is needed because the local byte
            // array dies at the end of this case.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail("bind");
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message and code are read before the reset, so the values thrown describe the step that
    // failed. The reset leaves the statement usable again, for example a cached one.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const Error::Reason reason = Error::reasonOf(sqlite3_extended_errcode(m_db));
    sqlite3_reset(m_stmt);
    throw Error(message, reason);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings makes every parameter NULL for the next run, so stale values cannot
    // carry over.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QVariant Statement::value(int column) const
{
    // Each column converts by its SQLite storage class. An integer becomes a qlonglong and NULL
    // becomes an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // The byte count is read after the text pointer, so it gives the UTF-8 length of the
        // converted value.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace store
