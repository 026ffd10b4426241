// The glossary and sources windows, the synonyms dialog and the pages the main window opens.
#include "Driving.h"
#include "Modal.h"
#include "app/HerbaxisApplication.h"
#include "ProgramFixture.h"
#include "Widgets.h"

#include "common/Shell.h"
#include "data/Schema.h"
#include "reference/TFFuentes.h"
#include "reference/TFGlo.h"
#include "relations/TFSinonimos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using test::scalar;
using test::scalarText;

namespace {

// Chains answers to modals: each action is handed to the next modal, and only after it runs is the
// next action registered. A list of two therefore answers the first and the second dialog that
// appear, in that order. An empty list registers nothing, and the rest of the list travels by
// value inside each lambda.
void answerInTurn(QList<std::function<void(QWidget *)>> actions)
{
    if (actions.isEmpty())
        return;
    auto first = actions.takeFirst();
    test::onNextModal([first, actions](QWidget *modal) {
        first(modal);
        answerInTurn(actions);
    });
}

// Builds one answer for a modal. It optionally copies the text of the modal's child label named
// "Lab" into *text, then clicks the child button whose object name equals `button`. If there is no
// such button, it closes the modal instead. The pointer is captured by copy, so the string it
// points to must outlive the modal.
std::function<void(QWidget *)> press(const QString &button, QString *text = nullptr)
{
    return [=](QWidget *modal) {
        // If text is null, or the modal has no label named "Lab", the target string keeps its old
        // value.
        if (text)
            if (auto *lab = modal->findChild<QLabel *>(QStringLiteral("Lab")))
                *text = lab->text();
        // findChild matches the object name, not the caption shown on the button.
        if (auto *b = modal->findChild<QPushButton *>(button))
            b->click();
        else
            modal->close();
    };
}

// Keys typed into a control, one by one, as the user types them.
void typeKeys(QWidget *control, const QString &text)
{
    // QChar::toLatin1 gives 0 for any character above U+00FF. Text beyond Latin-1 is therefore
    // inserted into the edit directly rather than typed here.
    for (QChar c : text)
        QTest::keyClick(control, c.toLatin1());
}

// The open cell editor of a grid (closed ones linger until the event loop takes them away).
QWidget *cellEditor(QAbstractItemView *grid)
{
    // Only a visible QLineEdit under the viewport counts. The result is null when no editor is
    // open, so callers that use it must check it first.
    for (QLineEdit *edit : grid->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// The cast result is dereferenced without a check, so FGlo must hold a TFGlo.
reference::TFGlo &glossary(test::ProgramFixture &f)
{
    return *qobject_cast<reference::TFGlo *>(f.context.FGlo);
}

// The pages the shell was asked to open, for as long as it lives; nothing opens for real.
struct ShellSpy {
    // Local files are recorded as file paths; any other URL, such as a mailto: link, is recorded
    // as its full text.
    QStringList opened;
    // Returned by the fake opener for every request; a test sets it to false to make each open
    // fail.
    bool works = true;
    // The opener that was installed before the spy; the destructor puts it back, so the real
    // opener returns when the spy goes out of scope.
    common::ShellOpener previous;
    ShellSpy()
    {
        // The lambda captures this, so the spy must stay where it is while its opener is
        // installed.
        previous = common::setShellOpener([this](const QUrl &url) {
            opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            return works;
        });
    }
    ~ShellSpy() { common::setShellOpener(previous); }
};

// Creates any missing parent folders, then writes a small HTML file. The QVERIFY here returns only
// from this helper.
void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

} // namespace

class TestReference : public QObject {
    Q_OBJECT

private slots:
    void glossaryTypedSearch();
    void glossaryEditing();
    void glossaryCommandsNeedModificar();
    void glossaryTermThatCannotBeStored_data();
    void glossaryTermThatCannotBeStored();
    void glossaryEnglish();
    void sourcesOpenOnRecordSource();
    void sourcesEditableOnlyInEditingMode();
    void sourceThatCannotBeStoredIsReported();
    void synonymsReadOnlyOutsideEditing();
    void synonymsAddAndDelete();
    void synonymPostFailureReported();
    void synonymJump_data();
    void synonymJump();
    void linkPages_data();
    void linkPages();
    void helpAndMail();
    void shellFailureIsReported();
};

// Typing into the grid builds a search string, shown in LabBus, and moves to the first name with
// that prefix, regardless of case. With the rows below, "hu" lands on Hueso, "hum" on Humedad, and
// Backspace goes back to "hu" and Hueso. The callback runs during GlosarioClick, while the window
// is open.
void TestReference::glossaryTypedSearch()
{
    test::ProgramFixture f;
    f.folder.session().database().exec(QStringLiteral(
        "INSERT INTO Glosario (Nom, Memo) VALUES ('Calor','c'),('Humor','m'),('Hueso','h'),('Humedad','d')"));
    QVERIFY(f.start());
    reference::TFGlo &g = glossary(f);
    QStringList seen;
    bool closedByEsc = false;
    test::onNextModal([&](QWidget *) {
        // Rows come in name order, not insertion order.
        QCOMPARE(test::gridTexts(g.Gr), (QStringList{"Calor", "Hueso", "Humedad", "Humor"}));
        typeKeys(g.Gr, QStringLiteral("hu"));
        seen << g.LabBus->text() + QLatin1Char('=') + f.dm().TGlo->text(QStringLiteral("Nom"));
        typeKeys(g.Gr, QStringLiteral("m"));
        seen << g.LabBus->text() + QLatin1Char('=') + f.dm().TGlo->text(QStringLiteral("Nom"));
        // The memo follows the current row: after "hum" it shows Humedad's memo, "d".
        QCOMPARE(g.MemoGlo->toPlainText(), QStringLiteral("d"));
        QTest::keyClick(g.Gr, Qt::Key_Backspace);
        seen << g.LabBus->text() + QLatin1Char('=') + f.dm().TGlo->text(QStringLiteral("Nom"));
        QTest::keyClick(g.Gr, Qt::Key_Escape);
        // Read right after Escape, this shows the window is already hidden.
        closedByEsc = !g.isVisible();
    });
    f.win().GlosarioClick();
    QCOMPARE(seen, (QStringList{"hu=Hueso", "hum=Humedad", "hu=Hueso"}));
    QVERIFY(closedByEsc);
    // Once the window closes, the search text is cleared and the glossary table is closed.
    QVERIFY(g.LabBus->text().isEmpty());
    QVERIFY(!f.dm().TGlo->isOpen());
}

void TestReference::glossaryEditing()
{
    test::ProgramFixture f;
    f.folder.session().database().exec(QStringLiteral("INSERT INTO Glosario (Nom, Memo) VALUES ('Calor','c'),('Humedad','d')"));
    QVERIFY(f.start());
    reference::TFGlo &g = glossary(f);
    store::Session &s = f.folder.session();
    test::onNextModal([&](QWidget *) {
        // Modificar switches the glossary into editing: its caption changes and PanCamb appears.
        g.Modificar->click();
        QCOMPARE(g.Modificar->text(), QStringLiteral("Editando"));
        QVERIFY(!g.PanCamb->isHidden());
        // Add, then cancel: nothing stored.
        g.Agregar->click();
        // While a term is being added, PanOK shows, PanBot hides and the grid is disabled.
        QVERIFY(!g.PanOK->isHidden() && g.PanBot->isHidden() && !g.Gr->isEnabled());
        QTest::keyClicks(g.EdNom, QStringLiteral("Viento"));
        g.Cancelar->click();
        QVERIFY(g.PanOK->isHidden() && !g.PanBot->isHidden());
        // Add and accept.
        QTest::keyClick(g.Gr, Qt::Key_Insert);
        QTest::keyClicks(g.EdNom, QStringLiteral("Qi"));
        QTest::keyClicks(g.MemoGlo, QStringLiteral("la energia vital"));
        g.Aceptar->click();
        // Change the current term.
        g.Cambiar->click();
        g.EdNom->clear();
        QTest::keyClicks(g.EdNom, QStringLiteral("Qi vital"));
        g.Aceptar->click();
        // Delete "Calor" after the question.
        QVERIFY(f.dm().TGlo->locate(QStringLiteral("Nom"), QStringLiteral("Calor")));
        answerInTurn({press(QStringLiteral("si"))});
        g.Eliminar->click();
        // Closing while adding stores the term.
        g.Agregar->click();
        QTest::keyClicks(g.EdNom, QStringLiteral("Yin"));
        g.close();
    });
    f.win().GlosarioClick();
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Glosario WHERE Nom='Viento'")), 0);
    QCOMPARE(scalarText(s, QStringLiteral("SELECT Memo FROM Glosario WHERE Nom='Qi vital'")), QStringLiteral("la energia vital"));
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Glosario WHERE Nom='Calor'")), 0);
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Glosario WHERE Nom='Yin'")), 1);
    // Two rows at the start; Calor is deleted, Qi is added and renamed "Qi vital", Yin is added,
    // and Viento is never stored, so the total is 2 - 1 + 1 + 1 = 3.
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Glosario")), 3);
}

void TestReference::glossaryCommandsNeedModificar()
{
    test::ProgramFixture f;
    f.folder.session().database().exec(QStringLiteral("INSERT INTO Glosario (Nom) VALUES ('Calor')"));
    QVERIFY(f.start());
    reference::TFGlo &g = glossary(f);
    test::onNextModal([&](QWidget *) {
        QVERIFY(g.PanCamb->isHidden());
        // The handlers are called directly even though their buttons are hidden, to show that each
        // one checks the mode itself. No term is started or stored, and the count stays 1.
        g.AgregarClick();
        QTest::keyClick(g.Gr, Qt::Key_Insert);
        g.EliminarClick();
        QVERIFY(!g.editingTerm());
        QVERIFY(!f.dm().TGlo->isEditing());
        g.close();
    });
    f.win().GlosarioClick();
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Glosario")), 1);
}

void TestReference::glossaryTermThatCannotBeStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // A name of spaces only counts as empty.
    QTest::newRow("empty") << "   " << "Escriba la palabra";
    // This row differs from the stored "Humedad" only in case and accent, so the duplicate check
    // ignores both.
    QTest::newRow("duplicate, other case and accents") << "húmedad" << "ya está en el glosario";
}

void TestReference::glossaryTermThatCannotBeStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    test::ProgramFixture f;
    f.folder.session().database().exec(QStringLiteral("INSERT INTO Glosario (Nom) VALUES ('Humedad')"));
    QVERIFY(f.start());
    reference::TFGlo &g = glossary(f);
    QString onAccept, onClose;
    bool stillEditing = false, stayedOpen = false;
    QString keptText;
    test::onNextModal([&](QWidget *) {
        g.Modificar->click();
        g.Agregar->click();
        g.EdNom->setFocus();
        g.EdNom->insert(typed); // as typed: the accents are beyond the test's keyboard
        QTest::keyClicks(g.MemoGlo, QStringLiteral("la definicion"));
        // The error box is answered before Aceptar is clicked, and its text is saved in onAccept.
        answerInTurn({press(QStringLiteral("Aceptar"), &onAccept)});
        g.Aceptar->click();
        // After the refusal, the term stays in edit with the typed name and memo untouched.
        stillEditing = !g.PanOK->isHidden() && g.editingTerm();
        keptText = g.EdNom->text() + QLatin1Char('|') + g.MemoGlo->toPlainText();
        // Closing does not lose it either: the window stays, with the reason.
        answerInTurn({press(QStringLiteral("Aceptar"), &onClose)});
        g.close();
        stayedOpen = g.isVisible();
        // Cancelar drops the term so that the final close goes through, leaving only the one
        // Humedad row.
        g.Cancelar->click();
        g.close();
    });
    f.win().GlosarioClick();
    QVERIFY2(onAccept.contains(message), qPrintable(onAccept));
    QVERIFY2(onClose.contains(message), qPrintable(onClose));
    QVERIFY(stillEditing);
    QVERIFY(stayedOpen);
    QCOMPARE(keptText, typed + QStringLiteral("|la definicion"));
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Glosario")), 1);
}

