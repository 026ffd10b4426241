// The schema, opening a working folder, the formula profile arithmetic and the sample sources'
// small parsers.
#include "Fixture.h"

#include "app/WorkingFolder.h"
#include "data/Profile.h"
#include "SampleImport.h"
#include "data/Schema.h"
#include "store/Error.h"

#include <QtTest>

// Qt Test runs each private slot as a test case; a slot ending in _data supplies rows to the slot
// of the same name, and that slot reads them with QFETCH.
class TestData : public QObject {
    Q_OBJECT

private slots:
    void freshDatabaseMatchesSchema();
    void changedFieldIsReported();
    void openingAskBeforeCreating_data();
    void openingAskBeforeCreating();
    void englishGlossaryLivesInEnglishFolder();
    void formulaProfile_data();
    void formulaProfile();
    void dosesToPercentages_data();
    void dosesToPercentages();
    void csv();
};

void TestData::freshDatabaseMatchesSchema()
{
    test::WorkingFolder wf;
    store::Database &db = wf.session().database();
    // Every working table definition must match the fresh database; checkTable returns the list of
    // differences, and the second call only supplies the text printed when that list is not empty.
    for (const store::TableDef &t : data::workingTables())
        QVERIFY2(db.checkTable(t).isEmpty(), qPrintable(db.checkTable(t).join(QLatin1Char('\n'))));
    // Beyond the generic check, a few details of plantas.db and Repertor are pinned down: field
    // count, key type, one width, and the case-insensitive and descending index flags.
    const store::TableInfo &plantas = db.info(QStringLiteral("plantas.db"));
    QCOMPARE(plantas.fields.size(), 45);
    QCOMPARE(plantas.fields.first().type, store::FieldType::AutoInc);
    QCOMPARE(plantas.fields[plantas.fieldIndex(QStringLiteral("Meridianos"))].width, 14);
    QVERIFY(plantas.index(QStringLiteral("PorPinYin"))->caseInsensitive);
    QVERIFY(db.info(QStringLiteral("Repertor")).index(QStringLiteral("PorCant"))->descending);
    QCOMPARE(db.info(QStringLiteral("Repertor")).primaryField, QStringLiteral("KPlanta"));
}

void TestData::changedFieldIsReported()
{
    test::WorkingFolder wf;
    // The table is made with raw SQL with a single INTEGER column, while the definition asks for a
    // text of width 10 and a second field b, so two problems are expected, one naming the wanted
    // VARCHAR(10).
    wf.session().database().exec(QStringLiteral("CREATE TABLE Extra (a INTEGER)"));
    store::TableDef def;
    def.name = QStringLiteral("Extra");
    def.fields = {{QStringLiteral("a"), store::FieldType::Text, 10}, {QStringLiteral("b"), store::FieldType::Integer, 0}};
    const QStringList problems = wf.session().database().checkTable(def);
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems.join(QLatin1Char(' ')).contains(QStringLiteral("VARCHAR(10)")));
}

void TestData::openingAskBeforeCreating_data()
{
    // The test runs twice, once with the question answered yes and once with no.
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes creates") << true;
    QTest::newRow("no leaves the folder empty") << false;
}

void TestData::openingAskBeforeCreating()
{
    QFETCH(bool, answer);
    QTemporaryDir dir;
    QString asked;
    std::unique_ptr<app::OpenedFolder> s;
    // The callback stands in for the question put to the user: it keeps the question's text and
    // returns this row's answer.
    STORE_VERIFY(s = app::openWorkingFolder(dir.path(), [&](const QString &q) {
        asked = q;
        return answer;
    }));
    // The question must show the folder in the platform's native path separators.
    QVERIFY(asked.contains(QDir::toNativeSeparators(dir.path())));
    QCOMPARE(bool(s), answer);
    QCOMPARE(store::Database::existsIn(dir.path()), answer);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(), !answer);
}

void TestData::englishGlossaryLivesInEnglishFolder()
{
    test::WorkingFolder wf;
    // The English tables are created in an English subfolder, and the name with a backslash path
    // reaches it; a record posted there must leave the Spanish Glosario in the root folder empty.
    data::createDatabase(QDir(wf.path()).filePath(QStringLiteral("English")), data::englishTables());
    store::Table t(wf.session(), QStringLiteral("English\\Glossary.DB"));
    t.setIndexName(QStringLiteral("PorNom"));
    t.open();
    t.append();
    t.setValue(QStringLiteral("Nom"), QStringLiteral("Qi"));
    t.post();
    store::Table spanish(wf.session(), QStringLiteral("Glosario.db"));
    spanish.open();
    QCOMPARE(spanish.recordCount(), 0);
}

