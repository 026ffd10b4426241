/*
 * Glossary dialog over the data module's glossary table, which it borrows and does not own.
 * FormShow opens that table if needed and binds the grid, name edit and memo to it. FormClose
 * unbinds them and closes the table. Browsing and writing a term are two panel layouts that
 * SetEditing swaps, while the Modificar toggle decides whether the add, delete and change buttons
 * appear. A term being written is stored through postTerm, from Aceptar or on closing with
 * Modificar down, and the window refuses to close while that fails. Keys on the grid pass through
 * eventFilter into a typed search.
 */
#include "TFGlo.h"

#include "common/AppContext.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "text/TextFold.h"
#include "widgets/Toolkit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>

namespace reference {

TFGlo::TFGlo(QWidget *parent) : QDialog(parent)
{
    using namespace widgets;
    setObjectName(QStringLiteral("FGlo"));
    setWindowTitle(QStringLiteral("Herbaxis: Glosario"));
    setModal(true);
    setFixedSize(493, 352);

    QVBoxLayout *root = vbox(this);
    Splitter1 = make<QSplitter>("Splitter1", Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    root->addWidget(Splitter1);

    Panel3 = panel("Panel3", Splitter1);
    QVBoxLayout *left = vbox(Panel3, 2, 2);
    auto *prompt = new QHBoxLayout();
    Label1 = label("Label1", QStringLiteral("Texto buscado:  "), Panel3);
    LabBus = label("LabBus", QString(), Panel3);
    LabBus->hide();
    prompt->addWidget(Label1);
    prompt->addWidget(LabBus, 1);
    left->addLayout(prompt);
    Gr = make<DBGrid>("Gr", Panel3);
    Gr->setTitles(false);
    Gr->setListNavigation(true);
    Gr->setFitFirstColumn(true);
    left->addWidget(Gr, 1);

    Panel1 = panel("Panel1", Splitter1);
    QVBoxLayout *right = vbox(Panel1, 2, 2);
    PanBot = panel("PanBot", Panel1);
    QHBoxLayout *bot = hbox(PanBot, 0, 4);
    LabMemo = label("LabMemo", QStringLiteral("      Glosario"), PanBot);
    QFont bold = LabMemo->font();
    bold.setBold(true);
    LabMemo->setFont(bold);
    Modificar = toggleButton("Modificar", QStringLiteral("Modificar"), PanBot);
    Modificar->setFont(bold);
    Modificar->setStyleSheet(QStringLiteral("color: red;"));
    Cerrar = button("Cerrar", QStringLiteral("Cerrar"), PanBot);
    bot->addWidget(LabMemo, 1);
    bot->addWidget(Modificar);
    bot->addWidget(Cerrar);
    right->addWidget(PanBot);

    PanEd = panel("PanEd", Panel1);
    QHBoxLayout *ed = hbox(PanEd, 0, 4);
    LabNombre = label("LabNombre", QStringLiteral("Nombre"), PanEd);
    EdNom = make<DBEdit>("EdNom", PanEd);
    ed->addWidget(LabNombre);
    ed->addWidget(EdNom, 1);
    right->addWidget(PanEd);

    PanCamb = panel("PanCamb", Panel1);
    QHBoxLayout *camb = hbox(PanCamb, 0, 4);
    camb->addWidget(Agregar = button("Agregar", QStringLiteral("Agregar"), PanCamb));
    camb->addWidget(Eliminar = button("Eliminar", QStringLiteral("Eliminar"), PanCamb));
    camb->addWidget(Cambiar = button("Cambiar", QStringLiteral("Cambiar"), PanCamb));
    camb->addStretch(1);
    right->addWidget(PanCamb);

    PanOK = panel("PanOK", Panel1);
    QHBoxLayout *ok = hbox(PanOK, 0, 4);
    ok->addStretch(1);
    ok->addWidget(Aceptar = button("Aceptar", QStringLiteral("Aceptar"), PanOK));
    ok->addWidget(Cancelar = button("Cancelar", QStringLiteral("Cancelar"), PanOK));
    right->addWidget(PanOK);

    MemoGlo = make<DBMemo>("MemoGlo", Panel1);
    right->addWidget(MemoGlo, 1);
    Splitter1->addWidget(Panel3);
    Splitter1->addWidget(Panel1);
    // The left pane starts 225 pixels wide and the right one gets the rest of the fixed 493-pixel
    // width after the handle, e.g. 264 with a 4-pixel handle.
    Splitter1->setSizes({225, 493 - 225 - Splitter1->handleWidth()});
    Splitter1->setStretchFactor(1, 1);

    // The writing panel, its OK/Cancel bar and the change buttons start hidden; SetEditing and
    // ModificarClick show them when needed.
    PanEd->hide();
    PanCamb->hide();
    PanOK->hide();

    SGlo = new DataSource(nullptr, this);
    SGlo->setObjectName(QStringLiteral("SGlo"));
    // Auto-edit stays off while browsing; SetEditing switches it on only while a term is being
    // written.
    SGlo->setAutoEdit(false);

    connect(Modificar, &QPushButton::clicked, this, &TFGlo::ModificarClick);
    connect(Cerrar, &QPushButton::clicked, this, &TFGlo::CerrarClick);
    connect(Agregar, &QPushButton::clicked, this, &TFGlo::AgregarClick);
    connect(Eliminar, &QPushButton::clicked, this, &TFGlo::EliminarClick);
    connect(Cambiar, &QPushButton::clicked, this, &TFGlo::CambiarClick);
    connect(Aceptar, &QPushButton::clicked, this, &TFGlo::AceptarClick);
    connect(Cancelar, &QPushButton::clicked, this, &TFGlo::CancelarClick);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TFGlo::Splitter1Moved);
    // Focus-out and key presses on the grid reach eventFilter, which hands them to GrExit,
    // GrKeyDown and GrKeyPress.
    Gr->installEventFilter(this);
}

store::Table *TFGlo::table() const
{
    const common::AppContext &ctx = common::AppContext::current();
    // Null when the current context has no data module; callers that check for it do nothing then.
    return ctx.DM ? ctx.DM->TGlo : nullptr;
}

QString TFGlo::term(const char *spanish, const char *english) const
{
    return QString::fromUtf8(common::AppContext::current().EnglishMode ? english : spanish);
}

void TFGlo::ApplyEnglish()
{
    // The English glossary is a separate file, so the shared table is pointed at it; the rest only
    // relabels.
    if (store::Table *t = table())
        t->setTableName(QStringLiteral("English\\Glossary.DB"));
    setWindowTitle(QStringLiteral("Herbaxis: Glossary"));
    Label1->setText(QStringLiteral("Search text:"));
    LabMemo->setText(QStringLiteral("Glossary"));
    Cerrar->setText(QStringLiteral("Close"));
    Aceptar->setText(QStringLiteral("Ok"));
    Cancelar->setText(QStringLiteral("Cancel"));
}

void TFGlo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base handler, each time the dialog is shown.
    FormShow();
}

