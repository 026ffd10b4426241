/*
 * Opens a working folder's database in a fixed order: it takes the folder lock, offers to create a
 * database when there is none, checks the main file and any English one while only reading them,
 * then picks read-only mode, opens the session and tries a write. Any exception after the lock is
 * taken resets the session and abandons the lock before it is rethrown, so the caller gets either
 * a fully open folder or nothing. OpenedFolder's destructor closes the session before the lock
 * records a clean end.
 */
#include "WorkingFolder.h"

#include "data/Schema.h"
#include "store/FileCheck.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

QString shownFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

// The header is checked against the application's id before the contents. The contents check
// covers the given tables and the indexes made on first use; fullCheck is passed through
// unchanged.
void checkFile(const QString &folder, const QList<store::TableDef> &tables, bool fullCheck)
{
    const QString path = store::Database::filePathFor(folder);
    store::filecheck::checkHeader(path, store::Database::ApplicationId);
    store::filecheck::checkContents(path, tables, data::indexesMadeOnFirstUse(), fullCheck);
}

} // namespace

OpenedFolder::~OpenedFolder()
{
    // The path is taken before the session is reset because the folder comes from the session.
    // With no session the path stays empty and no clean end is recorded.
    const QString path = session ? store::Database::filePathFor(session->folder()) : QString();
    session.reset();
    if (lock && !path.isEmpty())
        lock->recordCleanEnd(path);
}

std::unique_ptr<OpenedFolder> openWorkingFolder(const QString &folder, const std::function<bool(const QString &)> &askCreate,
                                                const OpenOptions &options)
{
    using store::FileError;
    auto opened = std::make_unique<OpenedFolder>();
    if (!QFileInfo(folder).isDir())
        throw FileError(FileError::Kind::Unreadable, QStringLiteral("La carpeta %1 no existe.").arg(shownFolder(folder)));

    opened->lock = std::make_unique<store::FolderLock>(folder);
    if (opened->lock->status() == store::FolderLock::Status::Busy) {
        // The process number is added only when the lock reports a positive holder: for example,
        // holder 4120 gives " (proceso 4120)", and 0 adds nothing.
        const QString who = opened->lock->holder() > 0 ? QStringLiteral(" (proceso %1)").arg(opened->lock->holder()) : QString();
        throw FileError(FileError::Kind::InUse,
                        QStringLiteral("Herbaxis ya está abierto en la carpeta %1%2. Use esa ventana, o ciérrela antes de abrir otra.")
                            .arg(shownFolder(folder), who));
    }

    // A folder that is refused keeps no lock file of this attempt either.
    try {
        const QString path = store::Database::filePathFor(folder);
        bool created = false;
        if (!store::Database::existsIn(folder)) {
            const QString question = QStringLiteral("No hay una base de datos de Herbaxis en %1.\n¿Desea crear una base de datos vacía en esta carpeta?")
                                         .arg(shownFolder(folder));
            // A "no" is not an error: the lock is dropped and nullptr is returned, which main
            // treats as a normal exit with status 0.
            if (!askCreate(question)) {
                opened->lock->abandon();
                return nullptr;
            }
            // Writability is checked before creating, so a read-only folder gets a clear message
            // instead of a failure from inside creation.
            if (!store::filecheck::isWritable(path))
                throw FileError(FileError::Kind::Unreadable,
                                QStringLiteral("La carpeta %1 es de solo lectura: no se puede crear la base de datos.").arg(shownFolder(folder)));
            data::createDatabase(folder, data::workingTables());
            created = true;
        }

        // Everything is read before anything is written: a file that is refused stays as it was.
        const bool fullCheck = !created && (options.fullCheck || !opened->lock->lastRunEndedCleanly(path));
        // A file created just now is never fully checked. Otherwise the full check runs when the
        // options ask for it or the lock has no record of a clean end; for example, after a crash
        // fullCheck is true even with default options.
        checkFile(folder, data::workingTables(), fullCheck);
        const QString english = QDir(folder).filePath(QString::fromLatin1(data::EnglishFolder));
        // The English database is optional; when present it is checked with its own table list and
        // the same depth.
        const bool hasEnglish = store::Database::existsIn(english);
        if (hasEnglish)
            checkFile(english, data::englishTables(), fullCheck);

        const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        // An unwritable file takes precedence over a full disk; either one sets readOnly and a
        // notice, and otherwise the notice stays empty.
        if (!store::filecheck::isWritable(path)) {
            opened->readOnly = true;
            opened->notice = QStringLiteral("%1 es de solo lectura: Herbaxis muestra sus datos, pero no se puede modificar nada.").arg(file);
        } else if (store::filecheck::diskIsFull(path)) {
            // Browsing needs no room; every edit would fail. Say so once, now, rather than at each.
            opened->readOnly = true;
            opened->notice = QStringLiteral("El disco de %1 está lleno: Herbaxis muestra sus datos, pero no se puede modificar nada "
                                            "hasta que haya espacio libre.").arg(file);
        }
        // The session's open mode follows readOnly, so a read-only run never opens the file for
        // writing.
        opened->session = std::make_unique<store::Session>(
            folder, opened->readOnly ? store::Database::OpenMode::ReadOnly : store::Database::OpenMode::Existing);
        // The English database is requested here, inside the try, so a failure to open it also
        // abandons the lock.
        if (hasEnglish)
            opened->session->database(QString::fromLatin1(data::EnglishFolder));
        // The write probe runs only in writable mode, after the session is open on its handle.
        if (!opened->readOnly)
            store::filecheck::probeWrite(opened->session->database().handle(), path);
    } catch (...) {
        // The databases are closed before the lock is dropped, and the exception is rethrown
        // unchanged.
        opened->session.reset();
        opened->lock->abandon();
        throw;
    }
    return opened;
}

} // namespace app
