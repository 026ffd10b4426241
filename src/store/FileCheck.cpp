#include "FileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace store::filecheck {

namespace {

// sizeof Signature counts the terminating zero, so the signature compared is 16 bytes, as in
// SQLite's file format.
constexpr char Signature[] = "SQLite format 3"; // followed by a zero byte: 16 bytes in all

// Reads `size` bytes starting at `at` as an unsigned big-endian number, the byte order of SQLite's
// header; the bytes 10 00 at offset 16 give 4096. The caller must pass a range that lies inside
// `bytes`.
quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

// The absolute path with the platform's separators, so messages name the file the same way
// wherever it was given from.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool diskIsFull(const QString &path)
{
    // statvfs is asked about the folder, since the file itself may not exist yet. f_bavail counts
    // the blocks free to unprivileged processes: 10 free blocks of 4096 bytes give 40960, which is
    // under the 64 KiB limit, so the disk counts as full. A failing statvfs reports not full.
    struct statvfs fs {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::statvfs(folder.constData(), &fs) == 0 && fs.f_bavail * fs.f_frsize < 64 * 1024;
}

namespace {

bool modeForbidsWriting(const QString &path)
{
    struct stat st {};
    // A path that cannot be stat'ed forbids nothing, so a missing file leaves the decision to its
    // folder. Otherwise any one of three checks forbids writing: no write bit at all, a file
    // system mounted read-only, or access() refusing W_OK for this process.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // The mode is read as the owner meant it: a file marked read-only stays unchanged even for an
    // administrator, whom the system would let write.
    if ((st.st_mode & 0222) == 0)
        return true;
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return true;
    return ::access(QFile::encodeName(path).constData(), W_OK) != 0;
}

// A read-only connection that leaves no file beside the database: a write-ahead-log database whose
// log is not there is read as it stands on disk.
sqlite3 *openReadOnly(const QString &path, bool walMode)
{
    // immutable=1 is added only for a WAL database with neither -wal nor -shm beside it. It tells
    // SQLite the file cannot change, so SQLite takes no locks and makes no shared-memory file.
    // When a log is present the connection must read it, so the plain read-only mode is used.
    const bool untouched = walMode && !QFileInfo::exists(path + QStringLiteral("-wal"))
                           && !QFileInfo::exists(path + QStringLiteral("-shm"));
    // A file: URI carries the query parameters; SQLITE_OPEN_URI is what makes SQLite read them.
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?mode=ro";
    if (untouched)
        uri += "&immutable=1";
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // On failure SQLite may still hand back a handle that carries the error text. The text is read
    // first and the handle is then closed; closing a null handle does nothing.
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw describe(path, rc, message);
    }
    // Each query waits up to two seconds for another connection's lock before it gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// The rows of a query as texts; a failure is described by its code.
QList<QStringList> rows(sqlite3 *db, const QString &path, const QString &sql, const QStringList &args = {})
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw describe(path, rc, QString::fromUtf8(sqlite3_errmsg(db)));
    // SQLITE_STATIC means SQLite does not copy the text, so `keep` holds each UTF-8 argument until
    // the statement is finalized. Parameters are numbered from 1.
    QList<QByteArray> keep;
    for (int i = 0; i < args.size(); ++i) {
        keep << args[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
    }
    QList<QStringList> out;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
        out << row;
    }
    // The message is taken before finalizing, so the text reported belongs to the failed step.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw describe(path, rc, message);
    return out;
}

// Gives the declared type as table_info reports it once upper-cased and trimmed; a Text field of
// width 40 gives "VARCHAR(40)". AutoInc and Integer share INTEGER, and checkContents tells them
// apart by the primary-key flag.
QString expectedType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(f.width);
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Picture:
        return QStringLiteral("BLOB");
    }
    return QString();
}

} // namespace

FileError describe(const QString &path, int sqliteCode, const QString &sqliteMessage)
{
    const QString file = shown(path);
    // Only the low byte picks the case, so an extended code such as SQLITE_BUSY_SNAPSHOT (517, low
    // byte 5) is handled as SQLITE_BUSY.
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileError(FileError::Kind::Locked,
                         QStringLiteral("%1 está bloqueada por otro programa. Ciérrelo y vuelva a intentarlo.").arg(file));
    case SQLITE_FULL:
        return FileError(FileError::Kind::DiskFull, QStringLiteral("El disco de %1 está lleno: no se pudo escribir.").arg(file));
    case SQLITE_CORRUPT:
        return FileError(FileError::Kind::Damaged, QStringLiteral("%1 está dañada: %2").arg(file, sqliteMessage));
    case SQLITE_NOTADB:
        return FileError(FileError::Kind::NotOurs, QStringLiteral("%1 no es una base de datos de Herbaxis.").arg(file));
    case SQLITE_READONLY:
        return FileError(FileError::Kind::Unreadable, QStringLiteral("%1 es de solo lectura: no se pudo escribir.").arg(file));
    default:
        break;
    }
    // Codes without a case of their own are judged by the file system, in this order: a full disk,
    // then an existing file that cannot be read. Otherwise SQLite's own message is passed on as
    // Unreadable.
    if (diskIsFull(path))
        return FileError(FileError::Kind::DiskFull, QStringLiteral("El disco de %1 está lleno: no se pudo escribir.").arg(file));
    if (QFileInfo::exists(path) && !QFileInfo(path).isReadable())
        return FileError(FileError::Kind::Unreadable, QStringLiteral("No se puede leer %1: permiso denegado.").arg(file));
    return FileError(FileError::Kind::Unreadable, QStringLiteral("No se puede abrir %1: %2").arg(file, sqliteMessage));
}

