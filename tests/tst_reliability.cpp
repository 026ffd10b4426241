// What the program does with a working folder that is hostile to it, and the faults found by
// putting it through kill and fuzz trials: every refusal names the file and its reason, and a
// refused file keeps every byte.
#include "Fixture.h"

#include "app/WorkingFolder.h"
#include "data/Schema.h"
#include "store/Error.h"
#include "store/FileCheck.h"
#include "store/FolderLock.h"
#include "store/Table.h"

#include <QCryptographicHash>
#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>

using store::FileError;

namespace {

// One value per way of spoiling the working folder before the open attempt; None leaves it intact.
enum class Hostile {
    None,
    ZeroBytes,
    Truncated,
    RandomBytes,
    OtherApplication,
    MissingPlantas,
    WrongFieldType,
    MissingIndex,
    MissingUniqueIndex,
    DamagedPage,
    DamagedAfterCleanEnd,
    ReadOnlyFolder,
    ReadOnlyFile,
    LockedFile,
    SecondCopy,
};

QByteArray sha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList entries(const QString &folder)
{
    // Names sorted, hidden ones included, so the before and after lists show any file the attempt
    // left behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// SQL run on the file by another program, which leaves it closed and without a log beside it.
void runSql(const QString &path, const char *sql)
{
    // The file is opened with plain SQLite rather than the program's store. The error text is
    // copied before sqlite3_free releases it.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// A working folder of the program's schema with a few plants and relation rows.
void makeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    // 300 plants are made by a recursive query. Every third one (i % 3 = 0) is a formula, and each
    // has a 500-character description of 'x'.
    data::createDatabase(folder, data::workingTables());
    store::Session session(folder);
    store::Database &db = session.database();
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO Plantas (PinYin, Nom0, EsFormula, Orden, Descripcion) "
                           "SELECT 'Planta ' || i, 'Radix ' || i, i % 3 = 0, i, printf('%.*c', 500, 'x') FROM n"));
    db.exec(QStringLiteral("INSERT INTO Rel (KPlanta, KUso, OPlanta, OUso) VALUES (1,1,1,1),(2,1,2,1)"));
}

void overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    // Bytes are written in place at offset `at`, leaving the rest of the file as it was.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    f.write(bytes);
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class TestReliability : public QObject {
    Q_OBJECT

private slots:
    void hostileFolder_data();
    void hostileFolder();
    void fullCheckOnlyAfterARunThatDidNotEndCleanly();
    void filterRefusesWhatTheFieldCannotHold_data();
    void filterRefusesWhatTheFieldCannotHold();
    void filterEmptyUnquotedValueWorksAsAnyTerm_data();
    void filterEmptyUnquotedValueWorksAsAnyTerm();
};

