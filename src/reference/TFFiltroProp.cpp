/*
 * Builds the property filter dialog from a table of three group specs and keeps the ticks in a
 * form the matching reads quickly. Each panel carries its group index and each tick box its
 * 1-based position in the "tag" property. A toggle runs Label48Click, which updates that group's
 * "0"/"1" pattern, the total tick count and the list of ticked 0-based positions, while OrAnd's
 * toggles keep m_mode. MatchProps and matchPositions then read only these fields. FormCreate sizes
 * the patterns, and until it has run Label48Click finds no room and ignores toggles.
 */
#include "TFFiltroProp.h"

#include "widgets/Toolkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QScreen>

namespace reference {

namespace {

// This is the name of the dynamic property: a panel holds its group index in it, a tick box its
// position counted from 1.
const char *const GroupTag = "tag";

// One group's layout and texts: the panel's object name, captions in both languages, the boxes'
// object names, box texts and tooltips in each language, and the column count. The text and hint
// lists run parallel to boxes, and an empty hint list means no tooltips.
struct GroupSpec {
    const char *panel;
    const char *captionEs, *captionEn;
    std::vector<const char *> boxes;
    QStringList es, esHints, en, enHints;
    int columns;
};

// The array is built on first call in Group order, so index g is both the panel's tag and the
// index into the values MatchProps receives.
const std::array<GroupSpec, TFFiltroProp::GroupCount> &groupSpecs()
{
    // Channels have 12 boxes in 3 columns and are the only group with tooltips, using short codes
    // as texts and full names as hints. Natures have 5 boxes in one column and tastes 8 in two.
    static const std::array<GroupSpec, TFFiltroProp::GroupCount> specs = {
        GroupSpec{"PanMeridianos", "Canales", "Channels",
                  {"Label48", "Label49", "Label50", "Label51", "Label52", "Label53", "Label55", "Label56", "Label57", "Label58",
                   "Label59", "Label60"},
                  {QStringLiteral("Pu"), QStringLiteral("BP"), QStringLiteral("Co"), QStringLiteral("Ri"), QStringLiteral("Pe"),
                   QStringLiteral("Hi"), QStringLiteral("IG"), QStringLiteral("Es"), QStringLiteral("ID"), QStringLiteral("Ve"),
                   QStringLiteral("TC"), QStringLiteral("VB")},
                  {QStringLiteral("Pulmón"), QStringLiteral("Bazo"), QStringLiteral("Corazón"), QStringLiteral("Riñón"),
                   QStringLiteral("Pericardio"), QStringLiteral("Hígado"), QStringLiteral("Intestino Grueso"),
                   QStringLiteral("Estómago"), QStringLiteral("Intestino Delgado"), QStringLiteral("Vejiga"),
                   QStringLiteral("Triple Calentador"), QStringLiteral("Vesícula Biliar")},
                  {QStringLiteral("Lu"), QStringLiteral("Sp"), QStringLiteral("HT"), QStringLiteral("Ki"), QStringLiteral("PC"),
                   QStringLiteral("LR"), QStringLiteral("LI"), QStringLiteral("St"), QStringLiteral("SI"), QStringLiteral("BL"),
                   QStringLiteral("TE"), QStringLiteral("GB")},
                  {QStringLiteral("Lung"), QStringLiteral("Spleen"), QStringLiteral("Heart"), QStringLiteral("Kidney"),
                   QStringLiteral("Pericardium"), QStringLiteral("Liver"), QStringLiteral("Large Intestine"),
                   QStringLiteral("Stomach"), QStringLiteral("Small Intestine"), QStringLiteral("Bladder"),
                   QStringLiteral("Triple Burner"), QStringLiteral("Gallbladder")},
                  3},
        GroupSpec{"PanEnergia", "Energía", "Nature",
                  {"Label42", "Label43", "Label44", "Label45", "Label46"},
                  {QStringLiteral("Neutral"), QStringLiteral("Tibia"), QStringLiteral("Fresca"), QStringLiteral("Fría"),
                   QStringLiteral("Caliente")},
                  {},
                  {QStringLiteral("Neutral"), QStringLiteral("Warm"), QStringLiteral("Cool"), QStringLiteral("Cold"),
                   QStringLiteral("Hot")},
                  {},
                  1},
        GroupSpec{"PanSabor", "Sabor", "Taste",
                  {"Label26", "Label31", "Label32", "Label34", "Label36", "Label38", "Label39", "Label40"},
                  {QStringLiteral("Agrio"), QStringLiteral("Amargo"), QStringLiteral("Picante"), QStringLiteral("Dulce"),
                   QStringLiteral("Aromático"), QStringLiteral("Astringente"), QStringLiteral("Salado"), QStringLiteral("Insípido")},
                  {},
                  {QStringLiteral("Sour"), QStringLiteral("Bitter"), QStringLiteral("Pungent"), QStringLiteral("Sweet"),
                   QStringLiteral("Aromatic"), QStringLiteral("Astringent"), QStringLiteral("Salty"), QStringLiteral("Tasteless")},
                  {},
                  2},
    };
    return specs;
}

} // namespace

TFFiltroProp::TFFiltroProp(QWidget *parent) : QDialog(parent)
{
    using namespace widgets;
    setObjectName(QStringLiteral("FFiltroProp"));
    setWindowTitle(QStringLiteral("Filtro de Propiedades"));
    setModal(true);
    setFixedSize(357, 241);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QVBoxLayout *root = vbox(this, 6, 6);
    auto *groups = new QHBoxLayout();
    groups->setSpacing(6);
    root->addLayout(groups, 1);
    for (int g = 0; g < GroupCount; ++g) {
        const GroupSpec &spec = groupSpecs()[size_t(g)];
        QFrame *pan = panel(spec.panel, this);
        pan->setFrameShape(QFrame::StyledPanel);
        // Label48Click reads this back through the box's parent to find the group.
        pan->setProperty(GroupTag, g);
        m_panels[size_t(g)] = pan;
        auto *grid = new QGridLayout(pan);
        grid->setContentsMargins(4, 2, 4, 4);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(1);
        QLabel *title = label((std::string("Lab") + spec.panel).c_str(), QString::fromUtf8(spec.captionEs), pan);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // The title spans every column of row 0, so the boxes start on row 1.
        grid->addWidget(title, 0, 0, 1, spec.columns);
        // Rows are the box count divided by the columns, rounded up: 12 channels in 3 columns give
        // 4 rows, 5 natures give 5 and 8 tastes give 4.
        const int rows = int((spec.boxes.size() + size_t(spec.columns) - 1) / size_t(spec.columns));
        for (size_t k = 0; k < spec.boxes.size(); ++k) {
            auto *b = named(new QCheckBox(spec.es[qsizetype(k)], pan), spec.boxes[k]);
            b->setProperty(GroupTag, int(k) + 1);
            if (!spec.esHints.isEmpty())
                b->setToolTip(spec.esHints[qsizetype(k)]);
            // Boxes fill column by column: with 4 rows, box k = 5 goes to row 1 + 5 % 4 = 2,
            // column 5 / 4 = 1.
            grid->addWidget(b, 1 + int(k) % rows, int(k) / rows);
            m_boxes[size_t(g)].push_back(b);
            // Every toggle goes through Label48Click, whether it comes from a click, setTicked or
            // LimpiarClick.
            connect(b, &QCheckBox::toggled, this, [this, b] { Label48Click(b); });
        }
        // The stretch row under the last box keeps the boxes at the top of the panel.
        grid->setRowStretch(rows + 1, 1);
        // Panels share the width in proportion to their columns, 3:1:2.
        groups->addWidget(pan, spec.columns);
    }

    auto *bottom = new QHBoxLayout();
    bottom->setSpacing(6);
    OrAnd = make<QGroupBox>("OrAnd", this);
    OrAndGroup = new QButtonGroup(OrAnd);
    auto *modes = hbox(OrAnd, 4, 6);
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(i == 0 ? QStringLiteral("Cualquiera (O)") : QStringLiteral("Todos (Y)"), OrAnd);
        r->setObjectName(QStringLiteral("OrAnd%1").arg(i));
        OrAndGroup->addButton(r, i);
        modes->addWidget(r);
    }
    // AllOf is checked before idToggled is connected, which agrees with m_mode's initial AllOf.
    // Later changes, from clicks or setMode, reach m_mode through idToggled.
    OrAndGroup->button(AllOf)->setChecked(true);
    connect(OrAndGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // The button turning off also fires idToggled, and only the one turning on sets the mode.
        if (on)
            m_mode = Mode(id);
    });
    bottom->addWidget(OrAnd, 1);
    root->addLayout(bottom);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    Limpiar = button("Limpiar", QStringLiteral("Limpiar"), this);
    Buscar = button("Buscar", QStringLiteral("Buscar"), this);
    Cancelar = button("Cancelar", QStringLiteral("Cancelar"), this);
    Buscar->setDefault(true);
    buttons->addWidget(Limpiar);
    buttons->addStretch(1);
    buttons->addWidget(Buscar);
    buttons->addWidget(Cancelar);
    root->addLayout(buttons);
    connect(Buscar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Limpiar, &QPushButton::clicked, this, &TFFiltroProp::LimpiarClick);

    // This runs last, after the boxes exist and are all unticked, so the all-zero patterns agree
    // with them.
    FormCreate();
}

