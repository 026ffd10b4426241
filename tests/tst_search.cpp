// The property filter, the full-text search and the actions on the repertorization result: the
// matching rules, the plant list they restrict, and what the result buttons copy, show and count.
#include "Modal.h"
#include "ProgramFixture.h"
#include "Widgets.h"

#include "Generator.h"
#include "app/HerbaxisApplication.h"
#include "reference/TFBuscar.h"
#include "reference/TFFiltroProp.h"
#include "repertory/TFPlanRep.h"
#include "repertory/TFUsos.h"
#include "text/TextFold.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using reference::TFBuscar;
using reference::TFFiltroProp;
using repertory::TFUsos;

namespace {

TFFiltroProp *filterOf(const common::AppContext &c)
{
    return qobject_cast<TFFiltroProp *>(c.FFiltroProp);
}

TFBuscar *searchOf(const common::AppContext &c)
{
    return qobject_cast<TFBuscar *>(c.FBuscar);
}

// Ticks given as "c1 t4 n2": group letter (channel, nature, taste) and position.
void tick(TFFiltroProp &f, const QString &ticks)
{
    // Every tick set starts from cleared boxes. The letter c means channels, n means natures and
    // any other letter means tastes; "c1 t4" ticks channel 1 and taste 4.
    f.LimpiarClick();
    for (const QString &t : ticks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto group = t[0] == QLatin1Char('c') ? TFFiltroProp::Channels
                           : t[0] == QLatin1Char('n') ? TFFiltroProp::Natures
                                                      : TFFiltroProp::Tastes;
        f.setTicked(group, t.mid(1).toInt(), true);
    }
}

// The plants with the given keys, by pin yin, as a sorted list.
QStringList pinyinsTagged(test::ProgramFixture &f)
{
    // The PinYin of every plant whose key is tagged in Tags, which is where the search and the
    // filter leave their result.
    QStringList names;
    store::Statement q(f.folder.session().database().handle(), QStringLiteral("SELECT Clave, PinYin FROM Plantas"));
    while (q.step())
        if (f.dm().Tags.GetTag(int(q.int64(0))))
            names << q.value(1).toString();
    // Sorted, so the comparison does not depend on the table's row order.
    names.sort();
    return names;
}

// Runs the main window's search command with these memo lines, answered with Aceptar.
void searchFromMainWindow(mainwin::TFPlantas &w, const QString &memo, TFBuscar::Mode mode)
{
    // The lambda's w is the modal dialog and hides the main window w. The handler checks that the
    // dialog is the search form, fills the memo and the mode, and accepts.
    test::onNextModal([&](QWidget *w) {
        auto *b = qobject_cast<TFBuscar *>(w);
        QVERIFY(b);
        b->Memo->setPlainText(memo);
        b->setMode(mode);
        b->Aceptar->click();
    });
    w.BuscarClick();
}

int addIndication(store::Session &s, const QString &name, const QList<int> &plants)
{
    store::Database &db = s.database();
    // The same name goes into the Spanish and English columns; Orden copies the key, and each
    // plant gets one RelSint row.
    store::Statement q(db.handle(), QStringLiteral("INSERT INTO Sintomas (Nom, NomIng) VALUES (?, ?)"));
    q.bind(1, name);
    q.bind(2, name);
    q.run();
    const int key = int(db.lastInsertRowId());
    db.exec(QStringLiteral("UPDATE Sintomas SET Orden=Clave WHERE Clave=%1").arg(key));
    for (int p : plants)
        db.exec(QStringLiteral("INSERT INTO RelSint (KPlanta, KSint, OPlanta, OSint) VALUES (%1,%2,%1,%2)").arg(p).arg(key));
    db.tableReset(QStringLiteral("Sintomas"));
    db.tableReset(QStringLiteral("RelSint"));
    return key;
}

// The straightforward definition of the search: each plant's nine fields read, folded and joined.
QSet<int> referenceScan(store::Session &s, const QStringList &terms, bool all, bool english)
{
    const QString ing = english ? QStringLiteral("Ing") : QString();
    // The nine columns are read in this order, in the English or Spanish variant. Aplicacion,
    // PinYin and the four Nom columns have no English variant.
    store::Statement q(s.database().handle(),
                       QStringLiteral("SELECT Clave, Descripcion%1, Floracion%1, Administracion%1, Aplicacion, PinYin, Nom0, Nom1, "
                                      "Nom2, Nom3 FROM Plantas")
                           .arg(ing));
    QSet<int> found;
    while (q.step()) {
        QStringList fields;
        for (int i = 1; i <= 9; ++i)
            fields << q.value(i).toString();
        // The fields are joined with '|' before folding, so a term containing '|' or running
        // across two neighbouring fields can match.
        const QString text = text::FoldUpper(fields.join(QLatin1Char('|')));
        // hit starts at the mode's neutral value: true for all, where any missing term clears it,
        // and false for any, where the first term found sets it.
        bool hit = all;
        for (const QString &t : terms) {
            const bool in = text.contains(text::FoldUpper(t));
            if (all && !in) {
                hit = false;
                break;
            }
            if (!all && in) {
                hit = true;
                break;
            }
        }
        // An empty term list finds nothing, even in all mode, where hit would otherwise stay true.
        if (hit && !terms.isEmpty())
            found << int(q.int64(0));
    }
    return found;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void matchProps_data();
    void matchProps();
    void ticksMirrorTheBoxesAndSurviveCancel();
    void textSearch_data();
    void textSearch();
    void randomTermSetsMatchReferenceScan();
    void searchSeesTextsPostedAfterTheFirstSearch();
    void listFilterCountMatchesReference();
    void copiedRepertoryText();
    void repertoryPropertyFilterRestrictsCountCopyAndChart();
    void showRecordHandsOverAndBack();
    void textSizeAndColourButtons();
};

void TestSearch::matchProps_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("natures");
    QTest::addColumn<QString>("tastes");
    QTest::addColumn<bool>("passes");

