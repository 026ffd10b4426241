// The photo area of the main window: the shown photo, the next one, and copying, pasting,
// importing and deleting photos.
#include "TFPlantas.h"

#include "common/AppContext.h"
#include "common/PictureFile.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace mainwin {

namespace {

// The same question comes before both paste and import, and only when the current photo field
// already holds a value.
const QString ReplaceQuestion = QStringLiteral("Desea reemplazar esta imagen ?");

} // namespace

// Builds the photo's context menu and the import dialog, then wires the photo buttons and the side
// buttons. Each of the four photo buttons is looked up by object name under PanBotIm, and a name
// not found there is skipped without error.
void TFPlantas::connectPhotoAndSideCommands()
{
    Pop1 = new QMenu(this);
    Pop1->setObjectName(QStringLiteral("Pop1"));
    QAction *next = Pop1->addAction(QStringLiteral("Siguiente"));
    next->setObjectName(QStringLiteral("Siguiente1"));
    QAction *paste = Pop1->addAction(QStringLiteral("Pegar"));
    paste->setObjectName(QStringLiteral("Pegar1"));
    QAction *import = Pop1->addAction(QStringLiteral("Importar"));
    import->setObjectName(QStringLiteral("Importar1"));
    connect(next, &QAction::triggered, this, &TFPlantas::ImClick);
    connect(paste, &QAction::triggered, this, &TFPlantas::PegarClick);
    connect(import, &QAction::triggered, this, &TFPlantas::ImportarClick);
    Im->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the clicked point, mapped from Im's own coordinates to screen coordinates.
    connect(Im, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { Pop1->popup(Im->mapToGlobal(at)); });

    OpenPic = new QFileDialog(this, QStringLiteral("Seleccione la foto"));
    OpenPic->setObjectName(QStringLiteral("OpenPic"));
    OpenPic->setOption(QFileDialog::DontUseNativeDialog);
    OpenPic->setFileMode(QFileDialog::ExistingFile);
    OpenPic->setDefaultSuffix(QStringLiteral("JPG"));
    // The file dialog takes the patterns of a type apart at blanks.
    OpenPic->setNameFilters({QStringLiteral("Archivos JPEG (*.jpg)"), QStringLiteral("Otros (*.bmp *.ico *.emf *.wmf)")});

    for (const char *name : {"Copiar", "Pegar", "Importar", "Borrar"}) {
        auto *b = PanBotIm->findChild<QPushButton *>(QString::fromLatin1(name));
        if (!b)
            continue;
        void (TFPlantas::*handler)() = name[0] == 'C' ? &TFPlantas::CopiarClick
            : name[0] == 'P'                         ? &TFPlantas::PegarClick
            : name[0] == 'I'                         ? &TFPlantas::ImportarClick
                                                     : &TFPlantas::BorrarClick;
        connect(b, &QPushButton::clicked, this, handler);
    }
    connect(Sinonimos, &QPushButton::clicked, this, &TFPlantas::SinonimosClick);
    connect(Glosario, &QPushButton::clicked, this, &TFPlantas::GlosarioClick);
    connect(Bibliografia, &QPushButton::clicked, this, &TFPlantas::BibliografiaClick);
    connect(Enlaces, &QPushButton::clicked, this, &TFPlantas::EnlacesClick);
    connect(Ayuda, &QPushButton::clicked, this, &TFPlantas::AyudaClick);
}

// Only left-button releases are handled. Returning true consumes the event for Im, ImMort,
// ImPlanta and Label24, and every other event or widget passes through untouched.
bool TFPlantas::photoEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == Im) {
        ImClick();
        return true;
    }
    if (watched == ImMort || watched == ImPlanta) {
        ImMortClick();
        return true;
    }
    if (watched == Label24) {
        Label24Click();
        return true;
    }
    return false;
}

bool TFPlantas::hasRecord() const
{
    // The paste, import, delete and synonyms commands stop here unless the data module exists and
    // TPlan is open and holds at least one row.
    return m_dm && m_dm->TPlan->isOpen() && !m_dm->TPlan->isEmpty();
}

void TFPlantas::ImClick()
{
    // Cycles the photo slot 1→2→3→1. For example 3 % 3 + 1 = 1 and 2 % 3 + 1 = 3, and a starting
    // value of 0 also gives 1.
    PhotoNumber = PhotoNumber % 3 + 1;
    CurrentPhotoField = QStringLiteral("Foto%1").arg(PhotoNumber);
    // CurrentPhotoField is also the field storePhoto writes, so rebinding keeps the shown photo
    // and the edited photo the same.
    if (SPlan)
        Im->bind(SPlan, CurrentPhotoField);
    Im->setToolTip(QStringLiteral("Foto Nº%1").arg(PhotoNumber));
    GrNom->setFocus();
}

