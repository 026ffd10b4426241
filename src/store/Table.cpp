/*
 * Implements a navigable cursor over one table. Opening builds a RowList of row ids: either the
 * whole table in the order of the current index, or, for a detail, only the rows whose leading
 * field equals the master's current value. The list is then narrowed by the SQL filter expression
 * and the filterRecord callback. Moves change m_pos and set the bof/eof flags through place(),
 * then scrolled() brings detail cursors into line and emits recordChanged. Edits go into m_buffer
 * and are written by post(), which rebuilds the list. Values are read through the RecordCache;
 * m_testing can redirect reads to another record. disableControls() defers notifications until the
 * matching enableControls().
 */
#include "Table.h"

#include "FieldValue.h"
#include "Sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

namespace store {

namespace {

// Above this many candidates a locate walks the list once instead of placing each candidate.
constexpr size_t LocateScanThreshold = 64;

} // namespace

// Points m_testing at a row for the length of a scope, so that value() and rowId() read that row
// (the row a filter callback tests, a grid reads, or a calculation computes); the row that was
// under test before comes back when the scope ends, however it ends.
class Table::TestingRow {
public:
    // The previous row is saved, not cleared, so scopes can nest. For example, a calculation can
    // read a lookup that points the other table at its own row.
    TestingRow(const Table &table, const Record *row) : m_table(table), m_previous(table.m_testing)
    {
        table.m_testing = row;
    }
    // The destructor restores the previous row even when an exception leaves a callback.
    ~TestingRow() { m_table.m_testing = m_previous; }
    // Copying is forbidden so that each saved row is restored exactly once.
    TestingRow(const TestingRow &) = delete;
    TestingRow &operator=(const TestingRow &) = delete;

private:
    const Table &m_table;
    const Record *m_previous;
};

Table::Table(Session &session, const QString &tableName, QObject *parent) : QObject(parent), m_session(session)
{
    // The stored name is taken from the table's info rather than from the argument, so later
    // comparisons use a single spelling.
    auto [db, bare] = session.resolve(tableName);
    m_db = db;
    m_tableName = m_db->info(bare).name;
    m_records = RecordCache(*m_db);
}

void Table::setTableName(const QString &tableName)
{
    // A new table can be set only while this one is closed. The current index must exist in the
    // new table, and that is checked before any member changes, so a failed call leaves the old
    // table in place.
    if (isOpen())
        throw Error(QStringLiteral("La tabla %1 está abierta: no se puede cambiar por %2").arg(m_tableName, tableName));
    auto [db, bare] = m_session.resolve(tableName);
    const QString name = db->info(bare).name;
    if (!m_indexName.isEmpty() && !db->info(name).index(m_indexName))
        throw Error(QStringLiteral("La tabla %1 no tiene el índice %2").arg(name, m_indexName));
    m_db = db;
    m_tableName = name;
    m_records = RecordCache(*m_db);
}

Table::~Table()
{
    // Both links are cut: the master stops notifying this table, and the details stop reading a
    // master that is gone. QPointer skips details that were already deleted.
    if (m_master)
        m_master->m_details.removeAll(this);
    for (const QPointer<Table> &detail : std::as_const(m_details))
        if (detail)
            detail->m_master = nullptr;
}

const TableInfo &Table::info() const
{
    return m_db->info(m_tableName);
}

// ---------------------------------------------------------------- set-up

void Table::setIndexName(const QString &indexName)
{
    // The canonical index name is stored. Asking again with a different letter case compares equal
    // at the next check and costs no rebuild.
    if (!indexName.isEmpty() && !info().index(indexName))
        throw Error(QStringLiteral("La tabla %1 no tiene el índice %2").arg(m_tableName, indexName));
    const QString canonical = indexName.isEmpty() ? QString() : info().index(indexName)->name;
    if (canonical == m_indexName)
        return;
    m_indexName = canonical;
    if (!isOpen())
        return;
    // The current row is remembered by row id across the rebuild. If the new order no longer
    // contains it, the cursor goes to the first row. The bof/eof flags stay as they were.
    const qint64 current = rowId();
    rebuild();
    const int pos = positionOfRow(current);
    place(pos >= 0 ? pos : 0, m_bof, m_eof);
    notifyDataSet();
}

void Table::setIndexFieldName(const QString &field)
{
    const TableInfo &ti = info();
    // Naming the primary field selects the primary order, stored as the empty index name. The
    // emptiness check stops an empty field from matching a table that has no primary field.
    if (field.compare(ti.primaryField, Qt::CaseInsensitive) == 0 && !ti.primaryField.isEmpty()) {
        setIndexName(QString());
        return;
    }
    // The first index whose field matches, in any letter case, is used.
    for (const IndexDef &ix : ti.indexes)
        if (ix.field.compare(field, Qt::CaseInsensitive) == 0) {
            setIndexName(ix.name);
            return;
        }
    throw Error(QStringLiteral("La tabla %1 no tiene un índice por %2").arg(m_tableName, field));
}

void Table::addIndex(const QString &name, const QString &field, bool caseInsensitive)
{
    IndexDef ix;
    ix.name = name;
    ix.field = field;
    ix.caseInsensitive = caseInsensitive;
    // The index is created in the database only. The cursor's current order does not change.
    m_db->createIndex(m_tableName, ix);
}

QStringList Table::indexNames() const
{
    QStringList names;
    for (const IndexDef &ix : info().indexes)
        names << ix.name;
    return names;
}

void Table::setFilter(const QString &expression)
{
    m_filter = FilterExpression::parse(expression, info()); // throws before anything changes
    m_filterText = expression;
    // With filtering off, the new expression is stored but the row list stays as it is.
    if (isOpen() && m_filtered)
        refresh();
}

void Table::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen())
        refresh();
}

