// Saved repertories and the patient handed over by the clinic program: the file format, names that
// cannot be file names, saves that fail, files that are not what they should be, the hand-off file.
#include "Modal.h"
#include "ProgramFixture.h"
#include "Widgets.h"

#include "Generator.h"
#include "data/InterfaceTexts.h"
#include "repertory/TFSelArch.h"
#include "repertory/TFUsos.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

using repertory::TFSelArch;
using repertory::TFUsos;

namespace {

// The stored count per plant, keyed by the plant key KPlanta; if a plant had two rows, only the
// last one read would remain.
std::map<int, int> counts(store::Session &s)
{
    std::map<int, int> held;
    store::Statement q(s.database().handle(), QStringLiteral("SELECT KPlanta, Cant FROM Repertor"));
    while (q.step())
        held[int(q.int64(0))] = int(q.int64(1));
    return held;
}

// The repertory as stored, row by row.
QStringList repertoryRows(store::Session &s)
{
    QStringList rows;
    // The rows are ordered by plant key and each is flattened to one blank-separated string, so
    // two reads compare equal only when every column of every row agrees.
    store::Statement q(s.database().handle(), QStringLiteral("SELECT KPlanta, Cant, P1, P2, P3 FROM Repertor ORDER BY KPlanta"));
    while (q.step())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(q.int64(0)).arg(q.int64(1)).arg(q.value(2).toString(), q.value(3).toString(),
                                                                                    q.value(4).toString());
    return rows;
}

// The selected item keys, ordered by the Clave column of Selecc; the tests compare this order with
// the order in which items were added.
QList<int> selectionKeys(store::Session &s)
{
    QList<int> keys;
    store::Statement q(s.database().handle(), QStringLiteral("SELECT Num FROM Selecc ORDER BY Clave"));
    while (q.step())
        keys << int(q.int64(0));
    return keys;
}

// An indication (or action) with its relation rows to `plants`, numbered as the program numbers.
int addItem(store::Session &s, bool indication, const QString &name, const QList<int> &plants, const QString &english = QString())
{
    store::Database &db = s.database();
    const QString table = indication ? QStringLiteral("Sintomas") : QStringLiteral("Usos");
    // The table name is spliced into the SQL and the values are bound; with no English name given,
    // the Spanish name fills both columns.
    store::Statement q(db.handle(), QStringLiteral("INSERT INTO %1 (Nom, NomIng) VALUES (?, ?)").arg(table));
    q.bind(1, name);
    q.bind(2, english.isEmpty() ? name : english);
    q.run();
    const int key = int(db.lastInsertRowId());
    // Orden takes the new key, so an item added later sorts after the earlier ones.
    db.exec(QStringLiteral("UPDATE %1 SET Orden=Clave WHERE Clave=%2").arg(table).arg(key));
    // Each plant gets one relation row, with the plant and the item key written to both the K and
    // the O columns; plant 5 and item 9 give (5,9,5,9).
    for (int p : plants)
        db.exec(QStringLiteral("INSERT INTO %1 (KPlanta, %2, OPlanta, %3) VALUES (%4,%5,%4,%5)")
                    .arg(indication ? QStringLiteral("RelSint") : QStringLiteral("Rel"), indication ? QStringLiteral("KSint") : QStringLiteral("KUso"),
                         indication ? QStringLiteral("OSint") : QStringLiteral("OUso"))
                    .arg(p)
                    .arg(key));
    // Both the item table and its relation table are reset after being written through direct SQL.
    db.tableReset(table);
    db.tableReset(indication ? QStringLiteral("RelSint") : QStringLiteral("Rel"));
    return key;
}

// This is the file format built by hand: four bytes per key, least significant first, with no
// header, so {1, 2} gives 01 00 00 00 02 00 00 00. Because it does not use encodeKeys, the
// program's encoder is not checked against itself.
QByteArray keyBytes(const QList<qint32> &keys)
{
    QByteArray out;
    for (qint32 k : keys) {
        char b[4];
        qToLittleEndian(k, b);
        out.append(b, 4);
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Missing parent folders are created first, so a file can go straight into a Repertorio folder
    // that does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // On failure QVERIFY returns from this helper only, leaving the file unwritten; the caller
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's working folder one level down in the test's own folder, so that the clinic
// program's folder beside it belongs to this test alone.
struct Folders {
    // The working folder is <test>/work, the repertories go in <test>/work/Repertorio, and the
    // hand-off file is <test>/Sanvora/Usuario.$$$, outside the working folder. Every test builds
    // this before f.start(), so the program starts with this working folder.
    explicit Folders(test::ProgramFixture &f)
        : work(f.folder.path() + QStringLiteral("/work")), repertories(work + QStringLiteral("/Repertorio")),
          handOff(f.folder.path() + QStringLiteral("/Sanvora/Usuario.$$$"))
    {
        QDir().mkpath(work);
        f.context.workingFolder = work;
    }
    QString work, repertories, handOff;
};

TFUsos *usosOf(test::ProgramFixture &f)
{
    // qobject_cast gives null when the form is not a TFUsos.
    return qobject_cast<TFUsos *>(f.context.FUsos);
}

TFSelArch *chooserOf(test::ProgramFixture &f)
{
    return qobject_cast<TFSelArch *>(f.context.FSelArch);
}

void add(TFUsos *u, int key)
{
    // When the key is not found, QVERIFY leaves the helper before AgregarClick, so nothing is
    // added.
    QVERIFY(u->Tabla->locate(QStringLiteral("Clave"), key));
    u->AgregarClick();
}

// Saves under `name` through the dialog.
void saveAs(TFUsos *u, const QString &name)
{
    // Set by the handler; it proves that GuardarClick really showed the name dialog.
    bool answered = false;
    // The handler is registered before the click because the dialog is modal and GuardarClick does
    // not return while it is open.
    test::onNextModal([&](QWidget *dialog) {
        auto *ed = dialog->findChild<QLineEdit *>(QStringLiteral("Ed"));
        ed->setText(name);
        // Return in the name field accepts the dialog, as a user would.
        QTest::keyClick(ed, Qt::Key_Return);
        answered = true;
    });
    u->GuardarClick();
    QVERIFY(answered);
}

// Opens the saved repertory `name` through the dialog; what the dialog listed.
QStringList openNamed(TFUsos *u, const QString &name)
{
    // Every name the dialog offered is recorded before one is chosen, so a caller can check that
    // the list holds only files of the current kind.
    QStringList listed;
    test::onNextModal([&](QWidget *modal) {
        auto *lista = modal->findChild<QListWidget *>(QStringLiteral("Lista"));
        for (int i = 0; i < lista->count(); ++i)
            listed << lista->item(i)->text();
        // findItems(...).value(0) is null when no name matches exactly; the dialog is then
        // accepted with no current item.
        lista->setCurrentItem(lista->findItems(name, Qt::MatchExactly).value(0));
        modal->findChild<QPushButton *>(QStringLiteral("Aceptar"))->click();
    });
    u->AbrirClick();
    return listed;
}

void handOver(const QString &path, const QByteArray &content)
{
    // The hand-off file is an ordinary file written before the program starts; this name only
    // marks its role.
    writeFile(path, content);
}

} // namespace

class TestRepertorySaved : public QObject {
    Q_OBJECT

private slots:
    void keysReadBackByteForByte();
    void savedIndicationsAreListedForTheirKindOnly();
    void openingRebuildsFromTheTablesAsTheyAre();
    void openingInEnglishTakesEnglishNames();
    void openingGivesTheCountsOfAddingOneByOne();
    void cancelledSaveWritesNothingAndClearsModified();
    void namesThatAreNoFileNamesAreRefused_data();
    void namesThatAreNoFileNamesAreRefused();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void strangeFilesOpenSanely_data();
    void strangeFilesOpenSanely();
    void unreadableFileIsReported();
    void patientSavesAndOpensWithoutDialog();
    void malformedHandOffHidesPatientPanel_data();
    void malformedHandOffHidesPatientPanel();
};

void TestRepertorySaved::keysReadBackByteForByte()
{
    // The keys cover zero, -1 and both extremes of qint32; 6 keys × 4 bytes = 24 bytes, and the
    // last key lands at offsets 20 to 23.
    const QList<qint32> keys = {1, 0, -1, 0x7fffffff, qint32(0x80000000), 0x01020304};
    const QByteArray bytes = TFSelArch::encodeKeys(keys);
    QCOMPARE(bytes.size(), 24);
    QCOMPARE(bytes.mid(20, 4), QByteArray("\x04\x03\x02\x01", 4)); // least significant byte first
    QCOMPARE(TFSelArch::decodeKeys(bytes), keys);
    // Decoding then encoding again has to give the same bytes, so neither direction drops or
    // reorders anything.
    QCOMPARE(TFSelArch::encodeKeys(TFSelArch::decodeKeys(bytes)), bytes);
}

void TestRepertorySaved::savedIndicationsAreListedForTheirKindOnly()
{
    test::ProgramFixture f;
    Folders dirs(f);
    const int tos = addItem(f.folder.session(), true, QStringLiteral("Tos"), {f.keys.renShen});
    const int fiebre = addItem(f.folder.session(), true, QStringLiteral("Fiebre"), {f.keys.ganCao});
    const int sed = addItem(f.folder.session(), true, QStringLiteral("Sed"), {f.keys.ganCao, f.keys.baiZhu});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    // Indications save under the S_ prefix; the file checked below is S_Tos.Dat.
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    for (int key : {sed, tos, fiebre})
        add(u, key);
    QVERIFY(u->Modified);
    saveAs(u, QStringLiteral("Tos"));
    QVERIFY(!u->Modified);
    const QByteArray saved = readFile(dirs.repertories + QStringLiteral("/S_Tos.Dat"));
    QCOMPARE(saved, keyBytes({sed, tos, fiebre}));

    // Opened again and saved under another name, the file is the same to the byte.
    QCOMPARE(openNamed(u, QStringLiteral("Tos")), QStringList{QStringLiteral("Tos")});
    saveAs(u, QStringLiteral("Otra"));
    QCOMPARE(readFile(dirs.repertories + QStringLiteral("/S_Otra.Dat")), saved);

    // Modified is cleared so that close() asks nothing; the actions catalogue then finds no saved
    // files, because the S_ files belong to indications only.
    u->Modified = false;
    u->close();
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    u->AbrirClick();
    QCOMPARE(seen->text, QStringLiteral("No hay archivos guardados"));
}

void TestRepertorySaved::openingRebuildsFromTheTablesAsTheyAre()
{
    test::ProgramFixture f;
    Folders dirs(f);
    store::Database &db = f.folder.session().database();
    const int gone = addItem(f.folder.session(), false, QStringLiteral("Borrada"), {f.keys.baiZhu});
    // The saved file names Tonifica and an action that the next lines delete from Usos.
    writeFile(dirs.repertories + QStringLiteral("/A_Vieja.Dat"), keyBytes({f.keys.tonifica, gone}));
    // Since it was saved: a plant related to Tonifica, the other item deleted.
    db.exec(QStringLiteral("INSERT INTO Rel (KPlanta, KUso, OPlanta, OUso) VALUES (%1,%2,%1,%2)").arg(f.keys.guiZhi).arg(f.keys.tonifica));
    db.exec(QStringLiteral("DELETE FROM Usos WHERE Clave=%1").arg(gone));
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.libera); // replaced by what is opened
    u->Modified = false;
    openNamed(u, QStringLiteral("Vieja"));
    QCOMPARE(selectionKeys(f.folder.session()), QList<int>{f.keys.tonifica});
    // The counts come from the relation rows as they are now: Gui Zhi's new row adds a count of 1,
    // and nothing remains from the deleted action or from Libera.
    QCOMPARE(counts(f.folder.session()), (std::map<int, int>{{f.keys.renShen, 1}, {f.keys.ganCao, 1}, {f.keys.guiZhi, 1}}));
    QVERIFY(!u->Modified); // opening leaves it as it was
    QCOMPARE(u->Gr2->model()->rowCount(), 1);
    // Three plants are stored, one per entry in the counts map above.
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 3"));
}

void TestRepertorySaved::openingInEnglishTakesEnglishNames()
{
    test::ProgramFixture f;
    Folders dirs(f);
    writeFile(dirs.repertories + QStringLiteral("/A_Qi.Dat"), keyBytes({f.keys.calma, f.keys.tonifica}));
    QVERIFY(f.start());
    // The texts are swapped after start, and then each form is told to apply English; the
    // chooser's title and button show that both forms took the change.
    f.dm().Texts = data::englishTexts();
    TFUsos *u = usosOf(f);
    u->ApplyEnglish();
    chooserOf(f)->ApplyEnglish();
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    openNamed(u, QStringLiteral("Qi"));
    // The grid lists English names in file order, Calma before Tonifica.
    QCOMPARE(test::gridTexts(u->Gr2), (QStringList{QStringLiteral("Calms the spirit"), QStringLiteral("Tonifies Qi")}));
    QCOMPARE(chooserOf(f)->windowTitle(), QStringLiteral("Select Repertory"));
    QCOMPARE(chooserOf(f)->Aceptar->text(), QStringLiteral("OK"));
}

void TestRepertorySaved::openingGivesTheCountsOfAddingOneByOne()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("S"));
    // A generated "S" size materia medica with seed 11, so the random choices below repeat from
    // run to run.
    bench::generate(bench::genSize(QStringLiteral("S")), folder, 11);
    store::Session session(folder);
    common::AppContext context;
    context.workingFolder = folder;
    context.session = &session;
    app::Program program(context);
    QVERIFY(program.start());
    auto *u = qobject_cast<TFUsos *>(context.FUsos);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);

    QRandomGenerator rng(5);
    for (int added = 0; added < 25;) {
        // The loop runs until 25 items are added. It skips items that have no relation rows or are
        // already selected, so it can go round more than 25 times.
        u->Tabla->moveTo(int(rng.bounded(u->Tabla->recordCount())));
        const int key = u->Tabla->asInt(QStringLiteral("Clave"));
        if (u->TRel->recordCount() == 0 || selectionKeys(session).contains(key))
            continue;
        u->AgregarClick();
        ++added;
    }
    const QStringList oneByOne = repertoryRows(session);
    const QList<int> selected = selectionKeys(session);
    auto *chooser = qobject_cast<TFSelArch *>(context.FSelArch);
    // The saved file, with one key repeated and one the catalogue does not have.
    QList<qint32> keys(selected.begin(), selected.end());
    // The first key repeated and an unknown key 99999999 are appended; loading has to ignore both
    // and match the one-by-one state exactly.
    keys << keys.first() << 99999999;
    writeFile(folder + QStringLiteral("/Repertorio/S_Mix.Dat"), keyBytes(keys));
    // The path is given relative to the working folder, which here is the generated folder.
    chooser->LoadRepertory(QStringLiteral("Repertorio/S_Mix.Dat"));
    QCOMPARE(selectionKeys(session), selected);
    QCOMPARE(repertoryRows(session), oneByOne);
    QCOMPARE(u->TRep->recordCount(), int(oneByOne.size()));
}

