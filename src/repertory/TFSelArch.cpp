/*
 * Save-and-open dialog for repertories: a sorted list of the saved files for a prefix, with a name
 * edit shown only when saving. SaveRepertory and OpenRepertory fill the list, run the dialog
 * modally and take the name AceptarClick captured; in patient mode they skip the dialog and use
 * the TFUsos window's PatientFile. The selection's keys are written through QSaveFile as 4-byte
 * little-endian values. LoadRepertory reads them back in chunks, keeping each in-range key once.
 * File names are relative to the folder that holds Repertorio.
 */
#include "TFSelArch.h"
#include "SavedFormat.h"

#include "TFUsos.h"
#include "common/AppContext.h"
#include "common/Shell.h"
#include "common/TFMensajes.h"
#include "data/InterfaceTexts.h"
#include "data/TDM.h"
#include "store/Session.h"
#include "widgets/Toolkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSaveFile>

#include <unordered_set>

namespace repertory {

namespace {

const QString FolderName = QStringLiteral("Repertorio");

bool english()
{
    return common::AppContext::exists() && common::AppContext::current().EnglishMode;
}

QString say(const char *spanish, const char *inEnglish)
{
    return english() ? QString::fromUtf8(inEnglish) : QString::fromUtf8(spanish);
}

QString interfaceText(int entry)
{
    if (common::AppContext::exists() && common::AppContext::current().DM)
        return common::AppContext::current().DM->Texts.value(entry);
    return data::spanishTexts().value(entry);
}

QString savedFileName(const QString &prefix, const QString &name)
{
    // Example: prefix "R" and name "Ana" give "Repertorio/R_Ana.Dat", relative to the folder that
    // holds Repertorio.
    return FolderName + QLatin1Char('/') + prefix + QLatin1Char('_') + name + QStringLiteral(".Dat");
}

} // namespace

TFSelArch::TFSelArch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelArch"));
    setWindowTitle(QString());
    setModal(true);
    setFont(QFont(QStringLiteral("Verdana"), 9));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    using namespace widgets;
    QVBoxLayout *root = vbox(this, 0, 0);
    PanEd = panel("PanEd", this);
    PanEd->setFixedHeight(49);
    QVBoxLayout *name = vbox(PanEd, 6, 2);
    LabNom = label("LabNom", QStringLiteral("Nombre del Archivo"), PanEd);
    Ed = make<QLineEdit>("Ed", PanEd);
    QFont bold = Ed->font();
    bold.setBold(true);
    Ed->setFont(bold);
    name->addWidget(LabNom);
    name->addWidget(Ed);
    root->addWidget(PanEd);

    auto *body = new QWidget(this);
    QVBoxLayout *column = vbox(body, 6, 6);
    Lista = make<QListWidget>("Lista", body);
    Lista->setSortingEnabled(true);
    column->addWidget(Lista, 1);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    Aceptar = button("Aceptar", QStringLiteral("Aceptar"), body);
    Cancelar = button("Cancelar", QStringLiteral("Cancelar"), body);
    Aceptar->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Aceptar);
    buttons->addWidget(Cancelar);
    column->addLayout(buttons);
    root->addWidget(body, 1);
    setFixedSize(206, 312);

    // Moving through the list, by keys or clicks, copies the current name into Ed.
    connect(Lista, &QListWidget::currentRowChanged, this, &TFSelArch::ListaClick);
    connect(Lista, &QListWidget::itemClicked, this, &TFSelArch::ListaClick);
    connect(Lista, &QListWidget::itemDoubleClicked, this, &TFSelArch::ListaDblClick);
    connect(Aceptar, &QPushButton::clicked, this, &TFSelArch::AceptarClick);
    connect(Cancelar, &QPushButton::clicked, this, &TFSelArch::reject);
}

void TFSelArch::ApplyEnglish()
{
    LabNom->setText(QStringLiteral("File name"));
    Aceptar->setText(QStringLiteral("OK"));
    Cancelar->setText(QStringLiteral("Cancel"));
}

TFUsos *TFSelArch::usos() const
{
    return common::AppContext::exists() ? qobject_cast<TFUsos *>(common::AppContext::current().FUsos) : nullptr;
}

