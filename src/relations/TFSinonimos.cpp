/*
 * Dialog over a plant's synonyms, kept in its own table that OpenSynonyms creates linked to the
 * caller's plant table and CloseSynonyms destroys. All editing happens in the one-column grid.
 * eventFilter turns Insert, Down on the last row and Ctrl+Del into AddRow and DeleteRow.
 * commitTyping moves an open cell editor's text into the record before it is posted or the dialog
 * closes. PostSynonyms returns an empty string on success.
 */
#include "TFSinonimos.h"

#include "common/AppContext.h"
#include "common/TFMensajes.h"
#include "widgets/Toolkit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace relations {

TFSinonimos::TFSinonimos(QWidget *parent) : QDialog(parent)
{
    using namespace widgets;
    setObjectName(QStringLiteral("FSinonimos"));
    setWindowTitle(QStringLiteral("Sinónimos"));
    setModal(true);
    resize(320, 260);
    QVBoxLayout *root = vbox(this, 6, 6);
    Gr = make<DBGrid>("Gr", this);
    Gr->setTitles(false);
    Gr->verticalHeader()->hide();
    Gr->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(Gr, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Aceptar = button("Aceptar", QStringLiteral("Aceptar"), this);
    buttons->addWidget(Aceptar);
    root->addLayout(buttons);
    connect(Aceptar, &QPushButton::clicked, this, &QDialog::accept);
    Gr->installEventFilter(this);
}

void TFSinonimos::ApplyEnglish()
{
    setWindowTitle(QStringLiteral("Synonyms"));
    Aceptar->setText(QStringLiteral("Ok"));
}

void TFSinonimos::OpenSynonyms(store::Table &plan, bool editable)
{
    m_editable = editable;
    // A new table is made on each call, linked to plan through its Clave field with the PorKPlanta
    // index.
    TSinon = std::make_unique<store::Table>(*common::AppContext::current().session, QStringLiteral("Sinonimos.DB"));
    TSinon->setObjectName(QStringLiteral("TSinon"));
    TSinon->setIndexName(QStringLiteral("PorKPlanta"));
    TSinon->setMaster(&plan, QStringLiteral("Clave"));
    TSinon->open();
    Gr->bind(TSinon.get(), {widgets::GridModel::Column{QStringLiteral("Sinon"), QString(), Qt::AlignLeft | Qt::AlignVCenter, QString()}});
    // Model editability, edit triggers and the tooltip all follow editable, so a read-only opening
    // gives the grid no way to start a cell editor.
    Gr->gridModel()->setEditable(editable);
    Gr->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    Gr->setToolTip(editable ? (common::AppContext::current().EnglishMode
                                   ? QStringLiteral("Insert adds a synonym, Ctrl+Del deletes it")
                                   : QStringLiteral("Insert agrega un sinónimo, Ctrl+Supr lo elimina"))
                            : QString());
    Gr->setFocus();
}

QString TFSinonimos::PostSynonyms()
{
    if (!TSinon || !TSinon->isEditing())
        return QString();
    // Text still in an open cell editor is moved into the record first, or it would be left out of
    // the post.
    commitTyping();
    // A row added and left blank is no synonym.
    if (TSinon->state() == store::Table::State::Insert && TSinon->text(QStringLiteral("Sinon")).trimmed().isEmpty()) {
        TSinon->cancel();
        return QString();
    }
    try {
        TSinon->post();
    } catch (const store::Error &e) {
        // On failure the change is cancelled so the view returns to stored data; an Abort returns
        // "-" so the result is still non-empty and callers see a failure.
        store::ignoreStoreError([this] { TSinon->cancel(); });
        return e.message();
    } catch (const store::Abort &) {
        store::ignoreStoreError([this] { TSinon->cancel(); });
        return QStringLiteral("-");
    }
    return QString();
}

void TFSinonimos::CloseSynonyms()
{
    // The grid is unbound before the table goes, and pending changes are cancelled, not posted.
    Gr->bind(nullptr, {});
    if (TSinon) {
        store::ignoreStoreError([this] { TSinon->cancel(); });
        TSinon->close();
    }
    TSinon.reset();
}

void TFSinonimos::AddRow()
{
    if (!m_editable || !TSinon)
        return;
    // The row being written is stored before a new one is appended; if that fails, its message is
    // shown and no row is added.
    const QString failed = PostSynonyms();
    if (!failed.isEmpty()) {
        common::ShowMessageBox(failed);
        return;
    }
    TSinon->append();
    // The new record's grid row is its recNo, in column 0; it is made current and its editor
    // opened for typing.
    const QModelIndex cell = Gr->model()->index(TSinon->recNo(), 0);
    Gr->setCurrentIndex(cell);
    Gr->edit(cell);
}

void TFSinonimos::DeleteRow()
{
    if (!m_editable || !TSinon || TSinon->isEmpty())
        return;
    if (TSinon->state() == store::Table::State::Insert) {
        TSinon->cancel(); // a row not yet stored just goes
        return;
    }
    const QString question = common::AppContext::current().EnglishMode ? QStringLiteral("Delete record ?")
                                                                        : QStringLiteral("Desea borrar el registro ?");
    if (common::AskYesNo(question))
        TSinon->remove();
}

void TFSinonimos::commitTyping()
{
    // The cell editor hands its text over through the grid's delegate, as it does when it loses
    // the focus.
    for (QLineEdit *editor : Gr->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible() && Gr->currentIndex().isValid())
            Gr->itemDelegate()->setModelData(editor, Gr->model(), Gr->currentIndex());
    Gr->commitEdit();
}

void TFSinonimos::done(int result)
{
    commitTyping();
    QDialog::done(result);
}

bool TFSinonimos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Gr && event->type() == QEvent::KeyPress && m_editable && TSinon) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Example: with three synonyms the last row has recNo 2, equal to 3 - 1, so Down there
        // appends a fourth; while that row is still an insert, Down is not caught here.
        if (key->key() == Qt::Key_Insert
            || (key->key() == Qt::Key_Down && TSinon->recNo() == TSinon->recordCount() - 1
                && TSinon->state() != store::Table::State::Insert)) {
            AddRow();
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            DeleteRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace relations
