// The repertorization window, the progress window and the repertorial chart: counting, searching,
// the lifecycle of the selection, the chart's order, drawing and text.
#include "Modal.h"
#include "ProgramFixture.h"

#include "Generator.h"
#include "app/HerbaxisApplication.h"
#include "common/TFBarra.h"
#include "data/InterfaceTexts.h"
#include "repertory/TFPlanRep.h"
#include "repertory/TFUsos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <QtTest>

#include <map>

using repertory::TFPlanRep;
using repertory::TFUsos;

namespace {

// Runs sql and returns the first column of its first row as an int, or -1 when the query yields no
// row.
int scalar(store::Session &s, const QString &sql)
{
    store::Statement q(s.database().handle(), sql);
    return q.step() ? int(q.int64(0)) : -1;
}

// Plant key -> count, as the repertory holds it.
std::map<int, int> counts(store::Session &s)
{
    std::map<int, int> held;
    store::Statement q(s.database().handle(), QStringLiteral("SELECT KPlanta, Cant FROM Repertor"));
    // A plant without a record is absent from the map, while a record holding Cant=0 appears with
    // 0, so comparisons tell a deleted record from a zeroed one.
    while (q.step())
        held[int(q.int64(0))] = int(q.int64(1));
    return held;
}

// A catalogue item of `table` (Usos or Sintomas) with its relation rows to `plants`.
int addItem(store::Session &s, const QString &table, const QString &name, const QList<int> &plants)
{
    store::Database &db = s.database();
    // The name goes into both Nom and NomIng, so the item reads the same in either language.
    store::Statement q(db.handle(), QStringLiteral("INSERT INTO %1 (Nom, NomIng) VALUES (?, ?)").arg(table));
    q.bind(1, name);
    q.bind(2, name);
    q.run();
    // The new key is the rowid of this insert.
    const int key = int(db.lastInsertRowId());
    // Orden is made equal to Clave, so the item's order number matches its key.
    db.exec(QStringLiteral("UPDATE %1 SET Orden=Clave WHERE Clave=%2").arg(table).arg(key));
    // Usos items relate through Rel (KUso, OUso); any other table name is taken as Sintomas and
    // uses RelSint (KSint, OSint).
    const bool actions = table == QLatin1String("Usos");
    // One relation row per plant; %4 and %5 each appear twice, so the plant and item orders equal
    // their keys: plant 5 and item 9 give VALUES (5,9,5,9). An empty list leaves the item with no
    // plants at all.
    for (int p : plants)
        db.exec(QStringLiteral("INSERT INTO %1 (KPlanta, %2, OPlanta, %3) VALUES (%4,%5,%4,%5)")
                    .arg(actions ? QStringLiteral("Rel") : QStringLiteral("RelSint"), actions ? QStringLiteral("KUso") : QStringLiteral("KSint"),
                         actions ? QStringLiteral("OUso") : QStringLiteral("OSint"))
                    .arg(p)
                    .arg(key));
    // Both tables written here through raw SQL are reset before the key is returned.
    db.tableReset(table);
    db.tableReset(actions ? QStringLiteral("Rel") : QStringLiteral("RelSint"));
    return key;
}

// Null if the context's FUsos is not a TFUsos.
TFUsos *usosOf(test::ProgramFixture &f)
{
    return qobject_cast<TFUsos *>(f.context.FUsos);
}

TFPlanRep *chartOf(test::ProgramFixture &f)
{
    return qobject_cast<TFPlanRep *>(f.context.FPlanRep);
}

// Moves the catalogue cursor to the item whose Clave is key and returns what locate reports.
bool pick(TFUsos *u, int key)
{
    return u->Tabla->locate(QStringLiteral("Clave"), key);
}

// QVERIFY inside this void helper returns only from the helper, so a failed locate skips
// AgregarClick and the calling test goes on to its own checks.
void add(TFUsos *u, int key)
{
    QVERIFY(pick(u, key));
    u->AgregarClick();
}

// The selection table TSel is keyed by Num, the selected item's catalogue key; the row found there
// is the one QuitarClick removes.
void removeSelected(TFUsos *u, int key)
{
    QVERIFY(u->TSel->locate(QStringLiteral("Num"), key));
    u->QuitarClick();
}

// Names in the catalogue's current row order; the search tests compare these lists whole, so the
// order counts as much as the names.
QStringList shownNames(TFUsos *u)
{
    QStringList names;
    for (int i = 0; i < u->Tabla->recordCount(); ++i)
        names << u->Tabla->valueAt(i, QStringLiteral("Nom")).toString();
    return names;
}

} // namespace

