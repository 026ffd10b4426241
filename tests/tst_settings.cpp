// The settings file Config.Dat: what any content of it reads as, where a saved window opens, and a
// whole program that saves its layout, colours and text size and gets them back on the next start.
#include "ProgramFixture.h"
#include "Widgets.h"

#include "data/Settings.h"
#include "repertory/TFUsos.h"

#include <QFile>
#include <QFrame>
#include <QSplitter>
#include <QtTest>

using namespace data::settings;

namespace {

// Fifteen decimal values, each ending in CR LF, in the order shownValues reports them; the rows
// below damage copies of this text one line at a time.
const QByteArray Sound = "100\r\n80\r\n1000\r\n690\r\n150\r\n230\r\n240\r\n-1200\r\n20\r\n700\r\n500\r\n300\r\n200\r\n3\r\n12\r\n";

// The same fifteen numbers as Sound, line for line, so that an edit to one must be matched in the
// other.
QList<int> soundValues()
{
    return {100, 80, 1000, 690, 150, 230, 240, -1200, 20, 700, 500, 300, 200, 3, 12};
}

// A failed QVERIFY or QCOMPARE here records the failure and returns from this helper only, so the
// calling test carries on with whatever the file holds.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, which parse turns into no values at
    // all.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting on line feed leaves each piece ending in CR, and the trailing line feed of Sound gives
// an empty last piece, so the join rebuilds the CR LF endings; for example, replaceLine(5,
// "ancho") makes only the sixth line "ancho\r\n".
QByteArray replaceLine(int line, const QByteArray &text)
{
    QList<QByteArray> lines = Sound.split('\n');
    lines[line] = text + '\r';
    return lines.join('\n');
}

// The fifteen values the running program would write now.
QList<int> shownValues(test::ProgramFixture &f)
{
    // The order of the list matches the file: the main window's geometry, three panel sizes, the
    // repertorization window's placement, then the colour scheme and the text size.
    mainwin::TFPlantas &w = f.win();
    auto *rep = qobject_cast<repertory::TFUsos *>(f.context.FUsos);
    const repertory::TFUsos::Placement place = rep->placement();
    const QRect g = w.geometry();
    return {g.x(), g.y(), g.width(), g.height(),
            test::control<QFrame>(w, "PanFic")->height(),
            test::control<QFrame>(w, "PanIzq")->width(),
            test::control<QFrame>(w, "PanCen")->width(),
            place.geometry.x(), place.geometry.y(), place.geometry.width(), place.geometry.height(),
            place.leftWidth, place.plantsHeight,
            f.context.ColorScheme, f.context.TextSize};
}

} // namespace

// Checks parsing of Config.Dat, placement of a saved window on the screens, and a full save and
// restart through ProgramFixture.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void damagedFileKeepsTheLinesBeforeTheDamage_data();
    void damagedFileKeepsTheLinesBeforeTheDamage();
    void placeOnScreens_data();
    void placeOnScreens();
    void layoutColoursAndSizeComeBackOnTheNextStart();
    void damagedFileStillStartsAndIsRewrittenSound_data();
    void damagedFileStillStartsAndIsRewrittenSound();
};