void TestData::formulaProfile_data()
{
    QTest::addColumn<QList<double>>("percents");
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QString>("expected");
    // Each row weights every digit of its string by percent/100 and sums per position: 50 % of 4
    // plus 50 % of 5 is 4.5, rounded to 4; 3.5 also rounds to 4; 30 % of 9 is 2.7, giving 3.
    // Positions with no digit print 0.
    QTest::newRow("half goes to even: 4.5 -> 4") << QList<double>{50, 50} << QStringList{"4", "5"} << "40000000000000";
    QTest::newRow("half goes to even: 3.5 -> 4") << QList<double>{50, 50} << QStringList{"3", "4"} << "40000000000000";
    QTest::newRow("30 % of 9 -> 3") << QList<double>{30} << QStringList{"9"} << "30000000000000";
    QTest::newRow("null string adds nothing") << QList<double>{50, 50} << QStringList{"", "8"} << "40000000000000";
    QTest::newRow("all fourteen positions") << QList<double>{100} << QStringList{"12345678901234"} << "12345678901234";
    QTest::newRow("beyond fourteen ignored") << QList<double>{100} << QStringList{"123456789012345"} << "12345678901234";
    // Two strings of 9 at 100 % would sum to 18, yet the position is expected to stay the single
    // digit 9.
    QTest::newRow("over 100 % stays one digit") << QList<double>{100, 100} << QStringList{"9", "9"} << "90000000000000";
}

void TestData::formulaProfile()
{
    QFETCH(QList<double>, percents);
    QFETCH(QStringList, strings);
    QFETCH(QString, expected);
    // The braces zero every slot before the weighted profiles are added.
    data::ProfileSlotsArray acc{};
    for (int i = 0; i < percents.size(); ++i)
        data::addWeightedProfile(acc, percents[i], strings[i]);
    QCOMPARE(data::profileString(acc), expected);
}

void TestData::dosesToPercentages_data()
{
    QTest::addColumn<QList<double>>("doses");
    QTest::addColumn<QList<double>>("expected");
    // Percentages to one decimal must sum to exactly 100: 9/27 is 33.33..., so one entry takes the
    // extra tenth; with doses 9, 9, 9, 6 each 9 is 27.27 → 27.3 and 6 is 18.18 → 18.2, totalling
    // 100.1, so one 9 drops to 27.2.
    QTest::newRow("equal thirds") << QList<double>{9, 9, 9} << QList<double>{33.4, 33.3, 33.3};
    QTest::newRow("four gentlemen") << QList<double>{9, 9, 9, 6} << QList<double>{27.3, 27.3, 27.2, 18.2};
    QTest::newRow("single") << QList<double>{12} << QList<double>{100};
}

void TestData::dosesToPercentages()
{
    QFETCH(QList<double>, doses);
    QFETCH(QList<double>, expected);
    const QList<double> got = data::dosesToPercentages(doses);
    QCOMPARE(got, expected);
    double sum = 0;
    for (double p : got)
        sum += p;
    // The sum is checked within a small tolerance, as adding doubles such as 27.3 rarely lands
    // exactly on 100.
    QVERIFY(qAbs(sum - 100) < 1e-9);
}

void TestData::csv()
{
    // The input mixes a CRLF line end, a quoted field holding a comma, doubled quotes and a
    // newline inside quotes, and ends with an empty last field; three rows are expected, so
    // neither the quoted newline nor the final newline starts a row.
    const QList<QStringList> rows = data::parseCsv(QStringLiteral("Nom,Memo\r\n\"Qi, energía\",\"dice \"\"hola\"\"\nen dos líneas\"\nVacío,\n"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QStringList{QStringLiteral("Qi, energía"), QStringLiteral("dice \"hola\"\nen dos líneas")}));
    // The empty trailing field comes back as a null QString.
    QCOMPARE(rows[2], (QStringList{QStringLiteral("Vacío"), QString()}));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, as none of these tests shows a window.
QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