// Each private slot is a test case that QTest runs in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestRepertory : public QObject {
    Q_OBJECT

private slots:
    void countsFollowAddsAndRemoves();
    void refusedAddsChangeNothing();
    void removeSkipsPlantsWithoutRecordAndStopsAtZero();
    void randomAddsAndRemovesMatchGroupedRelations();
    void searchModes_data();
    void searchModes();
    void letterInCatalogueGridReplacesSearch();
    void removeKeepsEnglishNameOrder();
    void selectionOutlivesReopenOfSameKind();
    void resetAsksFirst();
    void closeAsksToSaveWhenModified_data();
    void closeAsksToSaveWhenModified();
    void emptySelectionHidesResultButtons();
    void chartOrdersByWeightedScore();
    void chartTiesComeReversed();
    void cancelledBuildShowsNoChart();
    void copiedChartText();
    void gridPaintsOnlyVisibleCells();
    void sortMatchesPlaceFormulaOnRandomCharts();
    void progressTakesZeroTotalAsOne();
    void progressBoundToPixels();
    void progressCancelYesEndsRun();
};

void TestRepertory::countsFollowAddsAndRemoves()
{
    test::ProgramFixture f;
    const int p = f.keys.baiZhu, q = f.keys.ganCao, r = f.keys.guiZhi;
    // Two actions sharing Gan Cao: Primero on P and Q, Segundo on Q and R, which should give P 1,
    // Q 2, R 1.
    const int first = addItem(f.folder.session(), QStringLiteral("Usos"), QStringLiteral("Primero"), {p, q});
    const int second = addItem(f.folder.session(), QStringLiteral("Usos"), QStringLiteral("Segundo"), {q, r});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, first);
    add(u, second);
    QCOMPARE(counts(f.folder.session()), (std::map<int, int>{{p, 1}, {q, 2}, {r, 1}}));
    QVERIFY(u->Modified);
    // The result grid lists the highest count first.
    QCOMPARE(u->TRep->valueAt(0, QStringLiteral("KPlanta")).toInt(), q);
    // Three plants hold a record and two items are selected; the trailing blank is part of the
    // expected Lab2 caption.
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 3"));
    QCOMPARE(u->Lab2->text(), QStringLiteral("Items repertorizados: 2 "));
    // Properties are copied when a plant's record is made.
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Repertor WHERE KPlanta=%1 AND P1='99000000000000'").arg(q)), 1);

    removeSelected(u, first);
    // Removing Primero takes P and Q down by one; P reaches zero and its record is gone from
    // Repertor rather than kept at 0.
    QCOMPARE(counts(f.folder.session()), (std::map<int, int>{{q, 1}, {r, 1}}));
    QCOMPARE(u->TSel->recordCount(), 1);
    // TRep lists one row per plant still holding a record.
    QCOMPARE(u->TRep->recordCount(), 2);
}

void TestRepertory::refusedAddsChangeNothing()
{
    test::ProgramFixture f;
    // An action with no related plant, so adding it must be refused.
    const int lonely = addItem(f.folder.session(), QStringLiteral("Usos"), QStringLiteral("Sin relaciones"), {});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);

    // The answer is set up before add, since the box appears during that call and would otherwise
    // wait for a click.
    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    add(u, lonely);
    QVERIFY(seen->answered);
    QCOMPARE(seen->text, QStringLiteral("Sin Plantas"));
    // A refused add leaves the window unmodified and the selection empty.
    QVERIFY(!u->Modified);
    QCOMPARE(u->TSel->recordCount(), 0);

    add(u, f.keys.tonifica);
    // Snapshot taken after the first, accepted add of Tonifica, so only the repeated add is
    // measured.
    const auto before = counts(f.folder.session());
    seen = test::answerNextModal(QStringLiteral("Aceptar"));
    add(u, f.keys.tonifica);
    // The message quotes the item name between carriage returns.
    QCOMPARE(seen->text, QStringLiteral("La acción terapéutica \r\"Tonifica el Qi\"\rya está en la lista."));
    QCOMPARE(counts(f.folder.session()), before);
    QCOMPARE(u->TSel->recordCount(), 1);
}

