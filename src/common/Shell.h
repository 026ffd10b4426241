#pragma once

#include <QString>
#include <QUrl>

#include <functional>

#include <stdexcept>

namespace common {

// A file or address the desktop could not open.
class ShellError : public std::runtime_error {
public:
    explicit ShellError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Opens a document in its associated program (relative names are taken from the working folder).
void RunFile(const QString &fileName);
// Opens the default mail program on a new message to `address`.
void SendMailTo(const QString &address);
// What hands a document or address to the desktop; true when the desktop took it. The program
// uses the desktop's own; tests put one in that only notes what it is given.
using ShellOpener = std::function<bool(const QUrl &)>;
// Installs `opener` (an empty one brings back the desktop's) and returns the one it replaces.
ShellOpener setShellOpener(ShellOpener opener);
// Shows the hourglass at once; the normal cursor comes back by itself with the next cursor update.
void ShowWaitCursor();

} // namespace common