void TFGlo::FormShow()
{
    store::Table *t = table();
    if (!t)
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The table is opened only if it is not open already, since it belongs to the data module.
    if (!t->isOpen())
        t->open();
    SGlo->setTable(t);
    Gr->bind(t, {widgets::GridModel::Column{QStringLiteral("Nom"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});
    EdNom->bind(SGlo, QStringLiteral("Nom"));
    MemoGlo->bind(SGlo, QStringLiteral("Memo"));
    LabBus->clear();
    LabBus->hide();
    m_editing = false;
    SetEditing(false);
    // setChecked emits no clicked signal, so ModificarClick is called directly to hide the change
    // buttons and restore the caption.
    Modificar->setChecked(false);
    ModificarClick();
    Gr->setFocus();
    Modificar->show();
    widgets::FitFirstColumn(Gr);
}

void TFGlo::done(int result)
{
    // When FormCloseQuery refuses, QDialog::done is not reached and the dialog stays open;
    // otherwise FormClose releases the table first.
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}

bool TFGlo::FormCloseQuery()
{
    store::Table *t = table();
    if (!t || !t->isOpen() || !t->isEditing())
        return true;
    // With Modificar up no change is meant to be kept, so a pending edit is dropped, cancel errors
    // are ignored, and closing goes ahead.
    if (!Modificar->isChecked()) {
        store::ignoreStoreError([t] { t->cancel(); });
        return true;
    }
    // A term that cannot be stored stays on the screen, with the reason, to be put right or
    // cancelled.
    if (!postTerm()) {
        if (!m_editing)
            SetEditing(true);
        return false;
    }
    return true;
}

void TFGlo::FormClose()
{
    store::Table *t = table();
    if (!t)
        return;
    // With Modificar down a last post is tried, its errors ignored, before the bindings are
    // undone.
    if (Modificar->isChecked() && t->isOpen())
        store::ignoreStoreError([t] { t->post(); });
    m_editing = false;
    SetEditing(false);
    LabBus->clear();
    LabBus->hide();
    // Controls and the data source are unbound before the table closes, so none is left bound to a
    // closed table.
    EdNom->bind(nullptr, QString());
    MemoGlo->bind(nullptr, QString());
    Gr->bind(nullptr, {});
    SGlo->setTable(nullptr);
    t->close();
}

bool TFGlo::postTerm()
{
    store::Table *t = table();
    // Nothing is being written, so there is nothing to store and the caller may go on.
    if (!t->isEditing())
        return true;
    EdNom->setFocus(); // whatever happens, the term is where the user can read it
    const QString name = t->text(QStringLiteral("Nom")).trimmed();
    if (name.isEmpty()) {
        common::ShowMessageBox(term("Escriba la palabra antes de aceptar.", "Type the term before accepting it."));
        return false;
    }
    // The list is ordered without regard to case and accents: two terms that differ only there
    // would stand as one.
    const QString folded = text::FoldUpper(name);
    // Every row is compared except the current one (recNo), so storing a changed definition under
    // its unchanged name is not taken for a duplicate.
    for (int row = 0; row < t->recordCount(); ++row)
        if (row != t->recNo() && text::FoldUpper(t->valueAt(row, QStringLiteral("Nom")).toString().trimmed()) == folded) {
            common::ShowMessageBox(term("La palabra \"%1\" ya está en el glosario.", "The term \"%1\" is already in the glossary.")
                                       .arg(name));
            return false;
        }
    try {
        t->post();
    } catch (const store::Error &e) {
        common::ShowMessageBox(term("No se pudo guardar la palabra \"%1\":\n%2", "The term \"%1\" could not be stored:\n%2")
                                   .arg(name, e.message()));
        return false;
    } catch (const store::Abort &) {
        return false;
    }
    return true;
}

void TFGlo::ModificarClick()
{
    const bool down = Modificar->isChecked();
    // The change buttons show only with the toggle down and no term being written; while writing,
    // the OK/Cancel bar takes their place.
    PanCamb->setVisible(down && !m_editing);
    Modificar->setText(down ? QStringLiteral("Editando") : QStringLiteral("Modificar"));
}

void TFGlo::SetEditing(bool value)
{
    // Writing mode hides the Modificar/Cerrar bar, shows the name edit with OK/Cancel, and
    // disables the grid so the current record cannot move off the term being written.
    m_editing = value;
    PanOK->setVisible(value);
    PanEd->setVisible(value);
    PanCamb->setVisible(!value && Modificar->isChecked());
    PanBot->setVisible(!value);
    SGlo->setAutoEdit(value);
    Gr->setEnabled(!value);
}

void TFGlo::AgregarClick()
{
    store::Table *t = table();
    // The Insert key also reaches here through GrKeyDown, so the Modificar check guards the
    // keyboard route as well as the button.
    if (!Modificar->isChecked() || !t || !t->isOpen())
        return;
    SetEditing(true);
    t->append();
    EdNom->setFocus();
}

void TFGlo::CambiarClick()
{
    store::Table *t = table();
    if (!t || !t->isOpen() || t->isEmpty())
        return;
    // No explicit edit call is made; SetEditing switches on SGlo's auto-edit for the bound
    // controls.
    SetEditing(true);
    EdNom->setFocus();
}

void TFGlo::EliminarClick()
{
    store::Table *t = table();
    if (!Modificar->isChecked() || !t || !t->isOpen() || t->isEmpty())
        return;
    // The record is removed only on a yes answer; focus returns to the grid either way.
    if (common::AskYesNo(QStringLiteral("Elimina la palabra \"%1\" del glosario ?").arg(t->text(QStringLiteral("Nom")))))
        t->remove();
    Gr->setFocus();
}

void TFGlo::AceptarClick()
{
    // On failure postTerm has already told the user and focused the name, so the writing panels
    // stay up.
    if (!postTerm())
        return;
    SetEditing(false);
    Gr->setFocus();
}

void TFGlo::CancelarClick()
{
    if (store::Table *t = table())
        store::ignoreStoreError([t] { t->cancel(); });
    SetEditing(false);
    Gr->setFocus();
}

void TFGlo::CerrarClick()
{
    close();
}

void TFGlo::Splitter1Moved()
{
    // The single column is refitted to the grid's new width.
    widgets::FitFirstColumn(Gr);
}

void TFGlo::GrExit()
{
    // Leaving the grid empties the search text, so the next search starts over.
    LabBus->clear();
}

void TFGlo::search(const QString &text)
{
    LabBus->setText(text);
    store::Table *t = table();
    bool found = false;
    // A store error is ignored and leaves found false, like a miss; either one beeps and empties
    // the prompt, so the next keystroke starts a new search.
    store::ignoreStoreError([&] { found = t->findNearest(text); });
    if (!found) {
        QApplication::beep();
        LabBus->clear();
        LabBus->hide();
    }
}

bool TFGlo::GrKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    const bool erase = key == Qt::Key_Backspace;
    const bool endKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // Only Backspace, Return/Enter/Escape and printable characters are handled; other keys, such
    // as arrows, return false and reach the grid.
    const bool character = !typed.isEmpty() && typed.at(0).isPrint();
    if (!erase && !endKey && !character)
        return false;
    LabBus->show();
    QString s = LabBus->text();
    if (endKey) {
        LabBus->clear();
        LabBus->hide();
        return false; // Enter and Esc go on to the list's own keys
    }
    // Example: with "ro" shown, typing "s" searches "ros" and Backspace searches "r"; Backspace on
    // empty text searches the empty string.
    if (erase)
        s.chop(1);
    else
        s += typed;
    search(s);
    return true;
}

bool TFGlo::GrKeyDown(int key)
{
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key == Qt::Key_Insert) {
        AgregarClick();
        return true;
    }
    return false;
}

bool TFGlo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Gr) {
        if (event->type() == QEvent::FocusOut)
            GrExit();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // GrKeyDown is tried first, so Escape closes the window before GrKeyPress sees it and
            // Insert starts a new term; all other keys go on to the search.
            if (GrKeyDown(key->key()))
                return true;
            return GrKeyPress(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace reference
