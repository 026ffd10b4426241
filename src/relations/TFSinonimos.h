#pragma once

#include "store/Table.h"
#include "widgets/DBGrid.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace relations {

// The synonyms dialog: the synonyms of the main window's current plant in a one-column grid,
// changed, added and deleted in place while the main window is in its editing mode. Created once
// at start-up; its view of the synonyms is open only while it is used.
class TFSinonimos : public QDialog {
    Q_OBJECT
public:
    explicit TFSinonimos(QWidget *parent = nullptr);

    // Opens the view on the synonyms of `plan`'s current record; `editable` lets the grid change them.
    void OpenSynonyms(store::Table &plan, bool editable);
    // Stores what was typed; the store's message when it could not be stored (the change is then
    // dropped, and the view is back on what is stored).
    QString PostSynonyms();
    void CloseSynonyms();
    int count() const { return TSinon ? TSinon->recordCount() : 0; }
    bool editable() const { return m_editable; }
    // A new row for the plant, its text typed in place.
    void AddRow();
    // Deletes the current row after asking.
    void DeleteRow();
    void ApplyEnglish();

    widgets::DBGrid *Gr;
    QPushButton *Aceptar;
    std::unique_ptr<store::Table> TSinon;

protected:
    // However the dialog closes, a synonym being typed goes to the record first.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitTyping();
    bool m_editable = false;
};

} // namespace relations
