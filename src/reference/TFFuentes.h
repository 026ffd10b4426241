#pragma once

#include "store/Table.h"
#include "widgets/DBControls.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace reference {

// The sources window: the works the plant records are taken from, listed by title, with typed
// search; the sources can be added and changed only while the main window is in its editing mode.
// Created once at start-up; ShowSources opens it modally.
class TFFuentes : public QDialog {
    Q_OBJECT
public:
    explicit TFFuentes(QWidget *parent = nullptr);

    // Shows the sources with the one whose key is `key` selected (none for 0); returns the key of
    // the source selected when the window closed.
    int ShowSources(int key);
    void FormShow();
    // Whether the window may close now: changes that cannot be stored keep it open unless the
    // user lets them go.
    bool FormCloseQuery();
    bool GrKeyPress(QKeyEvent *event);
    bool GrKeyDown(int key);
    void GrExit();
    void CerrarClick();
    void ApplyColours();
    void ApplyEnglish();
    bool editable() const { return m_editable; }
    store::Table *table() const { return T.get(); }

    QFrame *Panel1, *Panel4, *PanEd;
    QLabel *Label1, *LabBus, *Label3, *Label4, *Label5, *Label6;
    QPushButton *Cerrar;
    widgets::DBGrid *Gr;
    widgets::DBEdit *EdTit, *DBEdit2, *DBEdit3, *DBEdit4;
    widgets::DataSource *S;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);
    QString term(const char *spanish, const char *english) const;

    std::unique_ptr<store::Table> T; // open only while the window is shown
    bool m_editable = false;
};

} // namespace reference