void TestSettings::damagedFileKeepsTheLinesBeforeTheDamage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("values");
    const QList<int> all = soundValues();
    // Each row pairs a file's content with what parse should return, which is every line up to the
    // first damaged one.
    QTest::newRow("sound") << Sound << all;
    QTest::newRow("empty") << QByteArray() << QList<int>{};
    QTest::newRow("three lines") << QByteArray("100\r\n80\r\n1000\r\n") << all.first(3);
    QTest::newRow("last line unended") << Sound.chopped(2) << all;
    QTest::newRow("bare line feeds") << QByteArray(Sound).replace("\r\n", "\n") << all;
    QTest::newRow("word on line 6") << replaceLine(5, "ancho") << all.first(5);
    QTest::newRow("number and word") << replaceLine(5, "230px") << all.first(5);
    QTest::newRow("blank line") << replaceLine(2, "") << all.first(2);
    // A leading plus sign counts as damage even on the first line, so nothing is kept.
    QTest::newRow("plus sign") << replaceLine(0, "+100") << QList<int>{};
    // Values too large for an int, or out of range like a two-million or negative width, end
    // parsing just as a word does.
    QTest::newRow("past any integer") << replaceLine(2, "99999999999999999999") << all.first(2);
    QTest::newRow("huge width") << replaceLine(2, "2000000") << all.first(2);
    QTest::newRow("negative width") << replaceLine(2, "-1000") << all.first(2);
    QTest::newRow("negative height of a panel") << replaceLine(12, "-5") << all.first(12);
    // The length is given explicitly because the literal holds a NUL, which would otherwise end
    // the array early.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01\r\n\x80", 7) << QList<int>{};
    QTest::newRow("nul inside a number") << replaceLine(1, QByteArray("8\x00" "0", 3)) << all.first(1);
    // An out-of-range colour scheme or text size does not end parsing; that one value is replaced
    // and all fifteen are still returned.
    QList<int> mended = all;
    mended[ColorScheme] = 1;
    QTest::newRow("scheme 9") << replaceLine(ColorScheme, "9") << mended;
    QTest::newRow("scheme 0") << replaceLine(ColorScheme, "0") << mended;
    mended = all;
    mended[TextSize] = 10;
    QTest::newRow("size 3") << replaceLine(TextSize, "3") << mended;
    // mended still holds the first row's text-size change, and it is overwritten here, so "size
    // 99999" is capped at MaxTextSize while "size 3" becomes 10.
    mended[TextSize] = MaxTextSize;
    QTest::newRow("size 99999") << replaceLine(TextSize, "99999") << mended;
    QTest::newRow("lines past fifteen ignored") << Sound + "7\r\nbasura\r\n" << all;
}

void TestSettings::damagedFileKeepsTheLinesBeforeTheDamage()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, values);
    QCOMPARE(parse(content), values);
}

void TestSettings::placeOnScreens_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");
    // The primary screen at the origin, a second one to its right.
    QTest::newRow("on the primary") << QRect(100, 80, 760, 540) << QRect(100, 80, 760, 540);
    QTest::newRow("on the second") << QRect(1400, 100, 800, 600) << QRect(1400, 100, 800, 600);
    QTest::newRow("across both") << QRect(1000, 100, 800, 600) << QRect(1000, 100, 800, 600);
    // A lost window is centred on the primary screen at its own size: (1280 - 800) / 2 = 240 and
    // (1024 - 600) / 2 = 212.
    QTest::newRow("monitor gone, left") << QRect(-1500, 100, 800, 600) << QRect(240, 212, 800, 600);
    QTest::newRow("below every screen") << QRect(100, 3000, 800, 600) << QRect(240, 212, 800, 600);
    // Only 10 pixels of this window reach below y = 0, which is not enough for it to be kept.
    QTest::newRow("title above the screen") << QRect(100, -590, 800, 600) << QRect(240, 212, 800, 600);
    // A lost window larger than the primary screen is fitted to the whole primary screen.
    QTest::newRow("larger than the primary, gone") << QRect(-5000, 0, 3000, 2000) << QRect(0, 0, 1280, 1024);
    // Too small a size is raised to the minimum of 400 by 300 and the position is kept.
    QTest::newRow("smaller than the minimum") << QRect(100, 80, 50, 20) << QRect(100, 80, 400, 300);
}

void TestSettings::placeOnScreens()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    const QRect primary(0, 0, 1280, 1024);
    // The arguments are the saved rectangle, every screen, the primary screen and the minimum
    // size.
    QCOMPARE(data::settings::placeOnScreens(saved, {primary, QRect(1280, 0, 1920, 1080)}, primary, QSize(400, 300)), expected);
}