void TestRepertorySaved::cancelledSaveWritesNothingAndClearsModified()
{
    test::ProgramFixture f;
    Folders dirs(f);
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    // Cancel answers the name dialog itself; the flag has to be cleared anyway and no file
    // written.
    auto seen = test::answerNextModal(QStringLiteral("Cancelar"));
    u->GuardarClick();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Guardar Repertorio"));
    QVERIFY(!u->Modified);
    QVERIFY(QDir(dirs.repertories).entryList(QDir::Files).isEmpty());
    // With Modified false, Cerrar closes the form without any question.
    u->Cerrar->click(); // nothing to ask
    QVERIFY(!u->isVisible());
}

void TestRepertorySaved::namesThatAreNoFileNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // how the message starts
    const QString refused = QStringLiteral("El nombre del repertorio no puede contener");
    // Each of these names could leave the Repertorio folder, or is not a plain file name, so it is
    // refused before anything is written.
    QTest::newRow("parent folder") << "../x" << refused;
    QTest::newRow("slash") << "a/b" << refused;
    QTest::newRow("backslash") << "a\\b" << refused;
    QTest::newRow("drive") << "C:x" << refused;
    QTest::newRow("control character") << "a\tb" << refused;
    // A name made only of blanks counts as empty.
    QTest::newRow("blank") << "   " << "Escriba un nombre";
    QTest::newRow("empty") << "" << "Escriba un nombre";
    // Long names are the file system's to refuse, with its own words.
    QTest::newRow("300 characters") << QString(300, QLatin1Char('n')) << "No se pudo guardar el repertorio";
}

