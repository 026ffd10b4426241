#pragma once

#include "Error.h"
#include "TableDef.h"

#include <QList>
#include <QString>

struct sqlite3;

namespace store {

// Why a database file cannot be used as it stands, with the file's name in the message. Each kind
// has its own exit status, so that a script that starts the program can tell them apart.
class FileError : public Error {
public:
    enum class Kind {
        NotOurs = 2,   // not a database, or another program's
        Damaged = 3,   // ours, but truncated or with broken pages
        Schema = 4,    // ours, but a table, field or index is missing or of another type
        Locked = 5,    // another program holds a lock on it
        InUse = 6,     // another copy of Herbaxis works on this folder
        DiskFull = 7,  // no room left beside it
        Unreadable = 8 // the file or its folder may not be read
    };
    FileError(Kind kind, const QString &message) : Error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    int exitStatus() const { return int(m_kind); }

private:
    Kind m_kind;
};

// The first checks of a database file, made before anything opens it for writing, so that a file
// that is refused stays exactly as it was (no journal or shared-memory files appear beside it).
namespace filecheck {

// The file header alone: SQLite's signature, this program's application id, a sane page size, and
// a length that agrees with the page count the header gives. Reads 100 bytes and the file size.
void checkHeader(const QString &path, int applicationId);

// The tables, fields and indexes against their declaration, through a read-only connection; with
// `fullCheck` also every page of the file (SQLite's quick check, which reads the whole file).
// `optionalIndexes` are named indexes ("Table.Index") that the program makes itself when missing.
void checkContents(const QString &path, const QList<TableDef> &tables, const QStringList &optionalIndexes, bool fullCheck);

// Whether the program may write the file: the file and its folder (where the write-ahead log goes)
// are writable.
bool isWritable(const QString &path);

// Whether the disk that holds `path` has no room left for a page and its log.
bool diskIsFull(const QString &path);

// Takes and gives back the write lock of an open connection, so that a lock another program holds
// is told at start, not at the first edit. Throws the described error.
void probeWrite(sqlite3 *db, const QString &path);

// The error for a failed SQLite call on `path`, by its result code: a lock, a full disk, a damaged
// file, a read-only file or one that cannot be opened each get their own words.
FileError describe(const QString &path, int sqliteCode, const QString &sqliteMessage);

} // namespace filecheck

} // namespace store