void Table::setMaster(Table *master, const QString &masterField)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_rows.forgetRange();
    if (master)
        master->m_details << this;
    if (isOpen()) {
        // A pending edit is discarded rather than posted, because its row may not belong to the
        // new master's range.
        if (isEditing())
            cancel();
        rebuild();
        placeOnFirst();
        notifyDataSet();
        scrolled();
    }
}

void Table::addLookupField(const QString &name, const QString &sourceField, Table *through, const QString &keyField,
                           const QString &resultField, int width)
{
    // Only the source field is checked here. The through table and the result field are not
    // checked until a value is read.
    if (info().fieldIndex(sourceField) < 0)
        throw Error(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_tableName, sourceField));
    m_lookups << LookupDef{name, sourceField, through, keyField, resultField, width};
}

void Table::setLookupResultField(const QString &name, const QString &resultField)
{
    // Every lookup with that name, in any letter case, is changed, not just the first.
    for (LookupDef &l : m_lookups)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            l.resultField = resultField;
    m_records.clear();
    if (isOpen())
        notifyDataSet();
}

void Table::addCalcField(const QString &name, int width)
{
    m_calcFields << name;
    // Widths are keyed by lower-case name, matching the case-insensitive lookups in fieldWidth()
    // and setCalcValue().
    m_calcWidths.insert(name.toLower(), width);
}

