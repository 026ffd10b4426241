/*
 * Keeps two in-memory copies of one table, kept current by a change listener on the database. The
 * profile copy holds Meridianos, Energia and Sabor per Clave; the text copy holds the folded,
 * joined searched fields, sorted by Clave. Each copy loads whole on its first use. A change to one
 * row marks it dirty only in the copies already loaded, and it is read again on the next use; a
 * change with a negative row id drops both copies. The listener is added in the constructor and
 * removed in the destructor, so the database must outlive the mirror.
 */
#include "PlantMirror.h"

#include "store/Database.h"
#include "store/Sql.h"
#include "text/TextFold.h"

#include <QStringList>

#include <algorithm>

namespace data {

namespace {

// Each field name is quoted, so names used as SQL identifiers stay intact.
QString columnList(const QStringList &fields)
{
    QStringList quotedFields;
    for (const QString &f : fields)
        quotedFields << store::quoted(f);
    return quotedFields.join(QLatin1String(", "));
}

} // namespace

PlantMirror::PlantMirror(store::Database &db, const QString &table) : m_db(db), m_table(table)
{
    m_listener = m_db.addChangeListener([this](const QString &t, qint64 rowid) { changed(t, rowid); });
}

PlantMirror::~PlantMirror()
{
    m_db.removeChangeListener(m_listener);
}

void PlantMirror::changed(const QString &table, qint64 rowid)
{
    // Table names are compared ignoring case, so changes reported for "plantas" also reach a
    // mirror of "Plantas".
    if (table.compare(m_table, Qt::CaseInsensitive) != 0)
        return;
    if (rowid < 0) {
        // The whole table changed: both copies are read again when next wanted.
        m_profilesLoaded = false;
        m_textsLoaded = false;
        m_profiles.clear();
        m_held.clear();
        m_farProfiles.clear();
        m_texts.clear();
        m_dirtyProfiles.clear();
        m_dirtyTexts.clear();
        return;
    }
    // A copy that is not loaded records nothing, because its first use reads every row anyway.
    if (m_profilesLoaded)
        m_dirtyProfiles.insert(rowid);
    if (m_textsLoaded)
        m_dirtyTexts.insert(rowid);
}

// ---------------------------------------------------------------- profiles

const PlantMirror::Profile *PlantMirror::profile(qint64 key)
{
    // The returned pointer points into the mirror's storage; a later sync can move or clear it, so
    // callers should not keep it across calls.
    if (!m_profilesLoaded || !m_dirtyProfiles.empty())
        syncProfiles();
    return slot(key, false);
}

PlantMirror::Profile *PlantMirror::slot(qint64 key, bool make)
{
    // Keys in [0, 2^24) are indexes into the dense vectors, and any other key goes to
    // m_farProfiles. Growth adds a quarter of the current size: key 100 in an empty mirror gives
    // 101 slots, then key 200 gives 201 + 25 = 226.
    constexpr qint64 DenseLimit = 1 << 24;
    if (key >= 0 && key < DenseLimit) {
        if (size_t(key) >= m_held.size()) {
            if (!make)
                return nullptr;
            m_held.resize(size_t(key) + 1 + m_held.size() / 4, 0);
            m_profiles.resize(m_held.size());
        }
        // m_held marks the slots that hold a row, so a default Profile left by resizing reads as
        // absent unless make is set.
        if (!m_held[size_t(key)] && !make)
            return nullptr;
        m_held[size_t(key)] = 1;
        return &m_profiles[size_t(key)];
    }
    if (make)
        return &m_farProfiles[key];
    const auto it = m_farProfiles.find(key);
    return it == m_farProfiles.end() ? nullptr : &it->second;
}

void PlantMirror::syncProfiles()
{
    const QString columns = QStringLiteral("Clave, Meridianos, Energia, Sabor");
    const auto fill = [](Profile &p, const store::Statement &q) {
        p.meridianos = q.value(1).toString();
        p.energia = q.value(2).toString();
        p.sabor = q.value(3).toString();
    };
    // A full load empties all three stores first, so rows removed since the last load do not
    // linger.
    if (!m_profilesLoaded) {
        m_profiles.clear();
        m_held.clear();
        m_farProfiles.clear();
        store::Statement q(m_db.handle(), QStringLiteral("SELECT %1 FROM %2").arg(columns, store::quoted(m_table)));
        while (q.step())
            fill(*slot(q.int64(0), true), q);
        m_profilesLoaded = true;
        m_dirtyProfiles.clear();
        return;
    }
    // One cached statement serves every dirty key; it is reset after each key so that it can be
    // bound again.
    store::Statement &q = m_db.cached(QStringLiteral("SELECT %1 FROM %2 WHERE Clave=?").arg(columns, store::quoted(m_table)));
    for (const qint64 key : m_dirtyProfiles) {
        q.bind(1, key);
        if (q.step()) {
            fill(*slot(key, true), q);
        } else if (key >= 0 && size_t(key) < m_held.size()) {
            m_held[size_t(key)] = 0;
            m_profiles[size_t(key)] = Profile();
        } else {
            m_farProfiles.erase(key);
        }
        q.reset();
    }
    m_dirtyProfiles.clear();
}

// ---------------------------------------------------------------- searched texts

QStringList PlantMirror::searchedFields(bool english)
{
    // Only the first three fields have an English column with the "Ing" suffix; the rest are the
    // same in both languages.
    const QString ing = english ? QStringLiteral("Ing") : QString();
    return {QStringLiteral("Descripcion") + ing, QStringLiteral("Floracion") + ing, QStringLiteral("Administracion") + ing,
            QStringLiteral("Aplicacion"), QStringLiteral("PinYin"), QStringLiteral("Nom0"), QStringLiteral("Nom1"),
            QStringLiteral("Nom2"), QStringLiteral("Nom3")};
}

namespace {

// The folded fields of the row the statement stands on, from column 1 on, joined with "|".
std::string joinedText(const store::Statement &q, int fields)
{
    // Values start at column 1 because column 0 of the select is Clave.
    QString joined;
    for (int i = 0; i < fields; ++i) {
        if (i > 0)
            joined += QLatin1Char('|');
        joined += q.value(i + 1).toString();
    }
    // Folding keeps every character where it is, so the join of the folded fields is the folded join.
    return text::FoldUpper(joined).toStdString();
}

} // namespace

int PlantMirror::textCount(bool english)
{
    syncTexts(english);
    // The copy is brought up to date before counting, in the language asked for.
    return int(m_texts.size());
}

void PlantMirror::forEachText(bool english, const std::function<void(qint64, std::string_view)> &visit)
{
    syncTexts(english);
    // Rows are visited in ascending Clave order.
    for (const TextRow &row : m_texts)
        visit(row.key, row.text);
}

void PlantMirror::syncTexts(bool english)
{
    const QStringList fields = searchedFields(english);
    const QString select = QStringLiteral("SELECT Clave, %1 FROM %2").arg(columnList(fields), store::quoted(m_table));
    // A change of language reloads the whole list, because the selected columns differ.
    if (!m_textsLoaded || m_textsEnglish != english) {
        m_texts.clear();
        m_dirtyTexts.clear();
        // ORDER BY Clave keeps the list sorted, which the binary search in the update below
        // depends on.
        store::Statement q(m_db.handle(), select + QStringLiteral(" ORDER BY Clave"));
        while (q.step())
            m_texts.push_back(TextRow{q.int64(0), joinedText(q, int(fields.size()))});
        m_textsLoaded = true;
        m_textsEnglish = english;
        return;
    }
    if (m_dirtyTexts.empty())
        return;
    store::Statement &q = m_db.cached(select + QStringLiteral(" WHERE Clave=?"));
    for (const qint64 key : m_dirtyTexts) {
        // The binary search gives the row's place. For example, with keys [3, 7, 9], a dirty key 8
        // that still exists is inserted before 9; a key that is neither in the table nor in the
        // list leaves the list unchanged.
        const auto at = std::lower_bound(m_texts.begin(), m_texts.end(), key,
                                         [](const TextRow &row, qint64 k) { return row.key < k; });
        const bool held = at != m_texts.end() && at->key == key;
        q.bind(1, key);
        if (q.step()) {
            std::string text = joinedText(q, int(fields.size()));
            if (held)
                at->text = std::move(text);
            else
                m_texts.insert(at, TextRow{key, std::move(text)});
        } else if (held) {
            m_texts.erase(at);
        }
        q.reset();
    }
    m_dirtyTexts.clear();
}

} // namespace data