void TestReference::glossaryEnglish()
{
    test::ProgramFixture f;
    f.folder.session().database().exec(QStringLiteral("INSERT INTO Glosario (Nom) VALUES ('Calor')"));
    // The English database is a separate file named "English" in the working folder, opened
    // through the same session by that name.
    const QString english = QDir(f.folder.path()).filePath(QStringLiteral("English"));
    data::createDatabase(english, data::englishTables());
    f.folder.session().database(QStringLiteral("English")).exec(QStringLiteral("INSERT INTO Glossary (Nom) VALUES ('Liver'),('Dampness')"));
    QVERIFY(f.start());
    reference::TFGlo &g = glossary(f);
    // ApplyEnglish makes the window read the Glossary table of that database. The title and Cerrar
    // change, while Modificar keeps its caption.
    g.ApplyEnglish();
    QStringList terms;
    QString title;
    test::onNextModal([&](QWidget *modal) {
        title = modal->windowTitle();
        terms = test::gridTexts(g.Gr);
        g.close();
    });
    f.win().GlosarioClick();
    QCOMPARE(title, QStringLiteral("Herbaxis: Glossary"));
    QCOMPARE(terms, (QStringList{"Dampness", "Liver"}));
    QCOMPARE(g.Cerrar->text(), QStringLiteral("Close"));
    QCOMPARE(g.Modificar->text(), QStringLiteral("Modificar"));
}