void TestRepertory::removeSkipsPlantsWithoutRecordAndStopsAtZero()
{
    test::ProgramFixture f;
    // Ambos relates to Bai Zhu and Gan Cao; Libera adds Gui Zhi, the only plant expected to be
    // left.
    const int both = addItem(f.folder.session(), QStringLiteral("Usos"), QStringLiteral("Ambos"), {f.keys.baiZhu, f.keys.ganCao});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, both);
    add(u, f.keys.libera);
    // The repertory lost a plant's record behind the window's back, and another's count is off.
    f.folder.session().database().exec(QStringLiteral("DELETE FROM Repertor WHERE KPlanta=%1").arg(f.keys.baiZhu));
    f.folder.session().database().exec(QStringLiteral("UPDATE Repertor SET Cant=0 WHERE KPlanta=%1").arg(f.keys.ganCao));
    f.folder.session().database().tableReset(QStringLiteral("Repertor"));
    removeSelected(u, both);
    // Removing Ambos neither recreates Bai Zhu's missing record nor drives Gan Cao's zero count
    // below zero: Gan Cao's record disappears and Gui Zhi keeps 1.
    QCOMPARE(counts(f.folder.session()), (std::map<int, int>{{f.keys.guiZhi, 1}}));
}

void TestRepertory::randomAddsAndRemovesMatchGroupedRelations()
{
    // The program is built by hand on a generated data set instead of the fixture; the seed 7
    // makes the data repeatable.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("S"));
    bench::generate(bench::genSize(QStringLiteral("S")), folder, 7);
    store::Session session(folder);
    common::AppContext context;
    context.workingFolder = folder;
    context.session = &session;
    app::Program program(context);
    QVERIFY(program.start());
    auto *u = qobject_cast<TFUsos *>(context.FUsos);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    // More than 100 indications, so random picks spread over many items.
    QVERIFY(u->Tabla->recordCount() > 100);

    // Fixed seed: the same 60 steps run every time.
    QRandomGenerator rng(13);
    QList<int> selected;
    for (int step = 0; step < 60; ++step) {
        // While something is selected, about one step in three removes a random selected item.
        if (!selected.isEmpty() && rng.bounded(3) == 0) {
            // takeAt drops the key from the expected list as the window drops it from its
            // selection.
            const int key = selected.takeAt(int(rng.bounded(int(selected.size()))));
            removeSelected(u, key);
        } else {
            // Otherwise a random catalogue row becomes current, and TRel then holds that item's
            // relations.
            u->Tabla->moveTo(int(rng.bounded(u->Tabla->recordCount())));
            const int key = u->Tabla->asInt(QStringLiteral("Clave"));
            // Items already selected or without plants are skipped, since adding them opens a
            // refusal box that no handler is set to answer. A skip also jumps over that step's
            // check.
            if (selected.contains(key) || u->TRel->recordCount() == 0)
                continue;
            u->AgregarClick();
            selected << key;
        }
        // Checks run on steps 9, 19, and so on up to 59.
        if (step % 10 != 9)
            continue;
        std::map<int, int> expected;
        // Expected count for each plant: the number of selected indications (Selecc.Num) related
        // to it in RelSint.
        store::Statement q(session.database().handle(),
                           QStringLiteral("SELECT KPlanta, count(*) FROM RelSint WHERE KSint IN (SELECT Num FROM Selecc) GROUP BY KPlanta"));
        while (q.step())
            expected[int(q.int64(0))] = int(q.int64(1));
        QCOMPARE(counts(session), expected);
        QCOMPARE(u->TSel->recordCount(), int(selected.size()));
    }
}

