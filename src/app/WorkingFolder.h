#pragma once

#include "store/Database.h"
#include "store/FolderLock.h"

#include <functional>
#include <memory>

namespace app {

// The working folder as one run of the program holds it: the lock that keeps a second copy out,
// and the session on its databases. Closing it closes the databases first and then marks the run
// as ended normally, so that the next start can trust the file without reading all of it.
struct OpenedFolder {
    std::unique_ptr<store::FolderLock> lock;
    std::unique_ptr<store::Session> session;
    bool readOnly = false;
    // What the user must hear before the window shows (a database that can only be read).
    QString notice;

    OpenedFolder() = default;
    OpenedFolder(const OpenedFolder &) = delete;
    OpenedFolder &operator=(const OpenedFolder &) = delete;
    ~OpenedFolder();
};

struct OpenOptions {
    // Read every page of the file even after a run that ended normally.
    bool fullCheck = false;
};

// Opens the plant database of a working folder. When the folder has none, `askCreate` decides
// whether an empty one is made there; a "no" returns nullptr. Every refusal throws
// store::FileError naming the file and the reason (another copy at work, not ours, damaged, a
// table or index missing, locked, disk full, unreadable), and a refused file is left byte for
// byte as it was. The long check of every page runs only when the last run did not end normally
// (or was never recorded), or when `options` asks for it.
std::unique_ptr<OpenedFolder> openWorkingFolder(const QString &folder, const std::function<bool(const QString &)> &askCreate,
                                                const OpenOptions &options = {});

} // namespace app