namespace {

// Three sources; Ren Shen is taken from the second.
int fillSources(test::ProgramFixture &f)
{
    store::Database &db = f.folder.session().database();
    db.exec(QStringLiteral("INSERT INTO Fuentes (Titulo, Autor) VALUES ('Shen Nong Ben Cao Jing','Anónimo'),"
                           "('Ben Cao Gang Mu','Li Shizhen'),('Yi Xue Zhong Zhong Can Xi Lu','Zhang Xichun')"));
    const int key = int(test::scalar(f.folder.session(), QStringLiteral("SELECT Clave FROM Fuentes WHERE Titulo='Ben Cao Gang Mu'")));
    db.exec(QStringLiteral("UPDATE Plantas SET KFuente=%1 WHERE Clave=%2").arg(key).arg(f.keys.renShen));
    return key;
}

reference::TFFuentes &sources(test::ProgramFixture &f)
{
    return *qobject_cast<reference::TFFuentes *>(f.context.FFuentes);
}

} // namespace

void TestReference::sourcesOpenOnRecordSource()
{
    test::ProgramFixture f(QStringLiteral("Ren"));
    fillSources(f);
    QVERIFY(f.start());
    reference::TFFuentes &w = sources(f);
    QStringList seen;
    auto look = [&](QWidget *modal) {
        seen << modal->windowTitle() + QLatin1Char(':') + w.table()->text(QStringLiteral("Titulo"));
        // Return closes the sources window; both visits use it.
        QTest::keyClick(w.Gr, Qt::Key_Return);
    };
    test::onNextModal(look);
    f.win().BibliografiaClick();
    // A record without a source: the list from its first title.
    QVERIFY(f.dm().TPlan->locate(QStringLiteral("Clave"), f.keys.baiZhu));
    test::onNextModal(look);
    f.win().BibliografiaClick();
    QCOMPARE(seen, (QStringList{"Fuentes:Ben Cao Gang Mu", "Fuentes:Ben Cao Gang Mu"}));
}

