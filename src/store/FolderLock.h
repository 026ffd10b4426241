#pragma once

#include <QString>

namespace store {

// One writer per working folder. Two copies of the program on one folder would each keep their own
// picture of the tables (orders, cached rows) and write over each other, so the first copy holds an
// advisory lock on a small file beside the database for as long as it runs, and a second copy is
// told so and stops.
//
// The lock file also remembers how the last run ended: while a copy runs it says "running"; a copy
// that ends normally writes down the database file's size and modification time after closing it.
// When the next start finds exactly that, nothing has touched the file since, and the long check of
// every page can be skipped.
class FolderLock {
public:
    static constexpr const char *FileName = "Herbaxis.lock";

    enum class Status {
        Held,        // this copy holds the lock
        Busy,        // another copy holds it
        Unavailable, // the lock file cannot be made (a read-only folder): nobody can write here
    };

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    Status status() const { return m_status; }
    // The process that holds the lock, as it wrote itself down (Busy only; 0 when unknown).
    qint64 holder() const { return m_holder; }
    QString filePath() const { return m_path; }

    // Whether the last run ended normally and left `databasePath` exactly as this start finds it.
    // False after a crash, a kill or a power cut, for a folder never opened before, and for a file
    // that something else has written since.
    bool lastRunEndedCleanly(const QString &databasePath) const;

    // Marks the run as ended normally; call it once the database is closed.
    void recordCleanEnd(const QString &databasePath);

    // Lets go of the lock and removes the lock file when this copy made it: for a folder in which
    // the user chose not to create a database, which is left as it was found.
    void abandon();

private:
    void write(const QByteArray &content);

    QString m_path;
    int m_fd = -1;
    Status m_status = Status::Unavailable;
    qint64 m_holder = 0;
    QByteArray m_previous; // what the lock file said when this copy took it
    bool m_madeFile = false;
};

} // namespace store