QString TFSelArch::folderPath()
{
    // The base is the working folder, else the session's folder, else the current directory; the
    // result is its Repertorio subfolder as an absolute path.
    QString folder;
    if (common::AppContext::exists()) {
        const common::AppContext &context = common::AppContext::current();
        folder = context.workingFolder;
        if (folder.isEmpty() && context.session)
            folder = context.session->folder();
    }
    return QDir(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath(FolderName);
}

QString TFSelArch::filePath(const QString &relative)
{
    // Resolved against the parent of folderPath because saved names already begin with
    // "Repertorio/": base "C:/Her" and "Repertorio/R_Ana.Dat" give "C:/Her/Repertorio/R_Ana.Dat";
    // an absolute path comes back unchanged.
    return QFileInfo(folderPath()).dir().absoluteFilePath(relative);
}

QString TFSelArch::nameFault(const QString &name)
{
    if (name.trimmed().isEmpty())
        return say("Escriba un nombre para el repertorio", "Type a name for the repertory");
    bool control = false;
    for (QChar c : name)
        control = control || c.category() == QChar::Other_Control;
    // Separators, colons and ".." would make the name more than a single file name inside
    // Repertorio.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.contains(QStringLiteral("..")) || control)
        return say("El nombre del repertorio no puede contener \"/\", \"\\\", \":\", \"..\" ni caracteres de control",
                   "A repertory name cannot hold \"/\", \"\\\", \":\", \"..\" or control characters");
    return QString();
}

QList<qint32> TFSelArch::decodeKeys(const QByteArray &content)
{
    return saved::decodeKeys(content);
}

QByteArray TFSelArch::encodeKeys(const QList<qint32> &keys)
{
    return saved::encodeKeys(keys);
}

int TFSelArch::ListSaved(const QString &prefix)
{
    // The folder is created if missing, so listing and later saving work on first use.
    QDir().mkpath(folderPath());
    Lista->clear();
    const QDir folder(folderPath());
    const QStringList files = folder.entryList({prefix + QStringLiteral("_*.Dat")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString &file : files)
        Lista->addItem(file.mid(2, file.size() - 6));
    Lista->sortItems();
    return Lista->count();
}

void TFSelArch::ListaClick()
{
    if (QListWidgetItem *item = Lista->currentItem())
        Ed->setText(item->text());
}

void TFSelArch::ListaDblClick()
{
    ListaClick();
    AceptarClick();
}

void TFSelArch::AceptarClick()
{
    // A name that cannot be a file name is refused here, so that the user can retype it.
    const QString fault = m_saving ? nameFault(Ed->text()) : QString();
    if (!fault.isEmpty()) {
        common::ShowMessageBox(fault);
        Ed->setFocus();
        return;
    }
    // Taken now: as the dialog goes, the focus passes to the list, which makes its first entry
    // current and so writes it into Ed.
    m_accepted = Ed->text();
    accept();
}

void TFSelArch::SaveRepertory(const QString &prefix)
{
    TFUsos *window = usos();
    if (!window)
        return;
    QString fileName;
    // In patient mode the patient's file is used without asking.
    if (window->PatientMode()) {
        fileName = window->PatientFile;
    } else {
        ListSaved(prefix);
        PanEd->show();
        setWindowTitle(interfaceText(data::Txt::SaveRepertory));
        Ed->setFocus();
        // m_saving makes AceptarClick check the typed name, and it is set only around this exec.
        m_saving = true;
        const bool accepted = exec() == QDialog::Accepted;
        m_saving = false;
        if (!accepted)
            return;
        // The captured name is checked again after the dialog, before it becomes a file name.
        const QString fault = nameFault(m_accepted);
        if (!fault.isEmpty()) {
            common::ShowMessageBox(fault);
            return;
        }
        fileName = savedFileName(prefix, m_accepted);
    }
    writeSelection(fileName);
}

bool TFSelArch::writeSelection(const QString &fileName)
{
    TFUsos *window = usos();
    // window is not checked here; SaveRepertory calls this only after usos() returned non-null.
    const QList<int> selected = window->SelectedKeys();
    QList<qint32> keys;
    keys.reserve(selected.size());
    for (int k : selected)
        keys << qint32(k);
    // Written beside the old file and put in its place at the end: a save that fails half way
    // leaves the repertory that was there.
    QSaveFile file(filePath(fileName));
    // With the fallback off, open fails if no temporary file can be made, and the existing target
    // is never written in place.
    file.setDirectWriteFallback(false);
    const QByteArray content = encodeKeys(keys);
    // Unbuffered, so that a short write (a full disk) is seen here and not lost in a flush; the
    // rest is written again, which gives the system's reason when it fails.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Example: three keys make 12 bytes; if write returns 8, the loop writes the last 4 from
    // offset 8; a return of 0 or -1 ends it with written false.
    for (qint64 done = 0; written && done < content.size();) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        written = n > 0;
        done += std::max<qint64>(n, 0);
    }
    // commit runs only once every byte has been written.
    written = written && file.commit();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        common::ShowMessageBox(say("No se pudo guardar el repertorio \"%1\": %2", "The repertory \"%1\" could not be saved: %2")
                                   .arg(QDir::toNativeSeparators(fileName), reason));
    }
    return written;
}

