/*
 * Runs the main window's life cycle and the parts of it shared with the data module. The
 * constructor builds the controls and wires them, attachDataModule binds grids, edits and memo to
 * the module's tables through three DataSources, and the first show runs FormShow, which loads
 * Config.Dat, opens the tables and positions the list. Closing asks first, posts pending edits,
 * saves the settings and closes the tables in the order they were opened. An application-wide
 * event filter previews each key pressed in this window once before the focused control gets it.
 * The filter flags (ClassFilter, SubClassFilter, TextSearchActive, PropFilterActive) feed
 * ApplyListFilter, the count label and the red frames the overlay paints.
 */
#include "TFPlantas.h"

#include "data/InterfaceTexts.h"

#include "common/AppContext.h"
#include "common/DbUtil.h"
#include "common/TFCalco.h"
#include "reference/TFFiltroProp.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "data/Settings.h"
#include "repertory/TFUsos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include "widgets/ProfileBar.h"
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QScopedValueRollback>

#include <algorithm>

namespace mainwin {

using data::RelationPage;

namespace {

// Posts what is pending in `table`. A change the store refuses is dropped, and the user is told
// so in the store's own words: nothing is lost in silence.
void postOrReport(store::Table &table)
{
    // Nothing is posted unless the table is open and in edit state, so callers may call this after
    // any change whether or not something is pending.
    if (!table.isOpen() || !table.isEditing())
        return;
    try {
        table.post();
    } catch (const store::Abort &) {
        table.cancel(); // already answered by the table's own handler
    } catch (const store::Error &e) {
        table.cancel();
        common::ShowMessageBox(QStringLiteral("%1\nEl cambio no se ha guardado.").arg(e.message()));
    }
}

// The memo fields of the five tabs, Spanish mode; English mode appends "Ing" except for the notes.
const char *const MemoFields[] = {"Descripcion", "Floracion", "Administracion", "Memo", "Aplicacion"};
// Index of "Memo" in MemoFields: that tab is bound to SNotas instead of SPlan and never gets the
// "Ing" suffix.
constexpr int NotesTab = 3;

} // namespace

TFPlantas::TFPlantas(QWidget *parent) : QMainWindow(parent)
{
    // FormCreate
    setObjectName(QStringLiteral("FPlantas"));
    setWindowTitle(QStringLiteral("Herbaxis"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(9);
    setFont(verdana);
    resize(1024, 700);
    createControls();
    // Centred on the primary screen's available area; with no primary screen the default position
    // stays. LoadSettings may move it again later.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    common::AppContext &ctx = common::AppContext::current();
    // True only when a working folder is set and it has an "English" subfolder; an empty working
    // folder gives false without looking at the disk.
    ctx.EnglishMode = !ctx.workingFolder.isEmpty() && QFileInfo(QDir(ctx.workingFolder).filePath(QStringLiteral("English"))).isDir();
    LastActiveControl = GrNom;
    // Zero means no class or subclass filter, as ApplyListFilter reads these fields.
    ClassFilter = 0;
    SubClassFilter = 0;

    connect(Modificar, &QPushButton::clicked, this, &TFPlantas::ModificarClick);
    connect(Salir, &QPushButton::clicked, this, &TFPlantas::SalirClick);
    // activated is emitted for the user's choice only, so FormShow calls CBIdiomaChange itself
    // after setting the index in code.
    connect(CBIdioma, &QComboBox::activated, this, &TFPlantas::CBIdiomaChange);
    // However the tab changes (a click, the wheel, the arrow keys), the memo follows it.
    connect(TabMemo, &QTabBar::currentChanged, this, [this] {
        // m_tabChanging is set while TabMemoChange resets the index itself, so that reset does not
        // run TabMemoChange again.
        if (!m_tabChanging)
            TabMemoChange();
    });
    connect(Ficha, &QTabWidget::currentChanged, this, [this] { FichaChange(); });
    connect(Splitter5, &QSplitter::splitterMoved, this, &TFPlantas::Splitter5Moved);
    // These two splitters only repaint a visible overlay; Splitter5 also refits the grids and
    // property panels.
    for (QSplitter *s : {Splitter7, Splitter2})
        connect(s, &QSplitter::splitterMoved, this, [this] {
            if (common::AppContext::current().FCalco && common::AppContext::current().FCalco->isVisible())
                common::AppContext::current().FCalco->update();
        });
    connectListAndPanels();
    connectRelationCommands();
    connectPhotoAndSideCommands();

    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

TFPlantas::~TFPlantas()
{
    qApp->removeEventFilter(this);
    // The children are destroyed after this body; what they signal on the way (focus moving, pages
    // going) must not reach a window that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// The rows' texts in list order; an empty list gives an empty result.
QStringList TFPlantas::listaEsp() const
{
    QStringList lines;
    for (int i = 0; i < ListaEsp->count(); ++i)
        lines << ListaEsp->item(i)->text();
    return lines;
}

QStringList TFPlantas::listaIng() const
{
    QStringList lines;
    for (int i = 0; i < ListaIng->count(); ++i)
        lines << ListaIng->item(i)->text();
    return lines;
}

void TFPlantas::attachDataModule(data::TDM *dm)
{
    m_dm = dm;
    SPlan = new widgets::DataSource(dm->TPlan, this);
    SPlan->setObjectName(QStringLiteral("SPlan"));
    // With autoEdit off, typing does not put the plant record into edit state; ModificarClick
    // turns it on while the window is editing. SNotas keeps the DataSource default.
    SPlan->setAutoEdit(false);
    SNotas = new widgets::DataSource(dm->TNotas, this);
    SNotas->setObjectName(QStringLiteral("SNotas"));
    SFuentes = new widgets::DataSource(dm->TFuentes, this);
    SFuentes->setObjectName(QStringLiteral("SFuentes"));
    SFuentes->setAutoEdit(false);

    using Column = widgets::GridModel::Column;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    // Each grid shows one field of its table; the two formula grids add a right-aligned percentage
    // column in the "0.0 %" format.
    GrNom->bind(dm->TPlan, {Column{QStringLiteral("PinYin"), QString(), left, QString()}});
    GrAcc->bind(dm->TRel, {Column{QStringLiteral("Uso"), QString(), left, QString()}});
    GrSint->bind(dm->TRelSint, {Column{QStringLiteral("Sint"), QString(), left, QString()}});
    GrComp->bind(dm->TRelComp, {Column{QStringLiteral("Comp"), QString(), left, QString()}});
    GrFormPl->bind(dm->TRelFormPl, {Column{QStringLiteral("Formula"), QString(), left, QString()},
                                    Column{QStringLiteral("Porcentaje"), QString(), right, QStringLiteral("0.0 %")}});
    GrPlForm->bind(dm->TRelPlForm, {Column{QStringLiteral("Planta"), QString(), left, QString()},
                                    Column{QStringLiteral("Porcentaje"), QString(), right, QStringLiteral("0.0 %")}});
    // Column 1 is the percentage column, fixed at 70 pixels; the first column of every grid is
    // fitted to the width left over.
    for (widgets::DBGrid *g : {GrFormPl, GrPlForm})
        g->setColumnWidth(1, 70);
    for (widgets::DBGrid *g : {GrAcc, GrSint, GrComp, GrFormPl, GrPlForm, GrNom})
        g->setFitFirstColumn(true);

    EdPinYin->bind(SPlan, QStringLiteral("PinYin"));
    // Edit i shows field "Nom<i>", e.g. NameEdits[2] shows "Nom2"; CBIdiomaChange maps list
    // language item n to "Nom<n-1>" the same way.
    for (int i = 0; i < NameEdits.size(); ++i)
        NameEdits[i]->bind(SPlan, QStringLiteral("Nom%1").arg(i));
    DBEdit17->bind(SPlan, QStringLiteral("Toxicidad"));
    DBEdit6->bind(SPlan, QStringLiteral("Especie"));
    DBEdit1->bind(SPlan, QStringLiteral("Familia"));
    DBEdit5->bind(SPlan, QStringLiteral("Parte"));
    DBEdit3->bind(SPlan, QStringLiteral("Habitat"));
    for (widgets::DBText *row : std::as_const(SourceRows))
        row->bind(SFuentes, row->property("field").toString());
    LabClase->bind(SPlan, QStringLiteral("Clase"));
    LabSubClase->bind(SPlan, QStringLiteral("SubClase"));
    // The photo follows CurrentPhotoField, which starts as "Foto1".
    Im->bind(SPlan, CurrentPhotoField);
    // The memo starts on the first tab's field; TabMemoChange rebinds it whenever the tab changes.
    Memo->bind(SPlan, QStringLiteral("Descripcion"));
}

// ---------------------------------------------------------------- life cycle

void TFPlantas::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; m_shown also tells currentSettings that the panels now
    // have real sizes.
    if (!m_shown) {
        m_shown = true;
        try {
            FormShow();
        } catch (const std::exception &e) {
            // A store error gives its own message; any other std::exception gives what(). The
            // failure is kept for startupError() instead of leaving the show event.
            const auto *storeError = dynamic_cast<const store::Error *>(&e);
            m_startupError = storeError ? storeError->message() : QString::fromLocal8Bit(e.what());
        }
    }
}

QString TFPlantas::firstArgument() const
{
    return common::AppContext::current().firstArgument;
}

void TFPlantas::positionOnArgument()
{
    // Moves to the record nearest the first command-line argument; an empty table is left alone.
    if (m_dm->TPlan->recordCount() > 0)
        m_dm->TPlan->findNearest(firstArgument());
}

void TFPlantas::FormShow()
{
    // Without a data module there is nothing to open or bind.
    if (!m_dm)
        return;
    // 1.
    LoadSettings();
    // 2.
    LabBus->clear();
    LabBus->hide();
    // 3.
    CBIdioma->setCurrentIndex(0);
    // Index 0 orders the list by pin yin.
    CBIdiomaChange();
    // 4.
    CurrentPhotoField = QStringLiteral("Foto1");
    PhotoNumber = 1;
    Im->bind(SPlan, CurrentPhotoField);
    Im->setToolTip(QStringLiteral("Foto Nº1"));
    Ficha->setCurrentWidget(PagAcc);
    // 5.
    m_dm->TPlan->open();
    m_dm->TPlan->first();
    for (store::Table *t : m_dm->relationTables())
        t->open();
    m_dm->TNotas->open();
    m_dm->TFuentes->open();
    // 7.
    positionOnArgument();
    // 8. The detail pages show no tabs; their height is the element page's.
    FicPropAut->setFixedHeight(PagProps->sizeHint().height() + 10);
    // 9.
    Modificar->setChecked(false);
    ModificarClick();
    // 10.
    ApplyListFilter();
    // 11.
    positionOnArgument();
    // 12.
    m_dm->RefreshRecordPanels();
    // Uses the panel sizes LoadSettings may have replaced; Splitter5Moved then refits the grids to
    // them.
    applyDesignSizes();
    Splitter5Moved();
    GrNom->setFocus();
}

void TFPlantas::applyDesignSizes()
{
    // The design widths are the panels' own: the splitter handles come out of the rest.
    centralWidget()->layout()->activate();
    // Layouts are activated first so the splitters' current sizes are known. Example: Splitter5
    // width 1000, handle 5, list 257 gives {257, 738}; a saved width larger than the splitter
    // leaves the other pane at 1.
    Splitter5->setSizes({m_listWidth, std::max(Splitter5->width() - Splitter5->handleWidth() - m_listWidth, 1)});
    Panel1->layout()->activate();
    Splitter2->setSizes({std::max(Splitter2->height() - Splitter2->handleWidth() - m_relationHeight, 1), m_relationHeight});
    PanSup->layout()->activate();
    Splitter7->setSizes({m_namesWidth, std::max(Splitter7->width() - Splitter7->handleWidth() - m_namesWidth, 1)});
}

static QString settingsPath()
{
    // An empty working folder gives a QDir for the current directory.
    return QDir(common::AppContext::current().workingFolder).filePath(QStringLiteral("Config.Dat"));
}

std::array<int, 15> TFPlantas::currentSettings(bool laidOut)
{
    using namespace data::settings;
    static_assert(LineCount == 15);
    std::array<int, LineCount> v{};
    // While maximized the normal bounds are saved, so the window restores to its unmaximized size;
    // an empty normal geometry falls back to the present one.
    const QRect main = isMaximized() && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    v[MainLeft] = main.x();
    v[MainTop] = main.y();
    v[MainWidth] = main.width();
    v[MainHeight] = main.height();
    // Until the panels are laid out, the sizes they are going to get.
    v[RelationHeight] = laidOut ? PanFic->height() : m_relationHeight;
    v[ListWidth] = laidOut ? PanIzq->width() : m_listWidth;
    v[NamesWidth] = laidOut ? PanCen->width() : m_namesWidth;
    // The six repertory entries are filled only when that window exists as a TFUsos; otherwise
    // they stay 0.
    if (auto *rep = qobject_cast<repertory::TFUsos *>(common::AppContext::current().FUsos)) {
        const repertory::TFUsos::Placement place = rep->placement();
        v[RepLeft] = place.geometry.x();
        v[RepTop] = place.geometry.y();
        v[RepWidth] = place.geometry.width();
        v[RepHeight] = place.geometry.height();
        v[RepLeftWidth] = place.leftWidth;
        v[RepPlantsHeight] = place.plantsHeight;
    }
    const common::AppContext &ctx = common::AppContext::current();
    // A scheme outside 1 to 5, e.g. 0 or 7, is written as 1; the text size is clamped to its
    // range.
    v[ColorScheme] = ctx.ColorScheme >= 1 && ctx.ColorScheme <= 5 ? ctx.ColorScheme : 1;
    v[TextSize] = std::clamp(ctx.TextSize, MinTextSize, MaxTextSize);
    return v;
}

void TFPlantas::LoadSettings()
{
    using namespace data::settings;
    QFile file(settingsPath());
    // On failure every member and context value keeps what it had.
    if (!file.open(QIODevice::ReadOnly))
        return; // no file (or none we may read): the design geometry stays
    // Fifteen numbers take a few hundred bytes; whatever follows is not ours to read.
    const QList<int> read = parse(file.read(64 * 1024));
    // A damaged line and those after it keep what the windows have now, their design values.
    std::array<int, LineCount> v = currentSettings(false);
    // The first read.size() entries replace the defaults; e.g. nine good lines leave entries 9 to
    // 14 at the current values.
    std::copy(read.begin(), read.end(), v.begin());

    // A saved place on a monitor that is gone comes back onto the primary screen.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    const QRect primary = primaryScreen ? primaryScreen->availableGeometry() : QRect();
    // The larger of minimumSize and minimumSizeHint in each dimension, passed to placeOnScreens
    // with the available areas and the primary one.
    const auto minimumOf = [](const QWidget *w) { return w->minimumSize().expandedTo(w->minimumSizeHint()); };

    setGeometry(placeOnScreens(QRect(v[MainLeft], v[MainTop], v[MainWidth], v[MainHeight]), screens, primary, minimumOf(this)));
    // Kept here and applied to the splitters by applyDesignSizes during FormShow.
    m_relationHeight = v[RelationHeight];
    m_listWidth = v[ListWidth];
    m_namesWidth = v[NamesWidth];
    if (auto *rep = qobject_cast<repertory::TFUsos *>(common::AppContext::current().FUsos)) {
        const QRect saved(v[RepLeft], v[RepTop], v[RepWidth], v[RepHeight]);
        rep->restorePlacement({placeOnScreens(saved, screens, primary, minimumOf(rep)), v[RepLeftWidth], v[RepPlantsHeight]});
    }
    common::AppContext &ctx = common::AppContext::current();
    ctx.ColorScheme = v[ColorScheme];
    ctx.TextSize = v[TextSize];
}

bool TFPlantas::SaveSettings()
{
    // The normal bounds are kept, not the maximized ones.
    auto *rep = qobject_cast<repertory::TFUsos *>(common::AppContext::current().FUsos);
    // Each window is unmaximized before its geometry is read; a missing repertory window is
    // skipped.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(rep)})
        if (w && w->isMaximized())
            w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    const QByteArray content = data::settings::format(currentSettings(m_shown));
    // Written beside the old file and renamed over it: a crash meanwhile leaves the old one whole.
    QSaveFile file(settingsPath());
    // Open, full write and commit must all succeed; on any failure the message gives the native
    // path and the file's error string, and the uncommitted file is discarded.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    common::ShowMessageBox(QStringLiteral("No se pudo guardar la configuración en %1: %2").arg(QDir::toNativeSeparators(settingsPath()), file.errorString()));
    return false;
}

bool TFPlantas::editing() const
{
    return Modificar->isChecked();
}

void TFPlantas::ModificarClick()
{
    // The button has already toggled, so this is the new state; the pending plant record is posted
    // on entering and on leaving edit mode.
    const bool editing = Modificar->isChecked();
    if (m_dm) {
        postOrReport(*m_dm->TPlan);
        m_dm->RefreshRecordPanels();
    }
    // SPlan is null until attachDataModule.
    if (SPlan)
        SPlan->setAutoEdit(editing);
    PanBotSint->setVisible(editing);
    PanBotIm->setVisible(editing);
    PanTox->setVisible(editing);
    Modificar->setText(editing ? QStringLiteral("Editando") : QStringLiteral("Modificar"));
    // Re-decides which edit buttons the current relation page shows.
    FichaChange();
}

void TFPlantas::SalirClick()
{
    close();
}

void TFPlantas::closeEvent(QCloseEvent *event)
{
    // A refused query keeps the window open and skips FormClose.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TFPlantas::FormCloseQuery()
{
    GrNom->setFocus();
    // In single-record view a close request only leaves that view; the window stays.
    if (SingleRecordView) {
        endSingleRecordView();
        return false;
    }
    // The question comes from the module's texts; without a module a fixed Spanish one is asked.
    const QString question = m_dm ? m_dm->Texts.value(data::Txt::QuitQuestion) : QStringLiteral("Desea salir de la aplicación Herbaxis ?");
    if (!common::AskYesNo(question))
        return false;
    // Pending plant and note changes are posted; a refused change is reported but quitting goes
    // on.
    if (m_dm) {
        postOrReport(*m_dm->TPlan);
        postOrReport(*m_dm->TNotas);
    }
    return true;
}

void TFPlantas::FormClose()
{
    // The overlay is hidden before the settings are saved and the window hidden.
    if (common::TFCalco *overlay = common::AppContext::current().FCalco)
        overlay->hide();
    SaveSettings();
    hide();
    if (!m_dm)
        return;
    // Posted again only while editing; the tables then close in the order they were opened.
    if (editing())
        postOrReport(*m_dm->TPlan);
    m_dm->TPlan->close();
    for (store::Table *t : m_dm->relationTables())
        t->close();
    m_dm->TNotas->close();
    m_dm->TFuentes->close();
}

bool TFPlantas::FormKeyDown(int key)
{
    // Never consumes a key: Enter or Escape leaves single-record view, Escape otherwise asks to
    // quit through close().
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    if (SingleRecordView) {
        if (enter || escape)
            endSingleRecordView();
    } else if (escape) {
        SalirClick();
    }
    return false; // the key goes on to the focused control
}

bool TFPlantas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Key preview: only the first delivery of a key pressed in this window.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys for widgets of other windows pass through untouched.
        if (!widget || widget->window() != this)
            return false;
        // An unhandled key travels up to the parents of its control: that is the same key again.
        const QObject *receiver = common::AppContext::keyReceiver;
        // With a keyReceiver set, only delivery to it counts. Otherwise the same event reaching an
        // ancestor of the last previewed widget is propagation: a key not handled by an edit
        // inside PanNom and resent to PanNom is not previewed twice.
        const bool first = receiver ? watched == receiver
                                    : !(event == m_previewedKey && m_previewedAt && widget->isAncestorOf(m_previewedAt));
        if (first) {
            m_previewedKey = event;
            m_previewedAt = widget;
            auto *key = static_cast<QKeyEvent *>(event);
            // ">>>" is the window's default button: while it shows, Enter presses it wherever the
            // focus is.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !SingleRecordView
                && BotBusSinon->isVisible()) {
                BotBusSinon->click();
                return true;
            }
            FormKeyDown(key->key());
            // The list's and relation grids' handlers decide whether the key is consumed.
            if (widget == GrNom && isVisible())
                return GrNomKeyDown(key->key(), key->modifiers());
            if (widget == GrAcc || widget == GrSint || widget == GrPlForm || widget == GrFormPl)
                return GrAccKeyDown(key->key());
        }
        return false;
    }
    // Releasing the mouse on the back image or label ends single-record view.
    if (event->type() == QEvent::MouseButtonRelease && (watched == ImVolver || watched == LabAtras)) {
        LabInstrClick();
        return true;
    }
    // Not consumed: the event still reaches the other handlers below.
    if (event->type() == QEvent::Resize && watched == PanProp)
        layoutPropertyPanels();
    if (photoEvent(watched, event))
        return true;
    if (event->type() == QEvent::Resize && watched == LabBus)
        fitTypedText();
    if (panelEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TFPlantas::ShowSingleRecord()
{
    SingleRecordView = true;
    // Navigation, filter and diagnosis controls are hidden and the class buttons disabled, so only
    // the current record can be seen.
    for (QWidget *w : std::initializer_list<QWidget *>{PanBot, PanInd, SelPlanForm, Buscar, FiltrarProp, DiagnosticarAcc,
                                                       DiagnosticarInd, MostrarFor, MostrarIng})
        w->hide();
    BotClase->setEnabled(false);
    BotSubClase->setEnabled(false);
    PanInstrUna->show();

    // A nested event loop: this method returns only after endSingleRecordView quits it. The flag
    // check keeps the loop from starting if the view already ended.
    QEventLoop loop;
    m_singleLoop = &loop;
    if (SingleRecordView)
        loop.exec();
    m_singleLoop = nullptr;

    // The same controls are restored once the loop has returned.
    for (QWidget *w : std::initializer_list<QWidget *>{DiagnosticarAcc, DiagnosticarInd, MostrarFor, MostrarIng, PanBot,
                                                       PanInd, SelPlanForm, Buscar, FiltrarProp})
        w->show();
    BotClase->setEnabled(true);
    BotSubClase->setEnabled(true);
    PanInstrUna->hide();
}

void TFPlantas::endSingleRecordView()
{
    // Clearing the flag first lets FormKeyDown and FormCloseQuery see the normal view even when no
    // loop is running.
    SingleRecordView = false;
    if (m_singleLoop)
        m_singleLoop->quit();
}

void TFPlantas::LabInstrClick()
{
    endSingleRecordView();
}

// ---------------------------------------------------------------- list, memo, pages

void TFPlantas::CBIdiomaChange()
{
    // An empty selection (-1) counts as item 0; e.g. item 3 orders by "Nom2". The grid column
    // changes only when the index could be set, the label always.
    const int item = std::max(CBIdioma->currentIndex(), 0);
    const QString field = item == 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(item - 1);
    if (m_dm && common::SetIndexByField(*m_dm->TPlan, field))
        GrNom->setColumns({widgets::GridModel::Column{field, QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});
    GrNom->setFocus();
    LabNom->setText(CBIdioma->itemText(item));
}

void TFPlantas::TabMemoChange()
{
    if (!m_dm)
        return;
    // Pending edits are posted before the memo is bound to another field or table.
    postOrReport(*m_dm->TPlan);
    postOrReport(*m_dm->TNotas);
    // With no tab selected the first is chosen, quietly, so the signal does not re-enter.
    if (TabMemo->currentIndex() < 0) {
        const QScopedValueRollback<bool> quiet(m_tabChanging, true);
        TabMemo->setCurrentIndex(0);
    }
    const int tab = TabMemo->currentIndex();
    // In English mode tab 1 reads "FloracionIng"; the notes tab stays "Memo" on the notes source.
    QString field = QString::fromLatin1(MemoFields[std::clamp(tab, 0, 4)]);
    if (common::AppContext::current().EnglishMode && tab != NotesTab)
        field += QStringLiteral("Ing");
    Memo->bind(tab == NotesTab ? SNotas : SPlan, field);
    m_dm->RefreshRecordPanels();
    LabMemo->setText(TabMemo->tabText(tab));
}

void TFPlantas::FichaChange()
{
    const bool editing = this->editing();
    QWidget *active = Ficha->currentWidget();
    // While editing, the synonym buttons show on every page except formulas, the percentage button
    // only on ingredients.
    PanBotSint->setVisible(editing && active != PagFormPl);
    Porcentaje->setVisible(editing && active == PagPlForm);
    Splitter5Moved();
}

void TFPlantas::Splitter5Moved()
{
    for (QTableView *grid : std::initializer_list<QTableView *>{GrAcc, GrSint, GrComp, GrFormPl, GrPlForm, GrNom})
        widgets::FitFirstColumn(grid);
    layoutPropertyPanels();
    if (common::TFCalco *overlay = common::AppContext::current().FCalco; overlay && overlay->isVisible())
        overlay->update();
}

void TFPlantas::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Splitter5Moved();
}

void TFPlantas::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Hiding and showing again redraws the frames; a window with no active filter keeps the
    // overlay hidden.
    if (event->type() == QEvent::WindowStateChange) {
        // Maximize and restore: the frames are drawn again over the new layout.
        if (common::TFCalco *overlay = common::AppContext::current().FCalco) {
            overlay->hide();
            overlay->setVisible(AnyFilterActive);
        }
    }
}

void TFPlantas::ApplyListFilter()
{
    common::TFCalco *overlay = common::AppContext::current().FCalco;
    if (overlay)
        overlay->hide();
    QString kind;
    // The list kind becomes an EsFormula condition; All adds none.
    switch (kindSelection()) {
    case data::ListKind::Elements:
        kind = QStringLiteral("EsFormula=False");
        break;
    case data::ListKind::Formulas:
        kind = QStringLiteral("EsFormula=True");
        break;
    case data::ListKind::All:
        break;
    }
    QString klass;
    // A subclass takes precedence over its class: ClassFilter 4 with SubClassFilter 12 gives
    // "KSubClase=12", so a Formulas list gives "EsFormula=True and KSubClase=12".
    if (SubClassFilter != 0)
        klass = QStringLiteral("KSubClase=%1").arg(SubClassFilter);
    else if (ClassFilter != 0)
        klass = QStringLiteral("KClase=%1").arg(ClassFilter);
    const QString joiner = !kind.isEmpty() && !klass.isEmpty() ? QStringLiteral(" and ") : QString();
    if (m_dm)
        m_dm->TPlan->setFilter(kind + joiner + klass);

    // Text search and the property filter are not part of the filter string but still count as
    // active filters.
    AnyFilterActive = ClassFilter != 0 || SubClassFilter != 0 || TextSearchActive || PropFilterActive;
    LabCant->setVisible(AnyFilterActive);
    if (AnyFilterActive) {
        // The overlay paints frames only while a filter is active; otherwise its handler is
        // removed.
        if (overlay)
            overlay->setPaintHandler([this](common::TFCalco &o) { PintarCalco(o); });
        updateCount();
    } else if (overlay) {
        overlay->setPaintHandler(nullptr);
    }
    if (overlay) {
        overlay->setVisible(AnyFilterActive);
        if (AnyFilterActive)
            overlay->raise();
    }
}

void TFPlantas::updateCount()
{
    if (!AnyFilterActive)
        return;
    // The count is 0 without a module or with a closed table; the label reads the module's
    // "Selected" text, a colon and the count.
    const int count = m_dm && m_dm->TPlan->isOpen() ? m_dm->TPlan->recordCount() : 0;
    LabCant->setText(QStringLiteral("%1: %2").arg(m_dm ? m_dm->Texts.value(data::Txt::Selected) : QString()).arg(count));
}

void TFPlantas::refreshList()
{
    store::Table *plan = m_dm ? m_dm->TPlan : nullptr;
    // Skipped while the plant record is in edit state.
    if (!plan || !plan->isOpen() || plan->isEditing())
        return;
    plan->refresh();
    updateCount();
}

void TFPlantas::PintarCalco(common::TFCalco &overlay)
{
    // Each active filter's panel gets a red frame; PanInd is framed whenever this paints, which is
    // only while a filter is active.
    const QColor red(255, 0, 0);
    if (ClassFilter != 0)
        overlay.FramePanel(PanClase, red);
    if (SubClassFilter != 0)
        overlay.FramePanel(PanSubClase, red);
    if (TextSearchActive)
        overlay.FramePanel(PanMemo, red);
    if (PropFilterActive)
        overlay.FramePanel(PanProp, red);
    overlay.FramePanel(PanInd, red);
}

// ---------------------------------------------------------------- data::MainWindowLink

int TFPlantas::namingLanguage() const
{
    // An empty selection counts as item 0, as in CBIdiomaChange.
    return std::max(CBIdioma->currentIndex(), 0);
}

data::ListKind TFPlantas::kindSelection() const
{
    return data::ListKind(SelPlanFormGroup->checkedId()); // the buttons' ids are the kinds
}

bool TFPlantas::matchProps(const QString &meridianos, const QString &energia, const QString &sabor) const
{
    // Asked once per record of a filter pass: the dialog is looked up once.
    if (!m_propFilter)
        m_propFilter = qobject_cast<reference::TFFiltroProp *>(common::AppContext::current().FFiltroProp);
    return !m_propFilter || m_propFilter->MatchProps({meridianos, energia, sabor});
}

void TFPlantas::showMessage(const QString &text)
{
    common::ShowMessageBox(text);
}

void TFPlantas::showPhotoOrPlaceholder(bool hasPhoto, bool formula)
{
    // Exactly one of the photo, the formula placeholder and the element placeholder is visible.
    Im->setVisible(hasPhoto);
    PanMort->setVisible(!hasPhoto && formula);
    PanPlanta->setVisible(!hasPhoto && !formula);
}

void TFPlantas::setNotesAvailable(bool available)
{
    if (!SNotas || !m_dm)
        return;
    // Unavailable notes detach the notes source from its table; it is reset only when it changes.
    store::Table *notes = available ? m_dm->TNotas : nullptr;
    if (SNotas->table() != notes)
        SNotas->setTable(notes);
}

QWidget *TFPlantas::relationPageWidget(RelationPage page) const
{
    // Other has no page, so the caption and visibility setters do nothing for it.
    switch (page) {
    case RelationPage::Actions:
        return PagAcc;
    case RelationPage::Indications:
        return PagSint;
    case RelationPage::Formulas:
        return PagFormPl;
    case RelationPage::Ingredients:
        return PagPlForm;
    case RelationPage::Other:
        break;
    }
    return nullptr;
}

void TFPlantas::setRelationCaption(RelationPage page, const QString &caption)
{
    if (QWidget *w = relationPageWidget(page))
        Ficha->setTabText(Ficha->indexOf(w), caption);
}

void TFPlantas::advancePhoto()
{
    // Same as clicking the photo.
    ImClick();
}

void TFPlantas::showDetailsPage(bool formula)
{
    FicPropAut->setCurrentWidget(formula ? PagAut : PagProps);
}

RelationPage TFPlantas::activeRelationPage() const
{
    QWidget *w = Ficha->currentWidget();
    if (w == PagAcc)
        return RelationPage::Actions;
    if (w == PagSint)
        return RelationPage::Indications;
    if (w == PagFormPl)
        return RelationPage::Formulas;
    if (w == PagPlForm)
        return RelationPage::Ingredients;
    return RelationPage::Other;
}

void TFPlantas::setActiveRelationPage(RelationPage page)
{
    if (QWidget *w = relationPageWidget(page)) {
        // The tab is shown first so the selected page has a visible tab.
        Ficha->setTabVisible(Ficha->indexOf(w), true);
        Ficha->setCurrentWidget(w);
    }
}

void TFPlantas::setRelationTabVisible(RelationPage page, bool visible)
{
    if (QWidget *w = relationPageWidget(page))
        Ficha->setTabVisible(Ficha->indexOf(w), visible);
}

} // namespace mainwin