    // Each stored string has one digit per position, where 0 means absent and any other digit
    // means present; only ticked groups are read.
    const int any = TFFiltroProp::AnyOf, all = TFFiltroProp::AllOf;
    QTest::newRow("nothing ticked, all") << "" << all << "" << "" << "" << true;
    // With nothing ticked, a record passes in either mode.
    QTest::newRow("nothing ticked, any") << "" << any << "000000000000" << "00000" << "00000000" << true;
    QTest::newRow("all: Pu and Dulce, both present") << "c1 t4" << all << "300000000000" << "00000" << "00020000" << true;
    QTest::newRow("all: Pu and Dulce, no taste") << "c1 t4" << all << "300000000000" << "00000" << "00000000" << false;
    QTest::newRow("any: Pu and Dulce, channel alone") << "c1 t4" << any << "300000000000" << "00000" << "00000000" << true;
    QTest::newRow("any: Pu and Dulce, neither") << "c1 t4" << any << "030000000000" << "10000" << "00900000" << false;
    // "900000000000" has channel 1 but not channel 12, so all mode fails.
    QTest::newRow("all: two channels, one missing") << "c1 c12" << all << "900000000000" << "" << "" << false;
    QTest::newRow("all: two channels, both") << "c1 c12" << all << "100000000009" << "" << "" << true;
    // Natures alone are ticked, so the empty channel and taste strings do not matter.
    QTest::newRow("all: natures only, other groups unread") << "n2" << all << "" << "01000" << "" << true;
    // An empty natures string has no ticked position, so n2 fails in either mode, whatever the
    // other groups hold.
    QTest::newRow("all: empty natures fail") << "n2" << all << "999999999999" << "" << "99999999" << false;
    QTest::newRow("any: empty natures fail") << "n2" << any << "999999999999" << "" << "99999999" << false;
    QTest::newRow("any: a later group decides") << "c3 n1 t8" << any << "990000000000" << "00000" << "00000001" << true;
    QTest::newRow("all: the last group decides") << "c3 n1 t8" << all << "009000000000" << "10000" << "00000000" << false;
    QTest::newRow("any digit counts, not its size") << "t2" << all << "" << "" << "01000000" << true;
    // The stored string "999" is shorter than position 12, so that position reads as absent.
    QTest::newRow("all: short string fails the missing position") << "c12" << all << "999" << "" << "" << false;
    QTest::newRow("any: short string fails the missing position") << "c12" << any << "999" << "" << "" << false;
    QTest::newRow("any: short string, a present position passes") << "c2 c12" << any << "09" << "" << "" << true;
    // The stored string is longer than twelve digits; only its first positions are looked at.
    QTest::newRow("all: wider stored string reads its first digits") << "c1" << all << "90000000000000" << "" << "" << true;
}