const Table::LookupDef *Table::lookup(const QString &name) const
{
    for (const LookupDef &l : m_lookups)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// ---------------------------------------------------------------- open / close

void Table::requireOpen() const
{
    if (!isOpen())
        throw Error(QStringLiteral("La tabla %1 está cerrada").arg(m_tableName));
}

void Table::requireBrowse()
{
    // Any operation that needs browse mode first posts a pending edit. If the post throws, the
    // operation does not run and the cursor stays where it was.
    requireOpen();
    if (isEditing())
        post();
}

void Table::open()
{
    if (isOpen())
        return;
    // The cursors this one looks values up through are needed as soon as a row is shown.
    for (const LookupDef &l : std::as_const(m_lookups))
        if (l.through && l.through != this && !l.through->isOpen())
            l.through->open();
    m_state = State::Browse;
    try {
        rebuild();
    } catch (...) {
        // If the rebuild throws, the state goes back to Inactive so the table stays closed.
        m_state = State::Inactive;
        throw;
    }
    placeOnFirst();
    emit stateChanged();
    notifyDataSet();
    scrolled();
}

void Table::close()
{
    if (!isOpen())
        return;
    // Closing discards any pending edit without writing it. With no rows, place() sets the
    // position to -1 and both flags to true.
    m_buffer.reset();
    m_state = State::Inactive;
    m_rows = RowList();
    m_records.clear();
    place(-1, true, true);
    emit stateChanged();
    notifyDataSet();
}

void Table::refresh()
{
    requireBrowse();
    const qint64 current = rowId();
    rebuild();
    // If the current row survived the rebuild, the cursor stays on it and only recordChanged is
    // emitted. If not, the cursor keeps its index, clamped to the new count, and scrolled() runs
    // because a different row is now current.
    const int pos = positionOfRow(current);
    const bool moved = pos < 0;
    place(pos >= 0 ? pos : m_pos, false, false);
    notifyDataSet();
    if (moved)
        scrolled();
    else if (m_disableCount == 0)
        emit recordChanged();
}

// ---------------------------------------------------------------- the row list

QVariant Table::masterValue() const
{
    // A null value comes back when there is no master, the master is closed or the master has no
    // rows. rebuild() then gives the detail an empty range.
    if (!m_master || !m_master->isOpen())
        return QVariant();
    if (m_master->recordCount() == 0)
        return QVariant();
    return m_master->value(m_masterField);
}

void Table::rebuild()
{
    // The generation is saved so that followMaster() can tell whether the table was written since
    // this rebuild.
    m_records.clear();
    m_generation = m_db->generation(m_tableName);
    const TableInfo &ti = info();
    const bool useExpression = m_filtered && !m_filter.isEmpty();

    if (m_master) {
        // A range on the leading field of the current index: read just those rows.
        const QVariant value = masterValue();
        const IndexDef *ix = m_indexName.isEmpty() ? nullptr : ti.index(m_indexName);
        QString field = ix ? ix->field : ti.primaryField;
        // A leading field that is the rowid column is cleared, so the range is read on rowid
        // itself.
        if (field.compare(ti.rowidField, Qt::CaseInsensitive) == 0)
            field.clear();
        std::vector<qint64> rowids;
        if (!value.isNull()) {
            const QString lead = field.isEmpty() ? QStringLiteral("rowid") : quoted(field);
            // The master value takes placeholder 1 and the filter's placeholders start at 2. With
            // no filter, the literal 1 keeps the WHERE clause well formed.
            Statement q(m_db->handle(), QStringLiteral("SELECT rowid FROM %1 WHERE %2=? AND %3 ORDER BY rowid")
                                            .arg(quoted(m_tableName), lead, useExpression ? m_filter.sqlCondition() : QStringLiteral("1")));
            q.bind(1, value);
            if (useExpression)
                m_filter.bindTo(q, 2);
            while (q.step())
                rowids.push_back(q.int64(0));
        }
        m_rows = RowList::range(field, value, std::move(rowids));
    } else {
        // The SQL filter only removes rows. The order still comes from the index, and keepRowIds
        // drops the rows that did not pass.
        m_rows = RowList(m_db->order(m_tableName, m_indexName));
        if (useExpression) {
            Statement q(m_db->handle(),
                        QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(quoted(m_tableName), m_filter.sqlCondition()));
            m_filter.bindTo(q, 1);
            std::vector<qint64> passing;
            while (q.step())
                passing.push_back(q.int64(0));
            m_rows.keepRowIds(passing);
        }
    }

    if (m_filtered && filterRecord) {
        // One probe record serves every row: only its loaded flags are reset, since a value is
        // read only once it is loaded for the row under test.
        Record probe = Record::blank(ti, -1, false);
        const TestingRow testing(*this, &probe);
        // The callback's value() calls read the probe, because TestingRow points m_testing at it.
        // Returning false drops the row.
        m_rows.keepIf([&](qint64 rowid) {
            probe.rowid = rowid;
            std::fill(probe.loaded.begin(), probe.loaded.end(), false);
            return filterRecord(*this);
        });
    }
}

int Table::recordCount() const
{
    if (!isOpen())
        return 0;
    return m_rows.count();
}

qint64 Table::rowAt(int position) const
{
    return isOpen() ? m_rows.rowAt(position) : -1;
}

SortKey Table::keyOf(qint64 rowid) const
{
    if (m_rows.isRange())
        return m_rows.rangeKey();
    return m_db->keyOf(m_tableName, *m_rows.order(), rowid);
}

int Table::positionOfRow(qint64 rowid) const
{
    // The key costs a read: none is made for a row that cannot be there.
    if (rowid < 0 || m_rows.storedCount() == 0)
        return -1;
    // In a range every row shares the master value, so no read is made for the key.
    return m_rows.positionOf(rowid, keyOf(rowid));
}

bool Table::showsRow(qint64 rowid) const
{
    return isOpen() && positionOfRow(rowid) >= 0;
}

void Table::place(int position, bool bof, bool eof)
{
    const int count = recordCount();
    if (count == 0) {
        m_pos = -1;
        m_bof = m_eof = true;
        return;
    }
    // Positions past either end are clamped. For example, with 5 rows a request for 7 gives 4.
    // With no rows, both flags are set whatever was asked.
    m_pos = std::clamp(position, 0, count - 1);
    m_bof = bof;
    m_eof = eof;
}

void Table::placeOnFirst()
{
    place(0, true, false);
}

void Table::scrolled()
{
    // While controls are disabled, details are not synced and recordChanged is skipped.
    // enableControls() does both once at the end. afterScroll always runs.
    if (m_disableCount == 0) {
        for (const QPointer<Table> &detail : std::as_const(m_details))
            if (detail)
                detail->followMaster();
        emit recordChanged();
    }
    if (afterScroll)
        afterScroll(*this);
}

void Table::notifyDataSet()
{
    // Repeated changes while disabled come down to a single dataSetChanged when enableControls()
    // flushes the flag.
    if (m_disableCount > 0) {
        m_pendingDataSet = true;
        return;
    }
    emit dataSetChanged();
    for (const QPointer<Table> &detail : std::as_const(m_details))
        if (detail)
            detail->followMaster();
}

void Table::followMaster()
{
    if (!isOpen() || !m_master)
        return;
    const QVariant value = masterValue();
    // Nothing is done when the master value and the table's generation are both unchanged, so
    // scrolling the master within one key costs no re-read.
    if (m_rows.isRange() && value == m_rows.rangeValue() && m_generation == m_db->generation(m_tableName))
        return;
    if (isEditing())
        cancel();
    rebuild();
    placeOnFirst();
    notifyDataSet();
    scrolled();
}

// ---------------------------------------------------------------- moving

void Table::first()
{
    requireBrowse();
    placeOnFirst();
    scrolled();
}

void Table::last()
{
    requireBrowse();
    place(recordCount() - 1, false, true);
    scrolled();
}

void Table::next()
{
    requireBrowse();
    // On the last row, next() keeps the position and sets eof, and scrolled() still runs. For
    // example, with 3 rows at position 2, the cursor stays at 2 with eof true. Once eof is set,
    // further calls do nothing.
    if (m_eof)
        return;
    const bool atLast = m_pos + 1 >= recordCount();
    place(atLast ? m_pos : m_pos + 1, false, atLast);
    scrolled();
}

void Table::prior()
{
    requireBrowse();
    if (m_bof)
        return;
    // Mirrors next(): on the first row the position stays and bof is set.
    const bool atFirst = m_pos <= 0;
    place(atFirst ? m_pos : m_pos - 1, atFirst, false);
    scrolled();
}

void Table::moveTo(int position)
{
    requireBrowse();
    if (recordCount() == 0)
        return;
    // The target is clamped, and moving to the current position emits nothing.
    position = std::clamp(position, 0, recordCount() - 1);
    if (position == m_pos)
        return;
    place(position, false, false);
    scrolled();
}

bool Table::findNearest(const QVariant &value)
{
    requireBrowse();
    if (m_rows.storedCount() == 0)
        return false;
    QVariant v = value;
    const QString field = m_rows.order()->field;
    // The search value is converted to the type of the leading field. A non-text field takes a
    // double, or null if it cannot convert, so "12" finds 12.0. A text field takes a string. Rowid
    // order, which has no field, also takes a double. The method returns false only when no rows
    // are stored.
    if (!field.isEmpty() && !v.isNull()) {
        const int fi = info().fieldIndex(field);
        const FieldType type = info().fields[fi].type;
        if (type != FieldType::Text && type != FieldType::Memo) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            v = ok ? QVariant(d) : QVariant();
        } else {
            v = v.toString();
        }
    } else if (field.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        v = ok ? QVariant(d) : QVariant();
    }
    place(m_rows.nearest(SortKey::fromValue(v, m_rows.order()->caseInsensitive)), false, false);
    scrolled();
    return true;
}

