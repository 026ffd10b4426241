/*
 * Runs the repertorization window: a catalogue of uses or symptoms is searched in Gr1, and each
 * item added to the selection (TSel) raises, through the catalogue's relation table (TRel), a
 * per-plant count in the repertory (TRep). Removing an item lowers those counts again, and each
 * change to the selection and its counts is made in one transaction. OpenCatalogue chooses the
 * kind: configureKind swaps in the catalogue and relation cursors for that kind and empties the
 * selection and repertory, and show then triggers showEvent, which lays out the splitters once and
 * runs FormShow. The result can be filtered by plant properties, copied as text, charted through
 * BuildChart or opened as a plant record, and the Cerrar, Esc and close paths all go through
 * FormCloseQuery.
 */
#include "TFUsos.h"

#include "TFPlanRep.h"
#include "TFSelArch.h"
#include "common/SchemeColors.h"
#include "reference/TFFiltroProp.h"
#include "common/AppContext.h"
#include "common/TFBarra.h"
#include "common/TFMensajes.h"
#include "data/InterfaceTexts.h"
#include "data/TDM.h"
#include "store/Error.h"
#include "store/Sql.h"
#include "text/TextFold.h"
#include "widgets/Toolkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <unordered_map>

namespace repertory {

// One row per catalogue kind. Every lookup indexes this array with kind == 1 ? 1 : 0, so any kind
// other than 1 falls back to the first row. The two numbers in each row are keys into the data
// module's texts, and the last string is the prefix of the kind's saved repertory files.
const KindRow CatalogueKinds[2] = {
    {"Usos.DB", "Rel.DB", "KUso", "OUso", "PorOUso", 12, 13, "A"},
    {"Sintomas.DB", "RelSint.DB", "KSint", "OSint", "PorOSint", 14, 15, "S"},
};

namespace {

using widgets::button;
using widgets::hbox;
using widgets::named;
using widgets::vbox;

// Every panel of the window is made here, so that each one can take a colour scheme's background
// in ApplyColorScheme.
QFrame *panel(const char *name, QWidget *parent)
{
    QFrame *f = widgets::panel(name, parent);
    f->setAutoFillBackground(true); // the colour schemes paint it
    return f;
}

// Bold captions at the head of each grid. RefreshState and TablaAfterScroll rewrite their texts
// with counts.
QLabel *heading(const char *name, QWidget *parent)
{
    auto *l = named(new QLabel(parent), name);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSize(10);
    l->setFont(f);
    return l;
}

// A grid with no titles and no gridlines. Its columns are given later, when a table is bound to
// it.
widgets::DBGrid *grid(const char *name, QWidget *parent)
{
    auto *g = named(new widgets::DBGrid(parent), name);
    g->setTitles(false);
    g->setShowGrid(false);
    return g;
}

} // namespace

// The controls are built before the tables because the grids Gr2 and Gr4 are bound as soon as TSel
// and TRep exist. The catalogue cursors Tabla and TRel are not made here; configureKind makes them
// for each kind. Without an application context carrying both a session and a data module, the
// window opens with no tables and unbound grids.
TFUsos::TFUsos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FUsos"));
    setWindowTitle(QStringLiteral("Herbaxis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(QFont(QStringLiteral("Verdana"), 9));
    resize(1024, 700);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Without an application context, m_dm and m_session stay null, and OpenCatalogue then only
    // shows the window.
    if (common::AppContext::exists()) {
        common::AppContext &context = common::AppContext::current();
        m_dm = context.DM;
        m_session = context.session;
    }
    createControls();
    if (m_session && m_dm) {
        // TSel and TRep live as long as the window does, so configureKind only empties them and
        // never replaces them. TRep is read in the PorCant index order.
        TSel = new store::Table(*m_session, QStringLiteral("Selecc.db"), this);
        TSel->setObjectName(QStringLiteral("TSel"));
        TRep = new store::Table(*m_session, QStringLiteral("Repertor.DB"), this);
        TRep->setObjectName(QStringLiteral("TRep"));
        TRep->setIndexName(QStringLiteral("PorCant"));
        // Lookup fields carry the plant's name and three property strings from the plant table,
        // matched by KPlanta against Clave, each cut to the given width.
        TRep->addLookupField(QStringLiteral("Planta"), QStringLiteral("KPlanta"), m_dm->TPlan, QStringLiteral("Clave"),
                             QStringLiteral("PinYin"), 50);
        TRep->addLookupField(QStringLiteral("Prop1"), QStringLiteral("KPlanta"), m_dm->TPlan, QStringLiteral("Clave"),
                             QStringLiteral("Meridianos"), 14);
        TRep->addLookupField(QStringLiteral("Prop2"), QStringLiteral("KPlanta"), m_dm->TPlan, QStringLiteral("Clave"),
                             QStringLiteral("Energia"), 10);
        TRep->addLookupField(QStringLiteral("Prop3"), QStringLiteral("KPlanta"), m_dm->TPlan, QStringLiteral("Clave"),
                             QStringLiteral("Sabor"), 10);
        // The selection grid shows only the item name. The repertory grid shows the plant name and
        // its count, with the count aligned to the right.
        Gr2->bind(TSel, {widgets::GridModel::Column{QStringLiteral("Nom"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});
        Gr4->bind(TRep, {widgets::GridModel::Column{QStringLiteral("Planta"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()},
                         widgets::GridModel::Column{QStringLiteral("Cant"), QString(), Qt::AlignRight | Qt::AlignVCenter, QString()}});
        Gr4->setColumnWidth(0, 370);
        Gr4->setColumnWidth(1, 29);
    }
    // Only the widgets are connected here. The filter is attached afterwards, and it is consulted
    // only while TRep is filtered, which FiltrarClick switches on.
    connectHandlers();
    if (TRep)
        TRep->filterRecord = [this](const store::Table &row) { return TRepFilterRecord(row); };
    // Filtrar lies over Todo and is as wide as the chart button; narrowed while the property
    // filter is on, it leaves Todo in view beside it.
    Todo->resize(Todo->sizeHint());
    Todo->move(3 + Todo->width() + 3, 3);
    Filtrar->setFixedWidth(std::max(PlanRep->sizeHint().width(), Todo->geometry().right()));
    Filtrar->raise();
}

// The application-wide focus signal is cut first, so that focusChanged cannot run on a window that
// is being torn down. Each table that exists is then closed, and any store error raised while
// closing is ignored.
TFUsos::~TFUsos()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (store::Table *t : {TRel, Tabla, TSel, TRep})
        if (t) {
            store::ignoreStoreError([&] { t->close(); });
        }
}

// ---------------------------------------------------------------- layout

void TFUsos::createControls()
{
    // The layout is a fixed bottom band, followed by a horizontal splitter that holds the
    // catalogue and selection column on the left and the plants and repertory column on the right.
    auto *root = vbox(this, 0, 0);

    PanBot = panel("PanBot", this);
    PanBot->setFixedHeight(73);
    PanBot->setFrameShape(QFrame::StyledPanel);
    auto *band = hbox(PanBot, 4, 6);
    Panel8 = panel("Panel8", PanBot);
    Panel8->setFixedSize(90, 65);
    Image2 = named(new QLabel(Panel8), "Image2");
    Image2->setGeometry(0, 0, 90, 65);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    band->addWidget(Panel8);
    Cerrar = button("Cerrar", QStringLiteral("Cerrar"), PanBot);
    Color = button("Color", QStringLiteral("Color"), PanBot);
    SpeedButton1 = named(new QToolButton(PanBot), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("A+"));
    SpeedButton1->setToolTip(QStringLiteral("+"));
    SpeedButton2 = named(new QToolButton(PanBot), "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("A-"));
    SpeedButton2->setToolTip(QStringLiteral("-"));
    Abrir = button("Abrir", QStringLiteral("Abrir"), PanBot);
    Guardar = button("Guardar", QStringLiteral("Guardar"), PanBot);
    for (QWidget *w : std::initializer_list<QWidget *>{Cerrar, Color, SpeedButton1, SpeedButton2, Abrir, Guardar})
        band->addWidget(w);
    band->addSpacing(8);

    auto *search = new QWidget(PanBot);
    auto *searchColumn = vbox(search, 0, 2);
    Label9 = named(new QLabel(QStringLiteral("Palabra/s a buscar"), search), "Label9");
    Ed = named(new QLineEdit(search), "Ed");
    Ed->setMinimumWidth(220);
    searchColumn->addWidget(Label9);
    searchColumn->addWidget(Ed);
    band->addWidget(search, 1);

    RGBus = named(new QGroupBox(QStringLiteral(" Buscar por: "), PanBot), "RGBus");
    auto *modes = new QGridLayout(RGBus);
    modes->setContentsMargins(6, 2, 6, 2);
    modes->setVerticalSpacing(0);
    RGBusGroup = new QButtonGroup(this);
    // A button's id is the search mode that searchMode returns: 0 jumps to the nearest name, 1
    // keeps names with any word, 2 keeps names with every word, and 3 keeps names containing the
    // exact text.
    const char *modeNames[] = {"Letras iniciales", "Cualquier palabra", "Todas las palabras", "Texto Exacto"};
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(modeNames[i]), RGBus);
        r->setObjectName(QStringLiteral("RGBus%1").arg(i));
        RGBusGroup->addButton(r, i);
        // Ids 0 and 1 fill the first column and ids 2 and 3 fill the second, because the row is i
        // % 2 and the column is i / 2.
        modes->addWidget(r, i % 2, i / 2); // two columns, filled top to bottom
    }
    RGBusGroup->button(0)->setChecked(true);
    band->addWidget(RGBus);

    Modificar = button("Modificar", QStringLiteral("Modificar"), PanBot);
    // While Modificar is checked, the window is in catalogue-editing mode. FormShow always
    // unchecks it and runs its handler.
    Modificar->setCheckable(true);
    Modificar->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"));
    band->addWidget(Modificar);
    // The patient panel stands in view at the band's right end, where it can be clicked.
    PanPac = panel("PanPac", PanBot);
    PanPac->setFrameShape(QFrame::StyledPanel);
    PanPac->setFrameShadow(QFrame::Sunken);
    auto *pac = vbox(PanPac, 3, 2);
    ChPac = named(new QCheckBox(QStringLiteral("Paciente:"), PanPac), "ChPac");
    LabPac = named(new QLabel(PanPac), "LabPac");
    LabPac->setAlignment(Qt::AlignCenter);
    LabPac->setFrameShape(QFrame::Panel);
    LabPac->setFrameShadow(QFrame::Sunken);
    pac->addWidget(ChPac);
    pac->addWidget(LabPac);
    PanPac->hide(); // shown when a patient is handed over
    band->addWidget(PanPac);
    root->addWidget(PanBot);

    Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    root->addWidget(Splitter1, 1);

    // Left column: the catalogue above, the selection below.
    PanIzq = panel("PanIzq", Splitter1);
    auto *left = vbox(PanIzq, 0, 0);
    Splitter3 = named(new QSplitter(Qt::Vertical, PanIzq), "Splitter3");
    Splitter3->setChildrenCollapsible(false);
    left->addWidget(Splitter3);

    PanSupIzq = panel("PanSupIzq", Splitter3);
    auto *catalogue = vbox(PanSupIzq, 0, 0);
    Panel2 = panel("Panel2", PanSupIzq);
    auto *catalogueHead = hbox(Panel2, 3, 4);
    Lab1 = heading("Lab1", Panel2);
    Agregar = button("Agregar", QStringLiteral("Agregar"), Panel2);
    VerTodas = button("VerTodas", QStringLiteral("Ver todas"), Panel2);
    VerTodas->hide();
    catalogueHead->addWidget(Lab1, 1);
    catalogueHead->addWidget(VerTodas);
    catalogueHead->addWidget(Agregar);
    catalogue->addWidget(Panel2);
    PanEdNom = panel("PanEdNom", PanSupIzq);
    PanEdNom->setFixedHeight(30);
    PanEdNom->hide(); // catalogue editing
    catalogue->addWidget(PanEdNom);
    Gr1 = grid("Gr1", PanSupIzq);
    catalogue->addWidget(Gr1, 1);

    PanSel = panel("PanSel", Splitter3);
    auto *selection = vbox(PanSel, 0, 0);
    Panel4 = panel("Panel4", PanSel);
    auto *selectionHead = hbox(Panel4, 3, 4);
    Lab2 = heading("Lab2", Panel4);
    Quitar = button("Quitar", QStringLiteral("Quitar"), Panel4);
    Iniciar = button("Iniciar", QStringLiteral("Reiniciar"), Panel4);
    selectionHead->addWidget(Lab2, 1);
    selectionHead->addWidget(Quitar);
    selectionHead->addWidget(Iniciar);
    selection->addWidget(Panel4);
    Gr2 = grid("Gr2", PanSel);
    Gr2->verticalHeader()->hide();
    selection->addWidget(Gr2, 1);
    Panel5 = panel("Panel5", PanSel);
    Panel5->setFixedHeight(31);
    // Todo sits under Filtrar; the property filter shows one or the other.
    Todo = button("Todo", QStringLiteral("Todo"), Panel5);
    Filtrar = button("Filtrar", QStringLiteral("Filtrar"), Panel5);
    Todo->move(3, 3);
    Filtrar->move(3, 3);
    selection->addWidget(Panel5);
    Splitter3->addWidget(PanSupIzq);
    Splitter3->addWidget(PanSel);
    Splitter3->setStretchFactor(0, 3);
    Splitter3->setStretchFactor(1, 2);

    // Right column: the plants of the current item above, the repertory below.
    PanDer = panel("PanDer", Splitter1);
    auto *right = vbox(PanDer, 0, 0);
    Splitter2 = named(new QSplitter(Qt::Vertical, PanDer), "Splitter2");
    Splitter2->setChildrenCollapsible(false);
    right->addWidget(Splitter2);

    PanPlantas = panel("PanPlantas", Splitter2);
    auto *plants = vbox(PanPlantas, 0, 0);
    Panel6 = panel("Panel6", PanPlantas);
    auto *plantsHead = hbox(Panel6, 3, 4);
    Lab3 = heading("Lab3", Panel6);
    plantsHead->addWidget(Lab3, 1);
    // The head panels of the right column are held at the heights of the heads to their left, so
    // that the rows of the two columns line up.
    Panel6->setMinimumHeight(Panel2->sizeHint().height());
    plants->addWidget(Panel6);
    Gr3 = grid("Gr3", PanPlantas);
    Gr3->verticalHeader()->hide();
    plants->addWidget(Gr3, 1);
    PanBotPlan = panel("PanBotPlan", PanPlantas);
    PanBotPlan->setFixedHeight(31);
    PanBotPlan->hide(); // editing of relations
    plants->addWidget(PanBotPlan);

    PanRep = panel("PanRep", Splitter2);
    auto *repertoryColumn = vbox(PanRep, 0, 0);
    Panel7 = panel("Panel7", PanRep);
    auto *repertoryHead = hbox(Panel7, 3, 4);
    Lab4 = heading("Lab4", Panel7);
    repertoryHead->addWidget(Lab4, 1);
    Panel7->setMinimumHeight(Panel4->sizeHint().height());
    repertoryColumn->addWidget(Panel7);
    Gr4 = grid("Gr4", PanRep);
    Gr4->verticalHeader()->hide();
    repertoryColumn->addWidget(Gr4, 1);
    PanMosFic = panel("PanMosFic", PanRep);
    PanMosFic->setFixedHeight(31);
    auto *results = hbox(PanMosFic, 3, 4);
    PlanRep = button("PlanRep", QStringLiteral("Planilla"), PanMosFic);
    BotCopiar = button("BotCopiar", QStringLiteral("Copiar"), PanMosFic);
    BotMosFic = button("BotMosFic", QStringLiteral("Ficha"), PanMosFic);
    results->addWidget(PlanRep);
    results->addWidget(BotCopiar);
    results->addWidget(BotMosFic);
    results->addStretch(1);
    repertoryColumn->addWidget(PanMosFic);
    Splitter2->addWidget(PanPlantas);
    Splitter2->addWidget(PanRep);
    Splitter2->setStretchFactor(0, 3);
    Splitter2->setStretchFactor(1, 2);

    Splitter1->addWidget(PanIzq);
    Splitter1->addWidget(PanDer);
    // These sizes hold only until the first show, when applyPlacement splits the splitters by the
    // stored placement.
    Splitter1->setSizes({480, 544});
    Splitter2->setSizes({360, 260});
    Splitter3->setSizes({360, 260});

    // Panel1 is made hidden here, but ApplyColorScheme still paints it with the light tint.
    for (QWidget *w : std::initializer_list<QWidget *>{Panel1 = panel("Panel1", this)})
        w->hide(); // the frame of the patient's name, shown with a hand-off
    // The editing controls go into panels made above, such as PanEdNom and PanBotPlan, so they
    // have to be created after the main layout.
    createEditingControls();
}

void TFUsos::connectHandlers()
{
    connect(Cerrar, &QPushButton::clicked, this, &TFUsos::CerrarClick);
    connect(Color, &QPushButton::clicked, this, &TFUsos::ColorClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFUsos::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFUsos::SpeedButton2Click);
    connect(Abrir, &QPushButton::clicked, this, &TFUsos::AbrirClick);
    connect(Guardar, &QPushButton::clicked, this, &TFUsos::GuardarClick);
    connect(Modificar, &QPushButton::clicked, this, &TFUsos::ModificarClick);
    // Setting the capitalised text emits textChanged again, and that second call passes the check
    // and reaches EdChange. For example, typing "a" runs this lambda twice but searches only once,
    // for "A", with the caret kept where it was.
    connect(Ed, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The search box takes its input in capitals.
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = Ed->cursorPosition();
            Ed->setText(upper);
            Ed->setCursorPosition(caret);
            return;
        }
        EdChange();
    });
    connect(RGBusGroup, &QButtonGroup::idClicked, this, &TFUsos::RGBusClick);
    connect(VerTodas, &QPushButton::clicked, this, &TFUsos::VerTodasClick);
    connect(Agregar, &QPushButton::clicked, this, &TFUsos::AgregarClick);
    connect(Quitar, &QPushButton::clicked, this, &TFUsos::QuitarClick);
    connect(Iniciar, &QPushButton::clicked, this, &TFUsos::IniciarClick);
    connect(Filtrar, &QPushButton::clicked, this, &TFUsos::FiltrarClick);
    connect(Todo, &QPushButton::clicked, this, &TFUsos::TodoClick);
    connect(PlanRep, &QPushButton::clicked, this, &TFUsos::PlanRepClick);
    connect(BotCopiar, &QPushButton::clicked, this, &TFUsos::BotCopiarClick);
    connect(BotMosFic, &QPushButton::clicked, this, &TFUsos::BotMosFicClick);
    // A double-click adds a catalogue item, removes a selected item, or opens the record of a
    // repertory plant.
    connect(Gr1, &QAbstractItemView::doubleClicked, this, &TFUsos::AgregarClick);
    connect(Gr2, &QAbstractItemView::doubleClicked, this, &TFUsos::QuitarClick);
    connect(Gr4, &QAbstractItemView::doubleClicked, this, &TFUsos::BotMosFicClick);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TFUsos::Splitter1Moved);
    connect(Splitter2, &QSplitter::splitterMoved, this, &TFUsos::Splitter2Moved);
    connect(Splitter3, &QSplitter::splitterMoved, this, &TFUsos::Splitter3Moved);
    // Focus is tracked across the whole application because the visibility of the Quitar and Ficha
    // buttons depends on which grid has focus.
    connect(qApp, &QApplication::focusChanged, this, &TFUsos::focusChanged);
    // The filters send keys between the search box and the catalogue grid, as handled in
    // eventFilter.
    Ed->installEventFilter(this);
    Gr1->installEventFilter(this);
    connectEditingHandlers();
}