void TestSearch::matchProps()
{
    QFETCH(QString, ticks);
    QFETCH(int, mode);
    QFETCH(QString, channels);
    QFETCH(QString, natures);
    QFETCH(QString, tastes);
    QFETCH(bool, passes);
    // A lone filter object with no program running, so MatchProps is tested on its own.
    TFFiltroProp f;
    tick(f, ticks);
    f.setMode(TFFiltroProp::Mode(mode));
    QCOMPARE(f.MatchProps({channels, natures, tastes}), passes);
}

void TestSearch::ticksMirrorTheBoxesAndSurviveCancel()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFFiltroProp *filter = filterOf(f.context);
    // The patterns start as all zeros, 12 channel, 5 nature and 8 taste positions wide, with all
    // mode chosen.
    QCOMPARE(filter->Patterns[0], QStringLiteral("000000000000"));
    QCOMPARE(filter->Patterns[1], QStringLiteral("00000"));
    QCOMPARE(filter->Patterns[2], QStringLiteral("00000000"));
    QVERIFY(filter->OrAndGroup->button(TFFiltroProp::AllOf)->isChecked());

    // Ticking the boxes in the dialog, then cancelling: the ticks stay, the filter is off.
    test::onNextModal([](QWidget *w) {
        w->findChild<QCheckBox *>(QStringLiteral("Label60"))->click(); // VB, channel 12
        w->findChild<QCheckBox *>(QStringLiteral("Label34"))->click(); // Dulce, taste 4
        w->findChild<QPushButton *>(QStringLiteral("Cancelar"))->click();
    });
    f.win().FiltrarPropClick();
    QVERIFY(!f.win().PropFilterActive);
    // Cancel keeps the ticks: channel 12 is the last of the 12 digits and taste 4 is the fourth of
    // 8.
    QCOMPARE(filter->Patterns[0], QStringLiteral("000000000001"));
    QCOMPARE(filter->Patterns[2], QStringLiteral("00010000"));
    // With the filter off, the count label is hidden.
    QVERIFY(test::control<QLabel>(f.win(), "LabCant")->isHidden());

    // Limpiar then Buscar: the filter is on and lets every record through.
    test::onNextModal([](QWidget *w) {
        w->findChild<QPushButton *>(QStringLiteral("Limpiar"))->click();
        w->findChild<QPushButton *>(QStringLiteral("Buscar"))->click();
    });
    f.win().FiltrarPropClick();
    QVERIFY(f.win().PropFilterActive);
    QCOMPARE(filter->Patterns[0], QStringLiteral("000000000000"));
    // Nothing ticked lets all five plants of the small materia medica through.
    QCOMPARE(test::control<QLabel>(f.win(), "LabCant")->text(), QStringLiteral("Seleccionados: 5"));
}

