// Catalogue editing in the repertorization window: names, new and deleted items, the plants of an
// item, and what editing leaves alone.
#include "Driving.h"
#include "Modal.h"
#include "ProgramFixture.h"

#include "repertory/TFUsos.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <map>

using repertory::TFUsos;

namespace {

// Null if the context's FUsos is not a TFUsos.
TFUsos *usosOf(test::ProgramFixture &f)
{
    return qobject_cast<TFUsos *>(f.context.FUsos);
}

std::map<int, int> counts(store::Session &s)
{
    std::map<int, int> held;
    // Plant key to count, as held in Repertor; a plant without a record is absent from the map.
    store::Statement q(s.database().handle(), QStringLiteral("SELECT KPlanta, Cant FROM Repertor"));
    while (q.step())
        held[int(q.int64(0))] = int(q.int64(1));
    return held;
}

// The plants related to an action, as stored: "plant key/plant order/action order".
QStringList relationRows(store::Session &s, int action)
{
    QStringList rows;
    store::Statement q(s.database().handle(),
                       QStringLiteral("SELECT KPlanta, OPlanta, OUso FROM Rel WHERE KUso=%1 ORDER BY KPlanta").arg(action));
    while (q.step())
        rows << QStringLiteral("%1/%2/%3").arg(q.int64(0)).arg(q.int64(1)).arg(q.int64(2));
    return rows;
}

// The window for actions in editing mode, on the action `key`.
TFUsos *editing(test::ProgramFixture &f, int key)
{
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    u->activateWindow();
    // The activation is waited for but only warned about; the focus checks in these tests need the
    // window to be active.
    if (!QTest::qWaitForWindowActive(u))
        qWarning("the window did not become active");
    // Enters editing mode.
    u->Modificar->click();
    // A key of 0 leaves the catalogue on its current row.
    if (key)
        u->Tabla->locate(QStringLiteral("Clave"), key);
    return u;
}

} // namespace

class TestRepertoryEditing : public QObject {
    Q_OBJECT

private slots:
    void editingModeShowsItsPanels();
    void renameWithEnterAndEsc();
    void newItemIsNumberedBeforeItsFirstPlant();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void repeatedPlantIsRefused_data();
    void repeatedPlantIsRefused();
    void cancelledPickerChangesNothing();
    void relationEditsLeaveSelectionAndCounts();
    void unstorableNameIsReportedOnLeaving();
};

void TestRepertoryEditing::editingModeShowsItsPanels()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = editing(f, 0);
    // The button reads Editando while editing and Modificar otherwise.
    QCOMPARE(u->Modificar->text(), QStringLiteral("Editando"));
    QVERIFY(u->PanEdNom->isVisible());
    QVERIFY(u->PanBotPlan->isVisible());
    QVERIFY(!u->PanBotNom->isVisible()); // until a name is typed
    u->Modificar->click();
    QCOMPARE(u->Modificar->text(), QStringLiteral("Modificar"));
    QVERIFY(!u->PanEdNom->isVisible());
    // Outside editing mode Insert and Delete in the catalogue do nothing.
    const int items = u->Tabla->recordCount();
    QTest::keyClick(u->Gr1, Qt::Key_Delete);
    QTest::keyClick(u->Gr1, Qt::Key_Insert);
    QCOMPARE(u->Tabla->recordCount(), items);
    // Insert did not start a new row either.
    QVERIFY(!u->Tabla->isEditing());
}

void TestRepertoryEditing::renameWithEnterAndEsc()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = editing(f, f.keys.calma);
    const QString stored = QStringLiteral("SELECT Nom FROM Usos WHERE Clave=%1").arg(f.keys.calma);
    // end(false) puts the cursor after the stored name, so the typing is appended to it.
    u->EdNom->setFocus();
    u->EdNom->end(false);
    QTest::keyClicks(u->EdNom, QStringLiteral(" y la mente"));
    QVERIFY(u->PanBotNom->isVisible());
    // Return stores the name, hides the confirm panel and hands focus back to the catalogue grid.
    QTest::keyClick(u->EdNom, Qt::Key_Return);
    QCOMPARE(test::scalarText(f.folder.session(), stored), QStringLiteral("Calma el espíritu y la mente"));
    QVERIFY(!u->PanBotNom->isVisible());
    QCOMPARE(QApplication::focusWidget(), u->Gr1);

    u->EdNomIng->setFocus();
    QTest::keyClicks(u->EdNomIng, QStringLiteral("zzz"));
    QVERIFY(u->PanBotNom->isVisible());
    // Esc restores the stored English name without writing anything.
    QTest::keyClick(u->EdNomIng, Qt::Key_Escape);
    QCOMPARE(u->EdNomIng->text(), QStringLiteral("Calms the spirit"));
    QCOMPARE(test::scalarText(f.folder.session(), QStringLiteral("SELECT NomIng FROM Usos WHERE Clave=%1").arg(f.keys.calma)),
             QStringLiteral("Calms the spirit"));
    QVERIFY(u->isVisible()); // Esc took back the typing, it did not close the window
    QCOMPARE(QApplication::focusWidget(), u->Gr1);
}