void TFFiltroProp::FormCreate()
{
    // Each pattern gets one '0' per box: 12, 5 and 8 characters.
    for (int g = 0; g < GroupCount; ++g)
        Patterns[size_t(g)] = QString(qsizetype(groupSpecs()[size_t(g)].boxes.size()), QLatin1Char('0'));
    m_tickCount = 0;
    for (auto &p : m_positions)
        p.clear();
}

void TFFiltroProp::ApplyEnglish()
{
    setWindowTitle(QStringLiteral("Properties filter"));
    for (int g = 0; g < GroupCount; ++g) {
        const GroupSpec &spec = groupSpecs()[size_t(g)];
        // The title is looked up by the name passed to label in the constructor, "Lab" plus the
        // panel name. If no child has that name, the caption is left as it is.
        if (auto *title = m_panels[size_t(g)]->findChild<QLabel *>(QStringLiteral("Lab") + QLatin1String(spec.panel)))
            title->setText(QString::fromUtf8(spec.captionEn));
        for (size_t k = 0; k < m_boxes[size_t(g)].size(); ++k) {
            m_boxes[size_t(g)][k]->setText(spec.en[qsizetype(k)]);
            if (!spec.enHints.isEmpty())
                m_boxes[size_t(g)][k]->setToolTip(spec.enHints[qsizetype(k)]);
        }
    }
    OrAndGroup->button(AnyOf)->setText(QStringLiteral("Anyone (Or)"));
    OrAndGroup->button(AllOf)->setText(QStringLiteral("Everyone (And)"));
    Buscar->setText(QStringLiteral("Search"));
    Cancelar->setText(QStringLiteral("Cancel"));
    Limpiar->setText(QStringLiteral("Clean"));
}