void TestSettings::layoutColoursAndSizeComeBackOnTheNextStart()
{
    QList<int> saved;
    QByteArray bytes;
    {
        test::ProgramFixture f;
        QVERIFY(f.start());
        mainwin::TFPlantas &w = f.win();
        w.setGeometry(30, 40, 1000, 690);
        test::control<QSplitter>(w, "Splitter5")->setSizes({300, 690});
        test::control<QSplitter>(w, "Splitter7")->setSizes({280, 400});
        auto *s2 = test::control<QSplitter>(w, "Splitter2");
        s2->setSizes({s2->height() - 260, 260});
        auto *rep = qobject_cast<repertory::TFUsos *>(f.context.FUsos);
        rep->restorePlacement({QRect(60, 70, 1200, 640), 350, 250});
        f.context.ColorScheme = 4;
        f.context.TextSize = 15;
        saved = shownValues(f);
        // The values really moved away from the design, so that getting them back means something.
        QCOMPARE(saved[ListWidth], 300);
        QCOMPARE(saved[RepLeftWidth], 350);
        QCOMPARE(saved[RepPlantsHeight], 250);
        QVERIFY(w.SaveSettings());
        bytes = readFile(f.folder.path() + QStringLiteral("/Config.Dat"));
    }
    // Fifteen line feeds, equal to the number of CR LF pairs, means every line ends in CR LF,
    // including the last.
    QCOMPARE(bytes.count("\r\n"), 15);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), 15);
    QCOMPARE(parse(bytes), saved);

    test::ProgramFixture again;
    // The file is written before start so that the second program reads it while starting up.
    writeFile(again.folder.path() + QStringLiteral("/Config.Dat"), bytes);
    QVERIFY(again.start());
    QCOMPARE(shownValues(again), saved);
    // And the repertorization window, once shown, lays its panels out at the saved sizes.
    auto *rep = qobject_cast<repertory::TFUsos *>(again.context.FUsos);
    rep->show();
    QCOMPARE(test::control<QFrame>(*rep, "PanIzq")->width(), 350);
    QCOMPARE(test::control<QFrame>(*rep, "PanPlantas")->height(), 250);
    // The upper left panel is expected at the saved plants height too.
    QCOMPARE(test::control<QFrame>(*rep, "PanSupIzq")->height(), 250);
    rep->hide();
}

void TestSettings::damagedFileStillStartsAndIsRewrittenSound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("soundLines");
    // soundLines is the number of lines before the damage, which should be taken from the file.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("three lines") << QByteArray("100\r\n80\r\n1000\r\n") << 3;
    QTest::newRow("word on line 6") << replaceLine(5, "ancho") << 5;
    QTest::newRow("past any integer") << replaceLine(3, "99999999999999999999") << 3;
    QTest::newRow("negative width") << replaceLine(2, "-1000") << 2;
    // The explicit length of ten keeps the trailing NUL bytes.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10) << 0;
}

void TestSettings::damagedFileStillStartsAndIsRewrittenSound()
{
    QFETCH(QByteArray, content);
    QFETCH(int, soundLines);
    QList<int> design;
    {
        test::ProgramFixture plain;
        QVERIFY(plain.start());
        design = shownValues(plain);
    }
    test::ProgramFixture f;
    const QString path = f.folder.path() + QStringLiteral("/Config.Dat");
    writeFile(path, content);
    QVERIFY(f.start());
    // The lines before the damage are the window's; the rest are the design's (the repertorization
    // window's design is narrower than its panels allow, so a loaded one opens at its minimum).
    const QList<int> expected = soundValues().first(soundLines) + design.sliced(soundLines);
    const QList<int> shown = shownValues(f);
    // Eleven of the fifteen values are compared; the four values of the repertorization window's
    // rectangle are not.
    for (int line : {MainLeft, MainTop, MainWidth, MainHeight, RelationHeight, ListWidth, NamesWidth, RepLeftWidth,
                     RepPlantsHeight, ColorScheme, TextSize})
        QCOMPARE(shown[line], expected[line]);
    QVERIFY(f.win().SaveSettings());
    // Saving replaces the damaged file with one that parses back to exactly what the program
    // shows.
    QCOMPARE(parse(readFile(path)), shown);
}

// The moc include is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