void TestSearch::textSearch_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("memoAfter");

    const int any = TFBuscar::AnyOf, all = TFBuscar::AllOf;
    // memoAfter is the memo as the program rewrites it: folded to upper case without accents, ñ
    // kept as Ñ, empty lines dropped, and lines of blanks kept.
    QTest::newRow("all of two terms") << "raíz\nflor" << all << false << QStringList{"Bai Zhu"} << "RAIZ\nFLOR";
    QTest::newRow("any of two terms") << "raíz\nflor" << any << false << QStringList{"Bai Zhu", "Gan Cao"} << "RAIZ\nFLOR";
    // One line is one term, blanks included; Gan Cao's "RAIZ  SECA" has two blanks and does not
    // match.
    QTest::newRow("phrase with one blank") << "raíz seca" << any << false << QStringList{"Bai Zhu"} << "RAIZ SECA";
    QTest::newRow("accented term, plain text") << "médula" << any << false << QStringList{"Gan Cao", "Ren Shen"} << "MEDULA";
    QTest::newRow("ñ is kept apart from n") << "niño" << any << false << QStringList{"Ren Shen"} << "NIÑO";
    QTest::newRow("plain n does not find ñ") << "nino" << any << false << QStringList{} << "NINO";
    QTest::newRow("a name field alone") << "cinnamomi" << any << false << QStringList{"Gui Zhi"} << "CINNAMOMI";
    // Every record's joined text contains '|', so this term matches all five.
    QTest::newRow("the separator matches every record")
        << "|" << all << false << QStringList{"Bai Zhu", "Gan Cao", "Gui Zhi", "Ren Shen", "Si Jun Zi Tang"} << "|";
    QTest::newRow("empty lines go") << "rosa\n\nFlor\n" << any << false << QStringList{"Bai Zhu", "Si Jun Zi Tang"} << "ROSA\nFLOR";
    // The line of blanks is a term, found in no record, so all mode finds nothing.
    QTest::newRow("a line of blanks stays") << "rosa\n  " << all << false << QStringList{} << "ROSA\n  ";
    QTest::newRow("empty memo finds nothing") << "" << any << false << QStringList{} << "";
    QTest::newRow("english: the English description") << "flor" << any << true << QStringList{"Bai Zhu", "Ren Shen"} << "FLOR";
    // In English mode the Spanish Descripcion is not searched, only DescripcionIng and the shared
    // fields.
    QTest::newRow("english: not the Spanish description") << "raíz" << any << true << QStringList{} << "RAIZ";
}

void TestSearch::textSearch()
{
    QFETCH(QString, memo);
    QFETCH(int, mode);
    QFETCH(bool, english);
    QFETCH(QStringList, found);
    QFETCH(QString, memoAfter);

    test::ProgramFixture f;
    store::Database &db = f.folder.session().database();
    // Writes one column of one plant through bound values; every change is made before start and
    // the table is reset once afterwards.
    const auto set = [&](int key, const char *field, const char *value) {
        store::Statement q(db.handle(), QStringLiteral("UPDATE Plantas SET %1=? WHERE Clave=?").arg(QLatin1String(field)));
        q.bind(1, QString::fromUtf8(value));
        q.bind(2, key);
        q.run();
    };
    set(f.keys.baiZhu, "Descripcion", "Raíz seca de la planta");
    set(f.keys.baiZhu, "Aplicacion", "Flor blanca");
    set(f.keys.ganCao, "Descripcion", "RAIZ  SECA dulce");
    set(f.keys.ganCao, "Floracion", "médula");
    set(f.keys.renShen, "Descripcion", "MEDULA y niño");
    set(f.keys.renShen, "DescripcionIng", "root FLOR");
    set(f.keys.siJunZiTang, "Administracion", "rosa");
    db.tableReset(QStringLiteral("Plantas"));
    QVERIFY(f.start());
    // English mode is set after start and takes effect at the next search.
    f.context.EnglishMode = english;

    searchFromMainWindow(f.win(), memo, TFBuscar::Mode(mode));
    QVERIFY(f.win().TextSearchActive);
    QCOMPARE(pinyinsTagged(f), found);
    QCOMPARE(searchOf(f.context)->Memo->toPlainText(), memoAfter);
    QCOMPARE(test::control<QLabel>(f.win(), "LabCant")->text(), QStringLiteral("Seleccionados: %1").arg(found.size()));
    // The plant table itself holds only the plants found, matching both the tags and the label.
    QCOMPARE(f.dm().TPlan->recordCount(), int(found.size()));

    // Cancelling afterwards lifts the restriction and keeps the terms.
    test::answerNextModal(QStringLiteral("Cancelar"));
    f.win().BuscarClick();
    QVERIFY(!f.win().TextSearchActive);
    QCOMPARE(searchOf(f.context)->Memo->toPlainText(), memoAfter);
    // Cancelling brings all five plants back and keeps the rewritten memo.
    QCOMPARE(f.dm().TPlan->recordCount(), 5);
}

