/*
 * Keeps one database for the working folder and one for each sub-folder asked for, opened on first
 * request and kept for the life of the session. Table names resolve to a database and a bare name.
 * The hash holds shared pointers, so a returned Database reference keeps its address when the hash
 * grows.
 */
#include "Session.h"

#include <QDir>

namespace store {

Session::Session(const QString &folder, Database::OpenMode mode) : m_folder(folder), m_mode(mode)
{
    // The folder's own database sits under the empty key, which is what database() looks up when
    // called with no sub-folder.
    m_databases.insert(QString(), std::make_shared<Database>(folder, mode));
}

Database &Session::database(const QString &subfolder)
{
    const QString key = subfolder.toLower();
    auto it = m_databases.find(key);
    if (it == m_databases.end()) {
        // Sub-folders are matched without regard to case, like table names.
        QString actual = subfolder;
        // When several entries match, the last one in listing order is used. When none match, the
        // name is used as given.
        const QStringList entries = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(subfolder, Qt::CaseInsensitive) == 0)
                actual = e;
        // Sub-folders of a read-only session open read-only. Otherwise they must already exist.
        it = m_databases.insert(key, std::make_shared<Database>(QDir(m_folder).filePath(actual),
                                                                 subfolderMode()));
    }
    return **it;
}

Database::OpenMode Session::subfolderMode() const
{
    // A session that only reads opens its sub-folders' files the same way.
    return m_mode == Database::OpenMode::ReadOnly ? Database::OpenMode::ReadOnly : Database::OpenMode::Existing;
}

std::pair<Database *, QString> Session::resolve(const QString &tableName)
{
    const TableAddress a = TableAddress::parse(tableName);
    return {&database(a.subfolder), a.table};
}

} // namespace store
