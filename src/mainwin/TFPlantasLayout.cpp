// The control tree of the main window, built in code: one helper per area.
#include "TFPlantas.h"

#include "data/InterfaceTexts.h"
#include "mainwin/Pictures.h"
#include "widgets/DropDownCombo.h"
#include "widgets/ProfileBar.h"
#include "widgets/Toolkit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mainwin {

using widgets::button;
using widgets::hbox;
using widgets::label;
using widgets::named;
using widgets::panel;
using widgets::vbox;

namespace {

// The labels of one property string: (short text, hint) per position.
struct PropertyLabel {
    // Short text shown on the row's label; its width also sets the shared label column width in
    // fillPropertyPanel.
    const char *text;
    // Tooltip for both the label and the bar of the row; an entry whose hint is empty gets no
    // tooltip, so taste and nature rows have none.
    const char *hint;
};

// Twelve entries whose order fixes each row's 1-based position, which becomes the tag and the
// number in the object names "LabCanalN" and "BarCanalN".
const PropertyLabel ChannelLabels[] = {
    {"Pu", "Pulmón"}, {"BP", "Bazo"}, {"Co", "Corazón"}, {"Ri", "Riñón"}, {"Pe", "Pericardio"}, {"Hi", "Hígado"},
    {"IG", "Intestino Grueso"}, {"Es", "Estómago"}, {"ID", "Intestino Delgado"}, {"Ve", "Vejiga"},
    {"TC", "Triple Calentador"}, {"VB", "Vesícula Biliar"}};
// Eight taste rows, numbered in this order as "LabSaborN" and "BarSaborN"; none carries a hint.
const PropertyLabel TasteLabels[] = {{"Agrio", ""}, {"Amargo", ""}, {"Picante", ""}, {"Dulce", ""},
                                     {"Aromático", ""}, {"Astringente", ""}, {"Salado", ""}, {"Insípido", ""}};
// Five nature rows, numbered in this order under the "Energia" prefix.
const PropertyLabel NatureLabels[] = {{"Neutral", ""}, {"Tibia", ""}, {"Fresca", ""}, {"Fría", ""}, {"Caliente", ""}};

// N is deduced from the array reference, so the loop covers every entry of the table passed. Each
// entry becomes one grid row: a clickable label in column 0 and a ProfileBar in column 1, both
// tagged with the 1-based position. Bars are appended to the caller's list without clearing it, so
// after one call bars[i] is the bar for position i+1. Example: prefix "Sabor", entry index 2 gives
// "LabSabor3" and "BarSabor3" with tag 3.
template <size_t N>
void fillPropertyPanel(QFrame *panel, int tag, const PropertyLabel (&labels)[N], QList<widgets::ProfileBar *> &bars,
                       const char *prefix)
{
    // The widest label text plus 2 pixels becomes the fixed width of every label, so all bars of a
    // panel start at the same x.
    int labelWidth = 0;
    for (const PropertyLabel &l : labels)
        labelWidth = std::max(labelWidth, panel->fontMetrics().horizontalAdvance(QString::fromUtf8(l.text)) + 2);
    // The panel tag tells the three property panels apart; createPropertyPanels passes 1, 2 and 3.
    panel->setProperty("tag", tag);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    for (size_t i = 0; i < N; ++i) {
        // The position is one more than the grid row, so row 0 holds position 1.
        const int position = int(i) + 1;
        auto *l = new QLabel(QString::fromUtf8(labels[i].text), panel);
        l->setObjectName(QStringLiteral("Lab%1%2").arg(QString::fromLatin1(prefix)).arg(position));
        l->setProperty("tag", position);
        l->setFixedWidth(labelWidth);
        l->setCursor(Qt::PointingHandCursor);
        auto *bar = new widgets::ProfileBar(panel);
        bar->setObjectName(QStringLiteral("Bar%1%2").arg(QString::fromLatin1(prefix)).arg(position));
        bar->setProperty("tag", position);
        // Every bar in every panel gets the same maximum of 9.
        bar->setMaximum(9);
        bar->setFixedHeight(12);
        // Only the first character is tested: a non-empty hint sets the same tooltip on the label
        // and its bar.
        if (*labels[i].hint) {
            l->setToolTip(QString::fromUtf8(labels[i].hint));
            bar->setToolTip(QString::fromUtf8(labels[i].hint));
        }
        grid->addWidget(l, int(i), 0);
        grid->addWidget(bar, int(i), 1);
        bars << bar;
    }
}

} // namespace