void TestSearch::randomTermSetsMatchReferenceScan()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("S"));
    bench::generate(bench::genSize(QStringLiteral("S")), folder, 11);
    store::Session session(folder);
    common::AppContext context;
    context.workingFolder = folder;
    context.session = &session;
    app::Program program(context);
    QVERIFY(program.start());
    TFBuscar *search = searchOf(context);

    // Terms are pieces of the stored texts (lower case, accents and all, so the folding matters),
    // some of them across a field boundary, and a few that occur nowhere.
    QStringList texts;
    {
        store::Statement q(session.database().handle(),
                           QStringLiteral("SELECT Descripcion || '|' || Floracion || '|' || PinYin || '|' || Nom2 FROM Plantas ORDER BY random() LIMIT 200"));
        while (q.step())
            texts << q.value(0).toString();
    }
    QRandomGenerator rng(5);
    for (int round = 0; round < 300; ++round) {
        // Rounds 6, 13, 20 and so on run in English mode.
        const bool english = round % 7 == 6;
        context.EnglishMode = english;
        QStringList terms;
        const int count = 1 + int(rng.bounded(5));
        for (int i = 0; i < count; ++i) {
            // About one term in ten is a "zzq" word that does not occur in the data.
            if (rng.bounded(10) == 0) {
                terms << QStringLiteral("zzq%1").arg(rng.bounded(100));
                continue;
            }
            const QString &t = texts[int(rng.bounded(int(texts.size())))];
            const int length = 2 + int(rng.bounded(10));
            // Pieces are 2 to 11 characters, lower-cased so that folding matters. The start is
            // bounded below by 1, so a text shorter than the piece starts at 0.
            const int from = int(rng.bounded(std::max(int(t.size()) - length, 1)));
            QString term = t.mid(from, length).toLower();
            // A piece made only of blanks is replaced by "de".
            if (term.trimmed().isEmpty())
                term = QStringLiteral("de");
            terms << term;
        }
        const bool all = rng.bounded(2) == 0;
        search->Memo->setPlainText(terms.join(QLatin1Char('\n')));
        search->setMode(all ? TFBuscar::AllOf : TFBuscar::AnyOf);
        search->AceptarClick();
        // Empty terms are dropped before the reference scan, as empty memo lines are.
        QStringList folded;
        for (const QString &t : std::as_const(terms))
            if (!t.isEmpty())
                folded << t;
        const QSet<int> expected = referenceScan(session, folded, all, english);
        QSet<int> got;
        store::Statement q(session.database().handle(), QStringLiteral("SELECT Clave FROM Plantas"));
        while (q.step())
            if (context.DM->Tags.GetTag(int(q.int64(0))))
                got << int(q.int64(0));
        // The failure message gives the round, its terms, the mode and both set sizes.
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("round %1 (%2, %3): %4 found, %5 expected").arg(round).arg(terms.join(QLatin1String(" / ")),
                                                                                              all ? QStringLiteral("all") : QStringLiteral("any"))
                                 .arg(got.size()).arg(expected.size())));
    }
}

void TestSearch::searchSeesTextsPostedAfterTheFirstSearch()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    searchFromMainWindow(f.win(), QStringLiteral("ginseng"), TFBuscar::AnyOf);
    QCOMPARE(pinyinsTagged(f), QStringList{"Ren Shen"});

    // A text posted through the list's cursor, another through the second cursor, a plant added.
    searchFromMainWindow(f.win(), QStringLiteral("|"), TFBuscar::AnyOf); // every record back in the list
    store::Table *plan = f.dm().TPlan;
    QVERIFY(plan->locate(QStringLiteral("Clave"), f.keys.baiZhu));
    plan->edit();
    plan->setValue(QStringLiteral("Descripcion"), QStringLiteral("Tiene ginseng dentro"));
    plan->post();
    store::Table *aux = f.dm().TAuxPlan;
    aux->open();
    QVERIFY(aux->locate(QStringLiteral("Clave"), f.keys.renShen));
    aux->edit();
    aux->setValue(QStringLiteral("Nom0"), QStringLiteral("Radix"));
    aux->setValue(QStringLiteral("Nom3"), QStringLiteral("Root"));
    aux->post();
    // A new plant is appended through the second cursor; it has "ginseng" only in Floracion.
    aux->append();
    aux->setValue(QStringLiteral("PinYin"), QStringLiteral("Xin Yi"));
    aux->setValue(QStringLiteral("Floracion"), QStringLiteral("ginseng de flor"));
    aux->post();

    searchFromMainWindow(f.win(), QStringLiteral("ginseng"), TFBuscar::AnyOf);
    // Bai Zhu is found through its new description, Xin Yi is found, and Ren Shen no longer is
    // once its Nom0 and Nom3 are replaced.
    QCOMPARE(pinyinsTagged(f), (QStringList{"Bai Zhu", "Xin Yi"}));
}