void checkHeader(const QString &path, int applicationId)
{
    const QString file = shown(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(FileError::Kind::Unreadable, QStringLiteral("No se puede leer %1: %2").arg(file, f.errorString()));
    const qint64 size = f.size();
    const QByteArray header = f.read(100);
    const QByteArray signature(Signature, sizeof Signature); // with its zero byte
    // An empty file carries no signature to judge, so it is refused as not ours before any other
    // check.
    if (size == 0)
        throw FileError(FileError::Kind::NotOurs, QStringLiteral("%1 está vacío (0 bytes): no es una base de datos de Herbaxis.").arg(file));
    // A file shorter than the header is damaged when the bytes it has agree with the start of the
    // signature, as with a 50-byte file that begins with the full 16-byte signature. Any other
    // short file is not ours.
    if (header.size() < 100) {
        if (signature.startsWith(header.left(signature.size())))
            throw FileError(FileError::Kind::Damaged,
                            QStringLiteral("%1 está dañada: está cortada (solo %2 bytes).").arg(file).arg(size));
        throw FileError(FileError::Kind::NotOurs, QStringLiteral("%1 no es una base de datos de Herbaxis.").arg(file));
    }
    if (!header.startsWith(signature))
        throw FileError(FileError::Kind::NotOurs, QStringLiteral("%1 no es una base de datos de Herbaxis.").arg(file));
    // Offset 68 holds the application id; it is compared as a signed 32-bit value because
    // applicationId is an int.
    if (qint32(bigEndian(header, 68, 4)) != applicationId)
        throw FileError(FileError::Kind::NotOurs,
                        QStringLiteral("%1 es una base de datos de otro programa, no de Herbaxis.").arg(file));
    // Offset 16 holds the page size, and 1 there stands for 65536, which two bytes cannot hold.
    // Valid sizes are the powers of two from 512 to 65536: 4096 & 4095 is 0 and passes, while 3000
    // & 2999 is not 0 and fails.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        throw FileError(FileError::Kind::Damaged, QStringLiteral("%1 está dañada: su cabecera no es válida.").arg(file));
    // With a write-ahead log beside it the file may lag behind its log; without one its length
    // must hold every page its header counts.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return;
    // Offset 24 is the change counter, 28 the page count and 92 the counter value for which that
    // page count holds; the page count is trusted only when the two counters agree. With 10 pages
    // of 4096 bytes, 40960 bytes are expected and a 36864-byte file is cut. A file that is not a
    // whole number of pages fails whatever the counters say, and the message then names the larger
    // of the two lengths.
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 pageCount = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    const qint64 expected = qint64(pageCount) * pageSize;
    if ((validFor == changeCounter && pageCount > 0 && size < expected) || size % pageSize != 0)
        throw FileError(FileError::Kind::Damaged,
                        QStringLiteral("%1 está dañada: está cortada (%2 bytes de %3).").arg(file).arg(size).arg(std::max(expected, size)));
}

void checkContents(const QString &path, const QList<TableDef> &tables, const QStringList &optionalIndexes, bool fullCheck)
{
    // The header is read directly only to learn the journal mode. When it cannot be read, walMode
    // stays false and openReadOnly reports the failure.
    QByteArray header;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            header = f.read(100);
    }
    // Bytes 18 and 19 are the write and read versions; 2 in both marks a write-ahead-log database.
    const bool walMode = header.size() >= 20 && header[18] == 2 && header[19] == 2;
    sqlite3 *db = openReadOnly(path, walMode);
    const QString file = shown(path);
    QStringList problems;
    try {
        // sqlite_master is read once and searched in memory by has(). Names are lowered on both
        // sides, so table and index names match whatever their case.
        const QList<QStringList> stored = rows(db, path, QStringLiteral("SELECT lower(name), type FROM sqlite_master"));
        auto has = [&](const QString &name, const char *type) {
            for (const QStringList &r : stored)
                if (r[0] == name.toLower() && r[1] == QLatin1String(type))
                    return true;
            return false;
        };
        // Gives the first column of an index by seqno; an unknown index yields an empty text.
        auto leadingColumn = [&](const QString &index) {
            const QList<QStringList> cols = rows(db, path, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index});
            return cols.isEmpty() ? QString() : cols.first().value(0);
        };
        // A missing table or field is recorded and the checks go on, so one Schema error lists
        // every problem found.
        for (const TableDef &t : tables) {
            if (!has(t.name, "table")) {
                problems << QStringLiteral("falta la tabla %1").arg(t.name);
                continue;
            }
            const QList<QStringList> columns = rows(db, path, QStringLiteral("SELECT name, upper(trim(type)), pk FROM pragma_table_info(?)"), {t.name});
            for (const FieldDef &f : t.fields) {
                const QStringList *column = nullptr;
                for (const QStringList &c : columns)
                    if (c[0].compare(f.name, Qt::CaseInsensitive) == 0)
                        column = &c;
                if (!column) {
                    problems << QStringLiteral("%1: falta el campo %2").arg(t.name, f.name);
                    continue;
                }
                // pk is 0 for a column outside the primary key. Only an AutoInc field may be a key
                // column, so an INTEGER field that is a key column is reported the same way as a
                // wrong type.
                const bool keyField = column->value(2) != QLatin1String("0");
                if (column->value(1) != expectedType(f) || keyField != (f.type == FieldType::AutoInc))
                    problems << QStringLiteral("%1.%2: tipo %3, se esperaba %4")
                                    .arg(t.name, f.name, column->value(1).isEmpty() ? QStringLiteral("ninguno") : column->value(1), expectedType(f));
            }
            // The indexes that keep the data right (one row per key or pair) and the ones the
            // windows order by; the program makes a few of the latter itself when they are missing.
            struct Wanted { QString stored, shown, field; };
            // Stored index names are the table name, an underscore and the declared name, or the
            // table name followed by "__primary" or "__unique". An optional index is left out
            // entirely, so its column is not checked either.
            QList<Wanted> wanted;
            for (const IndexDef &ix : t.indexes)
                if (!optionalIndexes.contains(t.name + QLatin1Char('.') + ix.name, Qt::CaseInsensitive))
                    wanted.append({t.name + QLatin1Char('_') + ix.name, ix.name, ix.field});
            // An AutoInc primary field needs no index of its own; any other primary field needs
            // one. The unique key's index is checked only against its first field.
            const FieldDef *primary = t.field(t.primaryField);
            if (primary && primary->type != FieldType::AutoInc)
                wanted.append({t.name + QLatin1String("__primary"), QStringLiteral("principal"), primary->name});
            if (!t.uniqueKey.isEmpty())
                wanted.append({t.name + QLatin1String("__unique"), QStringLiteral("único (%1)").arg(t.uniqueKey.join(QLatin1String(", "))),
                               t.uniqueKey.first()});
            // Only the leading column is compared, case-insensitively; the other columns of a
            // multi-column index are not looked at.
            for (const Wanted &w : wanted) {
                if (!has(w.stored, "index"))
                    problems << QStringLiteral("%1: falta el índice %2").arg(t.name, w.shown);
                else if (leadingColumn(w.stored).compare(w.field, Qt::CaseInsensitive) != 0)
                    problems << QStringLiteral("%1: el índice %2 no ordena por %3").arg(t.name, w.shown, w.field);
            }
        }
        // The quick check runs only when the layout is already right and a full check was asked
        // for. A healthy file answers with the single row "ok"; otherwise at most five of the
        // lines it returns go into the message.
        if (problems.isEmpty() && fullCheck) {
            QStringList found;
            for (const QStringList &r : rows(db, path, QStringLiteral("PRAGMA quick_check")))
                found << r.value(0);
            if (found != QStringList{QStringLiteral("ok")})
                throw FileError(FileError::Kind::Damaged, QStringLiteral("%1 está dañada: %2").arg(file, found.mid(0, 5).join(QLatin1String("; "))));
        }
    } catch (...) {
        // A thrown error closes the connection here and passes on unchanged. The normal path
        // closes the connection before the collected problems are thrown.
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    if (!problems.isEmpty())
        throw FileError(FileError::Kind::Schema,
                        QStringLiteral("%1 no tiene lo que Herbaxis necesita; no se ha cambiado nada:\n%2").arg(file, problems.join(QLatin1Char('\n'))));
}

void probeWrite(sqlite3 *db, const QString &path)
{
    char *error = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once rather than at the first write, so a lock held
    // elsewhere shows up here as a busy or locked code.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &error);
    // The text from sqlite3_exec is copied before sqlite3_free releases it; when there is none,
    // the connection's message is used.
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throw describe(path, rc, message);
    // Nothing was written, so rolling back only gives the lock back; its result is not checked.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The folder is checked as well as the file, since SQLite makes the log and shared-memory files in
// the folder. A file that does not exist yet is judged by its folder alone.
bool isWritable(const QString &path)
{
    return !modeForbidsWriting(path) && !modeForbidsWriting(QFileInfo(path).absolutePath());
}

} // namespace store::filecheck