void TestReliability::hostileFolder_data()
{
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<QString>("subfolder");
    // An expected status of 0 means the folder opened; any other value is a FileError kind cast to
    // int.
    QTest::addColumn<int>("status");    // FileError's exit status; 0: accepted
    // An empty mention always matches, since any string contains "".
    QTest::addColumn<QString>("mentions"); // in the message or the notice
    QTest::addColumn<bool>("readOnly");

    const int notOurs = int(FileError::Kind::NotOurs), damaged = int(FileError::Kind::Damaged);
    const int schema = int(FileError::Kind::Schema);
    QTest::newRow("zero bytes") << Hostile::ZeroBytes << "f" << notOurs << "0 bytes" << false;
    QTest::newRow("truncated file is damaged, not foreign") << Hostile::Truncated << "f" << damaged << "cortada" << false;
    QTest::newRow("random bytes") << Hostile::RandomBytes << "f" << notOurs << "no es una base de datos de Herbaxis" << false;
    QTest::newRow("another application's SQLite file") << Hostile::OtherApplication << "f" << notOurs << "otro programa" << false;
    QTest::newRow("missing Plantas table is named, not recreated") << Hostile::MissingPlantas << "f" << schema << "falta la tabla Plantas" << false;
    QTest::newRow("field of the wrong type") << Hostile::WrongFieldType << "f" << schema << "Especies.Nom" << false;
    QTest::newRow("index missing") << Hostile::MissingIndex << "f" << schema << "PorOPlanta" << false;
    QTest::newRow("unique index of the notes missing") << Hostile::MissingUniqueIndex << "f" << schema << "Notas: falta el índice único" << false;
    QTest::newRow("mid-file corruption names the file") << Hostile::DamagedPage << "f" << damaged << "dañada" << false;
    QTest::newRow("damage written after a run that ended cleanly") << Hostile::DamagedAfterCleanEnd << "f" << damaged << "dañada" << false;
    QTest::newRow("file locked by another program") << Hostile::LockedFile << "f" << int(FileError::Kind::Locked) << "bloqueada" << false;
    QTest::newRow("second copy running") << Hostile::SecondCopy << "f" << int(FileError::Kind::InUse) << "ya está abierto" << false;
    QTest::newRow("read-only file opens read-only") << Hostile::ReadOnlyFile << "f" << 0 << "solo lectura" << true;
    QTest::newRow("read-only folder opens read-only") << Hostile::ReadOnlyFolder << "f" << 0 << "solo lectura" << true;
    // A path with spaces and non-ASCII letters must open with no refusal.
    QTest::newRow("path with spaces and non-ASCII characters") << Hostile::None << "Materia médica/Año 2026 ñandú" << 0 << "" << false;
}