void TestSearch::listFilterCountMatchesReference()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("S"));
    bench::generate(bench::genSize(QStringLiteral("S")), folder, 3);
    store::Session session(folder);
    common::AppContext context;
    context.workingFolder = folder;
    context.session = &session;
    app::Program program(context);
    QVERIFY(program.start());
    mainwin::TFPlantas &w = *context.FPlantas;
    TFFiltroProp *filter = filterOf(context);

    // The most common class, so the class cases still leave plants to count.
    const int klass = int(test::scalar(session, QStringLiteral("SELECT KClase FROM Plantas GROUP BY KClase ORDER BY count(*) DESC LIMIT 1")));
    struct Case {
        // kind is the button id of the list's elements/formulas/both group.
        int kind;   // 0 elements, 1 formulas, 2 both
        bool klass; // restricted to the class
        QString ticks;
        TFFiltroProp::Mode mode;
        QString term; // empty: no text search
    };
    const Case cases[] = {
        {2, false, QStringLiteral("c1 t4"), TFFiltroProp::AnyOf, QString()},
        {0, true, QStringLiteral("c2"), TFFiltroProp::AllOf, QStringLiteral("de la")},
        {1, true, QStringLiteral("n1 n3"), TFFiltroProp::AnyOf, QStringLiteral("ra")},
        {2, true, QStringLiteral("c1 c6 t3"), TFFiltroProp::AllOf, QStringLiteral("o")},
        {0, false, QString(), TFFiltroProp::AllOf, QStringLiteral("amargo")},
    };
    for (const Case &c : cases) {
        // Each case sets the kind, the class and then the property filter, and the text search
        // comes last.
        test::control<QButtonGroup>(w, "SelPlanFormGroup")->button(c.kind)->click();
        w.ClassFilter = c.klass ? klass : 0;
        w.ApplyListFilter();
        test::onNextModal([&](QWidget *) {
            tick(*filter, c.ticks);
            filter->setMode(c.mode);
            filter->Buscar->click();
        });
        w.FiltrarPropClick();
        // A case without a term cancels the search, lifting any text restriction left from the
        // case before.
        if (c.term.isEmpty()) {
            test::answerNextModal(QStringLiteral("Cancelar"));
            w.BuscarClick();
        } else {
            searchFromMainWindow(w, c.term, TFBuscar::AnyOf);
        }
        // The reference: every plant's row read and judged here.
        const QSet<int> texts = c.term.isEmpty() ? QSet<int>() : referenceScan(session, {c.term}, false, false);
        TFFiltroProp judge;
        tick(judge, c.ticks);
        judge.setMode(c.mode);
        int expected = 0;
        // The expected count applies the same four conditions to every plant row: kind, class,
        // text and properties.
        store::Statement q(session.database().handle(),
                           QStringLiteral("SELECT Clave, EsFormula, KClase, Meridianos, Energia, Sabor FROM Plantas"));
        while (q.step()) {
            const bool formula = q.value(1).toBool();
            if ((c.kind == 0 && formula) || (c.kind == 1 && !formula))
                continue;
            if (c.klass && q.value(2).toInt() != klass)
                continue;
            if (!c.term.isEmpty() && !texts.contains(int(q.int64(0))))
                continue;
            if (!judge.MatchProps({q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}))
                continue;
            ++expected;
        }
        // Each case has to select something, so an empty list cannot pass by chance.
        QVERIFY(expected > 0);
        QCOMPARE(test::control<QLabel>(w, "LabCant")->text(), QStringLiteral("Seleccionados: %1").arg(expected));
        QCOMPARE(context.DM->TPlan->recordCount(), expected);
    }
}