void TestReference::sourcesEditableOnlyInEditingMode()
{
    test::ProgramFixture f(QStringLiteral("Ren"));
    fillSources(f);
    QVERIFY(f.start());
    reference::TFFuentes &w = sources(f);
    store::Session &s = f.folder.session();
    bool cerrarShown = false, fieldsEnabled = true;
    int rows = 0;
    test::onNextModal([&](QWidget *) {
        cerrarShown = !w.Cerrar->isHidden();
        fieldsEnabled = w.PanEd->isEnabled();
        // Outside editing, Insert adds no row, so the count stays at the 3 sources filled in.
        QTest::keyClick(w.Gr, Qt::Key_Insert);
        rows = w.table()->recordCount();
        typeKeys(w.Gr, QStringLiteral("yi"));
        QCOMPARE(w.table()->text(QStringLiteral("Titulo")), QStringLiteral("Yi Xue Zhong Zhong Can Xi Lu"));
        QTest::keyClick(w.Gr, Qt::Key_Return); // ends the search and closes
    });
    f.win().BibliografiaClick();
    QVERIFY(cerrarShown);
    QVERIFY(!fieldsEnabled);
    QCOMPARE(rows, 3);
    QVERIFY(w.LabBus->text().isEmpty());

    // Editing mode is set on the main window, and the sources window follows it when it next
    // opens.
    test::control<QPushButton>(f.win(), "Modificar")->click();
    test::onNextModal([&](QWidget *) {
        cerrarShown = !w.Cerrar->isHidden();
        fieldsEnabled = w.PanEd->isEnabled();
        QTest::keyClick(w.Gr, Qt::Key_Insert);
        QTest::keyClicks(w.EdTit, QStringLiteral("Jin Gui Yao Lue"));
        QTest::keyClicks(w.DBEdit3, QStringLiteral("Zhang Zhongjing"));
        // With editing on, Escape from the title ends the record; the query below finds it stored
        // with its author.
        QTest::keyClick(w.EdTit, Qt::Key_Escape);
    });
    f.win().BibliografiaClick();
    QVERIFY(!cerrarShown);
    QVERIFY(fieldsEnabled);
    QCOMPARE(scalarText(s, QStringLiteral("SELECT Autor FROM Fuentes WHERE Titulo='Jin Gui Yao Lue'")), QStringLiteral("Zhang Zhongjing"));
}