void TestReliability::hostileFolder()
{
    QFETCH(Hostile, hostile);
    QFETCH(QString, subfolder);
    QFETCH(int, status);
    QFETCH(QString, mentions);
    QFETCH(bool, readOnly);

    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(subfolder);
    makeFolder(folder);
    const QString path = store::Database::filePathFor(folder);

    // The locker and otherCopy keep their hold through the open attempt and are released only
    // before the hash check.
    sqlite3 *locker = nullptr;
    std::unique_ptr<store::FolderLock> otherCopy;
    switch (hostile) {
    case Hostile::None:
        break;
    case Hostile::ZeroBytes:
        QFile::resize(path, 0);
        break;
    case Hostile::Truncated:
        // The file is cut to half its size.
        QFile::resize(path, QFileInfo(path).size() / 2);
        break;
    case Hostile::RandomBytes: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 64 KiB of bytes from a fixed formula, the same on every run.
        QByteArray noise(64 * 1024, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        f.write(noise);
        break;
    }
    case Hostile::OtherApplication:
        // Each runSql call ends with journal_mode=DELETE, so the file is left closed with no -wal
        // beside it.
        runSql(path, "PRAGMA application_id=1234; PRAGMA journal_mode=DELETE;");
        break;
    case Hostile::MissingPlantas:
        runSql(path, "DROP TABLE Plantas; PRAGMA journal_mode=DELETE;");
        break;
    case Hostile::WrongFieldType:
        runSql(path, "DROP TABLE Especies; CREATE TABLE Especies (Clave INTEGER PRIMARY KEY AUTOINCREMENT, Nom INTEGER, NomIng VARCHAR(10));"
                     "CREATE INDEX Especies_PorNom ON Especies (Nom COLLATE NOCASE); PRAGMA journal_mode=DELETE;");
        break;
    case Hostile::MissingIndex:
        runSql(path, "DROP INDEX Rel_PorOPlanta; PRAGMA journal_mode=DELETE;");
        break;
    case Hostile::MissingUniqueIndex:
        runSql(path, "DROP INDEX Notas__unique; PRAGMA journal_mode=DELETE;");
        break;
    case Hostile::DamagedPage:
    case Hostile::DamagedAfterCleanEnd: {
        if (hostile == Hostile::DamagedAfterCleanEnd) {
            // The folder is opened once and closed at the end of this block, so the run ends
            // cleanly before the damage is written.
            auto run = app::openWorkingFolder(folder, [](const QString &) { return false; });
            QVERIFY(run);
        }
        // The root page of the plant table, overwritten by something else.
        qint64 root = 0;
        {
            // The session is scoped so that the file is closed again before it is overwritten.
            store::Session session(folder);
            store::Statement q(session.database().handle(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Plantas'"));
            QVERIFY(q.step());
            root = q.int64(0);
        }
        // Pages are numbered from 1, so with 4096-byte pages, root page 3 starts at byte (3 - 1) *
        // 4096 = 8192. The whole page is overwritten with one repeated byte.
        overwrite(path, (root - 1) * 4096, QByteArray(4096, '\x5a'));
        break;
    }
    case Hostile::ReadOnlyFile:
        // In a rollback journal, so that switching it to the write-ahead log would change its bytes,
        // and without an index that is made on first use.
        runSql(path, "DROP INDEX IF EXISTS Plantas_PorNom3; PRAGMA journal_mode=DELETE;");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    case Hostile::ReadOnlyFolder:
        // Write permission is taken from the folder; it is given back with 0755 before the hash
        // check.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        break;
    case Hostile::LockedFile: {
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &locker), SQLITE_OK);
        // Exclusive locking mode with an open write transaction keeps the file locked until the
        // ROLLBACK below.
        QCOMPARE(sqlite3_exec(locker, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE Plantas SET Cod=1 WHERE Clave=1;",
                              nullptr, nullptr, nullptr), SQLITE_OK);
        break;
    }
    case Hostile::SecondCopy:
        otherCopy = std::make_unique<store::FolderLock>(folder);
        QCOMPARE(otherCopy->status(), store::FolderLock::Status::Held);
        break;
    }

    // The hash and listing are taken after the spoiling, so they describe the file as the program
    // finds it.
    const QByteArray before = sha256(path);
    const QStringList filesBefore = entries(folder);
    std::unique_ptr<app::OpenedFolder> opened;
    int got = 0;
    QString said;
    try {
        opened = app::openWorkingFolder(folder, [](const QString &) { return false; });
        QVERIFY(opened);
        said = opened->notice;
    } catch (const FileError &e) {
        got = e.exitStatus();
        said = e.message();
    } catch (const store::Error &e) {
        QFAIL(qPrintable(QStringLiteral("refused without a reason of its own: ") + e.message()));
    }
    QVERIFY2(got == status, qPrintable(QStringLiteral("status %1: %2").arg(got).arg(said)));
    QVERIFY2(said.contains(mentions), qPrintable(said));
    // Every refusal must name the folder in native separators.
    if (status != 0)
        QVERIFY2(said.contains(QDir::toNativeSeparators(folder)), qPrintable(said));
    if (opened)
        QCOMPARE(opened->readOnly, readOnly);
    // On a read-only open, ordering by PorNom3 must still work. That index was dropped beforehand
    // in the read-only-file row and is made on first use.
    if (opened && readOnly) {
        // An order whose index is made on first use still works on a file that is only read.
        store::Table plants(*opened->session, QStringLiteral("Plantas"));
        plants.addIndex(QStringLiteral("PorNom3"), QStringLiteral("Nom3"), true);
        plants.setIndexName(QStringLiteral("PorNom3"));
        plants.open();
        QVERIFY(plants.recordCount() > 0);
    }
    // The opened folder is released before the checks, so the program's hold on its files ends
    // first.
    opened.reset();

    if (locker) {
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
    }
    otherCopy.reset();
    if (hostile == Hostile::ReadOnlyFolder)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    // In every row, accepted or refused, the file keeps every byte.
    QCOMPARE(sha256(path), before);
    if (status != 0 && hostile != Hostile::LockedFile && hostile != Hostile::SecondCopy)
        QCOMPARE(entries(folder), filesBefore); // no log, no shared memory, no lock file of the attempt
}