// Builds the whole window in nesting order. Splitter5 splits the list column from Panel1. Panel1
// holds Splitter2, which splits PanSup from the relation pages. PanSup holds Splitter7, which
// splits names-and-photo from PanDer. PanDer must exist before createMemoArea, createClassStrips
// and createBottomPanel run, because they parent their panels to it.
void TFPlantas::createControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);
    auto *root = hbox(central);

    Splitter5 = named(new QSplitter(Qt::Horizontal, central), "Splitter5");
    // Panes cannot be dragged down to nothing; each keeps at least its minimum size.
    Splitter5->setChildrenCollapsible(false);
    root->addWidget(Splitter5);

    Splitter5->addWidget(createListColumn());

    Panel1 = panel("Panel1");
    auto *right = vbox(Panel1);
    Splitter2 = named(new QSplitter(Qt::Vertical, Panel1), "Splitter2");
    Splitter2->setChildrenCollapsible(false);
    right->addWidget(Splitter2);

    PanSup = panel("PanSup");
    auto *sup = hbox(PanSup);
    Splitter7 = named(new QSplitter(Qt::Horizontal, PanSup), "Splitter7");
    Splitter7->setChildrenCollapsible(false);
    sup->addWidget(Splitter7);
    Splitter7->addWidget(createNamesAndPhoto());

    PanDer = panel("PanDer");
    auto *der = vbox(PanDer);
    // Only the memo area stretches, so the class strips and the bottom panel keep their own
    // heights.
    der->addWidget(createMemoArea(), 1);
    der->addWidget(createClassStrips());
    der->addWidget(createBottomPanel());
    Splitter7->addWidget(PanDer);

    Splitter2->addWidget(PanSup);
    Splitter2->addWidget(createRelationPages());
    Splitter5->addWidget(Panel1);

    // Design sizes: list column 257, names and photo 265, relation area 217.
    Splitter5->setSizes({257, 1024 - 257});
    // Splitter7's second pane gets 1024 - 257 - 265 = 502. Like the other size lists, these sizes
    // work as proportions once the splitter has its real size.
    Splitter7->setSizes({265, 1024 - 257 - 265});
    // The top area gets 700 - 217 = 483 and the relation pages 217.
    Splitter2->setSizes({700 - 217, 217});
    // When the window is resized, the extra width goes to Panel1, so the list column keeps its
    // width.
    Splitter5->setStretchFactor(1, 1);
    // Inside the right side, PanDer takes the extra width and the names column keeps its own.
    Splitter7->setStretchFactor(1, 1);
    // The top area takes the extra height; the relation pages keep theirs.
    Splitter2->setStretchFactor(0, 1);
}

