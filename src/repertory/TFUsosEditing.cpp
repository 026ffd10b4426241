// Catalogue editing in the repertorization window: renaming, creating and deleting the items of
// the catalogue and changing the plants related to an item.
#include "TFUsos.h"

#include "common/AppContext.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "relations/TFSelTab.h"
#include "store/Error.h"
#include "store/Sql.h"
#include "store/Statement.h"
#include "widgets/Toolkit.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace repertory {

namespace {

const QString Orden = QStringLiteral("Orden");
const QString Clave = QStringLiteral("Clave");

} // namespace

void TFUsos::createEditingControls()
{
    using widgets::button;
    using widgets::named;
    // The names of the current item, above the catalogue.
    PanEdNom->setFixedHeight(54);
    auto *names = widgets::hbox(PanEdNom, 3, 4);
    Label2 = widgets::label("Label2", QStringLiteral("Cambiar"), PanEdNom);
    auto *edits = new QWidget(PanEdNom);
    auto *editColumn = widgets::vbox(edits, 0, 2);
    EdNom = named(new widgets::DBEdit(edits), "EdNom");
    EdNomIng = named(new widgets::DBEdit(edits), "EdNomIng");
    editColumn->addWidget(EdNom);
    editColumn->addWidget(EdNomIng);
    Label2->setBuddy(EdNom);
    PanBotNom = widgets::panel("PanBotNom", PanEdNom);
    auto *confirm = widgets::hbox(PanBotNom, 0, 2);
    BitBtn1 = button("BitBtn1", QString(), PanBotNom);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BitBtn1->setDefault(true); // Enter, while the buttons are shown
    BitBtn2 = button("BitBtn2", QString(), PanBotNom);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    confirm->addWidget(BitBtn1);
    confirm->addWidget(BitBtn2);
    PanBotNom->hide();
    names->addWidget(Label2);
    names->addWidget(edits, 1);
    names->addWidget(PanBotNom);

    // The plants of the current item, under their grid.
    auto *plants = widgets::hbox(PanBotPlan, 3, 4);
    CambPlan = button("CambPlan", QStringLiteral("Cambiar"), PanBotPlan);
    AgrPlan = button("AgrPlan", QStringLiteral("Agregar"), PanBotPlan);
    QuitarPlan = button("QuitarPlan", QStringLiteral("Quitar"), PanBotPlan);
    CambPlan->setProperty("tag", 1);
    AgrPlan->setProperty("tag", 2);
    QuitarPlan->setProperty("tag", 3);
    plants->addWidget(CambPlan);
    plants->addWidget(AgrPlan);
    plants->addWidget(QuitarPlan);
    plants->addStretch(1);

    if (m_dm) {
        STabla = new widgets::DataSource(nullptr, this);
        STabla->setObjectName(QStringLiteral("STabla"));
        STabla->setAutoEdit(false);
    }
}

void TFUsos::connectEditingHandlers()
{
    connect(EdNom, &QLineEdit::textChanged, this, &TFUsos::EdNomChange);
    connect(EdNomIng, &QLineEdit::textChanged, this, &TFUsos::EdNomIngChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TFUsos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFUsos::BitBtn2Click);
    connect(CambPlan, &QPushButton::clicked, this, &TFUsos::CambPlanClick);
    connect(AgrPlan, &QPushButton::clicked, this, &TFUsos::AgrPlanClick);
    connect(QuitarPlan, &QPushButton::clicked, this, &TFUsos::QuitarPlanClick);
}

bool TFUsos::postPendingName()
{
    if (!Tabla || !Tabla->isOpen() || !Tabla->isEditing())
        return true;
    try {
        Tabla->post();
        return true;
    } catch (const store::Error &e) {
        common::ShowMessageBox(e.message());
    } catch (const store::Abort &) {
    }
    return false;
}

void TFUsos::ModificarClick()
{
    const bool editing = Modificar->isChecked();
    // A name still being typed is stored on the way in or out of editing mode; when it cannot be,
    // the user has been told why and the stored name comes back.
    if (!postPendingName())
        store::ignoreStoreError([&] { Tabla->cancel(); });
    PanBotNom->hide();
    Modificar->setText(editing ? QStringLiteral("Editando") : QStringLiteral("Modificar"));
    PanBotPlan->setVisible(editing);
    PanEdNom->setVisible(editing);
    Agregar->setVisible(!editing);
    Quitar->setVisible(!editing);
    if (STabla)
        STabla->setAutoEdit(editing);
}

void TFUsos::EdNomChange()
{
    PanBotNom->setVisible(EdNom->hasFocus());
}

void TFUsos::EdNomIngChange()
{
    PanBotNom->setVisible(EdNomIng->hasFocus());
}

void TFUsos::BitBtn1Click()
{
    if (!postPendingName())
        return; // the typing stays, to be corrected or discarded
    PanBotNom->hide();
    Gr1->setFocus();
}

void TFUsos::BitBtn2Click()
{
    if (Tabla && Tabla->isOpen())
        Tabla->cancel();
    PanBotNom->hide();
    Gr1->setFocus();
}

void TFUsos::TablaAfterPost(store::Table &table)
{
    // An item created here is numbered like every new catalogue record: its order number is its
    // key. It has one from its first post on, before any plant can be related to it.
    if (table.isNull(Orden) && !table.isNull(Clave)) {
        table.edit();
        table.setValue(Orden, table.value(Clave));
        table.post(); // runs this handler again, which then finds Orden set
    }
}