void TestRepertory::searchModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Alphabetical by name, the order the catalogue shows whatever the insertion order.
    const QStringList all = {QStringLiteral("Acción sedante"), QStringLiteral("Cabeza pesada"), QStringLiteral("Dolor cabeza fuerte"),
                             QStringLiteral("Dolor de cabeza"), QStringLiteral("Dolores"), QStringLiteral("Sed")};
    // Mode 1, any word: a typed word need only occur inside a name, so Dolores matches DOLOR.
    QTest::newRow("any word") << 1 << "DOLOR CABEZA"
                              << QStringList{QStringLiteral("Cabeza pesada"), QStringLiteral("Dolor cabeza fuerte"),
                                             QStringLiteral("Dolor de cabeza"), QStringLiteral("Dolores")};
    // Mode 2 needs every word; Dolores lacks CABEZA and Cabeza pesada lacks DOLOR.
    QTest::newRow("every word") << 2 << "DOLOR CABEZA" << QStringList{QStringLiteral("Dolor cabeza fuerte"), QStringLiteral("Dolor de cabeza")};
    // Mode 3 needs the words together as typed, which Dolor de cabeza does not have.
    QTest::newRow("exact text") << 3 << "DOLOR CABEZA" << QStringList{QStringLiteral("Dolor cabeza fuerte")};
    // Only blanks typed: every mode shows all six.
    QTest::newRow("blanks, any word") << 1 << "   " << all;
    QTest::newRow("blanks, every word") << 2 << "   " << all;
    QTest::newRow("blanks, exact text") << 3 << "   " << all;
    // Accents are ignored both ways, so ACCION and ACCIÓN both find Acción.
    QTest::newRow("accent typed, any word") << 1 << "ACCIÓN" << QStringList{QStringLiteral("Acción sedante")};
    QTest::newRow("accent not typed, every word") << 2 << "ACCION" << QStringList{QStringLiteral("Acción sedante")};
    // Lower case is typed here; the edit upper-cases it before searching.
    QTest::newRow("accent not typed, exact text") << 3 << "accion sed" << QStringList{QStringLiteral("Acción sedante")};
}

void TestRepertory::searchModes()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    test::ProgramFixture f;
    // Six indications, each related to Gan Cao so that every one is a valid catalogue item.
    for (const char *name : {"Dolor de cabeza", "Dolores", "Cabeza pesada", "Dolor cabeza fuerte", "Acción sedante", "Sed"})
        addItem(f.folder.session(), QStringLiteral("Sintomas"), QString::fromUtf8(name), {f.keys.ganCao});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    QCOMPARE(u->windowTitle(), QStringLiteral("Herbaxis: Búsqueda por Indicaciones"));
    // The button ids 1 to 3 of RGBusGroup are the search modes used in the data rows.
    u->RGBusGroup->button(mode)->click();
    u->Ed->setText(typed);
    // The edit shows what was typed in upper case.
    QCOMPARE(u->Ed->text(), typed.toUpper());
    QCOMPARE(shownNames(u), expected);
    QCOMPARE(u->VerTodas->isHidden(), false);
    // Show all undoes the search and brings back all six items.
    u->VerTodasClick();
    QCOMPARE(u->Tabla->recordCount(), 6);
}

void TestRepertory::letterInCatalogueGridReplacesSearch()
{
    test::ProgramFixture f;
    addItem(f.folder.session(), QStringLiteral("Usos"), QStringLiteral("Mueve la sangre"), {f.keys.ganCao});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    u->RGBusGroup->button(1)->click();
    u->Ed->setText(QStringLiteral("QI"));
    // In mode 1, QI narrows the catalogue to a single item.
    QCOMPARE(u->Tabla->recordCount(), 1);
    // A letter typed in the grid replaces the search text rather than adding to it, leaving the
    // cursor after it.
    QTest::keyClick(u->Gr1, Qt::Key_M);
    QCOMPARE(u->Ed->text(), QStringLiteral("M"));
    QCOMPARE(u->Ed->cursorPosition(), 1);
    // Calma el espíritu is listed because its name contains an m inside a word.
    QCOMPARE(shownNames(u), (QStringList{QStringLiteral("Calma el espíritu"), QStringLiteral("Mueve la sangre")}));
    // A digit of the numeric pad is not taken.
    QTest::keyClick(u->Gr1, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(u->Ed->text(), QStringLiteral("M"));
}

void TestRepertory::removeKeepsEnglishNameOrder()
{
    test::ProgramFixture f;
    // Libera's English name is made to sort first.
    f.folder.session().database().exec(QStringLiteral("UPDATE Usos SET NomIng='A first' WHERE Clave=%1").arg(f.keys.libera));
    QVERIFY(f.start());
    f.dm().Texts = data::englishTexts();
    TFUsos *u = usosOf(f);
    u->ApplyEnglish();
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    removeSelected(u, f.keys.tonifica);
    // After the removal the catalogue still uses the English-name index, with Libera first.
    QCOMPARE(u->Tabla->indexName(), QStringLiteral("PorNomIng"));
    QCOMPARE(u->Tabla->valueAt(0, QStringLiteral("Clave")).toInt(), f.keys.libera);
    QCOMPARE(u->windowTitle(), QStringLiteral("Herbaxis: Search for Actions"));
}

void TestRepertory::selectionOutlivesReopenOfSameKind()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    // Cleared so close does not stop to ask about saving.
    u->Modified = false;
    u->close();
    QVERIFY(!u->isVisible());
    // Same kind reopened with false as its second argument: the selection and result survive, and
    // Tonifica's two plants give TRep two rows.
    u->OpenCatalogue(repertory::CatalogueKind::Actions, false);
    QCOMPARE(u->TSel->recordCount(), 1);
    QCOMPARE(u->TRep->recordCount(), 2);
    u->close();
    // Another kind opened with true: the selection and every Repertor record are cleared.
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    QCOMPARE(u->TSel->recordCount(), 0);
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Repertor")), 0);
}

