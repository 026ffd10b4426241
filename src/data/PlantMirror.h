#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace store { class Database; }

namespace data {

// What the list filters read of every plant, held in memory so that a filter pass over the whole
// plant table does no table reads: the three property strings, and the searched text of the
// full-text search (the nine fields folded and joined with "|", as UTF-8, in which a substring
// test gives the same answer as on the text itself).
//
// Each copy is read whole the first time it is wanted. The database tells the mirror of every row
// a cursor writes and of every table it empties; the rows named are read again when the copy is
// next wanted, so a record posted through any cursor is seen at the next filter pass or search.
// Writes that bypass the cursors are not seen (the table orders of the store rely on the same).
class PlantMirror {
public:
    // `table` is the plant table's bare name in `db`.
    PlantMirror(store::Database &db, const QString &table);
    ~PlantMirror();
    PlantMirror(const PlantMirror &) = delete;
    PlantMirror &operator=(const PlantMirror &) = delete;

    struct Profile {
        QString meridianos, energia, sabor;
    };
    // The stored profile of the plant with this key, or nullptr when there is no such plant.
    const Profile *profile(qint64 key);

    // The nine searched fields, in the order they are joined; in English mode the first three are
    // the English texts.
    static QStringList searchedFields(bool english);
    // The number of plants whose texts are held, after bringing them up to date.
    int textCount(bool english);
    // Every plant's searched text, in key order.
    void forEachText(bool english, const std::function<void(qint64 key, std::string_view text)> &visit);

private:
    struct TextRow {
        qint64 key;
        std::string text;
    };
    void changed(const QString &table, qint64 rowid);
    void syncProfiles();
    void syncTexts(bool english);

    store::Database &m_db;
    QString m_table;
    int m_listener = 0;

    bool m_profilesLoaded = false;
    // By key: keys are handed out one after the other, so a vector holds them densely; a key far
    // beyond the others goes to the map.
    std::vector<Profile> m_profiles;
    std::vector<char> m_held;
    std::unordered_map<qint64, Profile> m_farProfiles;
    Profile *slot(qint64 key, bool make);
    std::unordered_set<qint64> m_dirtyProfiles;

    bool m_textsLoaded = false;
    bool m_textsEnglish = false;
    std::vector<TextRow> m_texts; // by key, ascending
    std::unordered_set<qint64> m_dirtyTexts;
};

} // namespace data