void TestRepertorySaved::namesThatAreNoFileNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    test::ProgramFixture f;
    Folders dirs(f);
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    std::shared_ptr<test::ModalSeen> seen;
    bool stillAsking = false;
    // The name is typed inside the name dialog, the answer to the message that follows is set up,
    // and then Aceptar is pressed; the message is answered during that click.
    test::onNextModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("Ed"))->setText(name);
        seen = test::answerNextModal(QStringLiteral("Aceptar"));
        dialog->findChild<QPushButton *>(QStringLiteral("Aceptar"))->click();
        // This is read after the message is gone: for a refused name the name dialog stays open
        // and has to be cancelled here, or GuardarClick would never return.
        stillAsking = dialog->isVisible(); // a refused name can be typed again
        if (stillAsking)
            dialog->findChild<QPushButton *>(QStringLiteral("Cancelar"))->click();
    });
    u->GuardarClick();
    QVERIFY(seen && seen->answered);
    QVERIFY2(seen->text.startsWith(message), qPrintable(seen->text));
    // Every row except the 300-character name keeps the dialog asking; for that name the file
    // system's error closes it, and the system text is shown inside the message.
    QCOMPARE(stillAsking, message != QLatin1String("No se pudo guardar el repertorio"));
    if (!stillAsking)
        QVERIFY2(seen->text.contains(QStringLiteral("File name too long")), qPrintable(seen->text));
    // Nothing written anywhere: not in the folder of repertories, not beside or above it.
    QDirIterator files(f.folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QVERIFY2(!file.endsWith(QLatin1String(".Dat")), qPrintable(file));
    }
}