// Stacks the left column from top to bottom: back panel, name list, kind choice, property header,
// property panels, detail pages. PanIzq is set first because createPropertyPanels and
// createDetailPages parent their widgets to it.
QWidget *TFPlantas::createListColumn()
{
    PanIzq = panel("PanIzq");
    PanIzq->setMinimumWidth(180);
    auto *col = vbox(PanIzq);

    PanInstrUna = panel("PanInstrUna", PanIzq);
    // "Volver" lies over the arrow, both in the middle of the panel.
    auto *instr = new QGridLayout(PanInstrUna);
    instr->setContentsMargins(4, 4, 4, 4);
    ImVolver = label("ImVolver", QString(), PanInstrUna);
    ImVolver->setPixmap(Pictures::backArrow());
    ImVolver->setAlignment(Qt::AlignCenter);
    ImVolver->setCursor(Qt::PointingHandCursor);
    LabAtras = label("LabAtras", QStringLiteral("Volver"), PanInstrUna);
    LabAtras->setAlignment(Qt::AlignCenter);
    LabAtras->setCursor(Qt::PointingHandCursor);
    instr->addWidget(ImVolver, 0, 0, Qt::AlignCenter);
    instr->addWidget(LabAtras, 0, 0, Qt::AlignCenter);
    // Raising the label keeps it painted above the picture that shares its cell.
    LabAtras->raise();
    // The back panel starts hidden. Like PanInd, it is added with stretch 1.
    PanInstrUna->hide();
    col->addWidget(PanInstrUna, 1);

    PanInd = panel("PanInd", PanIzq);
    auto *ind = vbox(PanInd);
    PanNom = panel("PanNom", PanInd);
    auto *nom = hbox(PanNom, 2, 2);
    LabNom = label("LabNom", QStringLiteral("Nombre"), PanNom);
    QFont bold = LabNom->font();
    bold.setBold(true);
    LabNom->setFont(bold);
    // A fixed width of 20 leaves only the arrow showing. CBIdiomaDropDown widens it by 110 while
    // the list is open, and CBIdiomaCloseUp narrows it back to no less than 20.
    CBIdioma = named(new widgets::DropDownCombo(PanNom), "CBIdioma");
    CBIdioma->addItems({QStringLiteral("PinYin"), QStringLiteral("Farmacéutico"), QStringLiteral("Científico"),
                        QStringLiteral("Español"), QStringLiteral("Inglés")});
    CBIdioma->setMaxVisibleItems(5);
    CBIdioma->setFixedWidth(20);
    nom->addWidget(LabNom, 1);
    nom->addWidget(CBIdioma, 0, Qt::AlignRight);
    ind->addWidget(PanNom);

    // The label acts as a container: its own row layout pushes VerTodo to the right edge.
    LabCant = label("LabCant", QString(), PanInd);
    auto *cant = hbox(LabCant, 2, 2);
    cant->addStretch(1);
    VerTodo = button("VerTodo", QStringLiteral("Ver Todo"), LabCant);
    cant->addWidget(VerTodo);
    // The height is the button's preferred height plus 4, so the button fits inside the label.
    LabCant->setMinimumHeight(VerTodo->sizeHint().height() + 4);
    LabCant->setIndent(4);
    // Hidden at start, as are LabBus and PanInstrUna.
    LabCant->hide();
    ind->addWidget(LabCant);

    GrNom = named(new widgets::DBGrid(PanInd), "GrNom");
    GrNom->setTitles(false);
    GrNom->setListNavigation(true); // the typed search is the list's only keyboard search
    ind->addWidget(GrNom, 1);

    // Holds the typed search text. search() sets the text, and GrNomKeyDown shows it on the first
    // key that appends a character.
    LabBus = label("LabBus", QString(), PanInd);
    auto *bus = hbox(LabBus, 2, 2);
    bus->addStretch(1);
    BotBusSinon = button("BotBusSinon", QStringLiteral(">>>"), LabBus);
    // Hidden until search() finds that the whole typed text equals a synonym.
    BotBusSinon->hide();
    bus->addWidget(BotBusSinon);
    // The label gets the button's preferred height plus 4, so the button fits inside it.
    LabBus->setMinimumHeight(BotBusSinon->sizeHint().height() + 4);
    LabBus->setIndent(4);
    // A long typed text must not widen the list column.
    LabBus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabBus->hide();
    ind->addWidget(LabBus);
    col->addWidget(PanInd, 1);

    SelPlanForm = named(new QGroupBox(PanIzq), "SelPlanForm");
    auto *kinds = hbox(SelPlanForm, 4, 4);
    // Each radio button's id is its index in kindTexts (0 to 2), and its object name is
    // "SelPlanForm" followed by that id.
    SelPlanFormGroup = named(new QButtonGroup(SelPlanForm), "SelPlanFormGroup");
    const QStringList kindTexts{QStringLiteral("Elementos"), QStringLiteral("Fórmulas"), QStringLiteral("Todo")};
    for (int i = 0; i < kindTexts.size(); ++i) {
        auto *r = new QRadioButton(kindTexts[i], SelPlanForm);
        r->setObjectName(QStringLiteral("SelPlanForm%1").arg(i));
        SelPlanFormGroup->addButton(r, i);
        kinds->addWidget(r);
    }
    // The enum value must be one of the ids 0 to 2; for any other id, button() returns null.
    SelPlanFormGroup->button(int(data::ListKind::All))->setChecked(true);
    col->addWidget(SelPlanForm);

    Panel31 = panel("Panel31", PanIzq);
    auto *p31 = hbox(Panel31, 2, 2);
    // LabFic reuses the bold font made for LabNom.
    LabFic = label("LabFic", QStringLiteral("Propiedades"), Panel31);
    LabFic->setFont(bold);
    FiltrarProp = button("FiltrarProp", QStringLiteral("Buscar"), Panel31);
    p31->addWidget(LabFic, 1);
    p31->addWidget(FiltrarProp);
    col->addWidget(Panel31);

    col->addWidget(createPropertyPanels());
    col->addWidget(createDetailPages());
    return PanIzq;
}

