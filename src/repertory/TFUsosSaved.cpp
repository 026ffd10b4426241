// The repertorization window's side of saved repertories and of the patient handed over by the
// clinic program: opening and saving, rebuilding the selection from a list of keys, the hand-off.
#include "TFUsos.h"

#include "SavedFormat.h"
#include "TFSelArch.h"
#include "common/AppContext.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "store/Error.h"
#include "store/Sql.h"
#include "store/Statement.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace repertory {

namespace {

// Returns null when there is no application context or its FSelArch is not a TFSelArch; the open
// and save handlers then skip the dialog but still do their other steps.
TFSelArch *chooser()
{
    return common::AppContext::exists() ? qobject_cast<TFSelArch *>(common::AppContext::current().FSelArch) : nullptr;
}

} // namespace

bool TFUsos::PatientMode() const
{
    // True only when a patient was handed over (ReadPatientHandOff shows PanPac only then), the
    // panel is not hidden and its check box is ticked.
    return PanPac && !PanPac->isHidden() && ChPac->isChecked();
}

void TFUsos::GuardarClick()
{
    if (TFSelArch *dialog = chooser())
        dialog->SaveRepertory(FilePrefix);
    Gr1->setFocus();
    Modified = false; // also when the name was not given: the user chose not to save
}

void TFUsos::AbrirClick()
{
    if (TFSelArch *dialog = chooser())
        dialog->OpenRepertory(FilePrefix);
    if (TRep && TRep->isOpen())
        TRep->first();
    Gr1->setFocus();
    RefreshState();
}

void TFUsos::ReadPatientHandOff()
{
    // Only the first two lines are read: the patient's number and name.
    PatientFile.clear();
    bool handedOver = false;
    // The hand-off file is looked up from the folder that contains the chooser's folder path, one
    // level up and then down; cleanPath folds the '..' away.
    const QDir working = QFileInfo(TFSelArch::folderPath()).dir();
    QFile file(QDir::cleanPath(working.absoluteFilePath(QStringLiteral("../Sanvora/Usuario.$$$"))));
    if (file.open(QIODevice::ReadOnly)) {
        // At most HandOffLimit bytes are read, and atEnd tells the parser whether that read
        // reached the end of the file.
        const QByteArray head = file.read(saved::HandOffLimit);
        if (const std::optional<saved::HandOff> patient = saved::parseHandOff(head, file.atEnd())) {
            // With FilePrefix X and patient number 12 this gives Repertorio/X{12}.Dat.
            PatientFile = QStringLiteral("Repertorio/%1{%2}.Dat").arg(FilePrefix).arg(patient->number);
            LabPac->setText(patient->name);
            handedOver = true;
        }
    }
    // A missing, unreadable or unparsable file leaves PatientFile empty, clears the label and
    // hides the panel, which also turns PatientMode off.
    if (!handedOver)
        LabPac->clear();
    PanPac->setVisible(handedOver);
}

QList<int> TFUsos::SelectedKeys() const
{
    QList<int> keys;
    if (!TSel)
        return keys;
    store::Statement q(TSel->database().handle(), QStringLiteral("SELECT Num FROM %1 ORDER BY Clave").arg(store::quoted(TSel->tableName())));
    while (q.step())
        keys << int(q.int64(0));
    return keys;
}

std::pair<qint64, qint64> TFUsos::CatalogueKeyRange() const
{
    // {1, 0} is an empty range, minimum above maximum, for a missing catalogue table or one with
    // no rows, where min() gives NULL.
    if (!Tabla)
        return {1, 0};
    store::Statement q(Tabla->database().handle(), QStringLiteral("SELECT min(Clave), max(Clave) FROM %1").arg(store::quoted(Tabla->tableName())));
    if (!q.step() || q.value(0).isNull())
        return {1, 0};
    return {q.int64(0), q.int64(1)};
}

void TFUsos::ResetSelection()
{
    for (store::Table *t : {TSel, TRep})
        t->close();
    TSel->emptyTable();
    TRep->emptyTable();
    TSel->open();
    TRep->open();
}