bool Table::findKey(const QVariant &key)
{
    requireBrowse();
    const TableInfo &ti = info();
    qint64 rowid = -1;
    // With no primary field, or a primary field that is the rowid column, the key is the row id
    // itself. A key that does not convert to an integer fails without moving.
    if (ti.primaryField.isEmpty() || ti.primaryField.compare(ti.rowidField, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        rowid = key.toLongLong(&ok);
        if (!ok)
            return false;
    } else {
        // The statement is cached, so it is reset after use. Only the first matching row is used.
        Statement &q = m_db->cached(QStringLiteral("SELECT rowid FROM %1 WHERE %2=?").arg(quoted(m_tableName), quoted(ti.primaryField)));
        q.bind(1, key);
        if (q.step())
            rowid = q.int64(0);
        q.reset();
    }
    // The key can match a stored row that the filter or the master range hides. In that case the
    // method returns false.
    return gotoBookmark(rowid);
}

bool Table::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive)
{
    requireBrowse();
    // A search with no fields, or with unequal field and value counts, is rejected.
    if (fields.size() != values.size() || fields.isEmpty())
        throw Error(QStringLiteral("Búsqueda mal formada en %1").arg(m_tableName));
    const TableInfo &ti = info();
    QStringList conditions;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = ti.fieldIndex(fields[i]);
        if (fi < 0)
            throw Error(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_tableName, fields[i]));
        const FieldDef &f = ti.fields[fi];
        const QVariant v = normalised(f, values[i], m_tableName);
        // A null value is tested with IS NULL, because "=?" bound to NULL never matches in SQL.
        if (v.isNull()) {
            conditions << quoted(f.name) + QStringLiteral(" IS NULL");
        } else if (caseInsensitive && (f.type == FieldType::Text || f.type == FieldType::Memo)) {
            const QString text = v.toString();
            bool ascii = true;
            for (QChar c : text)
                ascii = ascii && c.unicode() < 0x80;
            if (ascii) {
                // For a plain ASCII value SQLite's own case-insensitive comparison says the same as
                // full case folding, and an index made without regard to case serves it.
                conditions << QStringLiteral("%1=? COLLATE NOCASE").arg(quoted(f.name));
                binds << text;
            } else {
                // Non-ASCII text compares hx_casefold of the column with Qt's case folding of the
                // value.
                conditions << QStringLiteral("hx_casefold(%1)=?").arg(quoted(f.name));
                binds << text.toCaseFolded();
            }
        } else {
            conditions << quoted(f.name) + QStringLiteral("=?");
            binds << v;
        }
    }
    Statement q(m_db->handle(), QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(quoted(m_tableName), conditions.join(QLatin1String(" AND "))));
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i + 1, binds[i]);
    std::vector<qint64> candidates;
    while (q.step())
        candidates.push_back(q.int64(0));
    int best = -1;
    // The earliest position among the candidates wins. With many candidates, the list is walked
    // from the top and stops at the first member of the set. With few, each candidate is placed on
    // its own, and each placement reads its key. For example, candidates at positions 10, 4 and 7
    // give 4.
    if (candidates.size() > LocateScanThreshold) {
        const std::unordered_set<qint64> set(candidates.begin(), candidates.end());
        for (int i = 0; i < recordCount(); ++i)
            if (set.count(rowAt(i))) {
                best = i;
                break;
            }
    } else {
        for (qint64 rowid : candidates) {
            const int pos = positionOfRow(rowid);
            if (pos >= 0 && (best < 0 || pos < best))
                best = pos;
        }
    }
    if (best < 0)
        return false;
    place(best, false, false);
    scrolled();
    return true;
}

