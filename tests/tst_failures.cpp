// Failures while the program runs: a store that refuses a post (a read-only file, a lock another
// program holds, a full disk) is told with the store's own reason, nothing is dropped in silence,
// and the windows stay on the record the tables are on.
#include "Modal.h"
#include "ProgramFixture.h"
#include "Widgets.h"

#include "widgets/DBGrid.h"

#include <QPushButton>
#include <QtTest>

namespace {

// From now on every change of a plant record is refused by the database, as a full disk or a
// write lock refuses it.
void refuse(test::ProgramFixture &f, const char *what)
{
    f.folder.session().database().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END").arg(QLatin1String(what)));
}
void refusePlantUpdates(test::ProgramFixture &f)
{
    refuse(f, "UPDATE ON Plantas");
}

} // namespace

class TestFailures : public QObject {
    Q_OBJECT

private slots:
    void failedMoveKeepsListAndPanelsOnTheSameRecord();
    void failedPostOnLeavingEditingModeIsReported();
    void failedNotesPostIsReported();
    void failedNotesInsertIsCancelledNotLeftPending();
    void relationRowRefusedForAnotherReasonIsNotCalledRepeated();
};

void TestFailures::failedMoveKeepsListAndPanelsOnTheSameRecord()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    auto *list = test::control<widgets::DBGrid>(f.win(), QStringLiteral("GrNom"));
    store::Table &plan = *f.dm().TPlan;
    const int before = plan.recNo();
    plan.edit();
    plan.setValue(QStringLiteral("Nom2"), QStringLiteral("cambio pendiente"));
    refusePlantUpdates(f);
    bool refused = false;
    try {
        list->selectionModel()->setCurrentIndex(list->model()->index(before + 2, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } catch (const store::Error &e) {
        refused = true;
        QVERIFY2(e.message().contains(QStringLiteral("disk is full")), qPrintable(e.message()));
    }
    QVERIFY(refused);
    QCOMPARE(plan.recNo(), before);
    QCOMPARE(list->currentIndex().row(), before);
}

void TestFailures::failedPostOnLeavingEditingModeIsReported()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    auto *modificar = test::control<QPushButton>(f.win(), QStringLiteral("Modificar"));
    modificar->click();
    store::Table &plan = *f.dm().TPlan;
    plan.edit();
    plan.setValue(QStringLiteral("Nom2"), QStringLiteral("cambio pendiente"));
    refusePlantUpdates(f);
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    modificar->click();
    QVERIFY(seen->answered);
    QVERIFY2(seen->text.contains(QStringLiteral("disk is full")) && seen->text.contains(QStringLiteral("no se ha guardado")),
             qPrintable(seen->text));
    QCOMPARE(plan.state(), store::Table::State::Browse);
    QVERIFY(!modificar->isChecked());
}

void TestFailures::failedNotesPostIsReported()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    store::Table &notes = *f.dm().TNotas;
    notes.edit();
    notes.setValue(QStringLiteral("Memo"), QStringLiteral("una nota"));
    refuse(f, "UPDATE ON Notas");
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    f.dm().TPlan->next(); // the move posts the notes of the plant left behind
    QVERIFY(seen->answered);
    QVERIFY2(seen->text.contains(QStringLiteral("disk is full")), qPrintable(seen->text));
    QVERIFY(!notes.isEditing());
}

void TestFailures::failedNotesInsertIsCancelledNotLeftPending()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    store::Table &plan = *f.dm().TPlan;
    store::Table &notes = *f.dm().TNotas;
    refuse(f, "INSERT ON Notas");
    plan.next(); // a plant shown for the first time: its notes row cannot be made
    QCOMPARE(notes.state(), store::Table::State::Browse);
    f.folder.session().database().exec(QStringLiteral("DROP TRIGGER refuse"));
    plan.next();
    QCOMPARE(test::scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Notas WHERE KPlanta=%1").arg(plan.asInt(QStringLiteral("Clave")))), 1);
    notes.edit();
    notes.setValue(QStringLiteral("Memo"), QStringLiteral("se guarda"));
    notes.post();
    QCOMPARE(test::scalarText(f.folder.session(), QStringLiteral("SELECT Memo FROM Notas WHERE KPlanta=%1").arg(plan.asInt(QStringLiteral("Clave")))),
             QStringLiteral("se guarda"));
}

void TestFailures::relationRowRefusedForAnotherReasonIsNotCalledRepeated()
{
    test::ProgramFixture f(QStringLiteral("Gui Zhi"));
    QVERIFY(f.start());
    store::Table *rel = f.dm().TRel;
    const qint64 rows = test::scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Rel"));
    refuse(f, "INSERT ON Rel");
    rel->setMaster(nullptr, QString()); // the relation commands write detached from the list
    rel->append();
    rel->setValue(QStringLiteral("KPlanta"), f.keys.guiZhi);
    rel->setValue(QStringLiteral("OPlanta"), f.keys.guiZhi);
    rel->setValue(QStringLiteral("KUso"), f.keys.tonifica);
    rel->setValue(QStringLiteral("OUso"), f.keys.tonifica);
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    QVERIFY_THROWS_EXCEPTION(store::Abort, rel->post());
    QVERIFY(seen->answered);
    QVERIFY2(seen->text.contains(QStringLiteral("disk is full")), qPrintable(seen->text));
    QCOMPARE(test::scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Rel")), rows);
    QCOMPARE(rel->state(), store::Table::State::Browse);
    QCOMPARE(rel->master(), f.dm().TPlan);
}

QTEST_MAIN(TestFailures)
#include "tst_failures.moc"