void TFUsos::ApplyEnglish()
{
    Cerrar->setText(QStringLiteral("Close"));
    Abrir->setText(QStringLiteral("Open"));
    Guardar->setText(QStringLiteral("Save"));
    Label9->setText(QStringLiteral("Word/s to find"));
    RGBus->setTitle(QStringLiteral(" Search for: "));
    const char *modeNames[] = {"Initial letters", "Any word", "Every word", "Exact text"};
    for (int i = 0; i < 4; ++i)
        RGBusGroup->button(i)->setText(QString::fromLatin1(modeNames[i]));
    Agregar->setText(QStringLiteral("Add"));
    VerTodas->setText(QStringLiteral("Show all"));
    Quitar->setText(QStringLiteral("Remove"));
    Iniciar->setText(QStringLiteral("Reset"));
    Filtrar->setText(QStringLiteral("Filter"));
    Todo->setText(QStringLiteral("All"));
    PlanRep->setText(QStringLiteral("Show Grid"));
    BotCopiar->setText(QStringLiteral("Copy"));
    BotMosFic->setText(QStringLiteral("Show Data"));
    // The catalogue is searched, shown and ordered by its English names from now on.
    if (Tabla) {
        // The index name is derived from the name field, for example "PorNom". Re-binding the
        // grids makes Gr1 show the field the index now orders by.
        Tabla->setIndexName(nameIndex());
        bindGrids();
    }
}