bool Table::gotoBookmark(Bookmark bookmark)
{
    requireBrowse();
    // A bookmark is a row id. It fails when the row is not in the current list.
    const int pos = positionOfRow(bookmark);
    if (pos < 0)
        return false;
    place(pos, false, false);
    scrolled();
    return true;
}

// ---------------------------------------------------------------- reading

qint64 Table::rowId() const
{
    // A row under test comes first, then the edit buffer, then the row at the cursor. value()
    // reads in the same order.
    if (m_testing)
        return m_testing->rowid;
    if (m_buffer)
        return m_buffer->rowid;
    return rowAt(m_pos);
}

Record *Table::recordFor(qint64 rowid, bool whole) const
{
    return m_records.get(info(), rowid, whole, [this](Record &record) { computeCalc(record); });
}

QVariant Table::fieldValue(const Record &record, int field) const
{
    const TableInfo &ti = info();
    const FieldDef &f = ti.fields[field];
    // AutoInc fields report the row id without a read. A new record, whose row id is -1, falls
    // through to its stored value.
    if (f.type == FieldType::AutoInc && record.rowid >= 0)
        return QVariant(int(record.rowid));
    // The record belongs to the cache, and values are loaded into it on first access, so the const
    // is set aside here.
    auto &rec = const_cast<Record &>(record);
    if (!rec.loaded[size_t(field)])
        m_records.load(ti, rec, field);
    return readValue(f, rec.values[size_t(field)]);
}