void TestRepertorySaved::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("systemText");
    QTest::newRow("disk full") << "size limit" << "File too large";
    QTest::newRow("read-only folder") << "read-only" << "Permission denied";
}

void TestRepertorySaved::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, systemText);
    // With superuser rights, writing into a folder without write permission does not fail, so that
    // row cannot fail here.
    if (failure == QLatin1String("read-only") && geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    test::ProgramFixture f;
    Folders dirs(f);
    // Hand-off "42\nJuan\n" makes 42 the patient number, so the patient's actions file is
    // Repertorio/A{42}.Dat.
    handOver(dirs.handOff, "42\nJuan\n");
    const QString old = dirs.repertories + QStringLiteral("/A{42}.Dat");
    writeFile(old, keyBytes({f.keys.libera}));
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    // In patient mode GuardarClick writes the patient file without the name dialog.
    u->ChPac->setChecked(true);
    for (int key : {f.keys.tonifica, f.keys.calma})
        add(u, key);

    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    if (failure == QLatin1String("size limit")) {
        // Room for one key only, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &small);
    } else {
        // The owner can read and enter the folder but not create files in it, so the save fails
        // with "Permission denied".
        QFile::setPermissions(dirs.repertories, QFile::ReadOwner | QFile::ExeOwner);
    }
    u->GuardarClick();
    // The limit and the permissions are restored right after the save, before any check can return
    // early, so later writes and the removal of the temporary folder still work.
    setrlimit(RLIMIT_FSIZE, &before);
    QFile::setPermissions(dirs.repertories, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(seen->answered);
    QVERIFY2(seen->text.contains(systemText), qPrintable(seen->text));
    // The old patient file keeps its one key, and no partial or temporary file is left beside it.
    QCOMPARE(readFile(old), keyBytes({f.keys.libera}));
    QCOMPARE(QDir(dirs.repertories).entryList(QDir::Files), QStringList{QStringLiteral("A{42}.Dat")});
    QCOMPARE(u->TSel->recordCount(), 2); // the selection untouched
}

void TestRepertorySaved::strangeFilesOpenSanely_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("random");
    // Keys 1 to 3 are the three actions of the small materia medica.
    QTest::newRow("empty") << QByteArray() << false;
    // 11 bytes: the keys 2 and 1 whole, then 3 bytes that do not make a full key.
    QTest::newRow("odd length") << keyBytes({2, 1}) + QByteArray("\x03\x00\x00", 3) << false;
    QTest::newRow("repeated keys") << keyBytes({1, 2, 1, 1, 2}) << false;
    QTest::newRow("unknown and negative keys") << keyBytes({-1, 7, 1000000, 3}) << false;
    QTest::newRow("4 MB of random bytes") << QByteArray() << true;
}