void TFUsos::ApplyColorScheme()
{
    // Head panels and the bottom band take the panel tint; the grids and Panel1 take the light
    // tint.
    for (QWidget *w : std::initializer_list<QWidget *>{Panel2, Panel4, Panel5, Panel6, Panel7, PanBot, PanBotPlan, PanMosFic, Panel8})
        common::PaintBackground(w, common::SchemeTint(common::Tint::Panel));
    for (QWidget *w : std::initializer_list<QWidget *>{Panel1, Gr1, Gr2, Gr3, Gr4})
        common::PaintBackground(w, common::SchemeTint(common::Tint::Light));
}

void TFUsos::ApplyTextSize()
{
    // Text is never set smaller than 10 points, and SpeedButton2Click stops at the same floor.
    const int size = common::AppContext::exists() ? std::max(common::AppContext::current().TextSize, 10) : 10;
    for (widgets::DBGrid *g : {Gr1, Gr2, Gr3, Gr4}) {
        QFont f = g->font();
        f.setPointSize(size);
        g->setFont(f);
        // Rows are sized to the font's height plus 4 pixels, so a larger font does not clip the
        // text.
        g->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    }
}

TFUsos::Placement TFUsos::placement()
{
    // A maximised window reports its normal geometry, so a restored placement comes back
    // unmaximised at its former size.
    const QRect inner = isMaximized() && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    // Until the window has been shown its splitters are not laid out: the sizes it will get count.
    if (!m_laidOut)
        return {inner, m_placement.leftWidth, m_placement.plantsHeight};
    return {inner, PanIzq->width(), PanPlantas->height()};
}

