// The photo area of the main window and the reading of photo files.
#include "Modal.h"
#include "app/HerbaxisApplication.h"
#include "ProgramFixture.h"
#include "Widgets.h"

#include "common/PictureFile.h"
#include "widgets/DBControls.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using test::scalarValue;

namespace {

// Ready-made fixture files (the EMF and WMF drawings) are read from the source tree; the directory
// macro is joined to the literal by string-literal concatenation.
const QString Fixtures = QStringLiteral(HERBAXIS_SOURCE_DIR "/tests/fixtures/");

// A 160 x 120 picture: green, with a red disc in the middle.
QImage sample(int width = 160, int height = 120)
{
    // The disc spans the middle half of each side, so the centre point is red and the point at one
    // eighth of each side is green, which the import test checks after the picture has been read
    // back.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

// The image is encoded in memory as PNG, the form setPhoto writes into the Foto fields.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Loose colour bands rather than exact values, as JPEG encoding and scaling shift the colours.
bool reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool greenish(QRgb c)
{
    return qGreen(c) > 120 && qRed(c) < 90 && qBlue(c) < 90;
}

// Answers the modal windows to come one after another, each with its own action.
void answerInTurn(QList<std::function<void(QWidget *)>> actions)
{
    // Each handler, after acting on its modal, arms the handler for the next one; the remaining
    // list is captured by value, so every step carries only what is left.
    if (actions.isEmpty())
        return;
    auto first = actions.takeFirst();
    test::onNextModal([first, actions](QWidget *modal) {
        first(modal);
        answerInTurn(actions);
    });
}

// The file dialog's answer: `file` chosen under the file type `type` (1 JPEG, 2 the others).
std::function<void(QWidget *)> choose(const QString &file, int type, QString *title = nullptr)
{
    return [=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Any modal that is not a file dialog is closed, so an unexpected message does not hold
        // the test.
        if (!dialog) {
            modal->close();
            return;
        }
        if (title)
            *title = dialog->windowTitle();
        // The filter list is zero-based, so type 1 selects the first filter; value() gives an
        // empty filter for a type out of range.
        dialog->selectNameFilter(dialog->nameFilters().value(type - 1));
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own check of the chosen file
    };
}

// A message box's answer: presses `button`, noting the text shown.
std::function<void(QWidget *)> press(const QString &button, QString *text = nullptr)
{
    // The shown text is read from the child label named Lab; when no button of that name exists
    // the modal is closed instead.
    return [=](QWidget *modal) {
        if (text)
            if (auto *lab = modal->findChild<QLabel *>(QStringLiteral("Lab")))
                *text = lab->text();
        if (auto *b = modal->findChild<QPushButton *>(button))
            b->click();
        else
            modal->close();
    };
}

struct PhotoFixture : test::ProgramFixture {
    PhotoFixture()
    {
        QVERIFY(start());
    }
    void go(int key)
    {
        // Moves the plant table to the record with that key and fails the test if there is none.
        QVERIFY(dm().TPlan->locate(QStringLiteral("Clave"), key));
    }
    QVariant photo(int key, int n)
    {
        // Reads straight from the database, so it shows what was really stored; the value is null
        // when the photo field is empty.
        return scalarValue(folder.session(), QStringLiteral("SELECT Foto%1 FROM Plantas WHERE Clave=%2").arg(n).arg(key));
    }
    void setPhoto(int key, int n, const QImage &image)
    {
        // The PNG is posted through the plant table, then the record panels are refreshed so the
        // window shows the new photo.
        go(key);
        store::Table &t = *dm().TPlan;
        t.edit();
        t.setValue(QStringLiteral("Foto%1").arg(n), png(image));
        t.post();
        dm().RefreshRecordPanels();
    }
    // A null image comes back when the field is empty.
    QImage stored(int key, int n) { return QImage::fromData(photo(key, n).toByteArray(), "PNG"); }
};

} // namespace

class TestPhotos : public QObject {
    Q_OBJECT

private slots:
    void displayRule_data();
    void displayRule();
    void clickCyclesOverEmptyPhotos();
    void importEachFileType_data();
    void importEachFileType();
    void importAsksBeforeReplacing();
    void unreadableFileKeepsStoredPhoto_data();
    void unreadableFileKeepsStoredPhoto();
    void hugePictureScaledDown();
    void copyAndPaste();
    void deleteAsks();
    void placeholderOffersImport();
    void contextMenuOutsideEditingMode();
};

void TestPhotos::displayRule_data()
{
    QTest::addColumn<bool>("formula");
    QTest::addColumn<bool>("withPhoto");
    QTest::addColumn<QString>("shown");
    // Expected: the photo view Im whenever Foto1 exists, whatever the kind; without it, an element
    // shows PanPlanta and a formula PanMort.
    QTest::newRow("element without Foto1") << false << false << "PanPlanta";
    QTest::newRow("formula without Foto1") << true << false << "PanMort";
    QTest::newRow("element with Foto1") << false << true << "Im";
    QTest::newRow("formula with Foto1") << true << true << "Im";
}

void TestPhotos::displayRule()
{
    QFETCH(bool, formula);
    QFETCH(bool, withPhoto);
    QFETCH(QString, shown);
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    // Listing both kinds lets go() reach either the formula or the element.
    test::control<QRadioButton>(w, "SelPlanForm2")->click(); // both kinds
    const int key = formula ? f.keys.siJunZiTang : f.keys.guiZhi;
    if (withPhoto)
        f.setPhoto(key, 1, sample());
    f.go(key);
    // Exactly one of the three panels may be visible.
    for (const char *name : {"Im", "PanMort", "PanPlanta"})
        QCOMPARE(!test::control<QWidget>(w, name)->isHidden(), shown == QLatin1String(name));
}

void TestPhotos::clickCyclesOverEmptyPhotos()
{
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    f.setPhoto(f.keys.renShen, 1, sample());
    auto *im = test::control<widgets::DBImage>(w, "Im");
    QVERIFY(im->hasPicture());
    // Only Foto1 is set, so clicks go to 2, to 3, then back to 1, and only the last one shows a
    // picture.
    for (int n : {2, 3, 1}) {
        QTest::mouseClick(im, Qt::LeftButton);
        QCOMPARE(w.PhotoNumber, n);
        QCOMPARE(w.CurrentPhotoField, QStringLiteral("Foto%1").arg(n));
        QCOMPARE(im->toolTip(), QStringLiteral("Foto Nº%1").arg(n));
        QCOMPARE(im->field(), w.CurrentPhotoField);
        QCOMPARE(im->hasPicture(), n == 1); // an empty photo shows an empty view, it is not skipped
    }
    // Another record brings the view back to its first photo.
    w.ImClick();
    // Two clicks from photo 1 reach photo 3 before the record changes.
    w.ImClick();
    QCOMPARE(w.PhotoNumber, 3);
    f.go(f.keys.ganCao);
    QCOMPARE(w.PhotoNumber, 1);
    QCOMPARE(im->toolTip(), QStringLiteral("Foto Nº1"));
    QCOMPARE(im->field(), QStringLiteral("Foto1"));
}

void TestPhotos::importEachFileType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size"); // of the stored bitmap; empty: a drawing, any size
    // A valid size means a sample written during the test in that format; an empty one means a
    // fixture drawing. The JPEG row under type 2 checks that the clipboard copy is made only under
    // the JPEG filter.
    QTest::newRow("jpeg") << "photo.jpg" << 1 << QSize(160, 120);
    QTest::newRow("bmp") << "photo.bmp" << 2 << QSize(160, 120);
    QTest::newRow("ico") << "photo.ico" << 2 << QSize(64, 48);
    QTest::newRow("jpeg chosen among the others") << "photo.jpg" << 2 << QSize(160, 120);
    QTest::newRow("emf") << "square.emf" << 2 << QSize();
    QTest::newRow("wmf") << "square.wmf" << 2 << QSize();
}