void TestRepertorySaved::strangeFilesOpenSanely()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, random);
    test::ProgramFixture f;
    Folders dirs(f);
    if (random) {
        // 4 MB plus 3 bytes, so the length is not a multiple of four.
        content.resize(4 * 1024 * 1024 + 3);
        QRandomGenerator rng(17);
        for (char &c : content)
            c = char(rng.bounded(256));
        // A few real keys among the noise.
        for (int at : {400, 2000000, 4000000})
            qToLittleEndian<qint32>(at % 3 + 1, content.data() + at);
    }
    writeFile(dirs.repertories + QStringLiteral("/A_Rara.Dat"), content);
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    // Libera is selected first, so the test also checks that opening replaces the selection.
    add(u, f.keys.libera);
    openNamed(u, QStringLiteral("Rara"));

    // Each catalogue key the file holds, once, in the order it first comes; the counts those of
    // the relation rows of the items selected.
    QList<int> expected;
    // The expectation is built from decodeKeys on the same bytes, so whatever it does with a
    // trailing partial key is what the test expects.
    for (qint32 key : TFSelArch::decodeKeys(content))
        if (key >= 1 && key <= 3 && !expected.contains(key))
            expected << key;
    QCOMPARE(selectionKeys(f.folder.session()), expected);
    std::map<int, int> grouped;
    // The reference counts relation rows per plant, over the actions now in Selecc.
    store::Statement q(f.folder.session().database().handle(),
                       QStringLiteral("SELECT KPlanta, count(*) FROM Rel WHERE KUso IN (SELECT Num FROM Selecc) GROUP BY KPlanta"));
    while (q.step())
        grouped[int(q.int64(0))] = int(q.int64(1));
    QCOMPARE(counts(f.folder.session()), grouped);
    // The grids show what the tables hold.
    QCOMPARE(u->Gr2->model()->rowCount(), int(expected.size()));
    QCOMPARE(u->Gr4->model()->rowCount(), int(grouped.size()));
}

