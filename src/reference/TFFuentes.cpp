/*
 * Shows the sources table as a list, with the current record's fields below it, for picking a
 * source and, in editing mode, changing it. ShowSources opens its own table on the title index,
 * binds the list and fields to it and runs the dialog modally. It returns the key of the record
 * current at the close, then unbinds and drops the table. Every close passes through done, where
 * FormCloseQuery stores pending edits or asks whether to discard them. The list's event filter
 * searches titles as the user types, closes on ENTER or ESC, and appends a record on INSERT when
 * editable.
 */
#include "TFFuentes.h"

#include "common/AppContext.h"
#include "common/SchemeColors.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "widgets/Toolkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>

namespace reference {

TFFuentes::TFFuentes(QWidget *parent) : QDialog(parent)
{
    using namespace widgets;
    setObjectName(QStringLiteral("FFuentes"));
    setWindowTitle(QStringLiteral("Fuentes"));
    setModal(true);
    resize(663, 519);

    QVBoxLayout *root = vbox(this);
    Panel1 = panel("Panel1", this);
    QVBoxLayout *list = vbox(Panel1, 4, 4);
    Panel4 = panel("Panel4", Panel1);
    QHBoxLayout *top = hbox(Panel4, 0, 4);
    Label1 = label("Label1", QStringLiteral("Texto buscado: "), Panel4);
    LabBus = label("LabBus", QString(), Panel4);
    LabBus->hide();
    Cerrar = button("Cerrar", QStringLiteral("Cerrar"), Panel4);
    QFont bold = Cerrar->font();
    bold.setBold(true);
    Cerrar->setFont(bold);
    Cerrar->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: rgb(90, 110, 130); padding: 3px 12px; }"));
    top->addWidget(Label1);
    top->addWidget(LabBus, 1);
    top->addWidget(Cerrar);
    list->addWidget(Panel4);
    Gr = make<DBGrid>("Gr", Panel1);
    Gr->setTitles(false);
    Gr->setListNavigation(true);
    Gr->setFitFirstColumn(true);
    list->addWidget(Gr, 1);
    root->addWidget(Panel1, 1);

    PanEd = panel("PanEd", this);
    PanEd->setFixedHeight(227);
    auto *fields = new QGridLayout(PanEd);
    fields->setContentsMargins(8, 8, 8, 8);
    fields->setVerticalSpacing(10);
    Label3 = label("Label3", QStringLiteral("Titulo"), PanEd);
    Label4 = label("Label4", QStringLiteral("Chino"), PanEd);
    Label5 = label("Label5", QStringLiteral("Autor"), PanEd);
    Label6 = label("Label6", QStringLiteral("Edicion"), PanEd);
    EdTit = make<DBEdit>("EdTit", PanEd);
    DBEdit2 = make<DBEdit>("DBEdit2", PanEd);
    DBEdit3 = make<DBEdit>("DBEdit3", PanEd);
    DBEdit4 = make<DBEdit>("DBEdit4", PanEd);
    int row = 0;
    for (auto [caption, edit] : {std::pair{Label3, EdTit}, std::pair{Label4, DBEdit2}, std::pair{Label5, DBEdit3},
                                 std::pair{Label6, DBEdit4}}) {
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        ++row;
    }
    fields->setRowStretch(row, 1);
    fields->setColumnStretch(1, 1);
    root->addWidget(PanEd);

    // The data source starts without a table, and ShowSources attaches one for the length of each
    // opening.
    S = new DataSource(nullptr, this);
    S->setObjectName(QStringLiteral("S"));
    // Each edit shows the named field of the current record, and edits it when autoEdit is on.
    for (const auto &[edit, field] : {std::pair{EdTit, "Titulo"}, std::pair{DBEdit2, "Chino"}, std::pair{DBEdit3, "Autor"},
                                      std::pair{DBEdit4, "Dinastia"}})
        edit->bind(S, QString::fromLatin1(field));