void TestReference::sourceThatCannotBeStoredIsReported()
{
    test::ProgramFixture f(QStringLiteral("Ren"));
    fillSources(f);
    // The trigger makes any insert fail when the title starts with "Borrador".
    f.folder.session().database().exec(QStringLiteral(
        "CREATE TRIGGER NoDrafts BEFORE INSERT ON Fuentes WHEN NEW.Titulo LIKE 'Borrador%' "
        "BEGIN SELECT RAISE(ABORT, 'no se admiten borradores'); END"));
    QVERIFY(f.start());
    reference::TFFuentes &w = sources(f);
    test::control<QPushButton>(f.win(), "Modificar")->click();
    QString told, asked;
    bool stayedOpen = false;
    test::onNextModal([&](QWidget *) {
        QTest::keyClick(w.Gr, Qt::Key_Insert);
        QTest::keyClicks(w.EdTit, QStringLiteral("Borrador"));
        // Two answers are queued in order. The first is the error box, whose text goes into told.
        // The second is a question, whose text goes into asked; answering No keeps the window open
        // with the draft so that it can be corrected.
        answerInTurn({press(QStringLiteral("Aceptar"), &told), press(QStringLiteral("No"), &asked)});
        QTest::keyClick(w.EdTit, Qt::Key_Escape);
        stayedOpen = w.isVisible();
        // Put right, it is stored.
        w.EdTit->clear();
        QTest::keyClicks(w.EdTit, QStringLiteral("Wen Bing Tiao Bian"));
        QTest::keyClick(w.EdTit, Qt::Key_Escape);
    });
    f.win().BibliografiaClick();
    QVERIFY2(told.contains(QStringLiteral("no se admiten borradores")), qPrintable(told));
    QVERIFY(asked.contains(QStringLiteral("descartar")));
    QVERIFY(stayedOpen);
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Fuentes WHERE Titulo='Wen Bing Tiao Bian'")), 1);
}

void TestReference::synonymsReadOnlyOutsideEditing()
{
    test::ProgramFixture f(QStringLiteral("Ren"));
    QVERIFY(f.start());
    auto &dialog = *qobject_cast<relations::TFSinonimos *>(f.context.FSinonimos);
    QStringList rows;
    bool editable = true;
    test::onNextModal([&](QWidget *) {
        rows = test::gridTexts(dialog.Gr);
        // flags are read at row 0 of the grid's own model; outside editing they lack
        // ItemIsEditable.
        editable = dialog.Gr->gridModel()->flags(dialog.Gr->model()->index(0, 0)) & Qt::ItemIsEditable;
        // Insert adds nothing here, and the count below stays 1.
        QTest::keyClick(dialog.Gr, Qt::Key_Insert);
        dialog.Aceptar->click();
    });
    f.win().SinonimosClick();
    QCOMPARE(rows, QStringList{QStringLiteral("Raiz Del Hombre")});
    QVERIFY(!editable);
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Sinonimos")), 1);
    // No synonyms, no dialog: the interface text says so.
    QVERIFY(f.dm().TPlan->locate(QStringLiteral("Clave"), f.keys.baiZhu));
    // For Bai Zhu, a plant with no synonyms, outside editing a message box appears instead of the
    // dialog, and TSinon stays null.
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    f.win().SinonimosClick();
    QCOMPARE(seen->text, QStringLiteral("Sin sinónimos"));
    QVERIFY(!dialog.TSinon);
}