// PanProp has a fixed height and no layout. The three panels it holds are placed by hand in
// layoutPropertyPanels. Their tags 1, 2 and 3 and their prefixes "Canal", "Sabor" and "Energia"
// name their rows.
QWidget *TFPlantas::createPropertyPanels()
{
    PanProp = panel("PanProp", PanIzq);
    PanProp->setFixedHeight(257);
    PanCanales = panel("PanCanales", PanProp);
    PanSabor = panel("PanSabor", PanProp);
    PanEnergia = panel("PanEnergia", PanProp);
    fillPropertyPanel(PanCanales, 1, ChannelLabels, ChannelBars, "Canal");
    fillPropertyPanel(PanSabor, 2, TasteLabels, TasteBars, "Sabor");
    fillPropertyPanel(PanEnergia, 3, NatureLabels, NatureBars, "Energia");
    return PanProp;
}

// A stacked widget with PagProps at index 0 and PagAut at index 1, added in that order. The
// stack's height is fixed to the properties page's preferred height, so switching pages never
// changes the column's height.
QWidget *TFPlantas::createDetailPages()
{
    FicPropAut = named(new QStackedWidget(PanIzq), "FicPropAut");

    PagProps = named(new QWidget(FicPropAut), "PagProps");
    auto *props = new QGridLayout(PagProps);
    props->setContentsMargins(2, 2, 2, 2);
    props->setVerticalSpacing(2);
    PanToxic = panel("PanToxic", PagProps);
    auto *tox = hbox(PanToxic, 0, 4);
    ImTox = label("ImTox", QString(), PanToxic);
    ImTox->setFixedSize(18, 18);
    ImTox->setAlignment(Qt::AlignCenter);
    ImTox->setFrameShape(QFrame::Box);
    LabTox = label("LabTox", QString(), PanToxic);
    LabTox->setAlignment(Qt::AlignCenter);
    PanTox = panel("PanTox", PanToxic);
    auto *squares = hbox(PanTox, 0, 1);
    // The chooser's squares, in their order: tag, mark.
    const std::pair<int, const char *> squareTags[] = {{1, "?"}, {0, ""}, {2, "!"}, {3, "X"}, {-1, ""}};
    int n = 0;
    for (const auto &[tag, mark] : squareTags) {
        // n is incremented before use, so the names start at 1.
        auto *square = label(QStringLiteral("StaticText%1").arg(++n).toLatin1().constData(), QString::fromLatin1(mark), PanTox);
        square->setProperty("tag", tag);
        square->setFixedSize(16, 16);
        square->setAlignment(Qt::AlignCenter);
        square->setFrameShape(QFrame::Box);
        square->setAutoFillBackground(true);
        square->setCursor(Qt::PointingHandCursor);
        ToxicitySquares << square;
        squares->addWidget(square);
    }
    // The square chooser and DBEdit17 start hidden, while ImTox and LabTox stay visible.
    PanTox->hide();
    DBEdit17 = named(new widgets::DBEdit(PanToxic), "DBEdit17");
    DBEdit17->hide();
    tox->addWidget(ImTox);
    tox->addWidget(LabTox, 1);
    tox->addWidget(PanTox);
    // The toxicity strip spans both grid columns of row 0; the edit rows start at row 1.
    props->addWidget(PanToxic, 0, 0, 1, 2);
    // Each row writes its new edit through the stored member pointer. DBEdit6, DBEdit1, DBEdit5
    // and DBEdit3 are set here and placed in grid rows 1 to 4.
    const struct { const char *caption; const char *name; widgets::DBEdit **edit; } rows[] = {
        {"Especie: ", "DBEdit6", &DBEdit6}, {"Familia: ", "DBEdit1", &DBEdit1},
        {"Util: ", "DBEdit5", &DBEdit5}, {"Hábitat: ", "DBEdit3", &DBEdit3}};
    int r = 1;
    for (const auto &row : rows) {
        props->addWidget(new QLabel(QString::fromUtf8(row.caption), PagProps), r, 0);
        *row.edit = named(new widgets::DBEdit(PagProps), row.name);
        props->addWidget(*row.edit, r, 1);
        ++r;
    }
    auto *lineaFin = named(new QFrame(PagProps), "LineaFin");
    lineaFin->setFrameShape(QFrame::HLine);
    // The closing line takes row 5, the next row after the four edits.
    props->addWidget(lineaFin, r, 0, 1, 2);
    FicPropAut->addWidget(PagProps);

    PagAut = named(new QWidget(FicPropAut), "PagAut");
    auto *aut = new QGridLayout(PagAut);
    aut->setContentsMargins(2, 2, 2, 2);
    aut->setVerticalSpacing(2);
    int row = 0;
    // Each field gets a caption, and a DBText whose "field" property and object name carry the
    // field name. "Dinastia" is the one field captioned otherwise: its row reads "Edicion: " but
    // is still named "DBTextFuenteDinastia". SourceRows keeps the order of this list.
    for (const char *field : {"Titulo", "Chino", "Autor", "Dinastia", "Clave"}) {
        const QString caption = QString::fromLatin1(field) == QLatin1String("Dinastia") ? QStringLiteral("Edicion") : QString::fromLatin1(field);
        aut->addWidget(new QLabel(caption + QStringLiteral(": "), PagAut), row, 0);
        auto *text = new widgets::DBText(PagAut);
        text->setObjectName(QStringLiteral("DBTextFuente%1").arg(QString::fromLatin1(field)));
        text->setProperty("field", QString::fromLatin1(field));
        SourceRows << text;
        aut->addWidget(text, row, 1);
        ++row;
    }
    // The empty row after the last field takes the spare height, so the fields stay at the top of
    // the taller stack.
    aut->setRowStretch(row, 1);
    FicPropAut->addWidget(PagAut);
    // Uses the properties page's preferred height at build time, before the window is shown.
    FicPropAut->setFixedHeight(PagProps->sizeHint().height());
    return FicPropAut;
}

