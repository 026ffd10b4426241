#include "FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

QByteArray readAll(int fd)
{
    QByteArray out;
    char buffer[256];
    ssize_t n = 0;
    off_t at = 0;
    while ((n = ::pread(fd, buffer, sizeof buffer, at)) > 0 && out.size() < 4096) {
        out.append(buffer, n);
        at += n;
    }
    return out;
}

// "size mtime-in-nanoseconds" of a file, or empty when it does not exist.
QByteArray fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const qint64 nanos = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(nanos);
}

// A write-ahead log that still holds pages means its last writer did not close the file. An empty
// one is what any reader that may not write (SQLite's own shell, a backup tool) leaves behind.
bool logHoldsPages(const QString &databasePath)
{
    return QFileInfo(databasePath + QStringLiteral("-wal")).size() > 0;
}

} // namespace

FolderLock::FolderLock(const QString &folder) : m_path(QDir(folder).filePath(QString::fromLatin1(FileName)))
{
    const QByteArray path = QFile::encodeName(m_path);
    m_madeFile = !QFileInfo::exists(m_path);
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool writable = m_fd >= 0;
    if (!writable)
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // a read-only folder may still hold one
    m_madeFile = m_madeFile && writable;
    if (m_fd < 0) {
        m_status = Status::Unavailable;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_status = errno == EWOULDBLOCK ? Status::Busy : Status::Unavailable;
        if (m_status == Status::Busy) {
            const QByteArray said = readAll(m_fd);
            if (said.startsWith("running "))
                m_holder = said.mid(8).trimmed().toLongLong();
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_previous = readAll(m_fd);
    if (!writable) {
        // Another copy could not write here either; the lock is held, but there is no record to keep.
        m_status = Status::Held;
        return;
    }
    m_status = Status::Held;
    write("running " + QByteArray::number(qint64(::getpid())) + '\n');
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the file lets go of the lock
}

void FolderLock::abandon()
{
    if (m_fd < 0)
        return;
    if (m_madeFile)
        ::unlink(QFile::encodeName(m_path).constData()); // while still held: no other copy took it meanwhile
    ::close(m_fd);
    m_fd = -1;
    m_status = Status::Unavailable;
}

void FolderLock::write(const QByteArray &content)
{
    if (m_fd < 0)
        return;
    // The record is advice, not data: when it cannot be written the next start just checks more.
    if (::ftruncate(m_fd, 0) != 0)
        return;
    if (::pwrite(m_fd, content.constData(), size_t(content.size()), 0) != ssize_t(content.size()))
        return;
    ::fdatasync(m_fd);
}

bool FolderLock::lastRunEndedCleanly(const QString &databasePath) const
{
    if (!m_previous.startsWith("clean "))
        return false;
    if (logHoldsPages(databasePath))
        return false;
    const QByteArray stamp = fileStamp(databasePath);
    return !stamp.isEmpty() && m_previous.mid(6).trimmed() == stamp;
}

void FolderLock::recordCleanEnd(const QString &databasePath)
{
    if (m_status != Status::Held)
        return;
    if (logHoldsPages(databasePath))
        return; // not closed after all: leave "running", so that the next start checks everything
    const QByteArray stamp = fileStamp(databasePath);
    if (!stamp.isEmpty())
        write("clean " + stamp + '\n');
}

} // namespace store