void TestReference::synonymsAddAndDelete()
{
    test::ProgramFixture f(QStringLiteral("Bai"));
    QVERIFY(f.start());
    store::Session &s = f.folder.session();
    auto &dialog = *qobject_cast<relations::TFSinonimos *>(f.context.FSinonimos);
    test::control<QPushButton>(f.win(), "Modificar")->click();
    // A plant without synonyms opens an empty, editable dialog.
    int before = -1;
    test::onNextModal([&](QWidget *) {
        before = dialog.count();
        QTest::keyClick(dialog.Gr, Qt::Key_Insert);
        // Insert opens a cell editor. Typing goes into that editor, and Aceptar stores the row
        // under the current plant's key.
        QWidget *editor = cellEditor(dialog.Gr);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Yu Zhu"));
        dialog.Aceptar->click();
    });
    f.win().SinonimosClick();
    QCOMPARE(before, 0);
    QCOMPARE(scalar(s, QStringLiteral("SELECT KPlanta FROM Sinonimos WHERE Sinon='Yu Zhu'")), f.keys.baiZhu);

    QVERIFY(f.dm().TPlan->locate(QStringLiteral("Clave"), f.keys.renShen));
    test::onNextModal([&](QWidget *) {
        answerInTurn({press(QStringLiteral("si"))});
        // Ctrl+Delete removes the current synonym once "si" is answered. Ren Shen's only row goes,
        // and Yu Zhu is left as the single row.
        QTest::keyClick(dialog.Gr, Qt::Key_Delete, Qt::ControlModifier);
        dialog.Aceptar->click();
    });
    f.win().SinonimosClick();
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Sinonimos WHERE KPlanta=%1").arg(f.keys.renShen)), 0);
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM Sinonimos")), 1);
}

void TestReference::synonymPostFailureReported()
{
    test::ProgramFixture f(QStringLiteral("Bai"));
    // The trigger refuses the synonym "X". Its message reaches the error box, and the table keeps
    // its one row.
    f.folder.session().database().exec(QStringLiteral(
        "CREATE TRIGGER NoX BEFORE INSERT ON Sinonimos WHEN NEW.Sinon='X' BEGIN SELECT RAISE(ABORT, 'sinónimo rechazado'); END"));
    QVERIFY(f.start());
    auto &dialog = *qobject_cast<relations::TFSinonimos *>(f.context.FSinonimos);
    test::control<QPushButton>(f.win(), "Modificar")->click();
    QString told;
    test::onNextModal([&](QWidget *) {
        QTest::keyClick(dialog.Gr, Qt::Key_Insert);
        QTest::keyClicks(cellEditor(dialog.Gr), QStringLiteral("X"));
        answerInTurn({press(QStringLiteral("Aceptar"), &told)});
        dialog.Aceptar->click();
    });
    f.win().SinonimosClick();
    QVERIFY2(told.contains(QStringLiteral("sinónimo rechazado")), qPrintable(told));
    QCOMPARE(scalar(f.folder.session(), QStringLiteral("SELECT count(*) FROM Sinonimos")), 1);
}

void TestReference::synonymJump_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("plant in the list") << false;
    QTest::newRow("plant hidden by the class filter") << true;
}

void TestReference::synonymJump()
{
    QFETCH(bool, hidden);
    test::ProgramFixture f;
    QVERIFY(f.start());
    mainwin::TFPlantas &w = f.win();
    // The class filter narrows the list before the search, so Ren Shen is hidden.
    if (hidden) {
        w.ClassFilter = 5; // Gui Zhi alone
        w.ApplyListFilter();
    }
    const QList<int> raiz{Qt::Key_R, Qt::Key_A, Qt::Key_I, Qt::Key_Z, Qt::Key_Space, Qt::Key_D, Qt::Key_E, Qt::Key_L,
                          Qt::Key_Space, Qt::Key_H, Qt::Key_O, Qt::Key_M, Qt::Key_B, Qt::Key_R, Qt::Key_E};
    // The synonym is typed key by key into the list; afterwards BotBusSinon must be visible.
    test::typeInList(w, raiz);
    QVERIFY(test::control<QPushButton>(w, "BotBusSinon")->isVisible());
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    test::control<QPushButton>(w, "BotBusSinon")->click();
    QVERIFY2(seen->text.startsWith(QStringLiteral("RAIZ DEL HOMBRE = REN SHEN")), qPrintable(seen->text));
    QCOMPARE(seen->text.contains(QStringLiteral("oculta")), hidden);
    // When the plant is hidden, the message says so and the current record stays on Gui Zhi
    // instead of moving to Ren Shen.
    QCOMPARE(f.dm().TPlan->asInt(QStringLiteral("Clave")), hidden ? f.keys.guiZhi : f.keys.renShen);
    // In both rows, the search label ends up hidden and cleared.
    QVERIFY(test::control<QLabel>(w, "LabBus")->isHidden());
    QVERIFY(test::control<QLabel>(w, "LabBus")->text().isEmpty());
}

