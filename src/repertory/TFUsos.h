#pragma once

#include "store/Table.h"
#include "widgets/DBControls.h"
#include "widgets/DBGrid.h"

#include <QDialog>
#include <QRect>
#include <QPointer>
#include <QStringList>
#include <optional>

#include <functional>

#include <utility>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;

namespace data { class TDM; }

namespace repertory {

class TFPlanRep;

// The catalogue the window is opened for.
enum class CatalogueKind { Actions = 0, Indications = 1 };

// What changes with the catalogue kind, by kind.
struct KindRow {
    const char *catalogueTable;
    const char *relationTable;
    const char *itemKeyField;   // of the relation: the item's Clave
    const char *itemOrderField; // of the relation: the item's Orden, which the detail link matches
    const char *relationIndex;
    int itemNoun;       // entry of the interface texts
    int catalogueTitle; // entry of the interface texts
    const char *filePrefix;
};
extern const KindRow CatalogueKinds[2];

// The repertorization window. Created once at start-up; the main window hands over to it and
// waits until it is hidden again. The user picks actions or indications, and the repertory keeps
// for every plant how many of the picked items it is related to.
class TFUsos : public QDialog {
    Q_OBJECT
public:
    explicit TFUsos(QWidget *parent = nullptr);
    ~TFUsos() override;

    // Shows the window for actions (0) or indications (1). `reload` is set by the caller when the
    // kind is not the one last opened in this run: the catalogue is switched and the selection and
    // the repertory start empty.
    void OpenCatalogue(CatalogueKind kind, bool reload);
    int catalogueKind() const { return m_kind; }
    int catalogueLoads() const { return m_loads; }

    void ApplyEnglish();
    void ApplyColorScheme();
    void ApplyTextSize();

    // The window's inner area and the sizes of its panels, as the settings file keeps them.
    struct Placement {
        QRect geometry;
        int leftWidth = 0;    // PanIzq
        int plantsHeight = 0; // PanPlantas, and PanSupIzq beside it
    };
    Placement placement();
    void restorePlacement(const Placement &place);

    void RefreshState();
    static void SplitSearchWords(const QString &text, QStringList &words);
    void SyncPlantNames();

    // --- handlers ---
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void CerrarClick();
    void EdChange();
    void RGBusClick();
    void VerTodasClick();
    bool TablaFilterRecord(const store::Table &row) const;
    void TablaAfterScroll();
    void AgregarClick();
    void QuitarClick();
    void IniciarClick();
    void FiltrarClick();
    void TodoClick();
    bool TRepFilterRecord(const store::Table &row) const;
    void BotMosFicClick();
    void BotCopiarClick();
    void PlanRepClick();
    void AbrirClick();
    void GuardarClick();
    void ColorClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ModificarClick();
    void ReadPatientHandOff();
    void Splitter1Moved();
    void Splitter2Moved();
    void Splitter3Moved();

    // Fills the chart window from the selection and the repertory, under the progress window.
    // False when the user cancelled; the chart window is then left as it was.
    bool BuildChart();

    // Raises (lowers) the count of every plant related to the catalogue item with this Orden.
    void AddToRepertory(int itemOrder);
    void RemoveFromRepertory(int itemOrder);

    // --- saved repertories and the patient ---
    // The patient handed over is shown and "Paciente:" is ticked: saving and opening use PatientFile.
    bool PatientMode() const;
    // The catalogue keys of the selection, in selection order.
    QList<int> SelectedKeys() const;
    // The lowest and highest key of the catalogue (1 and 0 when it is empty).
    std::pair<qint64, qint64> CatalogueKeyRange() const;
    // Empties the selection and the repertory.
    void ResetSelection();
    // Appends the catalogue items of these keys to the empty selection (keys the catalogue does not
    // hold are skipped) and counts their plants as adding them one by one does; the grids follow.
    void LoadSelection(const QList<int> &keys);
    // The count of AddToRepertory for several items at once, in one pass over their relation rows.
    void AddItemsToRepertory(const QList<int> &itemOrders);

    // --- catalogue editing ---
    void EdNomChange();
    void EdNomIngChange();
    void BitBtn1Click();
    void BitBtn2Click();
    // Insert and Delete in the catalogue grid in editing mode; whether the key was taken.
    bool Gr1KeyDown(int key);
    void CambPlanClick();
    void AgrPlanClick();
    void QuitarPlanClick();
    void TRelPostError(store::Table &table, const store::Error &error, store::Table::PostAction &action);
    void TablaAfterPost(store::Table &table);

    // --- tables ---
    store::Table *Tabla = nullptr;
    store::Table *TRel = nullptr;
    store::Table *TSel = nullptr;
    store::Table *TRep = nullptr;

    // The main window lies above this one: it hands over its single-record view and itself.
    std::function<void()> ShowSingleRecord;
    QPointer<QWidget> MainWindow;
    // The text BotCopiarClick puts on the clipboard.
    QString RepertoryText();

    QString ItemNoun;
    QString CatalogueTitle;
    QString FilePrefix;
    QString PatientFile;
    QStringList SearchWords;
    int AppliedNameLanguage = -1;
    bool Modified = false;

    // --- controls ---
    QFrame *PanBot, *Panel8, *PanPac, *PanIzq, *PanSupIzq, *PanSel, *PanDer, *PanPlantas, *PanRep, *PanEdNom,
        *PanBotPlan, *Panel1, *Panel2, *Panel4, *Panel5, *Panel6, *Panel7, *PanMosFic;
    QLabel *Image2, *Label9, *LabPac, *Lab1, *Lab2, *Lab3, *Lab4;
    QPushButton *Cerrar, *Color, *Abrir, *Guardar, *Modificar, *Agregar, *VerTodas, *Quitar, *Iniciar, *Filtrar, *Todo,
        *PlanRep, *BotCopiar, *BotMosFic;
    QToolButton *SpeedButton1, *SpeedButton2;
    QLineEdit *Ed;
    QGroupBox *RGBus;
    QButtonGroup *RGBusGroup;
    QCheckBox *ChPac;
    widgets::DBGrid *Gr1, *Gr2, *Gr3, *Gr4;
    // Catalogue editing.
    widgets::DataSource *STabla = nullptr;
    QLabel *Label2 = nullptr;
    widgets::DBEdit *EdNom = nullptr, *EdNomIng = nullptr;
    QFrame *PanBotNom = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *CambPlan = nullptr, *AgrPlan = nullptr, *QuitarPlan = nullptr;
    QSplitter *Splitter1, *Splitter2, *Splitter3;

    int searchMode() const;
    QString nameField() const;

signals:
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void configureKind(int kind);
    void bindGrids();
    void createEditingControls();
    void connectEditingHandlers();
    void deleteCurrentItem();
    void showRelationCount();
    // Posts a name being typed; false (after telling the user) when it could not be stored.
    bool postPendingName();
    QString nameIndex() const;
    int itemOrderOf(int key) const;
    void focusChanged(QWidget *old, QWidget *now);
    // The counts follow the relation rows in one statement; the store is then told the table changed.
    void applyCountChange(const QString &sql, std::optional<int> itemOrder = std::nullopt);

    data::TDM *m_dm = nullptr;
    store::Session *m_session = nullptr;
    int m_kind = -1;
    int m_loads = 0;
    // The panel sizes of the settings file (the design's without one), applied at the first show.
    Placement m_placement{QRect(), 480, 360};
    bool m_laidOut = false;
    void applyPlacement();
    bool m_closing = false;
};

} // namespace repertory