// Builds the middle column: a header with the synonyms button, a grid of twelve name rows, and the
// photo panel. In the photo panel, Im, PanMort and PanPlanta share the height equally, above image
// buttons that start hidden.
QWidget *TFPlantas::createNamesAndPhoto()
{
    PanCen = panel("PanCen");
    PanCen->setMinimumWidth(200);
    auto *cen = vbox(PanCen);

    Panel32 = panel("Panel32", PanCen);
    auto *p32 = hbox(Panel32, 2, 2);
    Label30 = label("Label30", QStringLiteral("Idiomas"), Panel32);
    QFont bold = Label30->font();
    bold.setBold(true);
    Label30->setFont(bold);
    Sinonimos = button("Sinonimos", QStringLiteral("Sinónimos"), Panel32);
    p32->addWidget(Label30, 1);
    p32->addWidget(Sinonimos);
    cen->addWidget(Panel32);

    PanIdiomas = panel("PanIdiomas", PanCen);
    auto *names = new QGridLayout(PanIdiomas);
    names->setContentsMargins(2, 0, 2, 2);
    names->setVerticalSpacing(1);
    names->setHorizontalSpacing(4);
    const char *captions[] = {"Pin Yin", "Farmac.", "Científico", "Español", "Inglés", "Francés",
                              "Italiano", "Alemán", "Portugués", "Catalán", "Gallego", "Vasco"};
    // The count matches the twelve captions. Row 0 becomes EdPinYin; rows 1 to 11 become Ed0 to
    // Ed10 in NameEdits. So "Español" at i = 3 becomes Ed2, which is NameEdits[2].
    for (int i = 0; i < 12; ++i) {
        auto *l = new QLabel(QString::fromUtf8(captions[i]), PanIdiomas);
        l->setObjectName(QStringLiteral("LabIdioma%1").arg(i));
        auto *edit = new widgets::DBEdit(PanIdiomas);
        edit->setObjectName(i == 0 ? QStringLiteral("EdPinYin") : QStringLiteral("Ed%1").arg(i - 1));
        if (i == 0)
            EdPinYin = edit;
        else
            NameEdits << edit;
        names->addWidget(l, i, 0);
        names->addWidget(edit, i, 1);
    }
    names->setColumnStretch(1, 1);
    cen->addWidget(PanIdiomas);

    PanFoto = panel("PanFoto", PanCen);
    PanFoto->setFrameShape(QFrame::StyledPanel);
    auto *foto = vbox(PanFoto);
    Im = widgets::make<widgets::DBImage>("Im", PanFoto);
    Im->setMinimumSize(60, 60);
    Im->setToolTip(QStringLiteral("Foto Nº1"));
    // The Ignored policy lets the layout size the image freely, so a large picture cannot widen or
    // lengthen the column. Both placeholder labels use the same policy.
    Im->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    foto->addWidget(Im, 1);
    PanMort = panel("PanMort", PanFoto);
    ImMort = label("ImMort", QString(), PanMort);
    ImMort->setAlignment(Qt::AlignCenter);
    ImMort->setPixmap(Pictures::formulaPlaceholder());
    ImMort->setCursor(Qt::PointingHandCursor);
    ImMort->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    vbox(PanMort)->addWidget(ImMort);
    foto->addWidget(PanMort, 1);
    PanPlanta = panel("PanPlanta", PanFoto);
    ImPlanta = label("ImPlanta", QString(), PanPlanta);
    ImPlanta->setAlignment(Qt::AlignCenter);
    ImPlanta->setPixmap(Pictures::elementPlaceholder());
    ImPlanta->setCursor(Qt::PointingHandCursor);
    ImPlanta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    vbox(PanPlanta)->addWidget(ImPlanta);
    foto->addWidget(PanPlanta, 1);
    PanBotIm = panel("PanBotIm", PanFoto);
    auto *botIm = hbox(PanBotIm, 2, 2);
    // These four buttons are kept in no member. Each one's object name equals its text.
    for (const char *name : {"Copiar", "Pegar", "Importar", "Borrar"})
        botIm->addWidget(button(name, QString::fromLatin1(name), PanBotIm));
    PanBotIm->hide();
    foto->addWidget(PanBotIm);
    cen->addWidget(PanFoto, 1);
    return PanCen;
}