// A placement given before the first show is only stored; showEvent applies it once the splitters
// have real sizes.
void TFUsos::restorePlacement(const Placement &place)
{
    setGeometry(place.geometry);
    m_placement = place;
    if (m_laidOut)
        applyPlacement();
}

void TFUsos::applyPlacement()
{
    // The layout is activated first so that the splitters report their current widths and heights
    // before they are split.
    layout()->activate();
    const auto split = [](QSplitter *s, int first) {
        const int whole = s->orientation() == Qt::Horizontal ? s->width() : s->height();
        // The second pane gets the rest, but never less than 1. For example, a splitter 1024 wide
        // with a 5-pixel handle and a first size of 480 becomes {480, 539}.
        s->setSizes({first, std::max(whole - s->handleWidth() - first, 1)});
    };
    split(Splitter1, m_placement.leftWidth);
    split(Splitter2, m_placement.plantsHeight);
    // Both vertical splitters take the same height, so the plants panel and the catalogue panel
    // stay level with each other.
    split(Splitter3, m_placement.plantsHeight);
}

// ---------------------------------------------------------------- opening and kinds

QString TFUsos::nameField() const
{
    // Without a data module, or when the data module has no text for the name field, the field is
    // "Nom".
    return m_dm ? m_dm->Texts.value(data::Txt::NameField, QStringLiteral("Nom")) : QStringLiteral("Nom");
}

QString TFUsos::nameIndex() const
{
    return QStringLiteral("Por") + nameField();
}

void TFUsos::bindGrids()
{
    if (Tabla)
        Gr1->bind(Tabla, {widgets::GridModel::Column{nameField(), QStringLiteral("Descripción de los Síntomas"),
                                                     Qt::AlignLeft | Qt::AlignVCenter, QString()}});
    if (TRel)
        Gr3->bind(TRel, {widgets::GridModel::Column{QStringLiteral("Planta"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});
}

// The tables are closed and the grids unbound before the old cursors are deleted, so no grid is
// left holding a deleted table. The method needs m_session, m_dm, TSel and TRep; OpenCatalogue
// calls it only when the first two exist, and the constructor makes the last two whenever both
// exist.
void TFUsos::configureKind(int kind)
{
    const KindRow &k = CatalogueKinds[kind == 1 ? 1 : 0];
    for (store::Table *t : {TRel, Tabla, TSel, TRep})
        if (t)
            t->close();
    // The catalogue and its relation table are different tables for each kind: new cursors.
    Gr1->bind(nullptr, {});
    Gr3->bind(nullptr, {});
    delete TRel;
    delete Tabla;
    Tabla = new store::Table(*m_session, QString::fromLatin1(k.catalogueTable), this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setIndexName(nameIndex());
    // The catalogue is filtered from the start, so a filterRecord set later by EdChange takes
    // effect with nothing more than a refresh.
    Tabla->setFiltered(true);
    Tabla->afterScroll = [this](store::Table &) { TablaAfterScroll(); };
    TRel = new store::Table(*m_session, QString::fromLatin1(k.relationTable), this);
    TRel->setObjectName(QStringLiteral("TRel"));
    TRel->setIndexName(QString::fromLatin1(k.relationIndex));
    // TRel follows the catalogue cursor through Orden, so Gr3 always lists the relation rows of
    // the current item.
    TRel->setMaster(Tabla, QStringLiteral("Orden"));
    // An AppliedNameLanguage below 0 means PinYin; otherwise the column is "Nom" followed by the
    // number, so 2 gives "Nom2". SyncPlantNames uses the same rule.
    const QString plantName = AppliedNameLanguage < 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(AppliedNameLanguage);
    TRel->addLookupField(QStringLiteral("Planta"), QStringLiteral("KPlanta"), m_dm->TPlan, QStringLiteral("Clave"), plantName, 50);
    TRel->onPostError = [this](store::Table &t, const store::Error &e, store::Table::PostAction &action) {
        TRelPostError(t, e, action); // "Registro repetido", the view linked to the catalogue again
    };
    Tabla->afterPost = [this](store::Table &t) { TablaAfterPost(t); };
    // The repertory's plant names use the same column as the relation grid.
    TRep->setLookupResultField(QStringLiteral("Planta"), plantName);

    ItemNoun = m_dm->Texts.value(k.itemNoun);
    CatalogueTitle = m_dm->Texts.value(k.catalogueTitle);
    FilePrefix = QString::fromLatin1(k.filePrefix);

    // The plants of the item stand as high as the catalogue beside them.
    QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int upper = Splitter3->sizes().value(0);
    // If the two panes of Splitter2 total 620 and the catalogue pane is 400 high, Splitter2
    // becomes {400, 220}. When the total is no larger than the catalogue pane, Splitter2 is left
    // as it is.
    if (total > upper)
        Splitter2->setSizes({upper, total - upper});

    Tabla->open();
    TRel->open();
    // The selection and the counts belong to the previous kind's catalogue, so both are emptied.
    // They are still closed from the loop above.
    TSel->emptyTable();
    TRep->emptyTable();
    TSel->open();
    TRep->open();
    bindGrids();
    // STabla exists only once the editing controls are made. It and the name editors are pointed
    // at the new catalogue.
    if (STabla) {
        STabla->setTable(Tabla);
        EdNom->bind(STabla, QStringLiteral("Nom"));
        EdNomIng->bind(STabla, QStringLiteral("NomIng"));
    }
    setWindowTitle(QStringLiteral("Herbaxis: %1 %2").arg(m_dm->Texts.value(data::Txt::SearchBy), CatalogueTitle));
}

// Without a data module or a session, the window is shown with nothing loaded. With reload false,
// the catalogue, the selection and the repertory stay as they were.
void TFUsos::OpenCatalogue(CatalogueKind kind, bool reload)
{
    if (!m_dm || !m_session) {
        show();
        return;
    }
    // Plant names are brought into line with the naming language before configureKind, which reads
    // AppliedNameLanguage.
    SyncPlantNames();
    if (reload) {
        configureKind(int(kind));
        m_kind = int(kind);
        ++m_loads;
    }
    // The hand-off is read before the window is shown, so that FormShow can see the patient mode
    // and reopen the patient's file.
    ReadPatientHandOff();
    show(); // FormShow runs
    raise();
    activateWindow();
}

// A naming language n of 0 means PinYin, and n of 1 or more means column Nom(n-1);
// AppliedNameLanguage stores n-1. For example, n = 3 gives Nom2 and stores 2. When nothing has
// changed, the method returns early.
void TFUsos::SyncPlantNames()
{
    if (!m_dm)
        return;
    const int n = m_dm->mainWindow().namingLanguage();
    if (n - 1 == AppliedNameLanguage)
        return;
    const QString field = n == 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(n - 1);
    // A lookup's result field is changed only while its table is closed. The tables are reopened
    // only if the relation table was open; otherwise configureKind opens them later.
    const bool relOpen = TRel && TRel->isOpen();
    if (TRel)
        TRel->close();
    TRep->close();
    if (TRel)
        TRel->setLookupResultField(QStringLiteral("Planta"), field);
    TRep->setLookupResultField(QStringLiteral("Planta"), field);
    if (relOpen) {
        TRel->open();
        TRep->open();
    }
    AppliedNameLanguage = n - 1;
}

// ---------------------------------------------------------------- showing and closing

void TFUsos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The splitters have real sizes only once the window is first shown, so the stored placement
    // is applied then. Setting m_laidOut also makes placement() read the live sizes from then on.
    if (!m_laidOut) {
        m_laidOut = true;
        applyPlacement();
    }
    FormShow();
}

void TFUsos::resizeEvent(QResizeEvent *event)
{
    // The sizes of the grids change with the window, so their first columns are refitted.
    QDialog::resizeEvent(event);
    // The name columns keep filling their grids as the window is resized.
    Splitter1Moved();
}

void TFUsos::FormShow()
{
    Modificar->setChecked(false);
    // Running the handler after unchecking the button leaves editing mode each time the window
    // opens.
    ModificarClick();
    RGBusGroup->button(0)->setChecked(true);
    // Clearing an already empty box emits no textChanged, so in that case EdChange is called
    // directly; clearing a box with text calls it through the signal.
    if (Ed->text().isEmpty())
        EdChange();
    else
        Ed->clear();
    RefreshState();
    for (widgets::DBGrid *g : {Gr1, Gr2, Gr3, Gr4})
        widgets::FitFirstColumn(g);
    Ed->setFocus();
    // The patient's own repertory comes back by itself.
    if (PatientMode() && QFileInfo::exists(TFSelArch::filePath(PatientFile)))
        AbrirClick();
    // Modified is reset last, so that reopening the patient's repertory does not count as a
    // change.
    Modified = false;
}

// Cancel keeps the window open. Yes saves and then closes. Any other answer closes without saving.
bool TFUsos::FormCloseQuery()
{
    if (!Modified)
        return true;
    switch (common::AskYesNoCancel(m_dm ? m_dm->Texts.value(data::Txt::SaveChanges) : QString())) {
    case common::MessageResult::Cancel:
        return false;
    case common::MessageResult::Yes:
        GuardarClick();
        return true;
    default:
        return true;
    }
}

// The search is cleared so that the catalogue shows in full the next time the window opens.
void TFUsos::FormClose()
{
    if (Ed->text().isEmpty())
        EdChange();
    else
        Ed->clear();
    Ed->setFocus();
}

void TFUsos::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept(); // hidden now; the dialog's own handling would reject, which closes again
}

void TFUsos::reject()
{
    // Esc discards a name being typed; otherwise it closes the window the way Cerrar does, with
    // the question.
    if (PanBotNom && PanBotNom->isVisible()) {
        BitBtn2Click();
        return;
    }
    close();
}

// The hidden signal is emitted on every hide, whatever caused it.
void TFUsos::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit hidden();
}