void TestPhotos::importEachFileType()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QString path = Fixtures + file;
    if (size.isValid()) {
        // QImage::save picks the format from the suffix; 95 is the quality, used by JPEG.
        path = dir.filePath(file);
        QVERIFY(sample(size.width(), size.height()).save(path, nullptr, 95));
    }
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    f.go(f.keys.baiZhu);
    // Known text is put on the clipboard so that a missing copy shows.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString title;
    // Bai Zhu has no photo yet, so only the file dialog comes up.
    answerInTurn({choose(path, type, &title)}); // an empty photo: no question
    w.ImportarClick();
    QCOMPARE(title, QStringLiteral("Seleccione la foto"));

    const QByteArray bytes = f.photo(f.keys.baiZhu, 1).toByteArray();
    // The PNG signature proves the stored form, whether the file was JPEG, BMP, ICO or a drawing.
    QVERIFY(bytes.startsWith("\x89PNG")); // stored as a lossless bitmap, whatever came in
    const QImage image = QImage::fromData(bytes, "PNG");
    if (size.isValid())
        QCOMPARE(image.size(), size);
    // Drawings have no fixed size, so only a lower bound of 64 x 48 is asked, enough for the
    // colour probes.
    QVERIFY(image.width() >= 64 && image.height() >= 48);
    QVERIFY2(reddish(image.pixel(image.width() / 2, image.height() / 2)), "the disc in the middle");
    QVERIFY2(greenish(image.pixel(image.width() / 8, image.height() / 8)), "the green around it");
    // A JPEG read as such also goes to the clipboard, as a bitmap.
    const QImage clip = QGuiApplication::clipboard()->image();
    // Only a file chosen under the JPEG filter puts an image on the clipboard, and at the
    // picture's own size.
    QCOMPARE(!clip.isNull(), type == 1);
    if (type == 1)
        QCOMPARE(clip.size(), size);
    f.dm().RefreshRecordPanels();
    QVERIFY(!test::control<QWidget>(w, "Im")->isHidden());
}