// Builds a tab bar with five captions, a header row holding Buscar and LabMemo, and the memo,
// which takes all spare height. The two word lists are parented to PanMemo but added to no layout,
// and they stay hidden.
QWidget *TFPlantas::createMemoArea()
{
    PanMemo = panel("PanMemo", PanDer);
    auto *memo = vbox(PanMemo);
    TabMemo = named(new QTabBar(PanMemo), "TabMemo");
    for (const char *caption : {"Descripción", "Advertencias", "Botica", "Notas", "Aplicación"})
        TabMemo->addTab(QString::fromUtf8(caption));
    // Tabs keep their natural widths instead of spreading across the whole bar.
    TabMemo->setExpanding(false);
    memo->addWidget(TabMemo);

    Panel12 = panel("Panel12", PanMemo);
    auto *p12 = hbox(Panel12, 2, 2);
    Buscar = button("Buscar", QStringLiteral("Buscar"), Panel12);
    LabMemo = label("LabMemo", QStringLiteral("Descripción"), Panel12);
    QFont bold = LabMemo->font();
    bold.setBold(true);
    LabMemo->setFont(bold);
    p12->addWidget(Buscar);
    p12->addWidget(LabMemo, 1);
    memo->addWidget(Panel12);

    Memo = named(new widgets::DBMemo(PanMemo), "Memo");
    memo->addWidget(Memo, 1);

    ListaEsp = named(new QListWidget(PanMemo), "ListaEsp");
    ListaEsp->addItems(data::spanishTexts());
    ListaEsp->hide();
    ListaIng = named(new QListWidget(PanMemo), "ListaIng");
    ListaIng->addItems(data::englishTexts());
    ListaIng->hide();
    return PanMemo;
}

// Two stacked rows. Each has a 60-pixel button followed by a DBText that takes the remaining
// width.
QWidget *TFPlantas::createClassStrips()
{
    Panel2 = panel("Panel2", PanDer);
    auto *strips = vbox(Panel2, 0, 1);
    PanClase = panel("PanClase", Panel2);
    auto *clase = hbox(PanClase, 2, 4);
    BotClase = button("BotClase", QStringLiteral("Clase"), PanClase);
    BotClase->setFixedWidth(60);
    LabClase = named(new widgets::DBText(PanClase), "LabClase");
    clase->addWidget(BotClase);
    clase->addWidget(LabClase, 1);
    PanSubClase = panel("PanSubClase", Panel2);
    auto *sub = hbox(PanSubClase, 2, 4);
    BotSubClase = button("BotSubClase", QStringLiteral("SubCl"), PanSubClase);
    BotSubClase->setFixedWidth(60);
    LabSubClase = named(new widgets::DBText(PanSubClase), "LabSubClase");
    sub->addWidget(BotSubClase);
    sub->addWidget(LabSubClase, 1);
    strips->addWidget(PanClase);
    strips->addWidget(PanSubClase);
    return Panel2;
}