void TFUsos::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimising this window minimises the program: the main window is out of sight meanwhile.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->objectName() == QLatin1String("FPlantas"))
                w->showMinimized();
}

void TFUsos::CerrarClick()
{
    close();
}

// ---------------------------------------------------------------- state

void TFUsos::RefreshState()
{
    // Both selection tables must exist. Quitar appears only while Gr2 has focus and something is
    // selected, and Ficha appears only while Gr4 or Ficha itself has focus and the repertory has
    // rows.
    if (!TSel || !TRep)
        return;
    QWidget *focus = focusWidget();
    const int selected = TSel->recordCount();
    Agregar->setVisible(Tabla && Tabla->recordCount() > 0);
    Quitar->setVisible(focus == Gr2 && selected > 0);
    Iniciar->setVisible(selected > 0);
    BotCopiar->setVisible(selected > 0);
    PlanRep->setVisible(selected > 0);
    BotMosFic->setVisible((focus == Gr4 || focus == BotMosFic) && TRep->recordCount() > 0);
    const auto caption = [](QLabel *label, const std::function<QString()> &text) {
        store::ignoreStoreError([&] { label->setText(text()); }); // the caption keeps what it showed
    };
    caption(Lab1, [&] { return QStringLiteral("%1: %2").arg(CatalogueTitle).arg(Tabla ? Tabla->recordCount() : 0); });
    caption(Lab2, [&] { return QStringLiteral("%1: %2 ").arg(m_dm->Texts.value(data::Txt::RepertorizedItems)).arg(selected); });
    caption(Lab3, [&] { return QStringLiteral("%1: %2").arg(m_dm->Texts.value(data::Txt::Elements)).arg(TRel ? TRel->recordCount() : 0); });
    caption(Lab4, [&] { return QStringLiteral("%1: %2").arg(m_dm->Texts.value(data::Txt::StoredElements)).arg(TRep->recordCount()); });
    // A grid that has just grown a scroll bar keeps its last column in view.
    Splitter1Moved();
}

// A grid that takes focus refreshes the buttons. Gr2 and Gr4 hand focus back to Gr1 while nothing
// is selected. Leaving Gr4 refreshes again, so Ficha stays visible only when the focus moves onto
// Ficha itself.
void TFUsos::focusChanged(QWidget *old, QWidget *now)
{
    if (!isVisible() || !TSel)
        return;
    if (now == Gr1 || now == Gr2 || now == Gr4) {
        RefreshState();
        if (TSel->recordCount() == 0 && now != Gr1)
            Gr1->setFocus();
    }
    if (old == Gr4)
        RefreshState();
}

// ---------------------------------------------------------------- search

int TFUsos::searchMode() const
{
    // checkedId is -1 when no button is checked, which counts as mode 0.
    return std::max(RGBusGroup->checkedId(), 0);
}