void TFFiltroProp::Label48Click(QCheckBox *box)
{
    // The box's panel gives the group and the box gives its position. Anything without these tags,
    // or with a position outside the pattern, is ignored.
    const auto *pan = qobject_cast<QFrame *>(box->parentWidget());
    if (!pan)
        return;
    const int group = pan->property(GroupTag).toInt();
    const int position = box->property(GroupTag).toInt();
    QString &pattern = Patterns[size_t(group)];
    if (position < 1 || position > pattern.size())
        return;
    const QChar now = box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    // A state that is already recorded is left alone, so the same toggle can never move the tick
    // count twice.
    if (pattern[position - 1] == now)
        return;
    pattern[position - 1] = now;
    m_tickCount += box->isChecked() ? 1 : -1;
    std::vector<int> &positions = m_positions[size_t(group)];
    // Positions are rebuilt from the pattern and so stay in ascending order. Ticking Co, box 3 of
    // the channels, gives "001000000000" and positions {2}.
    positions.clear();
    for (qsizetype k = 0; k < pattern.size(); ++k)
        if (pattern[k] == QLatin1Char('1'))
            positions.push_back(int(k));
}

void TFFiltroProp::LimpiarClick()
{
    // Unticking fires toggled for each box that was ticked, so Label48Click brings the patterns,
    // positions and count back to zero. Boxes that are already clear fire nothing.
    for (const auto &boxes : m_boxes)
        for (QCheckBox *b : boxes)
            b->setChecked(false);
}