// Builds a fixed-height strip. On the left is a 2 × 4 button grid, then a stretch, then the logo
// panel on the right edge. Row 0 holds Enlaces, Color, Ayuda and A+; row 1 holds Glosario,
// Bibliografía, Salir and A-.
QWidget *TFPlantas::createBottomPanel()
{
    PanBot = panel("PanBot", PanDer);
    PanBot->setFixedHeight(86);
    PanBot->setFrameShape(QFrame::StyledPanel);
    auto *bot = hbox(PanBot, 4, 6);
    auto *buttons = new QGridLayout();
    buttons->setSpacing(3);
    Enlaces = button("Enlaces", QStringLiteral("Enlaces"), PanBot);
    Color = button("Color", QStringLiteral("Color"), PanBot);
    Ayuda = button("Ayuda", QStringLiteral("Ayuda"), PanBot);
    Glosario = button("Glosario", QStringLiteral("Glosario"), PanBot);
    Bibliografia = button("Bibliografia", QStringLiteral("Bibliografía"), PanBot);
    Mas = button("Mas", QStringLiteral("A+"), PanBot);
    Menos = button("Menos", QStringLiteral("A-"), PanBot);
    Salir = button("Salir", QStringLiteral("Salir"), PanBot);
    // The text size buttons are small, so that the names and photo keep their design width
    // beside the memo.
    for (QPushButton *b : {Mas, Menos})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    buttons->addWidget(Enlaces, 0, 0);
    buttons->addWidget(Color, 0, 1);
    buttons->addWidget(Ayuda, 0, 2);
    buttons->addWidget(Mas, 0, 3);
    buttons->addWidget(Glosario, 1, 0);
    buttons->addWidget(Bibliografia, 1, 1);
    buttons->addWidget(Salir, 1, 2);
    buttons->addWidget(Menos, 1, 3);
    bot->addLayout(buttons);
    bot->addStretch(1);

    PanLogoRec = panel("PanLogoRec", PanBot);
    auto *logo = new QGridLayout(PanLogoRec);
    logo->setContentsMargins(0, 0, 0, 0);
    logo->setSpacing(2);
    Image2 = label("Image2", QString(), PanLogoRec);
    Image2->setPixmap(Pictures::logo());
    Modificar = button("Modificar", QStringLiteral("Modificar"), PanLogoRec);
    // Modificar is a toggle, so it stays down until pressed again.
    Modificar->setCheckable(true);
    Label24 = label("Label24", QStringLiteral("info@herbaxis.org"), PanLogoRec);
    Label24->setCursor(Qt::PointingHandCursor);
    Label24->setToolTip(QStringLiteral("Pulse para escribir a los autores de Herbaxis"));
    // The logo spans both rows of column 0, beside the button and the label stacked in column 1.
    logo->addWidget(Image2, 0, 0, 2, 1);
    logo->addWidget(Modificar, 0, 1);
    logo->addWidget(Label24, 1, 1);
    bot->addWidget(PanLogoRec);
    return PanBot;
}