// Words are split on spaces only, and runs of spaces give no empty words. For example, "ROJO  FLOR
// " gives the folded words ROJO and FLOR.
void TFUsos::SplitSearchWords(const QString &text, QStringList &words)
{
    words.clear();
    QString word;
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            if (!word.isEmpty())
                words << text::FoldUpper(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << text::FoldUpper(word);
}

// Matching is by substring on the folded, upper-cased name, so a word "FLOR" also matches
// "FLORES". Mode 3 looks for the whole box text, spaces included, but a box holding only spaces
// has no words, so every row passes.
bool TFUsos::TablaFilterRecord(const store::Table &row) const
{
    if (SearchWords.isEmpty())
        return true;
    const QString t = text::FoldUpper(row.text(nameField()));
    switch (searchMode()) {
    case 1:
        for (const QString &w : SearchWords)
            if (t.contains(w))
                return true;
        return false;
    case 2:
        for (const QString &w : SearchWords)
            if (!t.contains(w))
                return false;
        return true;
    case 3:
        return t.contains(text::FoldUpper(Ed->text()));
    default:
        return true;
    }
}

// Mode 0 drops any filter, refreshing only if one was set, and moves the cursor to the nearest
// name in the index order. The other modes rebuild the words and refilter. VerTodas appears only
// in a filtering mode with some text typed.
void TFUsos::EdChange()
{
    if (!Tabla || !Tabla->isOpen()) {
        RefreshState();
        return;
    }
    if (searchMode() == 0) {
        if (Tabla->filterRecord) {
            Tabla->filterRecord = nullptr;
            Tabla->refresh();
        }
        Tabla->findNearest(Ed->text());
        VerTodas->hide();
    } else {
        SplitSearchWords(Ed->text(), SearchWords);
        Tabla->filterRecord = [this](const store::Table &row) { return TablaFilterRecord(row); };
        Tabla->refresh();
        VerTodas->setVisible(!Ed->text().isEmpty());
    }
    RefreshState();
}

void TFUsos::RGBusClick()
{
    EdChange();
    Ed->setFocus();
}

void TFUsos::VerTodasClick()
{
    // Clearing the box runs EdChange through textChanged, and with no words every row passes the
    // filter.
    Ed->clear();
    Gr1->setFocus();
}

// The relation rows follow the catalogue cursor, so their count in Lab3 is rewritten after each
// move.
void TFUsos::TablaAfterScroll()
{
    store::ignoreStoreError([&] {
        Lab3->setText(QStringLiteral("%1: %2").arg(m_dm->Texts.value(data::Txt::Elements)).arg(TRel ? TRel->recordCount() : 0));
    });
}

// In the search box, Esc and the arrow keys move focus to the catalogue grid. In the catalogue
// grid, Esc closes the window.
bool TFUsos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (watched == Ed && (k == Qt::Key_Escape || k == Qt::Key_Up || k == Qt::Key_Down)) {
            Gr1->setFocus();
            return true;
        }
        if (watched == Gr1) {
            if (k == Qt::Key_Escape) {
                close();
                return true;
            }
            const bool keypad = key->modifiers() & Qt::KeypadModifier;
            // A letter or digit typed in the grid starts a new search: pressing R puts "R" in the
            // box with the caret at the end. Qt's codes for these keys are their upper-case
            // characters. Keypad digits are left to the grid.
            if (!keypad && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))) {
                Ed->setFocus();
                Ed->setText(QString(QChar(char16_t(k))));
                Ed->setCursorPosition(int(Ed->text().size()));
                return true;
            }
            // Insert and Delete are consumed only when Gr1KeyDown reports that it handled them.
            if ((k == Qt::Key_Insert || k == Qt::Key_Delete) && Gr1KeyDown(k))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- adding and removing

int TFUsos::itemOrderOf(int key) const
{
    store::Database &db = Tabla->database();
    store::Statement &q = db.cached(QStringLiteral("SELECT Orden FROM %1 WHERE Clave=?").arg(store::quoted(Tabla->tableName())));
    q.bind(1, key);
    int order = 0;
    bool found = q.step();
    if (found)
        order = q.value(0).toInt();
    q.reset();
    return found ? order : -1;
}

// The cached statement is reset on both the success and failure paths, so no later use finds it
// mid-run. TRep is reset because its rows were changed by direct SQL rather than through its
// cursor.
void TFUsos::applyCountChange(const QString &sql, std::optional<int> itemOrder)
{
    store::Database &db = TRep->database();
    store::Statement &q = db.cached(sql);
    if (itemOrder)
        q.bind(1, *itemOrder);
    try {
        q.run();
    } catch (...) {
        q.reset();
        throw;
    }
    q.reset();
    db.tableReset(TRep->tableName());
}

void TFUsos::AddToRepertory(int itemOrder)
{
    // Every relation row of the item raises its plant's count by one: one statement over the
    // item's rows (found through the relation index), each plant's record found by its key. A
    // plant met for the first time keeps its property strings as they are now.
    const QString sql = QStringLiteral(
        "INSERT INTO %1 (KPlanta, Cant, P1, P2, P3) "
        "SELECT d.k, d.n, substr(p.Meridianos, 1, 14), substr(p.Energia, 1, 10), substr(p.Sabor, 1, 10) "
        "FROM (SELECT KPlanta AS k, count(*) AS n FROM %2 WHERE %3=? AND KPlanta IS NOT NULL GROUP BY KPlanta) AS d "
        "LEFT JOIN %4 AS p ON p.Clave=d.k WHERE 1 "
        "ON CONFLICT(KPlanta) DO UPDATE SET Cant=Cant+excluded.Cant")
                            .arg(store::quoted(TRep->tableName()), store::quoted(TRel->tableName()),
                                 store::quoted(QString::fromLatin1(CatalogueKinds[m_kind == 1 ? 1 : 0].itemOrderField)),
                                 store::quoted(m_dm->TPlan->tableName()));
    // An item with two relation rows for plant 7 and one for plant 9 raises plant 7 by 2 and plant
    // 9 by 1. The WHERE 1 lets SQLite parse the ON CONFLICT clause after a SELECT that contains a
    // join.
    applyCountChange(sql, itemOrder);
}

void TFUsos::RemoveFromRepertory(int itemOrder)
{
    const QString rep = store::quoted(TRep->tableName());
    const QString rel = store::quoted(TRel->tableName());
    const QString order = store::quoted(QString::fromLatin1(CatalogueKinds[m_kind == 1 ? 1 : 0].itemOrderField));
    // Counts stop at 0 and a record at 0 goes; a plant without a record is skipped.
    applyCountChange(QStringLiteral("UPDATE %1 SET Cant=max(%1.Cant-d.n, 0) "
                                    "FROM (SELECT KPlanta AS k, count(*) AS n FROM %2 WHERE %3=? GROUP BY KPlanta) AS d "
                                    "WHERE %1.KPlanta=d.k")
                         .arg(rep, rel, order),
                     itemOrder);
    // Only this change can have brought a count to 0: the records at 0 are found through the
    // count index, without walking the item's relation rows a second time.
    applyCountChange(QStringLiteral("DELETE FROM %1 WHERE Cant<=0").arg(rep));
}