void TestRepertory::resetAsksFirst()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    // Answering No leaves the selection in place.
    auto seen = test::answerNextModal(QStringLiteral("No"));
    u->IniciarClick();
    QCOMPARE(seen->text, QStringLiteral("Inicia una nueva repertorización ?"));
    QCOMPARE(u->TSel->recordCount(), 1);
    test::answerNextModal(QStringLiteral("si"));
    u->IniciarClick();
    QCOMPARE(u->TSel->recordCount(), 0);
    QCOMPARE(u->TRep->recordCount(), 0);
    QVERIFY(u->Modified); // starting afresh is not a change to save
    // With the selection empty, the chart button is hidden again.
    QVERIFY(u->PlanRep->isHidden());
}

void TestRepertory::closeAsksToSaveWhenModified_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("staysOpen");
    // Yes and No both close the window; only Cancel keeps it open.
    QTest::newRow("yes") << "si" << false;
    QTest::newRow("no") << "No" << false;
    QTest::newRow("cancel") << "Cancelar" << true;
}

void TestRepertory::closeAsksToSaveWhenModified()
{
    QFETCH(QString, answer);
    QFETCH(bool, staysOpen);
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    // Yes saves: the name dialog follows the question, and is cancelled here.
    QString question;
    std::shared_ptr<test::ModalSeen> nameDialog;
    // The handler reads the question from the label named Lab and arms the name dialog's answer
    // before clicking Yes, since that dialog opens inside the click. It then clicks the button
    // whose object name is the answer.
    test::onNextModal([&](QWidget *box) {
        if (auto *lab = box->findChild<QLabel *>(QStringLiteral("Lab")))
            question = lab->text();
        if (answer == QLatin1String("si"))
            nameDialog = test::answerNextModal(QStringLiteral("Cancelar"));
        box->findChild<QAbstractButton *>(answer)->click();
    });
    u->Cerrar->click();
    QCOMPARE(question, QStringLiteral("Guarda los cambios efectuados ?"));
    // nameDialog is set only on Yes, so this holds exactly then.
    QCOMPARE(nameDialog && nameDialog->answered, answer == QLatin1String("si"));
    QCOMPARE(u->isVisible(), staysOpen);
    if (staysOpen) {
        // Cleared so the second close meets no question, for which no handler is armed.
        u->Modified = false;
        u->Cerrar->click(); // unchanged: no question
        QVERIFY(!u->isVisible());
    }
}

void TestRepertory::emptySelectionHidesResultButtons()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    // The chart, copy and restart buttons stay hidden while nothing is selected.
    for (QPushButton *b : {u->PlanRep, u->BotCopiar, u->Iniciar})
        QVERIFY(b->isHidden());
    add(u, f.keys.tonifica);
    for (QPushButton *b : {u->PlanRep, u->BotCopiar, u->Iniciar})
        QVERIFY(!b->isHidden());
}