void TestPhotos::importAsksBeforeReplacing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.jpg"));
    QVERIFY(sample(80, 60).save(path));
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    f.setPhoto(f.keys.renShen, 1, sample());
    const QByteArray before = f.photo(f.keys.renShen, 1).toByteArray();
    QString question;
    // First the replacement is refused and the stored bytes must stay the same; the second round
    // agrees, and the 80 x 60 picture replaces the 160 x 120 one.
    answerInTurn({choose(path, 1), press(QStringLiteral("No"), &question)});
    w.ImportarClick();
    QCOMPARE(question, QStringLiteral("Desea reemplazar esta imagen ?"));
    QCOMPARE(f.photo(f.keys.renShen, 1).toByteArray(), before);
    answerInTurn({choose(path, 1), press(QStringLiteral("si"))});
    w.ImportarClick();
    QCOMPARE(f.stored(f.keys.renShen, 1).size(), QSize(80, 60));
}

void TestPhotos::unreadableFileKeepsStoredPhoto_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message"); // a part of what the user is told
    QTest::newRow("truncated jpeg") << "cut.jpg" << 1 << "incompleta";
    QTest::newRow("random bytes called bmp") << "noise.bmp" << 2 << "BMP";
    QTest::newRow("bmp too large to handle") << "huge.bmp" << 2 << "demasiado grande";
    QTest::newRow("random bytes called emf") << "noise.emf" << 2 << "EMF";
    QTest::newRow("random bytes called wmf") << "noise.wmf" << 2 << "WMF";
}

void TestPhotos::unreadableFileKeepsStoredPhoto()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Three kinds of bad file: the first two thirds of a valid 400 x 300 JPEG, a BMP that is only
    // a header, and 4000 random bytes under the other names.
    if (file == QLatin1String("cut.jpg")) {
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        sample(400, 300).save(&buffer, "JPEG");
        out.write(whole.left(whole.size() * 2 / 3));
    } else if (file == QLatin1String("huge.bmp")) {
        // A header that promises 16000 x 16000 points (a gigabyte of bitmap), and no points.
        QByteArray header(54, '\0');
        header[0] = 'B';
        header[1] = 'M';
        // Writes a 32-bit value at a byte offset in little-endian order, the byte order BMP files
        // use.
        auto put = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
        put(2, 54);
        put(10, 54);
        put(14, 40);
        put(18, 16000);
        put(22, 16000);
        header[26] = 1;
        header[28] = 24;
        // Only the 54 header bytes reach the file; no points follow.
        out.write(header);
    } else {
        QByteArray noise(4000, '\0');
        for (char &c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        out.write(noise);
    }
    out.close();

    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    f.setPhoto(f.keys.renShen, 1, sample());
    const QByteArray before = f.photo(f.keys.renShen, 1).toByteArray();
    QString told;
    // Ren Shen already has a photo, so the replace question comes before the file is read; then
    // the error message is accepted and its text kept.
    answerInTurn({choose(path, type), press(QStringLiteral("si")), press(QStringLiteral("Aceptar"), &told)});
    w.ImportarClick();
    QVERIFY2(told.contains(message), qPrintable(told));
    QCOMPARE(f.photo(f.keys.renShen, 1).toByteArray(), before);
    // The plant table must not be left in editing mode after the failed read.
    QVERIFY(!f.dm().TPlan->isEditing());
}

void TestPhotos::hugePictureScaledDown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.jpg"));
    {
        // A 4:3 picture far larger than the limit; low JPEG quality keeps the file small. The
        // stored copy must have MaxPhotoSide as its width and three quarters of it as its height,
        // keeping the ratio.
        QImage huge(12000, 9000, QImage::Format_Grayscale8);
        huge.fill(128);
        QVERIFY(huge.save(path, "JPEG", 30));
    }
    PhotoFixture f;
    f.go(f.keys.baiZhu);
    answerInTurn({choose(path, 1)});
    f.win().ImportarClick();
    QCOMPARE(f.stored(f.keys.baiZhu, 1).size(), QSize(common::PictureFile::MaxPhotoSide, common::PictureFile::MaxPhotoSide * 3 / 4));
}