QVariant Table::lookupValue(const LookupDef &l, const Record &record) const
{
    Table *through = l.through.data();
    // If the through table was deleted (the QPointer is null) or is closed, the lookup yields
    // null.
    if (!through || !through->isOpen())
        return QVariant();
    const int sourceIndex = info().fieldIndex(l.sourceField);
    const QVariant key = fieldValue(record, sourceIndex);
    if (key.isNull())
        return QVariant();
    const TableInfo &ti = through->info();
    qint64 rowid = -1;
    // When the key field is the rowid column, the key is the row id. The row must still be visible
    // through the other cursor's filter and master range.
    if (l.keyField.compare(ti.rowidField, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        rowid = key.toLongLong(&ok);
        if (!ok || !through->showsRow(rowid))
            return QVariant();
    } else {
        Statement &q = through->m_db->cached(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2=?").arg(quoted(through->m_tableName), quoted(l.keyField)));
        q.bind(1, key);
        std::vector<qint64> candidates;
        while (q.step())
            candidates.push_back(q.int64(0));
        q.reset();
        // Among several matching rows, the first one the other cursor shows wins.
        for (qint64 c : candidates)
            if (through->showsRow(c)) {
                rowid = c;
                break;
            }
        if (rowid < 0)
            return QVariant();
    }
    // The result is read as that table's value, so the result field may itself be a lookup or
    // calculated field of that table.
    const TestingRow testing(*through, through->recordFor(rowid, false));
    return through->value(l.resultField);
}

void Table::computeCalc(Record &record) const
{
    // The handler runs with this record under test, so its setCalcValue() calls land on this
    // record.
    if (m_calcFields.isEmpty() || !onCalcFields)
        return;
    const TestingRow testing(*this, &record);
    onCalcFields(const_cast<Table &>(*this));
}

bool Table::hasField(const QString &name) const
{
    return info().fieldIndex(name) >= 0 || lookup(name) || m_calcFields.contains(name, Qt::CaseInsensitive);
}

bool Table::isLookupOrCalc(const QString &name) const
{
    return lookup(name) || m_calcFields.contains(name, Qt::CaseInsensitive);
}

int Table::fieldWidth(const QString &name) const
{
    const int fi = info().fieldIndex(name);
    if (fi >= 0)
        return info().fields[fi].width;
    if (const LookupDef *l = lookup(name))
        return l->width;
    return m_calcWidths.value(name.toLower());
}

QVariant Table::value(const QString &name) const
{
    const Record *record = m_testing;
    if (!record && m_buffer)
        record = m_buffer.get();
    if (!record) {
        const qint64 rowid = isOpen() ? rowAt(m_pos) : -1;
        // Even with no current row, an unknown name still throws and a known one gives null.
        if (rowid < 0) {
            if (!hasField(name))
                throw Error(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_tableName, name));
            return QVariant();
        }
        record = recordFor(rowid);
    }
    const int fi = info().fieldIndex(name);
    if (fi >= 0)
        return fieldValue(*record, fi);
    if (const LookupDef *l = lookup(name))
        return lookupValue(*l, *record);
    // A calculated field that the handler never set reads as null.
    if (m_calcFields.contains(name, Qt::CaseInsensitive))
        return record->calc.value(name.toLower());
    throw Error(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_tableName, name));
}

QVariant Table::valueAt(int position, const QString &name) const
{
    // The row being edited is read from the buffer. Any other position reads its stored record
    // under a TestingRow.
    if (position == m_pos && m_buffer)
        return value(name);
    const qint64 rowid = rowAt(position);
    if (rowid < 0)
        return QVariant();
    const TestingRow testing(*this, recordFor(rowid, false));
    return value(name);
}

// ---------------------------------------------------------------- writing

void Table::setValue(const QString &name, const QVariant &value)
{
    if (!isEditing() || !m_buffer)
        throw Error(QStringLiteral("La tabla %1 no está en edición").arg(m_tableName));
    const int fi = info().fieldIndex(name);
    if (fi < 0) {
        if (isLookupOrCalc(name))
            throw Error(QStringLiteral("El campo %1 de %2 es calculado").arg(name, m_tableName));
        throw Error(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_tableName, name));
    }
    const FieldDef &f = info().fields[fi];
    if (f.type == FieldType::AutoInc)
        throw Error(QStringLiteral("El campo %1 de %2 es de sólo lectura").arg(f.name, m_tableName));
    // Setting both flags keeps fieldValue() from reloading over the new value and makes
    // writeRecord() include it in the UPDATE.
    m_buffer->values[size_t(fi)] = normalised(f, value, m_tableName);
    m_buffer->loaded[size_t(fi)] = true;
    m_buffer->modified[size_t(fi)] = true;
    // While disabled, this signal is dropped rather than deferred. enableControls() emits
    // recordChanged once anyway.
    if (m_disableCount == 0)
        emit recordChanged();
}