void TFUsos::LoadSelection(const QList<int> &keys)
{
    store::Database &db = TSel->database();
    TSel->disableControls();
    TRep->disableControls();
    // One transaction covers the appended selection and the repertory counts, so a store::Error
    // rolls both back together.
    db.begin();
    try {
        store::Statement item(db.handle(), QStringLiteral("SELECT Orden, %1 FROM %2 WHERE Clave=?")
                                               .arg(store::quoted(nameField()), store::quoted(Tabla->tableName())));
        store::Statement append(db.handle(), QStringLiteral("INSERT INTO %1 (Num, Nom) VALUES (?, ?)").arg(store::quoted(TSel->tableName())));
        QList<int> orders;
        for (int key : keys) {
            item.bind(1, key);
            // A key with no catalogue row is skipped; a found one is appended to the selection,
            // and its Orden is collected unless it is NULL.
            if (item.step()) {
                append.bind(1, key);
                append.bind(2, item.value(1).toString());
                append.run();
                append.reset();
                if (!item.value(0).isNull())
                    orders << item.value(0).toInt();
            }
            item.reset();
        }
        // The rows went in by plain SQL, so the selection's cached orders are dropped before the
        // repertory is built.
        db.tableReset(TSel->tableName());
        AddItemsToRepertory(orders);
        db.commit();
    } catch (const store::Error &e) {
        // After a rollback the cached orders of both tables are dropped, as they may count rows
        // that are gone, and the error is shown.
        db.rollback();
        db.tableReset(TSel->tableName());
        db.tableReset(TRep->tableName());
        common::ShowMessageBox(e.message());
    }
    TSel->refresh();
    TRep->refresh();
    TSel->enableControls();
    TRep->enableControls();
    TRep->first();
    RefreshState();
}

void TFUsos::AddItemsToRepertory(const QList<int> &itemOrders)
{
    // The statement of AddToRepertory over many items at once, through the relation index: a
    // plant's count grows by its relation rows to all of them.
    constexpr qsizetype Batch = 500;
    // CatalogueKinds row 1 when m_kind is 1, row 0 for any other kind.
    const KindRow &k = CatalogueKinds[m_kind == 1 ? 1 : 0];
    // Orders go in chunks of Batch: 1200 orders run as three statements of 500, 500 and 200; an
    // empty list runs none.
    for (qsizetype from = 0; from < itemOrders.size(); from += Batch) {
        QStringList list;
        for (qsizetype i = from; i < std::min(from + Batch, itemOrders.size()); ++i)
            list << QString::number(itemOrders[i]);
        // Relation rows are counted per plant over the batch; a plant new to the repertory is
        // inserted with the first 14, 10 and 10 characters of Meridianos, Energia and Sabor (NULL
        // through the LEFT JOIN when the plant row is missing), and one already present gets the
        // count added, which needs KPlanta unique there. WHERE 1 keeps SQLite from reading ON
        // CONFLICT as part of the join. An order repeated within a batch matches a relation row
        // once; repeated across batches it counts again.
        const QString sql = QStringLiteral(
            "INSERT INTO %1 (KPlanta, Cant, P1, P2, P3) "
            "SELECT d.k, d.n, substr(p.Meridianos, 1, 14), substr(p.Energia, 1, 10), substr(p.Sabor, 1, 10) "
            "FROM (SELECT KPlanta AS k, count(*) AS n FROM %2 WHERE %3 IN (%5) AND KPlanta IS NOT NULL GROUP BY KPlanta) AS d "
            "LEFT JOIN %4 AS p ON p.Clave=d.k WHERE 1 "
            "ON CONFLICT(KPlanta) DO UPDATE SET Cant=Cant+excluded.Cant")
                                .arg(store::quoted(TRep->tableName()), store::quoted(TRel->tableName()),
                                     store::quoted(QString::fromLatin1(k.itemOrderField)), store::quoted(m_dm->TPlan->tableName()),
                                     list.join(QLatin1Char(',')));
        TRep->database().exec(sql);
    }
    // Rows went in by plain SQL, so the repertory's cached orders are dropped and listeners are
    // told the whole table changed.
    TRep->database().tableReset(TRep->tableName());
}

} // namespace repertory