bool TFUsos::Gr1KeyDown(int key)
{
    if (!Modificar->isChecked() || !Tabla || !Tabla->isOpen())
        return false;
    if (key == Qt::Key_Insert) {
        if (!postPendingName())
            return true;
        EdNom->setFocus();
        Tabla->insert();
        return true;
    }
    if (key == Qt::Key_Delete) {
        deleteCurrentItem();
        return true;
    }
    return false;
}

void TFUsos::deleteCurrentItem()
{
    if (Tabla->recordCount() == 0)
        return;
    if (Tabla->state() == store::Table::State::Insert) {
        BitBtn2Click(); // a new item not stored yet: there is nothing to delete but the typing
        return;
    }
    const QString question = QStringLiteral("Elimina %1 %2 ?").arg(ItemNoun, Tabla->text(QStringLiteral("Nom")));
    if (!common::AskYesNo(question))
        return;
    store::ignoreStoreError([&] { Tabla->cancel(); });
    // The item's relation rows and the item go together, or nothing goes.
    store::Database &db = Tabla->database();
    db.begin();
    try {
        while (TRel->recordCount() > 0)
            TRel->remove();
        Tabla->remove();
        db.commit();
    } catch (const store::Error &e) {
        db.rollback();
        db.tableReset(Tabla->tableName());
        db.tableReset(TRel->tableName());
        Tabla->refresh();
        TRel->refresh();
        common::ShowMessageBox(e.message());
    }
    RefreshState();
}

void TFUsos::showRelationCount()
{
    store::ignoreStoreError([&] { Lab3->setText(QStringLiteral("Elementos: %1").arg(TRel->recordCount())); });
}

void TFUsos::CambPlanClick()
{
    if (!TRel || !TRel->isOpen() || !Tabla || Tabla->recordCount() == 0)
        return;
    if (TRel->recordCount() == 0) {
        QApplication::beep(); // no row to change
        return;
    }
    // The plants are listed as the relation grid names them: the main window's naming language.
    const int n = m_dm->mainWindow().namingLanguage();
    const QString field = n <= 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(n - 1);
    const int start = TRel->isNull(QStringLiteral("KPlanta")) ? 0 : TRel->asInt(QStringLiteral("KPlanta"));
    const int key = relations::SelectTableKey(*m_dm->TPlan, start, QStringLiteral("Seleccione la planta"), field, true, true);
    if (key == 0 || (key == start && TRel->state() != store::Table::State::Insert))
        return; // nothing chosen: the row keeps its plant
    QVariant plantOrder;
    {
        store::Statement q(TRel->database().handle(),
                           QStringLiteral("SELECT Orden FROM %1 WHERE Clave=?").arg(store::quoted(m_dm->TPlan->tableName())));
        q.bind(1, key);
        if (q.step())
            plantOrder = q.value(0);
    }
    const KindRow &k = CatalogueKinds[m_kind == 1 ? 1 : 0];
    try {
        if (!TRel->isEditing())
            TRel->edit();
        TRel->setValue(QStringLiteral("KPlanta"), key);
        TRel->setValue(QStringLiteral("OPlanta"), plantOrder);
        TRel->setValue(QString::fromLatin1(k.itemKeyField), Tabla->value(Clave));
        TRel->post(); // a plant the item has already is refused here, and reported
    } catch (const store::Abort &) {
    }
    Gr3->setFocus();
}

void TFUsos::AgrPlanClick()
{
    if (!TRel || !TRel->isOpen() || !Tabla || Tabla->recordCount() == 0) {
        QApplication::beep();
        return;
    }
    // The rows follow the item through its order number: an item being typed is stored first,
    // and so numbered, before a plant is related to it.
    if (!postPendingName())
        return;
    PanBotNom->hide();
    if (Tabla->isNull(Orden)) {
        QApplication::beep(); // an item without an order number cannot hold relation rows
        return;
    }
    TRel->append();
    CambPlanClick();
    if (TRel->state() == store::Table::State::Insert)
        TRel->cancel(); // no plant chosen: the new row goes
    showRelationCount();
}

void TFUsos::QuitarPlanClick()
{
    if (!TRel || !TRel->isOpen() || TRel->recordCount() == 0) {
        showRelationCount();
        return;
    }
    if (common::AskYesNo(QStringLiteral("Desea quitar la planta \"%1\" ?").arg(TRel->text(QStringLiteral("Planta")))))
        TRel->remove();
    showRelationCount();
    Gr3->setFocus();
}

void TFUsos::TRelPostError(store::Table &table, const store::Error &error, store::Table::PostAction &action)
{
    // The row is given up without the store's own report; the view is linked to the catalogue
    // again, on the row it stood on.
    action = store::Table::PostAction::Abort;
    store::Table::Bookmark mark = table.bookmark();
    table.cancel();
    if (mark < 0)
        mark = table.bookmark(); // a refused new row: the row it was added beside
    table.close();
    table.setMaster(Tabla, Orden);
    table.open();
    if (mark >= 0)
        store::ignoreStoreError([&] { table.gotoBookmark(mark); });
    // The plant is related to the item already; any other refusal is told as it is.
    common::ShowMessageBox(error.reason() == store::Error::Reason::Duplicate ? QStringLiteral("Registro repetido") : error.message());
}

} // namespace repertory