    connect(Cerrar, &QPushButton::clicked, this, &TFFuentes::CerrarClick);
    // A double click on a row closes the dialog like Cerrar, leaving that row current for
    // ShowSources to return.
    connect(Gr, &QAbstractItemView::doubleClicked, this, &TFFuentes::CerrarClick);
    // The filter acts only while a table is open, as eventFilter checks.
    Gr->installEventFilter(this);
}

QString TFFuentes::term(const char *spanish, const char *english) const
{
    // The language is chosen at the time of the call, so messages follow EnglishMode without
    // ApplyEnglish.
    return QString::fromUtf8(common::AppContext::current().EnglishMode ? english : spanish);
}

void TFFuentes::ApplyEnglish()
{
    setWindowTitle(QStringLiteral("Sources"));
    Label1->setText(QStringLiteral("Search text: "));
    Cerrar->setText(QStringLiteral("Close"));
    Label3->setText(QStringLiteral("Title"));
    Label4->setText(QStringLiteral("Chinese"));
    Label5->setText(QStringLiteral("Author"));
    Label6->setText(QStringLiteral("Edition"));
}

void TFFuentes::ApplyColours()
{
    // The list and the fields have light colours of their own: the fourth scheme's is warm here,
    // where the main window's is grey.
    static const QColor lights[] = {{225, 235, 242}, {228, 228, 228}, {232, 219, 200}, {251, 221, 187}, {215, 226, 220}};
    const int scheme = common::AppContext::current().ColorScheme;
    const QColor panelColour = common::SchemeTint(common::Tint::Panel);
    // Schemes 1 to 5 pick their own light colour, scheme 3 giving (232, 219, 200). Any other
    // number falls back to the first entry.
    const QColor light = lights[scheme >= 1 && scheme <= 5 ? scheme - 1 : 0];
    for (QWidget *w : std::initializer_list<QWidget *>{Panel1, Panel4, PanEd})
        common::PaintBackground(w, panelColour);
    for (QWidget *w : std::initializer_list<QWidget *>{Gr, EdTit, DBEdit2, DBEdit3, DBEdit4})
        common::PaintBackground(w, light);
    // Outside editing mode the fields are only to be read: they stay as legible as the list.
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, Label4, Label5, Label6, EdTit, DBEdit2, DBEdit3, DBEdit4}) {
        QPalette pal = w->palette();
        // Disabled text takes the active colour of the same role, for both the labels' window text
        // and the edits' text.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
        w->setPalette(pal);
    }
}

