#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace reference {

// The full-text search dialog: words or phrases, one a line, looked for in every plant's texts
// and names. The search marks each plant found or not in the data module's tag set; the main
// window's list filter does the restricting. Created once at start-up; the terms and the choice
// of any/all stay between openings.
class TFBuscar : public QDialog {
    Q_OBJECT
public:
    explicit TFBuscar(QWidget *parent = nullptr);

    // The items of OrAnd.
    enum Mode { AnyOf = 0, AllOf = 1 };

    // The memo's lines as a line list counts them: a final line break opens no line of its own,
    // and an empty memo has none.
    QStringList Lines() const;
    void AceptarClick();
    bool MatchText(const QString &text) const;
    void MemoChange();
    void LimpiarClick();
    void FormShow();
    void ApplyEnglish();
    Mode mode() const;
    void setMode(Mode mode);
    // Whether ENTER in the memo breaks the line (otherwise it runs the search).
    bool memoTakesReturn() const { return m_memoTakesReturn; }

    QLabel *Label1;
    QPlainTextEdit *Memo;
    QProgressBar *Barra;
    QGroupBox *OrAnd;
    QButtonGroup *OrAndGroup;
    QPushButton *Aceptar, *Limpiar, *Cancelar;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The search proper, over the UTF-8 terms of the folded memo lines.
    bool matchBytes(std::string_view text) const;
    void runSearch();

    std::vector<std::string> m_terms;
    bool m_memoTakesReturn = false;
};

} // namespace reference