void TestRepertory::chartOrdersByWeightedScore()
{
    test::ProgramFixture f;
    store::Session &s = f.folder.session();
    const int p = f.keys.baiZhu, q = f.keys.ganCao, r = f.keys.guiZhi, all = f.keys.renShen;
    // Indications A on P, Q and Ren Shen, B on P and Ren Shen, C on R and Ren Shen; with Todas the
    // counts are P 3, Q 2, R 2, Ren Shen 4.
    const int a = addItem(s, QStringLiteral("Sintomas"), QStringLiteral("A"), {p, q, all});
    const int b = addItem(s, QStringLiteral("Sintomas"), QStringLiteral("B"), {p, all});
    const int c = addItem(s, QStringLiteral("Sintomas"), QStringLiteral("C"), {r, all});
    // Related to every charted plant: it must add nothing to any score.
    const int every = addItem(s, QStringLiteral("Sintomas"), QStringLiteral("Todas"), {p, q, r, all});
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    for (int item : {a, b, c, every})
        add(u, item);
    // Ren Shen covers everything; without it the example reads A 1, B 2, C 2 over P, Q, R.
    f.folder.session().database().exec(QStringLiteral("DELETE FROM Repertor WHERE KPlanta=%1").arg(all));
    f.folder.session().database().tableReset(QStringLiteral("Repertor"));
    // Refreshed after the raw delete, so the chart is built over Bai Zhu, Gan Cao and Gui Zhi
    // only.
    u->TRep->refresh();
    QVERIFY(u->BuildChart());
    TFPlanRep *chart = chartOf(f);
    // One reference line per selected item, numbered in the order added: 1 A, 2 B, 3 C, 4 Todas.
    QCOMPARE(chart->LRef->count(), 4);
    QCOMPARE(chart->LRef->item(1)->text(), QStringLiteral("2: B"));
    // Gr->cell takes column, then row: column 0 holds names, column 1 holds counts, and item n
    // sits in column n+1, whose header in row 0 is n.
    QCOMPARE(chart->Gr->cell(3, 0), QStringLiteral("2"));
    chart->SortByWeight();
    // Each weight is the number of charted plants an item misses: A misses Gui Zhi (1), B misses
    // Gan Cao and Gui Zhi (2), C misses Bai Zhu and Gan Cao (2), Todas misses none (0).
    QCOMPARE(chart->Weights, (std::vector<qint64>{1, 2, 2, 0}));
    QStringList order;
    for (int row = 1; row <= 3; ++row)
        order << chart->Gr->cell(0, row);
    // A plant's score sums the weights of its items: Bai Zhu 1+2+0=3, Gui Zhi 2+0=2, Gan Cao
    // 1+0=1, highest first.
    QCOMPARE(order, (QStringList{QStringLiteral("Bai Zhu"), QStringLiteral("Gui Zhi"), QStringLiteral("Gan Cao")}));
    QCOMPARE(chart->Gr->cell(1, 1), QStringLiteral("3")); // Bai Zhu keeps its count, not its score
    // Marked cells read X and unmarked ones are empty: Bai Zhu has A but not C.
    QCOMPARE(chart->Gr->cell(2, 1), QStringLiteral("X"));
    QCOMPARE(chart->Gr->cell(4, 1), QString());
}

void TestRepertory::chartTiesComeReversed()
{
    repertory::ChartData data;
    // marks holds one entry per plant per item, plant by plant.
    data.items = 1;
    data.names = {QStringLiteral("Primera"), QStringLiteral("Segunda"), QStringLiteral("Tercera")};
    data.counts = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")};
    // The one item is on Primera and Segunda and missed by Tercera, so its weight is 1 and the
    // first two tie with a score of 1.
    data.marks = {1, 1, 0};
    TFPlanRep chart;
    chart.setChart(data, {QStringLiteral("1: A")});
    chart.SortByWeight();
    // Of two tied plants, the later comes first.
    QCOMPARE(chart.chart().names, (std::vector<QString>{QStringLiteral("Segunda"), QStringLiteral("Primera"), QStringLiteral("Tercera")}));
}