void TestReference::linkPages_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened"); // empty: nothing, and a message
    // The record's own page is found whatever the case of its name and extension, and it is
    // preferred over Enlaces.htm.
    QTest::newRow("record's own page, any case") << QStringList{"Enlaces/ren shen.HTM", "Enlaces/Enlaces.htm"} << "Enlaces/ren shen.HTM";
    // Only another plant's page exists, so the general page is opened.
    QTest::newRow("general page") << QStringList{"Enlaces/Enlaces.htm", "Enlaces/Bai Zhu.htm"} << "Enlaces/Enlaces.htm";
    QTest::newRow("no page") << QStringList{} << "";
}

void TestReference::linkPages()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    test::ProgramFixture f(QStringLiteral("Ren"));
    for (const QString &file : files)
        writeFile(QDir(f.folder.path()).filePath(file));
    QVERIFY(f.start());
    ShellSpy shell;
    // When a page is expected, no message should appear. After waiting 350 ms, which is past the
    // 300 passed here, answered must still be false.
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"), 0, opened.isEmpty() ? 5000 : 300);
    f.win().EnlacesClick();
    if (opened.isEmpty()) {
        QVERIFY(shell.opened.isEmpty());
        QVERIFY2(seen->text.contains(QStringLiteral("Enlaces.htm")), qPrintable(seen->text));
    } else {
        QCOMPARE(shell.opened, QStringList{QDir(f.folder.path()).filePath(opened)});
        QTest::qWait(350);
        QVERIFY(!seen->answered);
    }
}

void TestReference::helpAndMail()
{
    test::ProgramFixture f;
    QVERIFY(f.start());
    ShellSpy shell;
    // With no Index.htm yet, help shows a message naming the file and opens nothing.
    const auto missing = test::answerNextModal(QStringLiteral("Aceptar"));
    f.win().AyudaClick();
    QVERIFY(shell.opened.isEmpty());
    QVERIFY2(missing->text.contains(QStringLiteral("Index.htm")), qPrintable(missing->text));
    writeFile(QDir(f.folder.path()).filePath(QStringLiteral("Index.htm")));
    f.win().AyudaClick();
    // Clicking Label24 opens a mailto: URL built from the label's own text; it is recorded after
    // the help page.
    QTest::mouseClick(test::control<QLabel>(f.win(), "Label24"), Qt::LeftButton);
    QCOMPARE(shell.opened, (QStringList{QDir(f.folder.path()).filePath(QStringLiteral("Index.htm")),
                                        QStringLiteral("mailto:") + test::control<QLabel>(f.win(), "Label24")->text()}));
    // The glossary and the sources open on their buttons.
    QStringList titles;
    test::onNextModal([&](QWidget *m) { titles << m->windowTitle(); m->close(); });
    test::control<QPushButton>(f.win(), "Glosario")->click();
    test::onNextModal([&](QWidget *m) { titles << m->windowTitle(); m->close(); });
    test::control<QPushButton>(f.win(), "Bibliografia")->click();
    QCOMPARE(titles, (QStringList{"Herbaxis: Glosario", "Fuentes"}));
}

void TestReference::shellFailureIsReported()
{
    test::ProgramFixture f;
    writeFile(QDir(f.folder.path()).filePath(QStringLiteral("Index.htm")));
    QVERIFY(f.start());
    ShellSpy shell;
    // The spy still records the attempt but reports failure, and the program answers with a
    // message naming Index.htm.
    shell.works = false;
    const auto seen = test::answerNextModal(QStringLiteral("Aceptar"));
    f.win().AyudaClick();
    QCOMPARE(shell.opened.size(), 1);
    QVERIFY2(seen->text.contains(QStringLiteral("Index.htm")), qPrintable(seen->text));
}

int main(int argc, char *argv[])
{
    // The application object is created before any test builds widgets.
    app::HerbaxisApplication application(argc, argv);
    TestReference tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_reference.moc"