TFFiltroProp::Mode TFFiltroProp::mode() const
{
    return m_mode;
}

void TFFiltroProp::setMode(Mode mode)
{
    // Checking the button fires idToggled, which sets m_mode.
    OrAndGroup->button(mode)->setChecked(true);
}

QCheckBox *TFFiltroProp::box(Group group, int position) const
{
    const auto &boxes = m_boxes[size_t(group)];
    // Positions count from 1, and outside 1..box count the result is null.
    return position >= 1 && position <= int(boxes.size()) ? boxes[size_t(position - 1)] : nullptr;
}

void TFFiltroProp::setTicked(Group group, int position, bool ticked)
{
    // An out-of-range position does nothing.
    if (QCheckBox *b = box(group, position))
        b->setChecked(ticked);
}

bool TFFiltroProp::MatchProps(const std::array<QStringView, GroupCount> &values) const
{
    // With no ticks anywhere, every plant passes whatever the mode.
    if (m_tickCount == 0)
        return true;
    // The mode applies twice: within a group over its ticked positions, and across the groups that
    // have ticks. In AllOf with Co ticked among the channels and Dulce among the tastes, a plant
    // passes only if its channel string has a non-'0' at index 2 and its taste string one at index
    // 3. In AnyOf either one is enough.
    for (int g = 0; g < GroupCount; ++g) {
        const std::vector<int> &positions = m_positions[size_t(g)];
        if (positions.empty())
            continue; // nothing ticked in this group
        const bool m = matchPositions(positions, values[size_t(g)]);
        if (m_mode == AnyOf && m)
            return true;
        if (m_mode == AllOf && !m)
            return false;
    }
    // This is reached in AllOf when every ticked group matched, and in AnyOf when none did.
    return m_mode == AllOf;
}

bool TFFiltroProp::matchPositions(const std::vector<int> &positions, QStringView value) const
{
    // MatchGroup over the positions where the pattern has a 1, in the same order.
    if (value.isEmpty())
        return false;
    // An empty value has already failed the group in either mode.
    for (const int k : positions) {
        // Any character but '0' counts as having the property, so "2" passes like "1". An index
        // past the end counts as not having it.
        const bool has = k < value.size() && value[k] != QLatin1Char('0');
        if (m_mode == AnyOf && has)
            return true;
        if (m_mode == AllOf && !has)
            return false;
    }
    // This is reached in AllOf when every ticked position held, and in AnyOf when none did.
    return m_mode == AllOf;
}

bool TFFiltroProp::MatchGroup(QStringView pattern, QStringView value) const
{
    // An empty value fails whatever the pattern and mode.
    if (value.isEmpty())
        return false;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != QLatin1Char('1'))
            continue;
        // A string shorter than the ticked position does not have that property: the position
        // counts as a 0, and nothing is read past the end.
        const bool has = k < value.size() && value[k] != QLatin1Char('0');
        if (m_mode == AnyOf && has)
            return true;
        if (m_mode == AllOf && !has)
            return false;
    }
    // With no '1' in the pattern, a non-empty value passes in AllOf and fails in AnyOf.
    return m_mode == AllOf;
}

} // namespace reference