void TestSearch::copiedRepertoryText()
{
    test::ProgramFixture f;
    store::Session &s = f.folder.session();
    const int a = addIndication(s, QStringLiteral("Fatiga"), {f.keys.renShen, f.keys.baiZhu});
    const int b = addIndication(s, QStringLiteral("Tos"), {f.keys.renShen, f.keys.ganCao});
    const int c = addIndication(s, QStringLiteral("Sudor espontáneo"), {f.keys.renShen});
    QVERIFY(f.start());
    auto *u = qobject_cast<TFUsos *>(f.context.FUsos);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    for (int key : {a, b, c}) {
        QVERIFY(u->Tabla->locate(QStringLiteral("Clave"), key));
        u->AgregarClick();
    }
    // A record other than the first is made current, so the test can show that the copy's walk
    // over the rows puts it back.
    u->TRep->moveTo(1);
    const int current = u->TRep->asInt(QStringLiteral("KPlanta"));
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    u->BotCopiarClick();
    QVERIFY(seen->answered);
    QCOMPARE(seen->text, QStringLiteral("El Repertorio fue copiado al portapapeles"));
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("3 Indicaciones:"));
    QCOMPARE(lines.value(1), QString(15, QLatin1Char('-')));
    // Ren Shen is related to all three indications and so has count 3 and comes first. The other
    // two plants are read from rows 1 and 2, and each underline is as long as its heading: 15 and
    // 10 characters.
    QCOMPARE(text, QStringLiteral("3 Indicaciones:\r\n---------------\r\n- Fatiga\r\n- Tos\r\n- Sudor espontáneo\r\n \r\n"
                                  "3 Plantas:\r\n----------\r\n(3) Ren Shen\r\n(1) %1\r\n(1) %2\r\n")
                       .arg(u->TRep->valueAt(1, QStringLiteral("Planta")).toString(), u->TRep->valueAt(2, QStringLiteral("Planta")).toString()));
    QCOMPARE(u->TRep->asInt(QStringLiteral("KPlanta")), current); // the walk kept the current record
}

void TestSearch::repertoryPropertyFilterRestrictsCountCopyAndChart()
{
    test::ProgramFixture f;
    store::Session &s = f.folder.session();
    const int a = addIndication(s, QStringLiteral("Fatiga"), {f.keys.renShen, f.keys.baiZhu, f.keys.ganCao, f.keys.guiZhi});
    QVERIFY(f.start());
    auto *u = qobject_cast<TFUsos *>(f.context.FUsos);
    TFFiltroProp *filter = filterOf(f.context);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    QVERIFY(u->Tabla->locate(QStringLiteral("Clave"), a));
    u->AgregarClick();
    // Fatiga relates to four plants, so four are stored.
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 4"));

    // Accepting with nothing ticked keeps every plant.
    test::answerNextModal(QStringLiteral("Buscar"));
    u->FiltrarClick();
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 4"));

    // Channel 3 (Co): only Ren Shen ("996...") and Gui Zhi ("909...") have it.
    test::onNextModal([&](QWidget *) {
        tick(*filter, QStringLiteral("c3"));
        filter->Buscar->click();
    });
    u->FiltrarClick();
    // Only two of the four have channel 3, and the copy and the chart use that same restricted
    // list.
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 2"));
    QCOMPARE(u->Filtrar->width(), u->Todo->width());
    test::answerNextModal(QStringLiteral("Aceptar"));
    u->BotCopiarClick();
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("\r\n2 Plantas:\r\n----------\r\n")));
    QVERIFY(u->BuildChart());
    auto *chart = qobject_cast<repertory::TFPlanRep *>(f.context.FPlanRep);
    QCOMPARE(int(chart->chart().names.size()), 2);

    // A tick changed while the filter is on applies at the next refresh; Todo brings everything back.
    filter->setTicked(TFFiltroProp::Channels, 6, true); // Hi: nobody has it, all mode
    // The new tick is applied only when the repertory is refreshed and its state redrawn.
    u->TRep->refresh();
    u->RefreshState();
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 0"));
    u->TodoClick();
    QCOMPARE(u->Lab4->text(), QStringLiteral("Elementos almacenados: 4"));
    QVERIFY(u->Filtrar->width() > u->Todo->width());
    QVERIFY(u->BuildChart());
    QCOMPARE(int(chart->chart().names.size()), 4);

    // Starting afresh clears the ticks.
    test::answerNextModal(QStringLiteral("si"));
    // Answering "si" to starting afresh also clears the filter's ticks.
    u->IniciarClick();
    QCOMPARE(filter->Patterns[0], QStringLiteral("000000000000"));
}