void TestRepertory::cancelledBuildShowsNoChart()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    add(u, f.keys.tonifica);
    add(u, f.keys.libera);
    TFPlanRep *chart = chartOf(f);
    // The chart starts empty, so any plants found after the run could only come from the cancelled
    // build.
    chart->setChart({}, {});
    const int repertoryRow = u->TRep->recNo();
    // The cancel button is down when the first step looks at it; the question is answered Yes.
    QTimer::singleShot(0, [] {
        // Does nothing if no progress window is current when the timer fires.
        if (common::TFBarra *bar = common::CurrentProgress())
            bar->Cancelar->setChecked(true);
    });
    auto seen = test::answerNextModal(QStringLiteral("si"));
    bool shown = false;
    // A timer of this scope: it must not fire into a later test once this one has ended.
    QTimer watch;
    watch.setSingleShot(true);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Closes the chart if it was shown modally, so a run that shows it cannot hang the test.
        if (QApplication::activeModalWidget() == chart) {
            shown = true;
            chart->close();
        }
    });
    watch.start(3000);
    u->PlanRepClick();
    QVERIFY(seen->answered);
    QCOMPARE(seen->text, QStringLiteral("Desea cancelar ?"));
    QVERIFY(!shown);
    // Cancelling ended the progress run.
    QVERIFY(!common::CurrentProgress());
    QCOMPARE(chart->chart().plants(), 0);
    // The result grid is back on the row it was on before the build.
    QCOMPARE(u->TRep->recNo(), repertoryRow);
    // The relation grid follows the catalogue again.
    QVERIFY(pick(u, f.keys.libera));
    QCOMPARE(u->TRel->recordCount(), 1);
    QVERIFY(pick(u, f.keys.tonifica));
    QCOMPARE(u->TRel->recordCount(), 2);
}

void TestRepertory::copiedChartText()
{
    repertory::ChartData data;
    // Two items, with marks laid out row by row: Ren Shen has both, Gan Cao only the first.
    data.items = 2;
    data.names = {QStringLiteral("Ren Shen"), QStringLiteral("Gan Cao")};
    data.counts = {QStringLiteral("2"), QStringLiteral("1")};
    data.marks = {1, 1, 1, 0};
    // A name of 120 characters, longer than the copy keeps.
    const QString longName = QString(120, QLatin1Char('n'));
    TFPlanRep chart;
    chart.setChart(data, {QStringLiteral("1: Tonifica el Qi"), QStringLiteral("2: ") + longName});
    // 123 is the 3 characters of "2: " plus the 120 of the name.
    QCOMPARE(chart.LRef->item(1)->text().size(), 123); // the list shows the name whole
    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    chart.CopiarClick();
    // Each item gets a header line with one "| " per earlier item and its name, without its
    // number, cut to 100 characters. A line of "| " for every item follows, then one line per
    // plant with X or | for each item and "(count) name", all ending in CRLF.
    const QString expected = QStringLiteral("Tonifica el Qi\r\n| ") + QString(100, QLatin1Char('n')) +
                             QStringLiteral("\r\n| | \r\nX X (2) Ren Shen\r\nX | (1) Gan Cao\r\n");
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(seen->text, QStringLiteral("La planilla fue copiada al portapapeles"));
}

void TestRepertory::gridPaintsOnlyVisibleCells()
{
    repertory::ChartData data;
    data.items = 20;
    // 50000 plants by 20 items: a million cells.
    const int plants = 50000;
    for (int i = 0; i < plants; ++i) {
        data.names.push_back(QStringLiteral("Planta %1").arg(i));
        data.counts.push_back(QStringLiteral("1"));
    }
    data.marks.assign(size_t(plants) * 20, 1);
    TFPlanRep chart;
    chart.resize(1024, 600);
    chart.setChart(std::move(data), {});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.Gr->viewport()->repaint();
    // The rows the viewport can hold, each RowHeight plus one pixel tall, plus two for rows only
    // partly shown.
    const int visibleRows = chart.Gr->viewport()->height() / (repertory::ChartGrid::RowHeight + 1) + 2;
    QVERIFY(chart.Gr->paintedCells() > 0);
    // 22 cells a row: the 20 items plus the name and count columns.
    QVERIFY(chart.Gr->paintedCells() <= visibleRows * 22);
    // Sorted on showing; the name column fits the widest name.
    QVERIFY(chart.Gr->columnWidth(0) > 40);
}

