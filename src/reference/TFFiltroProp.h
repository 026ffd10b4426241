#pragma once

#include <QDialog>
#include <QString>
#include <QStringView>

#include <string>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;

namespace reference {

// The property filter dialog: the user ticks channels, natures and tastes, and the list filters
// ask MatchProps whether a plant's profile has them. The dialog only keeps the ticks; created once
// at start-up, its ticks and choice last as long as the program.
class TFFiltroProp : public QDialog {
    Q_OBJECT
public:
    explicit TFFiltroProp(QWidget *parent = nullptr);

    // The groups, by their index in the values handed to MatchProps.
    enum Group { Channels = 0, Natures = 1, Tastes = 2 };
    static constexpr int GroupCount = 3;
    // The items of OrAnd.
    enum Mode { AnyOf = 0, AllOf = 1 };

    // One "0"/"1" per tick box of each group, position k (from 1) at index k - 1.
    std::array<QString, GroupCount> Patterns;

    void FormCreate();
    void Label48Click(QCheckBox *box);
    void LimpiarClick();
    void ApplyEnglish();
    Mode mode() const;
    void setMode(Mode mode);
    // Ticks box `position` (from 1) of a group, as a click on it does.
    void setTicked(Group group, int position, bool ticked);

    // Whether a plant with these property strings (channels, natures, tastes) passes.
    bool MatchProps(const std::array<QStringView, GroupCount> &values) const;
    bool MatchGroup(QStringView pattern, QStringView value) const;

    QFrame *PanMeridianos, *PanEnergia, *PanSabor;
    QGroupBox *OrAnd;
    QButtonGroup *OrAndGroup;
    QPushButton *Buscar, *Cancelar, *Limpiar;

private:
    QFrame *groupPanel(Group group) const;
    QCheckBox *box(Group group, int position) const;
    void buildGroup(Group group, const char *panelName, const QString &caption, const std::vector<const char *> &names,
                    const QStringList &captions, const QStringList &hints);

    // The ticked positions (0-based) of each group, their number, and the mode as last set: the
    // matching runs once per record of a filter pass and reads no control.
    bool matchPositions(const std::vector<int> &positions, QStringView value) const;
    std::array<std::vector<int>, GroupCount> m_positions;
    int m_tickCount = 0;
    Mode m_mode = AllOf;
    std::array<std::vector<QCheckBox *>, GroupCount> m_boxes;
    std::array<QFrame *, GroupCount> m_panels{};
};

} // namespace reference