void TestSearch::showRecordHandsOverAndBack()
{
    test::ProgramFixture f;
    const int a = addIndication(f.folder.session(), QStringLiteral("Fatiga"), {f.keys.guiZhi});
    QVERIFY(f.start());
    auto *u = qobject_cast<TFUsos *>(f.context.FUsos);
    u->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    QVERIFY(u->Tabla->locate(QStringLiteral("Clave"), a));
    u->AgregarClick();
    const QRect place = u->geometry();
    bool shown = false;
    QRect changed;
    // The timer runs while BotMosFicClick is still inside its call. By then the main window shows
    // the single record of Gui Zhi at the repertory's place; it is moved, and LabInstrClick hands
    // control back.
    QTimer::singleShot(0, [&] {
        shown = f.win().SingleRecordView;
        QCOMPARE(f.dm().TPlan->asInt(QStringLiteral("Clave")), f.keys.guiZhi);
        QCOMPARE(f.win().geometry(), place);
        f.win().setGeometry(place.translated(20, 10)); // the user moves the main window
        changed = f.win().geometry();
        f.win().LabInstrClick();
    });
    u->BotMosFicClick();
    QVERIFY(shown);
    // The offscreen platform places a window by its frame, a few pixels off what was asked.
    QCOMPARE(u->size(), changed.size());
    QVERIFY((u->pos() - changed.topLeft()).manhattanLength() <= 8);
    QVERIFY(f.win().x() >= u->screen()->geometry().width());

    // A plant no longer in the table: nothing happens.
    f.dm().TPlan->close();
    f.folder.session().database().exec(QStringLiteral("DELETE FROM Plantas WHERE Clave=%1").arg(f.keys.guiZhi));
    f.folder.session().database().tableReset(QStringLiteral("Plantas"));
    f.dm().TPlan->open();
    f.dm().TPlan->setFiltered(false);
    u->BotMosFicClick();
    QVERIFY(!f.win().SingleRecordView);
}

void TestSearch::textSizeAndColourButtons()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    auto *u = qobject_cast<TFUsos *>(f.context.FUsos);
    f.context.TextSize = 10;
    u->ApplyTextSize();
    // At size 10, SpeedButton2 leaves the size at 10. Two presses of SpeedButton1 give 12 and one
    // of SpeedButton2 gives 11, and every grid and the stored TextSize follow.
    u->SpeedButton2->click();
    QCOMPARE(u->Gr1->font().pointSize(), 10);
    QCOMPARE(f.context.TextSize, 10);
    u->SpeedButton1->click();
    u->SpeedButton1->click();
    QCOMPARE(u->Gr4->font().pointSize(), 12);
    QCOMPARE(f.context.TextSize, 12);
    u->SpeedButton2->click();
    QCOMPARE(u->Gr2->font().pointSize(), 11);

    // The Base colour of Gr3 for schemes 1 to 5. Starting from 4, the clicks give 5, then 1, then
    // 2, so the scheme wraps after 5.
    const QColor light[5] = {{225, 235, 242}, {228, 228, 228}, {232, 219, 200}, {200, 200, 200}, {215, 226, 220}};
    f.context.ColorScheme = 4;
    for (int expected : {5, 1, 2}) {
        u->Color->click();
        QCOMPARE(f.context.ColorScheme, expected);
        QCOMPARE(u->Gr3->palette().color(QPalette::Base), light[expected - 1]);
    }
}

int main(int argc, char *argv[])
{
    // The program's own application class is built in place of the one QTEST_MAIN would make,
    // before the tests run.
    app::HerbaxisApplication application(argc, argv);
    TestSearch tests;
    return QTest::qExec(&tests, argc, argv);
}
#include "tst_search.moc"