void TestRepertoryEditing::newItemIsNumberedBeforeItsFirstPlant()
{
    test::ProgramFixture f;
    test::separateOrderNumbers(f.folder.session()); // a key where an order belongs shows
    QVERIFY(f.start());
    TFUsos *u = editing(f, 0);
    u->Gr1->setFocus();
    // Insert in the grid starts a new item and moves focus to the name edit.
    QTest::keyClick(u->Gr1, Qt::Key_Insert);
    QCOMPARE(QApplication::focusWidget(), u->EdNom);
    QTest::keyClicks(u->EdNom, QStringLiteral("Nueva"));
    // A plant related at once, the name not confirmed yet.
    test::chooseInPicker(QStringLiteral("Bai Zhu"));
    u->AgrPlan->click();
    // Relating a plant has stored the unconfirmed item, which now has a key.
    const int key = int(test::scalar(f.folder.session(), QStringLiteral("SELECT Clave FROM Usos WHERE Nom='Nueva'")));
    QVERIFY(key > 0);
    // The new item's order is set to its key.
    QCOMPARE(test::scalar(f.folder.session(), QStringLiteral("SELECT Orden FROM Usos WHERE Clave=%1").arg(key)), key);
    // The relation row holds the plant key, Bai Zhu's order, which here is its key plus 100, and
    // the item's order, which equals its key.
    QCOMPARE(relationRows(f.folder.session(), key), QStringList{QStringLiteral("%1/%2/%3").arg(f.keys.baiZhu).arg(f.keys.baiZhu + 100).arg(key)});
    QCOMPARE(u->Lab3->text(), QStringLiteral("Elementos: 1"));
    QCOMPARE(u->TRel->recordCount(), 1);
}

void TestRepertoryEditing::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("no") << "No";
    QTest::newRow("yes") << "si";
}

void TestRepertoryEditing::deleteAsksFirst()
{
    QFETCH(QString, answer);
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = editing(f, f.keys.tonifica);
    u->Gr1->setFocus();
    auto seen = test::answerNextModal(answer);
    QTest::keyClick(u->Gr1, Qt::Key_Delete);
    // The question joins the kind, La acción terapéutica, with the item name.
    QCOMPARE(seen->text, QStringLiteral("Elimina La acción terapéutica Tonifica el Qi ?"));
    const bool yes = answer == QLatin1String("si");
    QCOMPARE(test::scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Usos WHERE Clave=%1").arg(f.keys.tonifica)), yes ? 0 : 1);
    QCOMPARE(relationRows(f.folder.session(), f.keys.tonifica).size(), yes ? 0 : 2);
    // Rel holds four rows in the fixture, two of them Tonifica's, so deleting Tonifica leaves two.
    QCOMPARE(test::scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Rel")), yes ? 2 : 4); // the others' rows stay
}

void TestRepertoryEditing::repeatedPlantIsRefused_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("added") << true;
    QTest::newRow("changed") << false;
}

void TestRepertoryEditing::repeatedPlantIsRefused()
{
    QFETCH(bool, adding);
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = editing(f, f.keys.tonifica);
    const QStringList before = relationRows(f.folder.session(), f.keys.tonifica);
    // Gan Cao and Ren Shen are related to Tonifica: one of them again.
    QVERIFY(u->TRel->locate(QStringLiteral("KPlanta"), f.keys.ganCao));
    std::shared_ptr<test::ModalSeen> seen;
    // The picker is a TFSelTab: a letter goes to its grid and Ren Shen into its edit, and the
    // repeated-record box is armed before Aceptar, since it opens inside that click.
    test::onNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<relations::TFSelTab *>(modal);
        QTest::keyClicks(p->Grid, QStringLiteral("R"));
        p->Ed->setText(QStringLiteral("Ren Shen"));
        seen = test::answerNextModal(QStringLiteral("Aceptar"));
        p->Aceptar->click();
    });
    (adding ? u->AgrPlan : u->CambPlan)->click();
    // QTRY_VERIFY waits, because the box may appear only after the click returns.
    QTRY_VERIFY(seen && seen->answered);
    QCOMPARE(seen->text, QStringLiteral("Registro repetido"));
    // Neither adding Ren Shen nor changing to it touched the stored rows.
    QCOMPARE(relationRows(f.folder.session(), f.keys.tonifica), before);
    // The grid shows the item's rows, still following the catalogue.
    QCOMPARE(u->TRel->recordCount(), 2);
    QCOMPARE(u->TRel->master(), u->Tabla);
    u->Tabla->locate(QStringLiteral("Clave"), f.keys.libera);
    QCOMPARE(u->TRel->recordCount(), 1);
}