void Table::setCalcValue(const QString &name, const QVariant &value)
{
    Record *record = const_cast<Record *>(m_testing);
    // Calculated values can be set only while a row is under test, for example inside
    // onCalcFields.
    if (!record)
        throw Error(QStringLiteral("%1: valor calculado fuera del cálculo").arg(m_tableName));
    QVariant v = value;
    const int width = m_calcWidths.value(name.toLower());
    // Text longer than the declared width is cut. For example, width 3 turns "abcdef" into "abc".
    // A width of 0 means no limit.
    if (width > 0 && v.typeId() == QMetaType::QString && v.toString().size() > width)
        v = v.toString().left(width);
    record->calc.insert(name.toLower(), v);
}

void Table::edit()
{
    // Unlike the moves, edit() does not post. It copies the current record, and all modified flags
    // start false, so only fields set afterwards are written.
    requireOpen();
    if (isEditing())
        return;
    const qint64 rowid = rowAt(m_pos);
    if (rowid < 0)
        throw Error(QStringLiteral("La tabla %1 no tiene registro actual").arg(m_tableName));
    const Record *current = recordFor(rowid);
    m_buffer = std::make_unique<Record>(*current);
    m_buffer->modified.assign(m_buffer->values.size(), false);
    m_state = State::Edit;
    emit stateChanged();
}

void Table::append()
{
    requireBrowse();
    const TableInfo &ti = info();
    m_buffer = std::make_unique<Record>(Record::blank(ti, -1, true));
    m_buffer->modified.assign(m_buffer->values.size(), false);
    // The placeholder for the new row goes at the end of the stored rows, and the cursor moves
    // onto it.
    m_rows.placeNewRow(m_rows.storedCount());
    m_state = State::Insert;
    place(m_rows.newRowAt(), false, false);
    // A new row of a detail belongs to the master's current record.
    if (m_master && m_rows.isRange() && !m_rows.rangeValue().isNull()) {
        const IndexDef *ix = m_indexName.isEmpty() ? nullptr : ti.index(m_indexName);
        const QString lead = ix ? ix->field : ti.primaryField;
        const int fi = ti.fieldIndex(lead);
        // The leading field of the current order is preset to the master value and marked
        // modified, so the insert writes it. AutoInc fields are skipped.
        if (fi >= 0 && ti.fields[fi].type != FieldType::AutoInc) {
            m_buffer->values[size_t(fi)] = normalised(ti.fields[fi], m_rows.rangeValue(), m_tableName);
            m_buffer->modified[size_t(fi)] = true;
        }
    }
    emit stateChanged();
    notifyDataSet();
    if (afterInsert)
        afterInsert(*this);
    // If the handler cancelled, cancel() has already called scrolled().
    if (m_state != State::Insert)
        return; // the handler cancelled it
    scrolled();
}

void Table::insert()
{
    // The current position, or 0 on an empty table, is captured before append() moves the cursor
    // to the end. The placeholder is moved there only if the insert survived afterInsert.
    const int at = std::max(m_pos, 0);
    append();
    if (m_state == State::Insert && m_rows.newRowAt() != at && at < m_rows.storedCount()) {
        m_rows.placeNewRow(at);
        place(at, m_bof, m_eof);
        notifyDataSet();
    }
}

void Table::writeRecord()
{
    const TableInfo &ti = info();
    if (m_state == State::Insert) {
        QStringList columns, marks;
        QVariantList values;
        for (int i = 0; i < ti.fields.size(); ++i) {
            const QVariant &v = m_buffer->values[size_t(i)];
            // AutoInc fields and null values are left out of the INSERT, so SQLite fills them. A
            // record with nothing set uses DEFAULT VALUES.
            if (ti.fields[i].type == FieldType::AutoInc || v.isNull())
                continue;
            columns << quoted(ti.fields[i].name);
            marks << QStringLiteral("?");
            values << v;
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_tableName))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(m_tableName), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        Statement q(m_db->handle(), sql);
        for (int i = 0; i < values.size(); ++i)
            q.bind(i + 1, values[i]);
        q.run();
        // The new row id lets post() find the row after the rebuild.
        m_buffer->rowid = sqlite3_last_insert_rowid(m_db->handle());
        m_db->rowChanged(m_tableName, m_buffer->rowid, Database::Change::Inserted);
        return;
    }
    QStringList sets;
    QVariantList values;
    // Only modified fields are written. With none, no statement runs and the database is not told
    // of a change.
    for (int i = 0; i < ti.fields.size(); ++i)
        if (m_buffer->modified[size_t(i)]) {
            sets << quoted(ti.fields[i].name) + QStringLiteral("=?");
            values << m_buffer->values[size_t(i)];
        }
    if (sets.isEmpty())
        return;
    Statement q(m_db->handle(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(m_tableName), sets.join(QLatin1String(", "))));
    int n = 1;
    for (const QVariant &v : values)
        q.bind(n++, v);
    q.bind(n, m_buffer->rowid);
    q.run();
    m_db->rowChanged(m_tableName, m_buffer->rowid, Database::Change::Updated);
}

