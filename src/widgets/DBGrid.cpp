/*
 * A table view kept in step with a store::Table through a GridModel, in both directions. When the
 * table moves, followTable selects its row and scrolls to it. When the user picks another row, the
 * table is moved there. m_following marks the changes the grid makes itself, so the selection
 * handler does not send them back to the table. List navigation sends Home and End to the first
 * and last row and turns off type-ahead search; fitting the first column stretches it to fill the
 * width.
 */
#include "DBGrid.h"

#include <QHeaderView>

namespace widgets {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12); // the record indicator column
    horizontalHeader()->setHighlightSections(false);
}

void DBGrid::setFitFirstColumn(bool on)
{
    m_fitFirstColumn = on;
    // The columns fill the grid; a horizontal scroll bar would only hide the last row.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on)
        FitFirstColumn(this);
}

void DBGrid::keyboardSearch(const QString &search)
{
    if (!m_listNavigation)
        QTableView::keyboardSearch(search);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With list navigation, Home and End jump to the first or last row and keep the current
    // column, or column 0 when there is none.
    if (m_listNavigation && model() && model()->rowCount() > 0 && (action == MoveHome || action == MoveEnd)) {
        const int row = action == MoveHome ? 0 : model()->rowCount() - 1;
        return model()->index(row, std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_fitFirstColumn)
        FitFirstColumn(this);
}

void DBGrid::bind(store::Table *table, const QList<GridModel::Column> &columns)
{
    // The view lets go of the model before it is deleted; a null table leaves the grid with no
    // model.
    setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    if (!table)
        return;
    m_model = new GridModel(table, this);
    m_model->setColumns(columns);
    setModel(m_model);
    connect(m_model, &GridModel::currentRowChanged, this, &DBGrid::followTable);
    // selectionModel() belongs to the model just set, so this connection must come after setModel;
    // grid rows are compared with table positions one to one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        store::Table *t = this->table();
        if (m_following || !t || !current.isValid() || current.row() == t->recNo())
            return;
        try {
            t->moveTo(current.row());
        } catch (...) {
            // The move was refused (a pending change that cannot be posted): the grid goes back
            // to the record the table is still on, and the error goes on to be reported.
            followTable(t->recNo());
            throw;
        }
    });
    followTable(table->recNo());
}

void DBGrid::setColumns(const QList<GridModel::Column> &columns)
{
    if (!m_model)
        return;
    m_model->setColumns(columns);
    followTable(table() ? table()->recNo() : -1);
}

void DBGrid::setTitles(bool shown)
{
    horizontalHeader()->setVisible(shown);
}

QString DBGrid::selectedField() const
{
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (!m_model || column < 0 || column >= m_model->columns().size())
        return QString();
    return m_model->columns()[column].field;
}

void DBGrid::followTable(int row)
{
    if (!m_model)
        return;
    m_following = true;
    // A row outside the model, such as the -1 of an empty table, leaves the selection as it was.
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, std::max(0, currentIndex().column()));
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_following = false;
}

void DBGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Leaving the cell is what makes the view hand its editor's text to the model.
    const QModelIndex cell = currentIndex();
    m_following = true;
    // Both changes go through with m_following set, so the detour through no cell never moves the
    // table.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    m_following = false;
}

void FitFirstColumn(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    const int columns = grid->model()->columnCount();
    if (columns <= 0)
        return;
    // For example, a grid 400 wide whose second column is 100 gives the first column 278, and a
    // single column gets 378. The width never drops below 10; only column 1 is taken off, even
    // when there are more columns.
    const int width = columns == 1 ? grid->width() - 22 : grid->width() - grid->columnWidth(1) - 22;
    grid->setColumnWidth(0, std::max(width, 10));
}

} // namespace widgets