void TestRepertoryEditing::cancelledPickerChangesNothing()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = editing(f, f.keys.tonifica);
    const QStringList before = relationRows(f.folder.session(), f.keys.tonifica);
    const QString caption = u->Lab3->text();
    // Both plant commands open the same picker; Cancel must leave the rows, the grid and the
    // caption as they were.
    for (QPushButton *command : {u->AgrPlan, u->CambPlan}) {
        auto seen = test::answerNextModal(QStringLiteral("Cancelar"));
        command->click();
        QVERIFY(seen->answered);
        QCOMPARE(seen->title, QStringLiteral("Seleccione la planta"));
        QCOMPARE(relationRows(f.folder.session(), f.keys.tonifica), before);
        QCOMPARE(u->TRel->recordCount(), 2);
        // TRel is not left in the middle of an edit.
        QVERIFY(!u->TRel->isEditing());
    }
    QCOMPARE(u->Lab3->text(), caption);
}

void TestRepertoryEditing::relationEditsLeaveSelectionAndCounts()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    TFUsos *u = usosOf(f);
    u->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    u->Tabla->locate(QStringLiteral("Clave"), f.keys.tonifica);
    // Tonifica is selected before editing, so the counts and the selection have something to keep.
    u->AgregarClick();
    // Counts after the selection, before any relation edit.
    const auto before = counts(f.folder.session());
    u->Modificar->click();
    u->Tabla->locate(QStringLiteral("Clave"), f.keys.tonifica);
    test::chooseInPicker(QStringLiteral("Bai Zhu"));
    u->AgrPlan->click();
    QVERIFY(u->TRel->locate(QStringLiteral("KPlanta"), f.keys.ganCao));
    auto seen = test::answerNextModal(QStringLiteral("si"));
    // Removal asks first and names the plant.
    u->QuitarPlan->click();
    QCOMPARE(seen->text, QStringLiteral("Desea quitar la planta \"Gan Cao\" ?"));
    QCOMPARE(relationRows(f.folder.session(), f.keys.tonifica).size(), 2); // Bai Zhu in, Gan Cao out
    // Relation edits do not recompute the repertory: the counts stay as they were when Tonifica
    // was added.
    QCOMPARE(counts(f.folder.session()), before);
    QCOMPARE(u->TSel->recordCount(), 1);
    // Lab3 counts the current item's relations.
    QCOMPARE(u->Lab3->text(), QStringLiteral("Elementos: 2"));
}

void TestRepertoryEditing::unstorableNameIsReportedOnLeaving()
{
    test::ProgramFixture f;
    // The store refuses this one name.
    f.folder.session().database().exec(QStringLiteral(
        "CREATE TRIGGER NoSuchName BEFORE UPDATE ON Usos WHEN NEW.Nom = 'Prohibido' BEGIN SELECT RAISE(ABORT, 'nombre prohibido'); END"));
    QVERIFY(f.start());
    TFUsos *u = editing(f, f.keys.calma);
    u->EdNom->setFocus();
    u->EdNom->selectAll();
    QTest::keyClicks(u->EdNom, QStringLiteral("Prohibido"));
    auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    // Leaving editing mode tries to store the typed name, and the store's error text reaches the
    // box.
    u->Modificar->click();
    QVERIFY(seen->answered);
    QVERIFY2(seen->text.contains(QStringLiteral("nombre prohibido")), qPrintable(seen->text));
    QCOMPARE(test::scalarText(f.folder.session(), QStringLiteral("SELECT Nom FROM Usos WHERE Clave=%1").arg(f.keys.calma)),
             QStringLiteral("Calma el espíritu"));
    QVERIFY(!u->Tabla->isEditing());
    // The edit shows the stored name again.
    QCOMPARE(u->EdNom->text(), QStringLiteral("Calma el espíritu"));
}

// QTEST_MAIN builds the application and runs every slot of TestRepertoryEditing.
QTEST_MAIN(TestRepertoryEditing)
#include "tst_repertory_editing.moc"