bool Table::handlePostError(const Error &error)
{
    if (!onPostError)
        return false;
    // The handler starts from Fail. Setting Abort throws Abort in place of the error. Either way
    // the buffer and the edit state are kept, so the record can be corrected and posted again.
    PostAction action = PostAction::Fail;
    onPostError(*this, error, action);
    return action == PostAction::Abort;
}

void Table::post()
{
    requireOpen();
    if (!isEditing())
        return;
    try {
        writeRecord();
    } catch (const Error &e) {
        // The message gains the table name, and the original reason is kept so callers can still
        // tell a duplicate from a busy database.
        const Error error(QStringLiteral("No se pudo guardar el registro en %1: %2").arg(m_tableName, e.message()), e.reason());
        if (handlePostError(error))
            throw Abort();
        throw error;
    }
    const qint64 rowid = m_buffer->rowid;
    m_buffer.reset();
    m_state = State::Browse;
    rebuild();
    int pos = positionOfRow(rowid);
    if (pos < 0 && m_rows.order() && !m_rows.isRange()) {
        // The posted row no longer passes the filter: it stays in view until the next refresh,
        // so that the user sees what was just written.
        pos = m_rows.show(rowid, keyOf(rowid));
    }
    // A detail row that leaves the master range is not re-shown. The cursor keeps its index,
    // clamped to the new count.
    place(pos >= 0 ? pos : m_pos, m_bof, m_eof);
    emit stateChanged();
    notifyDataSet();
    if (m_disableCount == 0)
        emit recordChanged();
    if (afterPost)
        afterPost(*this);
}

void Table::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_buffer.reset();
    m_state = State::Browse;
    if (inserting) {
        // The cursor keeps the index where the new row was, clamped after the drop. For example, a
        // new row at 5 of 6 leaves 5 rows, and the cursor goes to 4.
        const int at = m_rows.newRowAt();
        m_rows.dropNewRow();
        place(at, m_bof, m_eof);
        emit stateChanged();
        notifyDataSet();
        scrolled();
        return;
    }
    emit stateChanged();
    if (m_disableCount == 0)
        emit recordChanged();
}

void Table::remove()
{
    requireOpen();
    // Removing during an insert only drops the unsaved row. A pending edit is discarded before the
    // stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    const qint64 rowid = rowAt(m_pos);
    if (rowid < 0)
        throw Error(QStringLiteral("La tabla %1 no tiene registro actual").arg(m_tableName));
    Statement q(m_db->handle(), QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(m_tableName)));
    q.bind(1, rowid);
    q.run();
    m_db->rowChanged(m_tableName, rowid, Database::Change::Deleted);
    // Keeping the index after the rebuild makes the following row current. Deleting the last row
    // moves the cursor to the new last row.
    const int at = m_pos;
    rebuild();
    place(at, false, false);
    notifyDataSet();
    scrolled();
}

void Table::emptyTable()
{
    // The table is emptied even when the cursor is closed. Only the list refresh needs it open.
    if (isEditing())
        cancel();
    m_db->exec(QStringLiteral("DELETE FROM %1").arg(quoted(m_tableName)));
    m_db->tableReset(m_tableName);
    if (!isOpen())
        return;
    rebuild();
    place(-1, true, true);
    notifyDataSet();
    scrolled();
}

// ---------------------------------------------------------------- controls

void Table::disableControls()
{
    // Calls nest: notifications resume only when every disable has been matched by an enable.
    ++m_disableCount;
}

void Table::enableControls()
{
    // An enable without a matching disable does nothing. Only the outermost enable syncs the
    // details and emits recordChanged, and it emits it even if nothing moved.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_pendingDataSet) {
        m_pendingDataSet = false;
        notifyDataSet();
    }
    for (const QPointer<Table> &detail : std::as_const(m_details))
        if (detail)
            detail->followMaster();
    emit recordChanged();
}

} // namespace store
