#include "HerbaxisApplication.h"
#include "Program.h"
#include "WorkingFolder.h"
#include "common/AppContext.h"
#include "common/TFMensajes.h"
#include "store/Error.h"
#include "store/FileCheck.h"

#include <QDir>

// Exit status: 0 after a normal run (or when the user chose not to create a database), 1 when the
// windows could not start, and store::FileError's own status (2 to 8) when the working folder was
// refused: not ours, damaged, missing a table, locked, in use by another copy, disk full, unreadable.
int main(int argc, char *argv[])
{
    app::HerbaxisApplication application(argc, argv);
    common::AppContext context;
    QApplication::setApplicationName(context.applicationTitle);
    context.workingFolder = QDir::currentPath();
    context.firstArgument = QApplication::arguments().value(1);

    app::OpenOptions options;
    // The long check of every page runs by itself after a run that did not end normally; this asks
    // for it on any start.
    options.fullCheck = qEnvironmentVariableIntValue("HERBAXIS_FULL_CHECK") != 0;
    std::unique_ptr<app::OpenedFolder> folder;
    try {
        folder = app::openWorkingFolder(context.workingFolder, [](const QString &question) { return common::AskYesNo(question); },
                                        options);
    } catch (const store::FileError &e) {
        common::ShowMessageBox(e.message());
        return e.exitStatus();
    } catch (const store::Error &e) {
        common::ShowMessageBox(e.message());
        return 1;
    }
    if (!folder)
        return 0;
    context.session = folder->session.get();
    if (!folder->notice.isEmpty())
        common::ShowMessageBox(folder->notice);

    std::unique_ptr<app::Program> program;
    try {
        program = std::make_unique<app::Program>(context);
    } catch (const store::Error &e) {
        common::ShowMessageBox(e.message());
        return 1;
    }
    if (folder->readOnly)
        program->keepReadOnly();
    if (!program->start())
        return 1;
    const int status = QApplication::exec();
    program.reset(); // the windows first, then the databases, then the lock's record of a clean end
    folder.reset();
    return status;
}