void TestPhotos::copyAndPaste()
{
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    f.setPhoto(f.keys.renShen, 1, sample());
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Copying an empty photo must leave the clipboard's text in place.
    w.ImClick(); // photo 2, empty: nothing to copy
    w.CopiarClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    // Two more clicks cycle through photo 3 back to photo 1, which holds the 160 x 120 sample.
    w.ImClick();
    w.ImClick();
    w.CopiarClick();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(160, 120));

    // Pasted on another record's empty photo 3, without a question.
    f.go(f.keys.ganCao);
    w.ImClick();
    w.ImClick();
    w.PegarClick();
    // The centre point matching the sample shows the same picture landed in photo 3, while Foto1
    // of that record stays null.
    QCOMPARE(f.stored(f.keys.ganCao, 3).pixel(80, 60), sample().pixel(80, 60));
    QVERIFY(f.photo(f.keys.ganCao, 1).isNull());
    // Nothing on the clipboard but text: nothing is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    // A handler answers yes in case a question comes; photo 3 keeping its 160 x 120 size shows
    // that text alone pastes nothing.
    answerInTurn({press(QStringLiteral("si"))});
    w.PegarClick();
    QCOMPARE(f.stored(f.keys.ganCao, 3).size(), QSize(160, 120));
}

void TestPhotos::deleteAsks()
{
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    // Sizes 40 x 30, 80 x 60 and 120 x 90 tell the three photos apart, so the checks show that
    // only photo 2 was removed.
    for (int n : {1, 2, 3})
        f.setPhoto(f.keys.renShen, n, sample(40 * n, 30 * n));
    w.ImClick(); // photo 2
    QString question;
    answerInTurn({press(QStringLiteral("No"), &question)});
    w.BorrarClick();
    QCOMPARE(question, QStringLiteral("Desea eliminar esta imagen ?"));
    QVERIFY(!f.photo(f.keys.renShen, 2).isNull());
    answerInTurn({press(QStringLiteral("si"))});
    w.BorrarClick();
    QVERIFY(f.photo(f.keys.renShen, 2).isNull());
    QCOMPARE(f.stored(f.keys.renShen, 1).size(), QSize(40, 30));
    QCOMPARE(f.stored(f.keys.renShen, 3).size(), QSize(120, 90));
    // The question comes for an empty photo too.
    question.clear();
    // Photo 2 is now empty, and deleting it still asks first.
    answerInTurn({press(QStringLiteral("No"), &question)});
    w.BorrarClick();
    QCOMPARE(question, QStringLiteral("Desea eliminar esta imagen ?"));
}

void TestPhotos::placeholderOffersImport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.jpg"));
    QVERIFY(sample().save(path));
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    test::control<QRadioButton>(w, "SelPlanForm1")->click(); // formulas
    f.go(f.keys.siJunZiTang);
    QVERIFY(!test::control<QWidget>(w, "PanMort")->isHidden());
    QString question;
    // Order of modals: the placeholder's question first, then the file dialog.
    answerInTurn({press(QStringLiteral("si"), &question), choose(path, 1)});
    QTest::mouseClick(test::control<QLabel>(w, "ImMort"), Qt::LeftButton);
    QCOMPARE(question, QStringLiteral("Desea importar una imagen?"));
    QVERIFY(!f.photo(f.keys.siJunZiTang, 1).isNull());
    // The new first photo takes the placeholder's place at once.
    QVERIFY(test::control<QWidget>(w, "PanMort")->isHidden());
    QVERIFY(!test::control<QWidget>(w, "Im")->isHidden());
}

void TestPhotos::contextMenuOutsideEditingMode()
{
    PhotoFixture f;
    mainwin::TFPlantas &w = f.win();
    // Outside editing mode the command strip is hidden and the popup menu carries the photo
    // commands.
    QVERIFY(test::control<QWidget>(w, "PanBotIm")->isHidden());
    f.setPhoto(f.keys.renShen, 1, sample());
    auto *menu = test::control<QMenu>(w, "Pop1");
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("Siguiente"), QStringLiteral("Pegar"), QStringLiteral("Importar")}));
    // Actions are found by object name, not caption, to move to photo 2 and then paste into it.
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("Siguiente1"))
            a->trigger();
    QCOMPARE(w.PhotoNumber, 2);
    QGuiApplication::clipboard()->setImage(sample(20, 10));
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("Pegar1"))
            a->trigger();
    QCOMPARE(f.stored(f.keys.renShen, 2).size(), QSize(20, 10));
    // In editing mode the command strip offers the same commands.
    test::control<QPushButton>(w, "Modificar")->click();
    QVERIFY(!test::control<QWidget>(w, "PanBotIm")->isHidden());
}

int main(int argc, char *argv[])
{
    // A custom main builds the program's own application object instead of the plain QApplication
    // that QTEST_MAIN would create, then runs the tests with qExec.
    app::HerbaxisApplication application(argc, argv);
    TestPhotos tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_photos.moc"
