#pragma once

#include "widgets/DBControls.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QSplitter;

namespace reference {

// The glossary window: the terms in alphabetical order on the left, the selected term's
// definition on the right; typed search, and adding, changing and deleting terms once "Modificar"
// is down. Created once at start-up and shown modally; it works on the data module's glossary.
class TFGlo : public QDialog {
    Q_OBJECT
public:
    explicit TFGlo(QWidget *parent = nullptr);

    void FormShow();
    // Whether the window may close now: a term being written that cannot be stored keeps it open.
    bool FormCloseQuery();
    void FormClose();
    bool GrKeyPress(QKeyEvent *event);
    bool GrKeyDown(int key);
    void GrExit();
    void ModificarClick();
    void AgregarClick();
    void CambiarClick();
    void EliminarClick();
    void AceptarClick();
    void CancelarClick();
    void CerrarClick();
    void Splitter1Moved();
    void SetEditing(bool value);
    bool editingTerm() const { return m_editing; }
    void ApplyEnglish();

    QFrame *Panel3, *Panel1, *PanBot, *PanEd, *PanCamb, *PanOK;
    QLabel *Label1, *LabBus, *LabMemo, *LabNombre;
    widgets::DBGrid *Gr;
    QSplitter *Splitter1;
    QPushButton *Modificar, *Cerrar, *Agregar, *Eliminar, *Cambiar, *Aceptar, *Cancelar;
    widgets::DBEdit *EdNom;
    widgets::DBMemo *MemoGlo;
    widgets::DataSource *SGlo;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    store::Table *table() const;
    // Stores the term being written; tells the user and returns false when it cannot be stored.
    bool postTerm();
    void search(const QString &text);
    QString term(const char *spanish, const char *english) const;

    bool m_editing = false;
};

} // namespace reference