void TestReliability::fullCheckOnlyAfterARunThatDidNotEndCleanly()
{
    QTemporaryDir dir;
    makeFolder(dir.path());
    const QString path = store::Database::filePathFor(dir.path());
    // A run that ends normally leaves a record the next start can trust.
    { auto opened = app::openWorkingFolder(dir.path(), [](const QString &) { return false; }); }
    // A reader that may not write (SQLite's own shell, a backup) leaves an empty log beside the file.
    {
        sqlite3 *reader = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(reader, "SELECT count(*) FROM Plantas", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(reader);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    }
    {
        store::FolderLock lock(dir.path());
        // The empty -wal left by a read-only reader does not count as an unclean end.
        QVERIFY(lock.lastRunEndedCleanly(path));
    }
    // The lock above was taken and let go without a record of a clean end: as after a kill.
    {
        store::FolderLock lock(dir.path());
        // This lock was taken and let go without the program's clean-end record, so it counts as
        // unclean.
        QVERIFY(!lock.lastRunEndedCleanly(path));
    }
    { auto opened = app::openWorkingFolder(dir.path(), [](const QString &) { return false; }); }
    // Another program writes the file after a clean end: the stamp no longer matches.
    runSql(path, "UPDATE Plantas SET Cod=7 WHERE Clave=3;");
    store::FolderLock lock(dir.path());
    // The file was changed after a clean end, so the recorded stamp no longer matches.
    QVERIFY(!lock.lastRunEndedCleanly(path));
}

void TestReliability::filterRefusesWhatTheFieldCannotHold_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("nan for a float") << "Porcentaje=nan";
    QTest::newRow("inf for a float") << "Porcentaje=inf";
    QTest::newRow("-inf for a float") << "Porcentaje=-inf";
    // 99999999999 is above the 32-bit maximum of 2147483647.
    QTest::newRow("11 digits for a 32-bit field") << "KPlanta=99999999999";
    // -2147483649 is one below the 32-bit minimum of -2147483648.
    QTest::newRow("below the 32-bit range") << "KPlanta=-2147483649";
}

void TestReliability::filterRefusesWhatTheFieldCannotHold()
{
    QFETCH(QString, expression);
    test::WorkingFolder wf;
    store::Table t(wf.session(), QStringLiteral("RelForm"));
    QVERIFY_THROWS_EXCEPTION(store::Error, t.setFilter(expression));
    // A refused expression leaves the table with no filter at all.
    QVERIFY(t.filter().isEmpty());
}

void TestReliability::filterEmptyUnquotedValueWorksAsAnyTerm_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("count");
    QTest::newRow("empty value last") << "EsFormula=True and KClase=" << 1;
    QTest::newRow("empty value first") << "KClase= and EsFormula=True" << 1;
    // Wherever the empty term stands, first, middle or last, the count is the same.
    QTest::newRow("empty value in the middle") << "EsFormula=True and KClase= and KSubClase=" << 1;
    // The largest 32-bit value is accepted and matches no plant.
    QTest::newRow("largest 32-bit value") << "KClase=2147483647" << 0;
}

void TestReliability::filterEmptyUnquotedValueWorksAsAnyTerm()
{
    QFETCH(QString, expression);
    QFETCH(int, count);
    test::WorkingFolder wf;
    test::addPlant(wf.session(), QStringLiteral("Sin clase"), true);
    const int classed = test::addPlant(wf.session(), QStringLiteral("Con clase"), true);
    wf.session().database().exec(QStringLiteral("UPDATE Plantas SET KClase=4 WHERE Clave=%1").arg(classed));
    // The UPDATE goes straight to the database, so tableReset is called before a Table is opened
    // on Plantas.
    wf.session().database().tableReset(QStringLiteral("Plantas"));
    store::Table t(wf.session(), QStringLiteral("Plantas"));
    t.setFiltered(true);
    STORE_VERIFY(t.setFilter(expression));
    t.open();
    QCOMPARE(t.recordCount(), count);
}

QTEST_GUILESS_MAIN(TestReliability)
#include "tst_reliability.moc"