void TFPlantas::CopiarClick()
{
    if (!Im->hasPicture())
        return;
    QGuiApplication::clipboard()->setImage(Im->picture());
}

// Encodes the image as PNG and writes it to CurrentPhotoField of TPlan with an immediate post. A
// null image writes a null field, which is how deleting works. Returns false on an encoding
// failure, a store error (with its message) or an abort (silently); in the last two cases the
// pending edit is cancelled first.
bool TFPlantas::storePhoto(const QImage &image)
{
    QByteArray bytes;
    if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            common::ShowMessageBox(QStringLiteral("No se pudo convertir la imagen para guardarla."));
            return false;
        }
    }
    store::Table *plan = m_dm->TPlan;
    try {
        if (!plan->isEditing())
            plan->edit();
        // An empty byte array, which comes from a null image, stores a null value rather than an
        // empty blob.
        plan->setValue(CurrentPhotoField, bytes.isEmpty() ? QVariant() : QVariant(bytes));
        plan->post();
    } catch (const store::Error &e) {
        store::ignoreStoreError([plan] { plan->cancel(); });
        common::ShowMessageBox(e.message());
        return false;
    } catch (const store::Abort &) {
        store::ignoreStoreError([plan] { plan->cancel(); });
        return false;
    }
    return true;
}

void TFPlantas::PegarClick()
{
    if (!hasRecord())
        return;
    if (!m_dm->TPlan->isNull(CurrentPhotoField) && !common::AskYesNo(ReplaceQuestion))
        return;
    // Without a bitmap on the clipboard there is nothing to paste, and the record stays as it is.
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull())
        return;
    // Only pasted bitmaps pass through fitForStorage; imported files are stored as read.
    storePhoto(common::PictureFile::fitForStorage(pasted));
}

// On success the image is also put on the clipboard, so an imported JPEG can be pasted elsewhere.
// On failure picture is left unchanged, and error is filled only when a pointer is given.
bool TFPlantas::LoadJpegPicture(const QString &fileName, QImage &picture, QString *error)
{
    const common::PictureFile::Result read = common::PictureFile::readJpeg(fileName);
    if (!read.ok()) {
        if (error)
            *error = read.error;
        return false;
    }
    QGuiApplication::clipboard()->setImage(read.image);
    picture = read.image;
    return true;
}

void TFPlantas::ImportarClick()
{
    if (!hasRecord())
        return;
    // Clears the previous selection so that the dialog does not preselect the last file.
    OpenPic->selectFile(QString());
    if (OpenPic->exec() != QDialog::Accepted || OpenPic->selectedFiles().isEmpty())
        return;
    const QString fileName = OpenPic->selectedFiles().constFirst();
    // The filter's position plus one gives 1 for the JPEG filter and 2 for "Otros". A filter not
    // in the list gives -1 + 1 = 0, which also takes the readByExtension branch.
    const int type = int(OpenPic->nameFilters().indexOf(OpenPic->selectedNameFilter())) + 1;
    // The replace question comes after a file is chosen, so cancelling the dialog never asks it.
    if (!m_dm->TPlan->isNull(CurrentPhotoField) && !common::AskYesNo(ReplaceQuestion))
        return;
    // The file is read whole before the record is touched: a picture that cannot be read leaves
    // the stored photo as it is.
    QImage picture;
    QString error;
    bool read = false;
    if (type == 1) {
        read = LoadJpegPicture(fileName, picture, &error);
    } else {
        const common::PictureFile::Result r = common::PictureFile::readByExtension(fileName);
        read = r.ok();
        picture = r.image;
        error = r.error;
    }
    if (!read) {
        common::ShowMessageBox(error);
        return;
    }
    storePhoto(picture);
}

void TFPlantas::BorrarClick()
{
    if (!hasRecord())
        return;
    if (!common::AskYesNo(QStringLiteral("Desea eliminar esta imagen ?")))
        return;
    storePhoto(QImage());
}

// Loads Im2.bmp and Im3.bmp from the English subfolder of the working folder into ImPlanta and
// ImMort. A file that fails to load leaves that label's current pixmap.
void TFPlantas::LoadEnglishPlaceholders()
{
    const QDir english(QDir(common::AppContext::current().workingFolder).filePath(QStringLiteral("English")));
    for (auto [label, file] : {std::pair{ImPlanta, "Im2.bmp"}, std::pair{ImMort, "Im3.bmp"}}) {
        QPixmap picture;
        if (picture.load(english.filePath(QString::fromLatin1(file))))
            label->setPixmap(picture);
    }
}

// Reached by a left click on ImMort or ImPlanta. The record panels are refreshed even when the
// import was declined or failed.
void TFPlantas::ImMortClick()
{
    if (!common::AskYesNo(QStringLiteral("Desea importar una imagen?")))
        return;
    ImportarClick();
    m_dm->RefreshRecordPanels();
}

} // namespace mainwin