void TFSelArch::OpenRepertory(const QString &prefix)
{
    TFUsos *window = usos();
    if (!window)
        return;
    if (window->PatientMode()) {
        LoadRepertory(window->PatientFile);
        return;
    }
    // An empty folder is reported and no empty dialog is shown.
    if (ListSaved(prefix) == 0) {
        common::ShowMessageBox(interfaceText(data::Txt::NoSavedFiles));
        return;
    }
    PanEd->hide();
    setWindowTitle(interfaceText(data::Txt::SelectRepertory));
    Lista->setFocus();
    // The first row is made current and copied into Ed, so Aceptar opens it without a click.
    if (!Lista->currentItem())
        Lista->setCurrentRow(0);
    ListaClick();
    if (exec() != QDialog::Accepted)
        return;
    // Names from the list are checked too, since any file matching the pattern is listed.
    const QString fault = nameFault(m_accepted);
    if (!fault.isEmpty()) {
        common::ShowMessageBox(fault);
        return;
    }
    LoadRepertory(savedFileName(prefix, m_accepted));
}

void TFSelArch::LoadRepertory(const QString &fileName)
{
    TFUsos *window = usos();
    if (!window)
        return;
    common::ShowWaitCursor();
    // The selection is cleared before reading; a missing file leaves it empty and shows no
    // message.
    window->ResetSelection();
    const QString path = filePath(fileName);
    if (!QFileInfo::exists(path)) {
        window->LoadSelection({});
        return;
    }
    // Only keys the catalogue can hold are kept, each once and in the order of the file: the
    // memory needed follows the catalogue, not the file.
    const auto [lowest, highest] = window->CatalogueKeyRange();
    std::unordered_set<qint32> seen;
    QList<int> keys;
    QString failure;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        QByteArray carry;
        for (;;) {
            // Read in 64 KiB pieces; carry keeps bytes past the last whole key. Example: with 10
            // bytes in carry, whole is 8, two keys are decoded and 2 bytes wait for the next
            // piece.
            QByteArray chunk = file.read(1 << 16);
            if (chunk.isEmpty()) {
                // An empty read ends the loop, and it counts as a failure only when the file
                // reports an error.
                if (file.error() != QFileDevice::NoError)
                    failure = file.errorString();
                break;
            }
            carry += chunk;
            const qsizetype whole = carry.size() / 4 * 4;
            for (qint32 key : decodeKeys(carry.first(whole)))
                if (key >= lowest && key <= highest && seen.insert(key).second)
                    keys << key;
            carry.remove(0, whole);
        }
        // A piece shorter than a key at the end belongs to no key and is left out.
    }
    // Keys read before a failure are still loaded, and the message follows.
    window->LoadSelection(keys);
    if (!failure.isEmpty())
        common::ShowMessageBox(say("No se pudo leer el repertorio \"%1\": %2", "The repertory \"%1\" could not be read: %2")
                                   .arg(QDir::toNativeSeparators(fileName), failure));
}

} // namespace repertory