// The method adds the current catalogue item only if it has plants and is not yet in the
// selection. Either case is reported in a message and nothing changes.
void TFUsos::AgregarClick()
{
    Gr1->setFocus();
    if (Agregar->isHidden() || !Tabla || !Tabla->isOpen() || Tabla->recordCount() == 0)
        return;
    if (TRel->recordCount() == 0) {
        common::ShowMessageBox(QStringLiteral("Sin Plantas"));
        return;
    }
    const int key = Tabla->asInt(QStringLiteral("Clave"));
    const QString name = Tabla->text(nameField());
    store::Database &db = TSel->database();
    {
        // The selection is checked by the item's key in Num, so the same item is never added
        // twice.
        store::Statement &q = db.cached(QStringLiteral("SELECT 1 FROM %1 WHERE Num=? LIMIT 1").arg(store::quoted(TSel->tableName())));
        q.bind(1, key);
        const bool present = q.step();
        q.reset();
        if (present) {
            common::ShowMessageBox(QStringLiteral("%1 \r\"%2\"\r%3.").arg(ItemNoun, name, m_dm->Texts.value(data::Txt::AlreadyInList)));
            return;
        }
    }
    const int order = Tabla->asInt(QStringLiteral("Orden"));
    // The item and its counts are written together or not at all. They are working state, not
    // records: the commit does not wait for the disk (a kill loses nothing; a power cut at most
    // the last picks, in a file that stays sound).
    store::Database::LightCommits light(db);
    db.begin();
    try {
        TSel->append();
        TSel->setValue(QStringLiteral("Num"), key);
        TSel->setValue(QStringLiteral("Nom"), name);
        TSel->post();
        AddToRepertory(order);
        db.commit();
    } catch (const store::Error &e) {
        // After a failure, both tables are reset and their cursors reread, so the grids show what
        // was actually committed. Modified stays as it was.
        db.rollback();
        db.tableReset(TSel->tableName());
        db.tableReset(TRep->tableName());
        TSel->cancel();
        TSel->refresh();
        TRep->refresh();
        RefreshState();
        common::ShowMessageBox(e.message());
        return;
    }
    // After a success, the selection moves to its last row and the repertory to its first row in
    // count order.
    TSel->last();
    TRep->refresh();
    TRep->first();
    RefreshState();
    Modified = true;
}

// The current selection row is removed, and its item's relation rows are counted off the repertory
// in the same transaction.
void TFUsos::QuitarClick()
{
    Gr2->setFocus();
    if (!TSel || !TSel->isOpen() || TSel->recordCount() == 0 || !Tabla)
        return;
    const int key = TSel->asInt(QStringLiteral("Num"));
    // The catalogue goes to the item when the search shows it, found by its key in the name order
    // in force (switching to the primary order and back would re-sort the whole catalogue twice);
    // the relation rows counted down are the item's even when the search hides it.
    Tabla->locate(QStringLiteral("Clave"), key);
    // If the item is no longer in the catalogue, the order is -1: only the selection row goes, and
    // the counts stay as they are.
    const int order = itemOrderOf(key);
    store::Database &db = TSel->database();
    store::Database::LightCommits light(db); // working state, as when adding
    db.begin();
    try {
        if (order >= 0)
            RemoveFromRepertory(order);
        TSel->remove();
        db.commit();
    } catch (const store::Error &e) {
        db.rollback();
        db.tableReset(TSel->tableName());
        db.tableReset(TRep->tableName());
        TSel->refresh();
        TRep->refresh();
        RefreshState();
        common::ShowMessageBox(e.message());
        return;
    }
    TRep->refresh();
    RefreshState();
    Modified = true;
    if (TSel->recordCount() == 0)
        Gr1->setFocus();
}

// After the user confirms, both tables are emptied while closed and then reopened. The property
// filter's choices are also cleared.
void TFUsos::IniciarClick()
{
    if (!common::AskYesNo(m_dm->Texts.value(data::Txt::NewRepertorization)))
        return;
    TSel->close();
    TRep->close();
    TSel->emptyTable();
    TRep->emptyTable();
    TSel->open();
    TRep->open();
    RefreshState();
    if (auto *filter = common::AppContext::exists() ? qobject_cast<reference::TFFiltroProp *>(common::AppContext::current().FFiltroProp) : nullptr)
        filter->LimpiarClick();
}

// ---------------------------------------------------------------- actions on the result

void TFUsos::FiltrarClick()
{
    // The repertory shows unfiltered while the property dialog is open. It stays unfiltered if the
    // dialog is cancelled.
    TRep->setFiltered(false);
    QDialog *filter = common::AppContext::exists() ? qobject_cast<QDialog *>(common::AppContext::current().FFiltroProp) : nullptr;
    if (filter && filter->exec() == QDialog::Accepted) {
        TRep->setFiltered(true);
        // The narrow Filtrar leaves Todo beside it in view.
        Filtrar->setFixedWidth(Todo->width());
    }
    RefreshState();
}

void TFUsos::TodoClick()
{
    Filtrar->setFixedWidth(std::max(PlanRep->sizeHint().width(), Todo->geometry().right()));
    TRep->setFiltered(false);
    RefreshState();
}

// The property strings tested are the ones stored in P1 to P3 when the plant first entered the
// repertory. Without the property window, every row passes.
bool TFUsos::TRepFilterRecord(const store::Table &row) const
{
    const auto *filter = common::AppContext::exists()
                             ? qobject_cast<const reference::TFFiltroProp *>(common::AppContext::current().FFiltroProp)
                             : nullptr;
    if (!filter)
        return true;
    const QString channels = row.text(QStringLiteral("P1")), natures = row.text(QStringLiteral("P2")),
                  tastes = row.text(QStringLiteral("P3"));
    return filter->MatchProps({channels, natures, tastes});
}

// The plant table is moved to the current repertory plant first; a plant no longer found there
// shows nothing.
void TFUsos::BotMosFicClick()
{
    if (!TRep || !TRep->isOpen() || TRep->recordCount() == 0 || !m_dm)
        return;
    const QVariant plant = TRep->value(QStringLiteral("KPlanta"));
    if (plant.isNull() || !m_dm->TPlan->locate(QStringLiteral("Clave"), plant))
        return; // no longer in the plant table
    // The main window takes this window's place and this window moves past the screen's right
    // edge. Once ShowSingleRecord returns, the two swap back and the main window is moved off
    // screen.
    QWidget *main = MainWindow;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    if (main) {
        main->setGeometry(geometry());
        main->raise();
        main->activateWindow();
    }
    move(screen.width(), y());
    if (ShowSingleRecord)
        ShowSingleRecord();
    if (main) {
        setGeometry(main->geometry());
        main->move(screen.width(), main->y());
    }
    raise();
    activateWindow();
    Gr4->setFocus();
}

// The text is a heading with a dashed underline of the same length, then one line per selected
// item, a blank line, and one line per plant such as "(4) name". Lines end in CR LF.
QString TFUsos::RepertoryText()
{
    QStringList lines;
    const auto heading = [&lines](const QString &title) {
        lines << title << QString(title.size(), QLatin1Char('-'));
    };
    // The walks read rows by position: neither cursor moves and the grids are not redrawn.
    TSel->disableControls();
    TRep->disableControls();
    try {
        const int selected = TSel->recordCount();
        heading(QStringLiteral("%1 %2:").arg(selected).arg(CatalogueTitle));
        for (int i = 0; i < selected; ++i)
            lines << QStringLiteral("- ") + TSel->valueAt(i, QStringLiteral("Nom")).toString();
        lines << QStringLiteral(" ");
        const int plants = TRep->recordCount();
        heading(QStringLiteral("%1 Plantas:").arg(plants));
        for (int i = 0; i < plants; ++i)
            lines << QStringLiteral("(%1) %2").arg(TRep->valueAt(i, QStringLiteral("Cant")).toString(),
                                                  TRep->valueAt(i, QStringLiteral("Planta")).toString());
    } catch (...) {
        TSel->enableControls();
        TRep->enableControls();
        throw;
    }
    TSel->enableControls();
    TRep->enableControls();
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}

void TFUsos::BotCopiarClick()
{
    if (!TSel || !TRep)
        return;
    QApplication::clipboard()->setText(RepertoryText());
    common::ShowMessageBox(m_dm->Texts.value(data::Txt::RepertoryCopied));
}