void TestRepertory::sortMatchesPlaceFormulaOnRandomCharts()
{
    // Seed 5 fixes all 200 rounds.
    QRandomGenerator rng(5);
    for (int round = 0; round < 200; ++round) {
        // 1 to 59 plants, since the upper bound is exclusive.
        const int m = int(rng.bounded(1, 60));
        std::vector<qint64> scores(static_cast<size_t>(m));
        for (qint64 &s : scores)
            s = rng.bounded(6); // few distinct scores: many ties
        const std::vector<int> places = TFPlanRep::placesByScore(scores);
        for (int r = 0; r < m; ++r) {
            // Places are 1-based: each plant with a higher score, or with the same score at a
            // position not before r, counts one, r itself included. Scores {1,1,0} give places 2,
            // 1, 3.
            int place = 0;
            for (int r2 = 0; r2 < m; ++r2)
                if (scores[size_t(r2)] > scores[size_t(r)] || (scores[size_t(r2)] == scores[size_t(r)] && r2 >= r))
                    ++place;
            QCOMPARE(places[size_t(r)], place);
        }
    }
}

void TestRepertory::progressTakesZeroTotalAsOne()
{
    // A total of 0 and no cancel question.
    common::ProgressStart(QStringLiteral("Procesando..."), QString(), 0);
    common::TFBarra *bar = common::CurrentProgress();
    QVERIFY(bar);
    // The total is stored as 1.
    QCOMPARE(bar->Total, 1);
    // Without a question, the cancel button is disabled.
    QVERIFY(!bar->Cancelar->isEnabled());
    QVERIFY(bar->Scale->text().startsWith(QStringLiteral("10%         20%")));
    QVERIFY(bar->Scale->text().endsWith(QStringLiteral("90%")));
    QVERIFY(common::ProgressStep());
    // One step of a total of 1 fills the bar to its full 471 pixels.
    QCOMPARE(bar->P1->width(), 471);
    QCOMPARE(bar->Lab->text(), QStringLiteral("00:00:00"));
    common::ProgressEnd();
    QVERIFY(!common::CurrentProgress());
    common::ProgressEnd(); // a second end does nothing
}

void TestRepertory::progressBoundToPixels()
{
    // The injected clock returns a fraction of a day, so 0.99 is just before midnight.
    double now = 0.99;
    common::TFBarra::clock = [&] { return now; };
    common::ProgressStart(QStringLiteral("Procesando..."), QStringLiteral("Desea cancelar ?"), 100000);
    common::TFBarra *bar = common::CurrentProgress();
    for (int i = 0; i < 100000; ++i) {
        if (i == 50000)
            now = 0.001; // past midnight
        QVERIFY(common::ProgressStep());
    }
    QVERIFY(bar->Repaints <= 472); // the widths 0 to 471, each once
    QCOMPARE(bar->P1->width(), 471);
    QVERIFY(bar->StartTime < 0); // moved back a day, so the time left stays positive
    common::ProgressEnd();
    common::TFBarra::clock = [] { return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0; };
}

void TestRepertory::progressCancelYesEndsRun()
{
    // Saved here and restored at the end, since the value is shared by every progress run.
    const int frame = common::TFBarra::MinFrameMs;
    common::TFBarra::MinFrameMs = 0; // every step that moves the bar looks at the button
    common::ProgressStart(QStringLiteral("Procesando..."), QStringLiteral("Desea cancelar ?"), 10);
    common::TFBarra *bar = common::CurrentProgress();
    bar->Cancelar->setChecked(true);
    // On No, the button is unchecked and the step reports that the run goes on.
    test::answerNextModal(QStringLiteral("No"));
    QVERIFY(common::ProgressStep());
    QVERIFY(!bar->Cancelar->isChecked()); // released, and the run goes on
    bar->Cancelar->setChecked(true);
    auto seen = test::answerNextModal(QStringLiteral("si"));
    // On Yes, the step returns false and the progress window is gone.
    QVERIFY(!common::ProgressStep());
    QCOMPARE(seen->text, QStringLiteral("Desea cancelar ?"));
    QVERIFY(!common::CurrentProgress());
    // The run is already over, so this end is the no-op shown in progressTakesZeroTotalAsOne.
    common::ProgressEnd();
    common::TFBarra::MinFrameMs = frame;
}

int main(int argc, char *argv[])
{
    // The tests run under the program's own application object rather than a bare QApplication.
    app::HerbaxisApplication application(argc, argv);
    TestRepertory tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_repertory.moc"