void TestRepertorySaved::unreadableFileIsReported()
{
    test::ProgramFixture f;
    Folders dirs(f);
    handOver(dirs.handOff, "42\nJuan\n");
    // A folder with the patient file's name exists, so the path is there but cannot be read as a
    // file.
    QDir().mkpath(dirs.repertories + QStringLiteral("/A{42}.Dat")); // there, but no file to read
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    u->ChPac->setChecked(true);
    add(u, f.keys.tonifica);
    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    u->AbrirClick();
    QVERIFY(seen->answered);
    // The message names the relative path, starting with Repertorio.
    QVERIFY2(seen->text.startsWith(QStringLiteral("No se pudo leer el repertorio \"Repertorio")), qPrintable(seen->text));
    // The failed read also leaves the selection empty and the grids and labels showing zero.
    QCOMPARE(u->TSel->recordCount(), 0);
    QCOMPARE(u->Gr2->model()->rowCount(), 0);
    QCOMPARE(u->Lab2->text(), QStringLiteral("Items repertorizados: 0 "));
}

void TestRepertorySaved::patientSavesAndOpensWithoutDialog()
{
    test::ProgramFixture f;
    Folders dirs(f);
    // Lines end in CR LF, the name is UTF-8, and any lines after the second are ignored.
    handOver(dirs.handOff, "42\r\nJuan P\xc3\xa9rez\r\nwhatever follows\r\n");
    QDir().mkpath(dirs.repertories);
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    QVERIFY(u->PanPac->isVisible());
    QCOMPARE(u->LabPac->text(), QStringLiteral("Juan Pérez"));
    QCOMPARE(u->PatientFile, QStringLiteral("Repertorio/A{42}.Dat"));
    // The hand-off shows the panel, but patient mode waits for the box to be ticked.
    QVERIFY(!u->PatientMode()); // "Paciente:" starts unticked
    u->ChPac->setChecked(true);

    // Before the patient has a file, opening empties the selection; no dialog in patient mode.
    add(u, f.keys.libera);
    // A waiting answer is set up for any dialog; it has to stay unanswered, because patient mode
    // opens and saves with no dialog.
    auto dialog = test::answerNextModal(QStringLiteral("Cancelar"), 0, 300);
    u->AbrirClick();
    // The patient file does not exist yet, so opening leaves both the selection and the repertory
    // empty.
    QCOMPARE(u->TSel->recordCount(), 0);
    QCOMPARE(u->TRep->recordCount(), 0);

    add(u, f.keys.tonifica);
    add(u, f.keys.calma);
    u->GuardarClick();
    // The wait gives any dialog time to appear before the check that none was answered.
    QTest::qWait(350);
    QVERIFY(!dialog->answered);
    QCOMPARE(readFile(dirs.repertories + QStringLiteral("/A{42}.Dat")), keyBytes({f.keys.tonifica, f.keys.calma}));
    // ListSaved("A") counts no files, so the patient's A{42}.Dat is not among the named A_
    // repertories.
    QCOMPARE(chooserOf(f)->ListSaved(QStringLiteral("A")), 0); // not among the named repertories
    u->close();

    // The other kind has its own file for the patient.
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    // The indications file for the same patient number uses the S prefix.
    QCOMPARE(u->PatientFile, QStringLiteral("Repertorio/S{42}.Dat"));
    u->close();
    // Shown again for actions in patient mode, the patient's repertory opens by itself.
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    // Reopening the actions in patient mode reads A{42}.Dat by itself and leaves Modified false.
    QCOMPARE(selectionKeys(f.folder.session()), (QList<int>{f.keys.tonifica, f.keys.calma}));
    QVERIFY(!u->Modified);
}