void TFUsos::ColorClick()
{
    if (common::AppContext::exists()) {
        int &scheme = common::AppContext::current().ColorScheme;
        // The scheme cycles from 1 to 5: 3 becomes 4, and 5 wraps back to 1.
        scheme = scheme % 5 + 1;
    }
    ApplyColorScheme();
}

void TFUsos::SpeedButton1Click()
{
    // The new size is taken from Gr1's current font plus 1. ApplyTextSize then applies it to all
    // four grids.
    if (common::AppContext::exists())
        common::AppContext::current().TextSize = Gr1->font().pointSize() + 1;
    ApplyTextSize();
}

void TFUsos::SpeedButton2Click()
{
    // The size never drops below 10, the same floor that ApplyTextSize enforces.
    if (Gr1->font().pointSize() <= 10)
        return;
    if (common::AppContext::exists())
        common::AppContext::current().TextSize = Gr1->font().pointSize() - 1;
    ApplyTextSize();
}

void TFUsos::Splitter1Moved()
{
    for (widgets::DBGrid *g : {Gr1, Gr2, Gr3, Gr4})
        widgets::FitFirstColumn(g);
}

// Moving the right splitter moves the left one to the same height. With the left panes totalling
// 620 and the right top at 400, the left becomes {400, 220}, and the second pane never goes below
// 0.
void TFUsos::Splitter2Moved()
{
    const QList<int> right = Splitter2->sizes();
    const QList<int> left = Splitter3->sizes();
    const int total = left.value(0) + left.value(1);
    Splitter3->setSizes({right.value(0), std::max(total - right.value(0), 0)});
}

// This is the mirror of Splitter2Moved, keeping the two columns split at the same height.
void TFUsos::Splitter3Moved()
{
    const QList<int> left = Splitter3->sizes();
    const QList<int> right = Splitter2->sizes();
    const int total = right.value(0) + right.value(1);
    Splitter2->setSizes({left.value(0), std::max(total - left.value(0), 0)});
}

// ---------------------------------------------------------------- the chart

void TFUsos::PlanRepClick()
{
    auto *chart = common::AppContext::exists() ? qobject_cast<TFPlanRep *>(common::AppContext::current().FPlanRep) : nullptr;
    // Nothing is shown if the chart window is missing, or if building the chart fails or is
    // cancelled.
    if (!chart || !BuildChart())
        return;
    // The chart takes this window's place while it is shown.
    chart->setGeometry(geometry());
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    const QPoint home = pos();
    // This window moves past the screen's right edge while the modal chart runs. Afterwards it
    // takes the chart's final geometry, and if that is still off screen, it goes back to where it
    // was.
    move(screen.width(), y());
    chart->FitLayout();
    chart->exec();
    setGeometry(chart->geometry());
    if (pos().x() >= screen.width())
        move(home);
}

// Builds one chart row per repertory row and one column per selected item, in selection order.
// Cancelling through the progress dialog returns false and leaves the chart window unchanged.
bool TFUsos::BuildChart()
{
    auto *chartWindow = common::AppContext::exists() ? qobject_cast<TFPlanRep *>(common::AppContext::current().FPlanRep) : nullptr;
    if (!chartWindow || !TSel || !TRep || !TRel)
        return false;
    Gr1->setFocus();
    ChartData chart;
    QStringList references;
    // Item key -> its column; the walk of the selection reads rows without moving the cursor.
    std::unordered_map<int, int> column;
    chart.items = TSel->recordCount();
    for (int i = 0; i < chart.items; ++i) {
        const int key = TSel->valueAt(i, QStringLiteral("Num")).toInt();
        // A selected item's key maps to its column, so a relation row can be placed without
        // searching the selection.
        column.emplace(key, i);
        references << QStringLiteral("%1: %2").arg(i + 1).arg(TSel->valueAt(i, QStringLiteral("Nom")).toString());
    }

    // Each plant's relation rows are read once through the relation table's key on the plant; a
    // row of a selected item is a mark. That is the plant-and-item lookup of every cell, and the
    // relation cursor itself stays linked to the catalogue throughout.
    const QString keyField = QString::fromLatin1(CatalogueKinds[m_kind == 1 ? 1 : 0].itemKeyField);
    store::Database &db = TRel->database();
    store::Statement &q = db.cached(QStringLiteral("SELECT %1 FROM %2 WHERE KPlanta=?").arg(store::quoted(keyField), store::quoted(TRel->tableName())));

    // The names and counts of the charted plants in two reads, not one lookup per row: the plant
    // table is not filtered while this window shows, so its record of each key is the one the
    // repertory grid's lookup shows.
    const QString nameColumn = AppliedNameLanguage < 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(AppliedNameLanguage);
    std::unordered_map<int, QString> plantNames;
    std::unordered_map<int, QString> plantCounts;
    {
        // These statements are local rather than cached, so they are finished when this block
        // ends. Counts are kept as text, just as the grid shows them.
        store::Statement names(db.handle(), QStringLiteral("SELECT p.Clave, p.%1 FROM %2 AS p WHERE p.Clave IN (SELECT KPlanta FROM %3)")
                                                  .arg(store::quoted(nameColumn), store::quoted(m_dm->TPlan->tableName()),
                                                       store::quoted(TRep->tableName())));
        while (names.step())
            plantNames.emplace(int(names.int64(0)), names.value(1).toString());
        store::Statement counts(db.handle(), QStringLiteral("SELECT KPlanta, Cant FROM %1").arg(store::quoted(TRep->tableName())));
        while (counts.step())
            plantCounts.emplace(int(counts.int64(0)), counts.value(1).toString());
    }

    const int rows = TRep->recordCount();
    common::ProgressStart(m_dm->Texts.value(data::Txt::Processing), m_dm->Texts.value(data::Txt::CancelQuestion), rows);
    TRep->disableControls();
    bool cancelled = false;
    chart.names.reserve(size_t(rows));
    chart.counts.reserve(size_t(rows));
    // The marks form one flat matrix, row by row. With 3 items, the mark for repertory row 2 and
    // column 1 is at index 2 × 3 + 1 = 7.
    chart.marks.assign(size_t(rows) * size_t(chart.items), 0);
    try {
        for (int r = 0; r < rows; ++r) {
            const int plant = TRep->valueAt(r, QStringLiteral("KPlanta")).toInt();
            const auto name = plantNames.find(plant);
            // A plant that has no name or count gets an empty string, so the names, counts and
            // marks stay the same length as the rows.
            chart.names.push_back(name != plantNames.end() ? name->second : QString());
            const auto count = plantCounts.find(plant);
            chart.counts.push_back(count != plantCounts.end() ? count->second : QString());
            q.bind(1, plant);
            quint8 *marks = chart.marks.data() + size_t(r) * size_t(chart.items);
            while (q.step()) {
                const auto it = column.find(int(q.int64(0)));
                // Relation rows of items that are not selected leave the cell at 0.
                if (it != column.end())
                    marks[it->second] = 1;
            }
            q.reset();
            if (!common::ProgressStep()) {
                cancelled = true;
                break;
            }
        }
    } catch (...) {
        // On a throw, the statement is reset, the progress dialog is ended and the controls are
        // enabled again before the exception is passed on.
        q.reset();
        common::ProgressEnd();
        TRep->enableControls();
        throw;
    }
    common::ProgressEnd();
    TRep->enableControls();
    if (cancelled)
        return false;
    chartWindow->setChart(std::move(chart), references);
    return true;
}

} // namespace repertory