int TFFuentes::ShowSources(int key)
{
    const common::AppContext &ctx = common::AppContext::current();
    // Editing is allowed only while the main window is in editing mode. Without a data module the
    // list is read-only.
    m_editable = ctx.DM && ctx.DM->mainWindow().editingMode();
    T = std::make_unique<store::Table>(*ctx.session, QStringLiteral("Fuentes.DB"));
    T->setObjectName(QStringLiteral("T"));
    T->setIndexName(QStringLiteral("PorTitulo"));
    T->open();
    // Only a positive key is looked up; otherwise the record the table opens on stays current.
    if (key > 0)
        T->locate(QStringLiteral("Clave"), key);
    S->setTable(T.get());
    // With autoEdit on, typing in a field starts editing the record; this happens only when
    // editable.
    S->setAutoEdit(m_editable);
    Gr->bind(T.get(), {widgets::GridModel::Column{QStringLiteral("Titulo"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});

    // This blocks until done lets the dialog close.
    exec();

    // Whatever way the window closed, its changes were stored on the way out (or let go by the
    // user): this post finds nothing left to do unless the close came from elsewhere.
    store::ignoreStoreError([this] { T->post(); });
    // The returned key belongs to the record current at the close, or is 0 if the table has no
    // records.
    const int shown = T->isEmpty() ? 0 : T->asInt(QStringLiteral("Clave"));
    // The grid and data source let go of the table before it is closed and destroyed, so neither
    // keeps a pointer to it.
    Gr->bind(nullptr, {});
    S->setTable(nullptr);
    T->close();
    T.reset();
    return shown;
}

void TFFuentes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFFuentes::FormShow()
{
    // The dialog is re-centred on each showing, because its size may have changed since the last
    // one.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The list goes back to title order if the index was changed.
    if (T && T->indexName() != QLatin1String("PorTitulo"))
        T->setIndexName(QStringLiteral("PorTitulo"));
    LabBus->clear();
    LabBus->hide();
    // In editing mode the close button is hidden and the fields are enabled; otherwise it is the
    // reverse.
    Cerrar->setVisible(!m_editable);
    PanEd->setEnabled(m_editable);
    Gr->setFocus();
    widgets::FitFirstColumn(Gr);
    // Colours are applied on each showing, so a scheme changed since the last opening takes
    // effect.
    ApplyColours();
}

void TFFuentes::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    widgets::FitFirstColumn(Gr);
}

void TFFuentes::done(int result)
{
    // accept, reject and close all end here. If the changes can't be stored and the user keeps
    // them, the dialog stays open.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TFFuentes::FormCloseQuery()
{
    // There is nothing to store when there is no table, the table is closed, or no record is being
    // edited.
    if (!T || !T->isOpen() || !T->isEditing())
        return true;
    // A store error is reported with its message and an abort passes silently; either way the
    // question below follows.
    try {
        T->post();
        return true;
    } catch (const store::Error &e) {
        common::ShowMessageBox(term("No se pudieron guardar los cambios de la fuente:\n%1", "The changes to the source could not be stored:\n%1")
                                   .arg(e.message()));
    } catch (const store::Abort &) {
    }
    // The changes stay on the screen until the user either puts them right or lets them go.
    if (!common::AskYesNo(term("Desea descartar los cambios de esta fuente ?", "Discard the changes to this source ?"))) {
        // Answering no stops the close and puts the cursor in the title field.
        EdTit->setFocus();
        return false;
    }
    // Discarding cancels the edit, and an error while cancelling does not stop the close.
    store::ignoreStoreError([this] { T->cancel(); });
    return true;
}

void TFFuentes::CerrarClick()
{
    // This goes through done, like every other way out.
    close();
}

void TFFuentes::GrExit()
{
    // Leaving the list ends the typed search text.
    LabBus->clear();
}

void TFFuentes::search(const QString &text)
{
    LabBus->setText(text);
    bool found = false;
    // A store error counts as not found.
    store::ignoreStoreError([&] { found = T->findNearest(text); });
    if (!found) {
        // When nothing is found the dialog beeps and drops all the typed text, so the next key
        // starts a new search.
        QApplication::beep();
        LabBus->clear();
        LabBus->hide();
    }
}

bool TFFuentes::GrKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    const bool erase = key == Qt::Key_Backspace;
    const bool endKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    const bool character = !typed.isEmpty() && typed.at(0).isPrint();
    // Keys that are neither printable, Backspace nor an end key are left to the grid for
    // navigation.
    if (!erase && !endKey && !character)
        return false;
    LabBus->show();
    QString s = LabBus->text();
    if (endKey) {
        LabBus->clear();
        LabBus->hide();
        return false;
    }
    // The search text builds up one key at a time. With "GU" shown, typing A searches for "GUA",
    // and Backspace then searches for "G".
    if (erase)
        s.chop(1);
    else
        s += typed;
    search(s);
    return true;
}

bool TFFuentes::GrKeyDown(int key)
{
    // ENTER and ESC close the dialog through done, leaving the current row as the choice.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        LabBus->clear();
        LabBus->hide();
        close();
        return true;
    }
    // INSERT is swallowed even when read-only. When editable, a new record is appended and the
    // cursor goes to the title.
    if (key == Qt::Key_Insert) {
        if (m_editable && T) {
            T->append();
            EdTit->setFocus();
        }
        return true;
    }
    return false;
}

bool TFFuentes::eventFilter(QObject *watched, QEvent *event)
{
    // Grid events are handled only while ShowSources has a table open.
    if (watched == Gr && T) {
        if (event->type() == QEvent::FocusOut)
            GrExit();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // GrKeyDown sees the key first, so ENTER and ESC close the dialog before GrKeyPress
            // looks at them. Returning true keeps the key from reaching the grid.
            if (GrKeyDown(key->key()))
                return true;
            return GrKeyPress(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace reference
