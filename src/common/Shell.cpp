#include "Shell.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace common {

namespace {

ShellOpener &installedOpener()
{
    static ShellOpener opener;
    return opener;
}

bool openWithShell(const QUrl &url)
{
    const ShellOpener &opener = installedOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

ShellOpener setShellOpener(ShellOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

void RunFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw ShellError(QStringLiteral("No se encuentra el archivo %1").arg(fileName));
    if (!openWithShell(QUrl::fromLocalFile(info.absoluteFilePath())))
        throw ShellError(QStringLiteral("No hay un programa para abrir %1").arg(fileName));
}

void SendMailTo(const QString &address)
{
    if (!openWithShell(QUrl(QStringLiteral("mailto:") + address)))
        throw ShellError(QStringLiteral("No hay un programa de correo para escribir a %1").arg(address));
}

void ShowWaitCursor()
{
    // The hourglass shows while the caller's work runs and goes when the event loop next gets
    // control, so no caller has to undo it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
}

} // namespace common