// Builds one relation page parented to Ficha, so Ficha must exist before any call. The page holds
// a bold header, named after headerName plus "Lab", and a title-less grid below it that takes the
// spare height. The header button is made only when buttonName is non-null; otherwise buttonOut is
// left as it was. The new grid is returned through grid.
QWidget *TFPlantas::createRelationPage(const char *pageName, const char *headerName, const QString &title,
                                       const char *buttonName, const QString &buttonText, widgets::DBGrid *&grid,
                                       const char *gridName, QPushButton *&buttonOut)
{
    auto *page = named(new QWidget(Ficha), pageName);
    auto *l = vbox(page);
    auto *header = panel(headerName, page);
    auto *h = hbox(header, 2, 4);
    auto *caption = new QLabel(title, header);
    caption->setObjectName(QString::fromLatin1(headerName) + QStringLiteral("Lab"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    h->addWidget(caption, 1);
    if (buttonName) {
        buttonOut = button(buttonName, buttonText, header);
        h->addWidget(buttonOut);
    }
    l->addWidget(header);
    grid = named(new widgets::DBGrid(page), gridName);
    grid->setTitles(false);
    l->addWidget(grid, 1);
    return page;
}

// Ficha is created first because createRelationPage parents every page to it. The pages are added
// in a fixed order, so PagComp and the two empty pages land at indexes 4 to 6. The command buttons
// below Ficha start hidden.
QWidget *TFPlantas::createRelationPages()
{
    PanFic = panel("PanFic");
    PanFic->setMinimumHeight(120);
    auto *fic = vbox(PanFic);
    Ficha = named(new QTabWidget(PanFic), "Ficha");
    // Only a place for the reference parameter: PagComp has no button, so nothing is ever written
    // here.
    QPushButton *none = nullptr;
    PagAcc = createRelationPage("PagAcc", "Panel25", QStringLiteral("Acciones Terapéuticas"), "DiagnosticarAcc",
                                QStringLiteral("Diagnosticar"), GrAcc, "GrAcc", DiagnosticarAcc);
    PagSint = createRelationPage("PagSint", "Panel26", QStringLiteral("Indicaciones"), "DiagnosticarInd",
                                 QStringLiteral("Diagnosticar"), GrSint, "GrSint", DiagnosticarInd);
    PagFormPl = createRelationPage("PagFormPl", "Panel27", QStringLiteral("Fórmulas"), "MostrarFor",
                                   QStringLiteral("Mostrar"), GrFormPl, "GrFormPl", MostrarFor);
    PagPlForm = createRelationPage("PagPlForm", "Panel30", QStringLiteral("Componentes de la Fórmula"), "MostrarIng",
                                   QStringLiteral("Mostrar"), GrPlForm, "GrPlForm", MostrarIng);
    PagComp = createRelationPage("PagComp", "Panel9", QStringLiteral("Componentes"), nullptr, QString(), GrComp,
                                 "GrComp", none);
    // PagComp and the empty pages get no tag.
    PagAcc->setProperty("tag", 1);
    PagSint->setProperty("tag", 2);
    PagFormPl->setProperty("tag", 6);
    PagPlForm->setProperty("tag", 7);
    MostrarFor->hide();
    MostrarIng->hide();
    Ficha->addTab(PagAcc, QStringLiteral("Acciones"));
    Ficha->addTab(PagSint, QStringLiteral("Indicaciones"));
    Ficha->addTab(PagFormPl, QStringLiteral("Fórmulas"));
    Ficha->addTab(PagPlForm, QStringLiteral("Fórmula"));
    // Pages the window carries but never shows.
    Ficha->addTab(PagComp, QStringLiteral("Componentes"));
    for (const char *name : {"PagReservada1", "PagReservada2"})
        Ficha->addTab(named(new QWidget(Ficha), name), QString());
    // Hides indexes 4, 5 and 6, which leaves the first four tabs as the only visible ones.
    for (int i = 4; i < Ficha->count(); ++i)
        Ficha->setTabVisible(i, false);
    fic->addWidget(Ficha, 1);

    PanBotSint = panel("PanBotSint", PanFic);
    auto *cmd = hbox(PanBotSint, 2, 4);
    Cambiar = button("Cambiar", QStringLiteral("Cambiar"), PanBotSint);
    Agregar = button("Agregar", QStringLiteral("Agregar"), PanBotSint);
    Quitar = button("Quitar", QStringLiteral("Quitar"), PanBotSint);
    Porcentaje = button("Porcentaje", QStringLiteral("Porcentaje"), PanBotSint);
    // The three edit buttons carry their RelationEdit value as tag; Porcentaje has none.
    Cambiar->setProperty("tag", int(RelationEdit::Change));
    Agregar->setProperty("tag", int(RelationEdit::Add));
    Quitar->setProperty("tag", int(RelationEdit::Remove));
    for (QPushButton *b : {Cambiar, Agregar, Quitar, Porcentaje})
        cmd->addWidget(b);
    cmd->addStretch(1);
    PanBotSint->hide();
    fic->addWidget(PanBotSint);
    return PanFic;
}

// Places the three panels by hand, because PanProp has no layout. It reads PanProp's current size,
// so it must run after that size is set. Example: at 255 × 257, w = 765 / 7 = 109, and the
// channels get 109 × 257. The taste height is 257 × 8 / 13 = 158, so tastes get 146 × 158 at (109,
// 0) and natures get 146 × 99 at (109, 158).
void TFPlantas::layoutPropertyPanels()
{
    // The channels take three sevenths of the width; tastes and natures share the rest, one above
    // the other.
    const int width = PanProp->width();
    const int height = PanProp->height();
    const int w = width * 3 / 7;
    PanCanales->setGeometry(0, 0, w, height);
    // Integer division rounds down, and the natures panel takes whatever height is left, so the
    // three panels always fill PanProp exactly.
    const int tasteHeight = height * 8 / 13;
    PanSabor->setGeometry(w, 0, width - w, tasteHeight);
    PanEnergia->setGeometry(w, tasteHeight, width - w, height - tasteHeight);
}

} // namespace mainwin