void TestRepertorySaved::malformedHandOffHidesPatientPanel_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name"); // null: the panel is hidden
    // Blanks around the number are allowed, and the name needs no line end after it.
    QTest::newRow("well formed") << QByteArray(" 7 \nAna") << "Ana";
    // The byte E9 is read as Latin-1 "é" when the name is not valid UTF-8.
    QTest::newRow("8-bit name") << QByteArray("7\nP\xe9rez\n") << "Pérez";
    QTest::newRow("not a number") << QByteArray("siete\nAna\n") << QString();
    QTest::newRow("number and letters") << QByteArray("7b\nAna\n") << QString();
    QTest::newRow("one line") << QByteArray("7\n") << QString();
    QTest::newRow("no line end") << QByteArray("7") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // 99999999999 is out of range for a 32-bit int, so the hand-off is rejected.
    QTest::newRow("number too large") << QByteArray("99999999999\nAna\n") << QString();
    QTest::newRow("endless second line") << QByteArray("7\n") + QByteArray(100000, 'x') << QString();
    // This marker means no hand-off file is written at all.
    QTest::newRow("no file") << QByteArray("none") << QString();
}

void TestRepertorySaved::malformedHandOffHidesPatientPanel()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    test::ProgramFixture f;
    Folders dirs(f);
    if (content != "none")
        handOver(dirs.handOff, content);
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    // Patient mode is ticked before the catalogue opens; after a bad or missing hand-off it still
    // has to turn out off.
    u->ChPac->setChecked(true);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    QCOMPARE(u->PanPac->isVisible(), !name.isNull());
    QCOMPARE(u->PatientMode(), !name.isNull());
    if (!name.isNull())
        QCOMPARE(u->LabPac->text(), name);
}

QTEST_MAIN(TestRepertorySaved)
#include "tst_repertory_saved.moc"
