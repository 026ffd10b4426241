/*
 * Measures the program's everyday operations and sets each one beside a plain SQLite way of
 * getting the same result, read through a separate connection to the same file. run() sends each
 * operation id to a method that times the program's own path, such as the list's key handler, a
 * table, or the repertory and search windows, and then times the baseline. Each sample goes into a
 * Measurement, along with a disagreement whenever the two sides land on different rows or counts.
 * The Suite keeps a session, a plain connection and names sampled at construction. Most methods
 * start a RunningProgram on that shared session. The cold start runs in child processes of the
 * same executable: the parent closes its connections, launches the child with a flag, and parses
 * the single "cold-start key=value" line the child prints.
 */
#include "Suite.h"

#include "app/HerbaxisApplication.h"
#include "app/Program.h"
#include "app/WorkingFolder.h"
#include "common/AppContext.h"
#include "data/TDM.h"
#include "mainwin/TFPlantas.h"
#include "reference/TFBuscar.h"
#include "reference/TFFiltroProp.h"
#include "text/TextFold.h"
#include "repertory/TFPlanRep.h"
#include "repertory/TFSelArch.h"
#include "repertory/TFUsos.h"
#include "store/Error.h"
#include "store/Table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <map>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Turns a steady-clock difference into fractional milliseconds. The child uses it to measure every
// phase from the parent's start time, and the result is negative if `to` comes before `from`.
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Milliseconds from `from` to now. Each timed step starts from a fresh Clock::now() taken just
// before it.
double msSince(Clock::time_point from)
{
    return msBetween(from, Clock::now());
}

// Lets the window do what it does after a change: relayout, repaint (offscreen).
void settle()
{
    // Runs the events pending at this moment once. It does not wait for timers or work posted
    // later, so a timed step covers only what is already queued.
    QCoreApplication::processEvents();
}

// The row SQLite's own index finds for a typed text: the baseline of positioning.
qint64 plainNearest(PlainQuery &nearest, const QString &text)
{
    // The text is bound to the single parameter of a nearestSql statement. The first row is the
    // least name not below the text, and -1 means the text sorts past every name. The reset lets
    // the same prepared statement serve the next text.
    nearest.bind(1, text);
    const qint64 row = nearest.step() ? nearest.int64(0) : -1;
    nearest.reset();
    return row;
}

// Shows the window and spins the event loop in 10 ms slices until its platform window exists and
// is exposed. It gives up silently after 5000 ms, so a window that never exposes costs five
// seconds and no error.
void showExposed(QWidget &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
}

} // namespace

// The program as main() starts it on a session: the context, the windows in their order, the main
// window shown (offscreen) on its first record.
class RunningProgram {
public:
    // The session is borrowed, not owned, so it must outlive this object. A failed start throws
    // with the main window's own startup error, and the window is then shown and waited on before
    // any timing begins.
    RunningProgram(store::Session &session, const QString &folder)
    {
        m_context.workingFolder = folder;
        m_context.session = &session;
        m_program = std::make_unique<app::Program>(m_context);
        if (!m_program->start())
            throw store::Error(QStringLiteral("the main window did not start: %1").arg(m_program->mainWindow().startupError()));
        showExposed(m_program->mainWindow());
    }
    // The program is torn down first, while the context it was built on is still alive.
    ~RunningProgram() { m_program.reset(); }

    mainwin::TFPlantas &window() const { return m_program->mainWindow(); }
    common::AppContext &context() { return m_context; }
    // The plant table of the program's data module, the one the list and record panels read.
    // Moving it moves what the window shows.
    store::Table &plan() const { return *m_program->dataModule().TPlan; }

    // What choosing an item of the language box does.
    void chooseLanguage(int item)
    {
        // The combo index is set first so that the change handler, called right after, reads the
        // newly chosen item.
        window().findChild<widgets::DropDownCombo *>(QStringLiteral("CBIdioma"))->setCurrentIndex(item);
        window().CBIdiomaChange();
    }

private:
    common::AppContext m_context;
    std::unique_ptr<app::Program> m_program;
};

namespace {

// What the record panels show of the current plant.
const QStringList &panelFields()
{
    // Seventeen fields, split once into a static list and shared by the program side and the
    // baseline side, so both read the same columns.
    static const QStringList fields = QStringLiteral(
        "PinYin Nom0 Nom1 Nom2 Nom3 Nom4 Nom5 Nom6 Nom7 Nom8 Nom9 Nom10 Meridianos Sabor Energia Toxicidad Descripcion")
                                          .split(QLatin1Char(' '));
    return fields;
}

// The naming languages of the list's language box: item 0 is pin yin, item n is Nom(n-1).
constexpr int LanguageItems = 5;

// Maps a language box item to its column. Item 0 is PinYin and item 3 is Nom2.
QString fieldOfLanguage(int item)
{
    return item == 0 ? QStringLiteral("PinYin") : QStringLiteral("Nom%1").arg(item - 1);
}

// The field appears in both the comparison and the ORDER BY, each with COLLATE NOCASE, so the row
// returned is the first at or after the bound text in case-insensitive order. For example, "bai"
// finds the first name from "Bai..." on, skipping "Ba Ji".
QString nearestSql(const QString &field)
{
    return QStringLiteral("SELECT rowid FROM Plantas WHERE %1 >= ? COLLATE NOCASE ORDER BY %1 COLLATE NOCASE LIMIT 1").arg(field);
}

// The plain way to show the list in another order at the same record: where the record stands
// (how many rows come before it) and the page of rows from it on.
class SwitchBaseline {
public:
    // Three prepared statements on the given connection: the record's key in the field, the number
    // of rows sorting before that key, and the 30-row page from the key on.
    SwitchBaseline(const PlainDb &db, const QString &field)
        : m_key(db, QStringLiteral("SELECT %1 FROM Plantas WHERE rowid=?").arg(field)),
          m_before(db, QStringLiteral("SELECT count(*) FROM Plantas WHERE %1 < ? COLLATE NOCASE").arg(field)),
          m_page(db, QStringLiteral("SELECT rowid, %1 FROM Plantas WHERE %1 >= ? COLLATE NOCASE ORDER BY %1 COLLATE NOCASE LIMIT 30").arg(field))
    {
    }

    // The first row of the page, which is the record itself.
    qint64 run(qint64 rowid, qint64 &sink)
    {
        // A rowid with no row leaves the key as a null QString, and the two later statements are
        // bound with it.
        m_key.bind(1, rowid);
        const QString key = m_key.step() ? m_key.text(0) : QString();
        m_key.reset();
        m_before.bind(1, key);
        // The position, meaning the count of rows before the key, goes into the sink, so it is
        // computed and not skipped.
        sink += m_before.step() ? m_before.int64(0) : 0;
        m_before.reset();
        m_page.bind(1, key);
        qint64 first = -1;
        // The page is stepped to its end so the baseline pays for reading all 30 rows. Rows that
        // tie on the key have no set order, so the first row can be another record with the same
        // key.
        while (m_page.step()) {
            if (first < 0)
                first = m_page.int64(0);
            sink += m_page.text(1).size();
        }
        m_page.reset();
        return first;
    }

private:
    PlainQuery m_key;
    PlainQuery m_before;
    PlainQuery m_page;
};

// Reads the VmHWM line of /proc/self/status, the peak resident size in kB. For "VmHWM:   123456
// kB", mid(6) and the split give 123456. A missing file or line yields 0.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Figures a child printed, by key. Indexing with a key the child did not print gives 0.
struct ChildFigures {
    QHash<QString, double> values;
    double operator[](const char *key) const { return values.value(QString::fromLatin1(key)); }
};

// Runs the given program with the flag, the folder and the parent's start time in nanoseconds
// since the steady clock's epoch. The child rebuilds that time point, which relies on both
// processes sharing the steady clock's epoch.
ChildFigures launch(const QString &program, const QString &flag, const QString &folder)
{
    QProcess child;
    child.setProgram(program);
    const Clock::time_point t0 = Clock::now();
    child.setArguments({flag, folder, QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count())});
    child.start();
    // A child that takes more than 180 s, crashes or exits non-zero throws, with its standard
    // error in the message.
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw store::Error(QStringLiteral("%1 %2 failed: %3").arg(program, flag, QString::fromLocal8Bit(child.readAllStandardError())));
    ChildFigures figures;
    // Only lines beginning with "cold-start " (11 characters) are read. Each space-separated
    // "key=value" pair is stored, so "ready=123.456" sets values["ready"] to 123.456. Pairs with
    // no key are skipped, and a later line's values overwrite an earlier one's.
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("cold-start "))
            continue;
        for (const QByteArray &pair : line.mid(11).split(' ')) {
            const int eq = int(pair.indexOf('='));
            if (eq > 0)
                figures.values.insert(QString::fromLatin1(pair.left(eq)), pair.mid(eq + 1).toDouble());
        }
    }
    // A child that exits cleanly but prints no figures is treated as a failure too.
    if (figures.values.isEmpty())
        throw store::Error(QStringLiteral("%1 %2 printed no figures").arg(program, flag));
    return figures;
}

} // namespace

// ------------------------------------------------------------------ the suite

Suite::Suite(const QString &folder, const Options &options) : m_folder(folder), m_options(options)
{
    // The program's session and the baseline's plain connection open the same database file side
    // by side.
    m_session = std::make_unique<store::Session>(folder);
    m_plain = std::make_unique<PlainDb>(store::Database::filePathFor(folder));
    PlainQuery count(*m_plain, QStringLiteral("SELECT count(*) FROM Plantas"));
    m_plants = count.step() ? int(count.int64(0)) : 0;
    // Fewer than 100 plants throws, so every method can count on a populated table.
    if (m_plants < 100)
        throw store::Error(QStringLiteral("%1 has too few plants to measure anything").arg(folder));
    // Names to type, taken from the folder itself at evenly spread records.
    PlainQuery name(*m_plain, QStringLiteral("SELECT PinYin FROM Plantas WHERE rowid=?"));
    // Twelve names are taken, or one in quick mode. Each is read at the middle rowid of an equal
    // slice: 1 + (2i+1)·plants/(2·wanted).
    const int wanted = m_options.quick ? 1 : 12;
    for (int i = 0; i < wanted; ++i) {
        // For example, with 1200 plants and 12 names, i = 0 reads rowid 51 and i = 11 reads rowid
        // 1151. A rowid with no row is skipped, leaving fewer names.
        name.bind(1, 1 + qint64(2 * i + 1) * m_plants / (2 * wanted));
        if (name.step())
            m_names << name.text(0);
        name.reset();
    }
}

Suite::~Suite() = default;

// The thirteen ids run() accepts. Some of them return further measurements under their own ids,
// such as cold-start-memory, chart-scroll and the full-text-search variants.
QStringList Suite::operationIds()
{
    return {QStringLiteral("cold-start"), QStringLiteral("typed-letter"), QStringLiteral("find-nearest"),
            QStringLiteral("switch-language-first"), QStringLiteral("switch-language"), QStringLiteral("filter-count"),
            QStringLiteral("page-scroll"), QStringLiteral("repertory-add"), QStringLiteral("repertory-remove"),
            QStringLiteral("chart"), QStringLiteral("full-text-search"), QStringLiteral("property-filter"),
            QStringLiteral("repertory-open")};
}

// No operation is pending, so the list is empty.
QList<Pending> Suite::pendingOperations()
{
    return {};
}

// Both repertory ids go to one method, which decides from the id which half of its add-then-remove
// cycle to record. An id not handled here throws.
QList<Measurement> Suite::run(const QString &id)
{
    if (id == QLatin1String("cold-start"))
        return coldStart();
    if (id == QLatin1String("typed-letter"))
        return {typedLetter()};
    if (id == QLatin1String("find-nearest"))
        return {findNearest()};
    if (id == QLatin1String("switch-language-first"))
        return {switchLanguageFirst()};
    if (id == QLatin1String("switch-language"))
        return {switchLanguage()};
    if (id == QLatin1String("filter-count"))
        return {filterCount()};
    if (id == QLatin1String("page-scroll"))
        return {pageScroll()};
    if (id == QLatin1String("repertory-add") || id == QLatin1String("repertory-remove"))
        return repertoryCounts(id);
    if (id == QLatin1String("chart"))
        return chart();
    if (id == QLatin1String("full-text-search"))
        return fullTextSearch();
    if (id == QLatin1String("property-filter"))
        return propertyFilter();
    if (id == QLatin1String("repertory-open"))
        return {repertoryOpen()};
    throw store::Error(QStringLiteral("unknown operation %1").arg(id));
}

// What a user types to reach each name: "B", "Ba", "Bai", "Bai ", "Bai Z"... up to the name
// without its number.
QStringList Suite::prefixes() const
{
    // A trailing " <digits>" is cut off, so "Bai Zhu 2" is typed as "Bai Zhu".
    static const QRegularExpression number(QStringLiteral(" \\d+$"));
    QStringList typed;
    static const QRegularExpression typeable(QStringLiteral("^[A-Za-z ]+$")); // keys the list takes
    for (QString name : m_names) {
        name.remove(number);
        // Every prefix that is all letters and spaces is kept. "Bai Zhu" gives seven prefixes,
        // including "Bai ". Once a character outside that set appears, longer prefixes fail too,
        // so "Ma-huang" gives only "M" and "Ma".
        for (int n = 1; n <= name.size(); ++n)
            if (typeable.match(name.left(n)).hasMatch())
                typed << name.left(n);
    }
    return typed;
}

// Adds the length of the value's text to the sink, so a read value feeds the sink instead of going
// unused.
void Suite::consume(const QVariant &value)
{
    m_sink += value.toString().size();
}

void Suite::consume(const QString &value)
{
    m_sink += value.size();
}

// Two measurements from one series of runs: the time to the first record shown, and the peak
// memory of that start.
QList<Measurement> Suite::coldStart()
{
    Measurement time;
    time.id = QStringLiteral("cold-start");
    time.title = QStringLiteral("cold start to the first record");
    // The time is held to a median of 400 ms. The memory, reported in MB, is held to a maximum of
    // 400.
    time.limits = {{Limit::Stat::Median, 400}};
    Measurement memory;
    memory.id = QStringLiteral("cold-start-memory");
    memory.title = QStringLiteral("peak memory of the cold start");
    memory.unit = QStringLiteral("MB");
    memory.limits = {{Limit::Stat::Max, 400}};

    // Unless another executable is given, the suite launches itself, which recognises the
    // cold-start flags in its child.
    const QString program = m_options.program.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.program;
    std::map<QString, std::vector<double>> phases;
    // A start after a run that ended cleanly, as a user starts the program: nothing else holds the
    // file open (an open connection keeps its log beside it, and the program would take the log for
    // a run that did not end and read every page).
    m_session.reset();
    m_plain.reset();
    // Each round launches the program and then the plain baseline, one after the other, so slow
    // drift in the machine touches both series alike.
    for (int r = 0; r < rounds(7); ++r) {
        const ChildFigures ours = launch(program, QStringLiteral("--cold-start"), m_folder);
        const ChildFigures plain = launch(program, QStringLiteral("--cold-start-baseline"), m_folder);
        time.samples.push_back(ours["ready"]);
        time.baseline.push_back(plain["ready"]);
        // The child reports hwm in kB, and dividing by 1024 gives MB.
        memory.samples.push_back(ours["hwm"] / 1024.0);
        memory.baseline.push_back(plain["hwm"] / 1024.0);
        // Phases come from the child's offsets from the parent's start time. With main = 40, app =
        // 90 and open = 110, the first three phases are 40, 50 and 20 ms.
        phases["1 process start ms"].push_back(ours["main"]);
        phases["2 Qt application ms"].push_back(ours["app"] - ours["main"]);
        phases["3 open folder ms"].push_back(ours["open"] - ours["app"]);
        phases["4 main window ms"].push_back(ours["window"] - ours["open"]);
        phases["5 shown with record ms"].push_back(ours["ready"] - ours["window"]);
        // Both children must land on the same first record. The baseline's first record is the
        // first row in pin yin order.
        if (ours["first"] != plain["first"])
            time.disagree(QStringLiteral("first record %1, SQLite's %2").arg(ours["first"]).arg(plain["first"]));
    }
    // The suite's connections are reopened for the operations that follow.
    m_session = std::make_unique<store::Session>(m_folder);
    m_plain = std::make_unique<PlainDb>(store::Database::filePathFor(m_folder));
    // The map's keys sort by their leading digit, so the median of each phase is listed in
    // start-up order.
    for (const auto &[name, values] : phases)
        time.details.insert(name, percentile(values, 0.5));
    return {time, memory};
}

// Each prefix goes through the main window's key handler, and the time covers the handler, reading
// the record panel fields and one settle.
Measurement Suite::typedLetter()
{
    Measurement m;
    m.id = QStringLiteral("typed-letter");
    m.title = QStringLiteral("typed letter: key handler, synonyms, positioning, panels");
    m.limits = {{Limit::Stat::P95, 16}};
    RunningProgram program(*m_session, m_folder);
    store::Table &plan = program.plan();
    // The baseline finds the row with SQLite's nearest-name query and then reads the same panel
    // columns of that row.
    PlainQuery nearest(*m_plain, nearestSql(QStringLiteral("PinYin")));
    PlainQuery record(*m_plain, QStringLiteral("SELECT %1 FROM Plantas WHERE rowid=?").arg(panelFields().join(QLatin1String(", "))));
    const QStringList typed = prefixes();
    for (int r = 0; r < rounds(3); ++r) {
        for (const QString &text : typed) {
            // The strip holds what was typed before; the letter goes through the list's own key
            // handler: synonym look-up, positioning, record panels.
            mainwin::TFPlantas &window = program.window();
            // The strip is given the prefix minus its last letter, and that letter is sent as a
            // key. For "Bai", the strip holds "Ba" and the key is Key_I.
            window.findChild<QLabel *>(QStringLiteral("LabBus"))->setText(text.chopped(1));
            const QChar last = text.back().toUpper();
            // Qt's letter keys run consecutively from Key_A, so the uppercased letter's offset
            // from 'A' gives the key code. A space maps to Key_Space.
            const int key = last == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A) + (last.unicode() - u'A');
            Clock::time_point t0 = Clock::now();
            window.GrNomKeyDown(key, Qt::NoModifier);
            for (const QString &field : panelFields())
                consume(plan.value(field));
            settle();
            m.samples.push_back(msSince(t0));

            t0 = Clock::now();
            const qint64 row = plainNearest(nearest, text);
            record.bind(1, row);
            if (record.step())
                for (int c = 0; c < record.columnCount(); ++c)
                    consume(record.text(c));
            record.reset();
            m.baseline.push_back(msSince(t0));
            // The program's current row must be the row SQLite's index finds for the same text.
            if (plan.rowId() != row)
                m.disagree(QStringLiteral("\"%1\" finds row %2, SQLite row %3").arg(text).arg(plan.rowId()).arg(row));
        }
    }
    return m;
}

Measurement Suite::findNearest()
{
    Measurement m;
    m.id = QStringLiteral("find-nearest");
    m.title = QStringLiteral("find-nearest alone, on PorPinYin");
    m.limits = {{Limit::Stat::Ratio, 1.0}};
    // A table of its own on the session, opened on the PorPinYin index with no window, so that
    // only the positioning is timed.
    store::Table plan(*m_session, QStringLiteral("Plantas.DB"));
    plan.setIndexName(QStringLiteral("PorPinYin"));
    // The table must be opened after the index name is set, so that findNearest searches in pin
    // yin order.
    plan.open();
    PlainQuery nearest(*m_plain, nearestSql(QStringLiteral("PinYin")));
    const QStringList typed = prefixes();
    // Twenty rounds over every prefix, with a ratio limit of 1.0 against the plain nearest query.
    for (int r = 0; r < rounds(20); ++r) {
        for (const QString &text : typed) {
            Clock::time_point t0 = Clock::now();
            plan.findNearest(text);
            m.samples.push_back(msSince(t0));

            t0 = Clock::now();
            const qint64 row = plainNearest(nearest, text);
            m.baseline.push_back(msSince(t0));
            if (plan.rowId() != row)
                m.disagree(QStringLiteral("\"%1\" finds row %2, SQLite row %3").arg(text).arg(plan.rowId()).arg(row));
        }
    }
    return m;
}

Measurement Suite::switchLanguageFirst()
{
    Measurement m;
    m.id = QStringLiteral("switch-language-first");
    m.title = QStringLiteral("naming language switch, first after open");
    m.limits = {{Limit::Stat::P95, 150}};
    // Items from 1 upward, meaning one language other than pin yin in quick mode and four
    // otherwise.
    const int languages = m_options.quick ? 2 : LanguageItems;
    for (int r = 0; r < rounds(3); ++r) {
        for (int item = 1; item < languages; ++item) {
            // A session of its own: no order but pin yin's has been read yet.
            store::Session session(m_folder);
            RunningProgram program(session, m_folder);
            store::Table &plan = program.plan();
            // The record the program stands on is chosen among the sampled names by (r·5 + item)
            // mod the name count.
            plan.findNearest(m_names[(r * LanguageItems + item) % m_names.size()]);
            settle();
            const qint64 current = plan.rowId();

            Clock::time_point t0 = Clock::now();
            program.chooseLanguage(item);
            settle();
            m.samples.push_back(msSince(t0));
            // A switch must keep the current record.
            if (plan.rowId() != current)
                m.disagree(QStringLiteral("%1 left record %2 for %3").arg(fieldOfLanguage(item)).arg(current).arg(plan.rowId()));

            // A new plain connection for each baseline as well. The timed part includes preparing
            // the three statements of SwitchBaseline.
            PlainDb fresh(store::Database::filePathFor(m_folder));
            t0 = Clock::now();
            SwitchBaseline baseline(fresh, fieldOfLanguage(item));
            const qint64 first = baseline.run(current, m_sink);
            m.baseline.push_back(msSince(t0));
            if (first != current)
                m.disagree(QStringLiteral("SQLite's %1 page starts at %2, not at %3").arg(fieldOfLanguage(item)).arg(first).arg(current));
        }
    }
    return m;
}

Measurement Suite::switchLanguage()
{
    Measurement m;
    m.id = QStringLiteral("switch-language");
    m.title = QStringLiteral("naming language switch, warm");
    m.limits = {{Limit::Stat::P95, 150}};
    RunningProgram program(*m_session, m_folder);
    store::Table &plan = program.plan();
    std::vector<std::unique_ptr<SwitchBaseline>> baselines;
    // Every order read once, so that what is timed is a switch between orders already known.
    for (int item = LanguageItems - 1; item >= 0; --item) {
        program.chooseLanguage(item);
        baselines.insert(baselines.begin(), std::make_unique<SwitchBaseline>(*m_plain, fieldOfLanguage(item)));
        baselines.front()->run(1, m_sink);
    }
    settle();
    int step = 0;
    for (int r = 0; r < rounds(8); ++r) {
        for (int i = 1; i <= LanguageItems; ++i) {
            // i runs from 1 to 5, so items go 1, 2, 3, 4, 0.
            const int item = i % LanguageItems; // Nom0..Nom3, then back to pin yin
            // Multiples of 7919 taken modulo the record count spread the starting records. With
            // 5000 records, step 1 goes to record 2919 and step 2 to record 838.
            plan.moveTo(int((qint64(++step) * 7919) % plan.recordCount()));
            settle();
            const qint64 current = plan.rowId();

            Clock::time_point t0 = Clock::now();
            program.chooseLanguage(item);
            settle();
            m.samples.push_back(msSince(t0));
            if (plan.rowId() != current)
                m.disagree(QStringLiteral("%1 left record %2 for %3").arg(fieldOfLanguage(item)).arg(current).arg(plan.rowId()));

            t0 = Clock::now();
            // The warm baseline of the chosen order, prepared once before the loop.
            const qint64 first = baselines[size_t(item)]->run(current, m_sink);
            m.baseline.push_back(msSince(t0));
            if (first != current)
                m.disagree(QStringLiteral("SQLite's %1 page starts at %2, not at %3").arg(fieldOfLanguage(item)).arg(first).arg(current));
        }
    }
    return m;
}

Measurement Suite::filterCount()
{
    constexpr int Elements = 0, Formulas = 1, Both = 2; // the kind buttons
    Measurement m;
    m.id = QStringLiteral("filter-count");
    m.title = QStringLiteral("kind and class filter with its count");
    m.limits = {{Limit::Stat::P95, 50}, {Limit::Stat::Ratio, 1.0}};
    QList<int> classes;
    // The top-level classes, those whose Padre is 0, in their number order.
    PlainQuery top(*m_plain, QStringLiteral("SELECT Num FROM Clases WHERE Padre=0 ORDER BY Num"));
    while (top.step())
        classes << int(top.int64(0));
    if (m_options.quick)
        classes = classes.mid(0, 1);
    RunningProgram program(*m_session, m_folder);
    mainwin::TFPlantas &window = program.window();
    store::Table &plan = program.plan();
    PlainQuery count(*m_plain, QStringLiteral("SELECT count(*) FROM Plantas WHERE EsFormula=? AND KClase=?"));
    for (int r = 0; r < rounds(2); ++r) {
        // Formulas first, then elements, across every top-level class.
        for (const int kind : {Formulas, Elements}) {
            for (const int cls : std::as_const(classes)) {
                // Before each timed click, the class is cleared and Both is clicked, so the timed
                // click is a real change of filter and not a repeat.
                window.ClassFilter = 0;
                window.findChild<QButtonGroup *>(QStringLiteral("SelPlanFormGroup"))->button(Both)->click();
                settle();

                // A class chosen, then the kind clicked: the list is filtered and counted.
                Clock::time_point t0 = Clock::now();
                // The time covers setting the class, the click that filters, reading the list's
                // count and one settle.
                window.ClassFilter = cls;
                window.findChild<QButtonGroup *>(QStringLiteral("SelPlanFormGroup"))->button(kind)->click();
                // The count is read before settling, so it is the count the click produced.
                const int shown = plan.recordCount();
                settle();
                m.samples.push_back(msSince(t0));

                t0 = Clock::now();
                // A kind of Formulas is counted as EsFormula = 1 and Elements as 0.
                count.bind(1, kind == Formulas ? 1 : 0);
                count.bind(2, cls);
                const qint64 counted = count.step() ? count.int64(0) : -1;
                count.reset();
                m.baseline.push_back(msSince(t0));
                if (shown != counted)
                    m.disagree(QStringLiteral("kind %1, class %2: the list shows %3 rows, SQLite counts %4").arg(kind).arg(cls).arg(shown).arg(counted));
            }
        }
    }
    return m;
}

Measurement Suite::pageScroll()
{
    // Thirty rows to a page, for the program's moves and for the baseline's LIMIT.
    constexpr int Page = 30;
    Measurement m;
    m.id = QStringLiteral("page-scroll");
    m.title = QStringLiteral("plant list scrolled by a page");
    m.limits = {{Limit::Stat::P95, 16}};
    RunningProgram program(*m_session, m_folder);
    store::Table &plan = program.plan();
    plan.first();
    settle();
    // The plain way to the next page: the rows after the last one shown, through the index.
    PlainQuery next(*m_plain, QStringLiteral("SELECT rowid, PinYin FROM Plantas WHERE PinYin > ? COLLATE NOCASE "
                                             "ORDER BY PinYin COLLATE NOCASE LIMIT %1").arg(Page));
    // The pin yin name of row 29, the last row of the first page, is where the baseline's next
    // page begins.
    QString lastShown = plan.valueAt(Page - 1, QStringLiteral("PinYin")).toString();
    // Up to 200 pages, and 2 fewer than the table holds. With 5000 records this gives min(200,
    // 164) = 164 pages, and a result of 0 or less runs none.
    const int pages = m_options.quick ? 1 : std::min(200, plan.recordCount() / Page - 2);
    for (int p = 0; p < pages; ++p) {
        Clock::time_point t0 = Clock::now();
        // One page down, then the 30 names from the new current row are read the way the list
        // would read them.
        plan.moveTo(plan.recNo() + Page);
        for (int i = 0; i < Page; ++i)
            consume(plan.valueAt(plan.recNo() + i, QStringLiteral("PinYin")));
        settle();
        m.samples.push_back(msSince(t0));

        t0 = Clock::now();
        next.bind(1, lastShown);
        qint64 first = -1;
        // The rows after lastShown are stepped, and the last row becomes the next page's starting
        // point. The first row must be the program's new current row.
        while (next.step()) {
            if (first < 0)
                first = next.int64(0);
            lastShown = next.text(1);
            consume(lastShown);
        }
        next.reset();
        m.baseline.push_back(msSince(t0));
        if (plan.rowId() != first)
            m.disagree(QStringLiteral("page %1 starts at row %2, SQLite's at %3").arg(p + 1).arg(plan.rowId()).arg(first));
    }
    return m;
}

// ------------------------------------------------------------------ the repertory

namespace {

// The indications with the most relation rows, most related first.
QList<int> mostRelatedIndications(const PlainDb &db, int count)
{
    QList<int> keys;
    // Relation rows are counted per indication, most first, with ties broken by the lower key, so
    // the same call returns the same list.
    PlainQuery q(db, QStringLiteral("SELECT KSint FROM RelSint GROUP BY KSint ORDER BY count(*) DESC, KSint LIMIT %1").arg(count));
    while (q.step())
        keys << int(q.int64(0));
    return keys;
}

// The same counts kept by plain SQL in a temporary table of the baseline's own connection, with
// the repertory's indexes: one statement per item added or removed.
class PlainRepertory {
public:
    // The temporary table survives between instances on the same connection. IF NOT EXISTS reuses
    // it, and the DELETE empties what an earlier run left.
    explicit PlainRepertory(const PlainDb &db) : m_db(db)
    {
        exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS R (KPlanta INTEGER, Cant INTEGER, P1 TEXT, P2 TEXT, P3 TEXT)"));
        // The unique key on KPlanta is what the ON CONFLICT clause of add() depends on.
        exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS temp.R_key ON R (KPlanta)"));
        exec(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.R_cant ON R (Cant DESC)"));
        exec(QStringLiteral("DELETE FROM R"));
    }
    void add(int order)
    {
        // Each plant related to the item with this order is inserted with a count of 1 and its
        // three properties, or has its count raised by one if it is already present. The statement
        // is prepared on every call, so that cost is part of the baseline time.
        PlainQuery q(m_db, QStringLiteral("INSERT INTO R (KPlanta, Cant, P1, P2, P3) SELECT r.KPlanta, 1, p.Meridianos, p.Energia, p.Sabor "
                                          "FROM RelSint r LEFT JOIN Plantas p ON p.Clave=r.KPlanta WHERE r.OSint=? "
                                          "ON CONFLICT(KPlanta) DO UPDATE SET Cant=Cant+1"));
        q.bind(1, order);
        q.step();
    }
    void remove(int order)
    {
        // Counts drop by one for the item's plants, and plants left at zero or less are removed,
        // so a plant stays only while some selected item relates to it.
        PlainQuery q(m_db, QStringLiteral("UPDATE R SET Cant=Cant-1 WHERE KPlanta IN (SELECT KPlanta FROM RelSint WHERE OSint=?)"));
        q.bind(1, order);
        q.step();
        PlainQuery d(m_db, QStringLiteral("DELETE FROM R WHERE Cant<=0"));
        d.step();
    }
    qint64 total()
    {
        // The number of plants times a million, plus the sum of the counts, in one value. Three
        // plants with counts 2, 1 and 1 give 3000004.
        PlainQuery q(m_db, QStringLiteral("SELECT count(*) * 1000000 + total(Cant) FROM R"));
        return q.step() ? q.int64(0) : -1;
    }

private:
    void exec(const QString &sql)
    {
        PlainQuery q(m_db, sql);
        q.step();
    }
    const PlainDb &m_db;
};

qint64 programTotal(repertory::TFUsos &window)
{
    // The same two figures in the same form, read from the program's Repertor table through its
    // own connection, so the two values compare directly.
    store::Statement q(window.TRep->database().handle(), QStringLiteral("SELECT count(*) * 1000000 + total(Cant) FROM Repertor"));
    return q.step() ? q.int64(0) : -1;
}

} // namespace

QList<Measurement> Suite::repertoryCounts(const QString &id)
{
    // Both ids run the same add-then-remove cycle on both sides. Only which half is recorded and
    // compared depends on the id.
    const bool adding = id == QLatin1String("repertory-add");
    Measurement m;
    m.id = id;
    m.title = adding ? QStringLiteral("add the most related indication") : QStringLiteral("remove the most related indication");
    m.limits = {{Limit::Stat::P95, 50}, {Limit::Stat::Ratio, 1.0}};
    // A few common items stand in the selection already, so that the counts meet existing records.
    const QList<int> items = mostRelatedIndications(*m_plain, 4);
    if (items.isEmpty())
        return {m};
    RunningProgram program(*m_session, m_folder);
    auto *window = qobject_cast<repertory::TFUsos *>(program.context().FUsos);
    // The repertory works on the indications catalogue, where Clave locates an item and Orden is
    // what the plain side keys on.
    window->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    settle();
    PlainRepertory plain(*m_plain);
    // Items 2 to 4 are added on both sides first and stay there, so the timed item's counts add
    // onto plants already held.
    for (int other : items.mid(1)) {
        window->Tabla->locate(QStringLiteral("Clave"), other);
        window->AgregarClick();
        plain.add(window->Tabla->asInt(QStringLiteral("Orden")));
    }
    const int key = items.first();
    // Each round adds the most related item and removes it again, which returns the selection to
    // the three standing items before the next round.
    for (int r = 0; r < rounds(15); ++r) {
        window->Tabla->locate(QStringLiteral("Clave"), key);
        const int order = window->Tabla->asInt(QStringLiteral("Orden"));
        settle();
        Clock::time_point t0 = Clock::now();
        window->AgregarClick();
        settle();
        if (adding)
            m.samples.push_back(msSince(t0));
        t0 = Clock::now();
        plain.add(order);
        if (adding)
            m.baseline.push_back(msSince(t0));
        if (adding && programTotal(*window) != plain.total())
            m.disagree(QStringLiteral("after adding %1 the repertories differ").arg(key));

        // The item is located in the selection, which makes it the one QuitarClick takes away.
        window->TSel->locate(QStringLiteral("Num"), key);
        settle();
        t0 = Clock::now();
        window->QuitarClick();
        settle();
        if (!adding)
            m.samples.push_back(msSince(t0));
        t0 = Clock::now();
        plain.remove(order);
        if (!adding)
            m.baseline.push_back(msSince(t0));
        if (!adding && programTotal(*window) != plain.total())
            m.disagree(QStringLiteral("after removing %1 the repertories differ").arg(key));
    }
    // The relation rows of the item the window last handled, to show the scale of the measured
    // work.
    m.details.insert(QStringLiteral("relation rows of the item"), window->TRel->recordCount());
    // The window is closed with its modified flag cleared, leaving the program without pending
    // changes before it is torn down.
    window->Modified = false;
    window->close();
    return {m};
}

QList<Measurement> Suite::chart()
{
    Measurement build;
    build.id = QStringLiteral("chart");
    build.title = QStringLiteral("build the chart of 20 items");
    // The build is held to a median of 500 ms and a ratio of 2.0. Scrolling is held to 16 ms at
    // the 95th percentile.
    build.limits = {{Limit::Stat::Median, 500}, {Limit::Stat::Ratio, 2.0}};
    Measurement scroll;
    scroll.id = QStringLiteral("chart-scroll");
    scroll.title = QStringLiteral("chart scrolled by a page");
    scroll.limits = {{Limit::Stat::P95, 16}};
    RunningProgram program(*m_session, m_folder);
    auto *window = qobject_cast<repertory::TFUsos *>(program.context().FUsos);
    auto *chartWindow = qobject_cast<repertory::TFPlanRep *>(program.context().FPlanRep);
    window->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    // Twenty items spread over the common ones: a repertory of thousands of plants.
    const QList<int> common = mostRelatedIndications(*m_plain, 200);
    // Every tenth of the 200 most related indications, meaning positions 0, 10 and so on up to
    // 190. There are fewer items if fewer indications exist.
    for (int i = 0; i < 20 && i * 10 < common.size(); ++i) {
        window->Tabla->locate(QStringLiteral("Clave"), common[i * 10]);
        window->AgregarClick();
    }
    settle();
    // The plain way to the same plant x item matrix, in the repertory's order.
    PlainQuery matrix(*m_plain, QStringLiteral("SELECT p.PinYin, r.Cant, x.KSint FROM Repertor r "
                                               "LEFT JOIN Plantas p ON p.Clave=r.KPlanta "
                                               "LEFT JOIN RelSint x ON x.KPlanta=r.KPlanta AND x.KSint IN (SELECT Num FROM Selecc) "
                                               "ORDER BY r.Cant DESC, r.rowid"));
    for (int r = 0; r < rounds(7); ++r) {
        Clock::time_point t0 = Clock::now();
        // The timed build includes sorting by weight, fitting the layout and one settle.
        const bool built = window->BuildChart();
        chartWindow->SortByWeight();
        chartWindow->FitLayout();
        settle();
        build.samples.push_back(msSince(t0));
        qint64 marks = 0;
        // The chart's marks are summed as stored and compared with the number of matrix rows that
        // carry an item.
        for (quint8 mark : chartWindow->chart().marks)
            marks += mark;

        t0 = Clock::now();
        qint64 plainMarks = 0;
        while (matrix.step()) {
            consume(matrix.text(0));
            // A row whose item key reads as 0, which covers a plant with no related selected item,
            // is not counted as a mark.
            if (matrix.int64(2) != 0)
                ++plainMarks;
        }
        matrix.reset();
        build.baseline.push_back(msSince(t0));
        // A failed build is recorded as a disagreement too.
        if (!built || marks != plainMarks)
            build.disagree(QStringLiteral("the chart holds %1 marks, SQLite's matrix %2").arg(marks).arg(plainMarks));
    }
    build.details.insert(QStringLiteral("plants"), chartWindow->chart().plants());

    // The chart shown and scrolled a page at a time, each page painted.
    chartWindow->show();
    showExposed(*chartWindow);
    QScrollBar *bar = chartWindow->Gr->verticalScrollBar();
    const int pages = m_options.quick ? 1 : 100;
    for (int p = 0; p < pages; ++p) {
        Clock::time_point t0 = Clock::now();
        // Each step moves down a page and wraps modulo the maximum. With a maximum of 1000 and a
        // page of 300, the values go 0, 300, 600, 900, 200. A maximum of 0 stays at 0.
        bar->setValue((bar->value() + bar->pageStep()) % std::max(bar->maximum(), 1));
        // repaint() paints synchronously, so the painting is inside the timed span.
        chartWindow->Gr->viewport()->repaint();
        settle();
        scroll.samples.push_back(msSince(t0));
        // Beside it: the page painted again where it stands, the painting alone.
        t0 = Clock::now();
        // Painting the same page again without moving gives the painting cost alone.
        chartWindow->Gr->viewport()->repaint();
        scroll.baseline.push_back(msSince(t0));
    }
    chartWindow->hide();
    window->Modified = false;
    window->close();
    return {build, scroll};
}

Measurement Suite::repertoryOpen()
{
    Measurement m;
    m.id = QStringLiteral("repertory-open");
    m.title = QStringLiteral("open a saved repertory of 20 indications");
    m.limits = {{Limit::Stat::Median, 100}, {Limit::Stat::Ratio, 1.0}};
    // The most related indication and nineteen more spread over the common ones.
    const QList<int> common = mostRelatedIndications(*m_plain, 200);
    QList<qint32> keys;
    for (int i = 0; i < 20 && i * 10 < common.size(); ++i)
        keys << common[i * 10];
    if (keys.isEmpty())
        return m;
    RunningProgram program(*m_session, m_folder);
    auto *window = qobject_cast<repertory::TFUsos *>(program.context().FUsos);
    auto *chooser = qobject_cast<repertory::TFSelArch *>(program.context().FSelArch);
    window->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    // The repertory file is written once under the chooser's folder, and the folder is made first
    // if missing.
    const QString file = QStringLiteral("Repertorio/S_Bench.Dat");
    QDir().mkpath(repertory::TFSelArch::folderPath());
    {
        QFile out(repertory::TFSelArch::filePath(file));
        // Each key must take four bytes in the encoded form, so a short write throws. The scope
        // closes the file before it is loaded.
        if (!out.open(QIODevice::WriteOnly) || out.write(repertory::TFSelArch::encodeKeys(keys)) != keys.size() * 4)
            throw store::Error(QStringLiteral("cannot write %1").arg(out.fileName()));
    }
    settle();
    // The plain way: every relation row of the kind walked once, grouped by plant.
    QStringList list;
    for (qint32 k : keys)
        list << QString::number(k);
    // The count of plants related to any chosen item times a million, plus their relation rows, in
    // the same form as programTotal.
    PlainQuery grouped(*m_plain, QStringLiteral("SELECT count(*) * 1000000 + coalesce(sum(n), 0) FROM "
                                                "(SELECT KPlanta, count(*) AS n FROM RelSint WHERE KSint IN (%1) GROUP BY KPlanta)")
                                     .arg(list.join(QLatin1Char(','))));
    PlainQuery rows(*m_plain, QStringLiteral("SELECT count(*) FROM RelSint WHERE KSint IN (%1)").arg(list.join(QLatin1Char(','))));
    // Counted once outside the loop, for the details only.
    qint64 itemRows = rows.step() ? rows.int64(0) : 0;
    for (int r = 0; r < rounds(15); ++r) {
        Clock::time_point t0 = Clock::now();
        // Each round loads the whole saved repertory again, replacing what the previous round
        // loaded.
        chooser->LoadRepertory(file);
        settle();
        m.samples.push_back(msSince(t0));
        t0 = Clock::now();
        const qint64 plain = grouped.step() ? grouped.int64(0) : -1;
        grouped.reset();
        m.baseline.push_back(msSince(t0));
        if (programTotal(*window) != plain)
            m.disagree(QStringLiteral("the repertory holds %1, SQLite's grouping %2").arg(programTotal(*window)).arg(plain));
        // After loading, the selection must hold exactly the items written.
        if (window->TSel->recordCount() != keys.size())
            m.disagree(QStringLiteral("%1 items selected of %2").arg(window->TSel->recordCount()).arg(keys.size()));
    }
    const double median = percentile(m.samples, 0.5);
    m.details.insert(QStringLiteral("relation rows of the items"), double(itemRows));
    PlainQuery all(*m_plain, QStringLiteral("SELECT count(*) FROM RelSint"));
    m.details.insert(QStringLiteral("relation rows of the kind"), double(all.step() ? all.int64(0) : 0));
    if (median > 0)
        m.details.insert(QStringLiteral("relation rows of the items per second (millions)"), itemRows / median / 1000.0);
    window->Modified = false;
    window->close();
    return m;
}

// ------------------------------------------------------------------ the cold start, child side

bool isColdStartChild(int argc, char *argv[])
{
    // A child is recognised by exactly three arguments after the program name: one of the two
    // flags, the folder and the parent's start time.
    return argc == 4 && (qstrcmp(argv[1], "--cold-start") == 0 || qstrcmp(argv[1], "--cold-start-baseline") == 0);
}

int runColdStartChild(int argc, char *argv[])
{
    // Taken before anything else, so the "main" phase is the process launch up to entering this
    // function.
    const Clock::time_point entered = Clock::now();
    // The parent's nanosecond count is turned back into a steady-clock time point, and every
    // printed figure is an offset from it.
    const Clock::time_point t0{std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::atoll(argv[3])))};
    const bool baseline = qstrcmp(argv[1], "--cold-start-baseline") == 0;
    // The application object is built in both modes, so the baseline pays the same Qt start-up
    // cost.
    app::HerbaxisApplication application(argc, argv);
    const Clock::time_point started = Clock::now();
    const QString folder = QString::fromLocal8Bit(argv[2]);
    Clock::time_point opened, built, ready;
    qint64 peak = 0; // read at once: closing the program is not part of its start
    qint64 first = -1;
    qint64 sink = 0;
    try {
        if (baseline) {
            // A plain program: open the file, read the first page in pin yin order into a grid,
            // read the first record.
            PlainDb db(store::Database::filePathFor(folder));
            // Opened is the moment the plain connection exists. Built comes after the 40-row page
            // and the grid window, and ready after the window is exposed and the first record
            // read.
            opened = Clock::now();
            QStandardItemModel model;
            // The first 40 rows in pin yin order. The first rowid becomes the record that is read
            // and reported as first.
            PlainQuery page(db, QStringLiteral("SELECT rowid, PinYin FROM Plantas ORDER BY PinYin COLLATE NOCASE LIMIT 40"));
            while (page.step()) {
                if (first < 0)
                    first = page.int64(0);
                model.appendRow(new QStandardItem(page.text(1)));
            }
            QMainWindow window;
            window.resize(1024, 700);
            auto *view = new QTableView(&window);
            view->setModel(&model);
            window.setCentralWidget(view);
            built = Clock::now();
            showExposed(window);
            PlainQuery record(db, QStringLiteral("SELECT %1 FROM Plantas WHERE rowid=?").arg(panelFields().join(QLatin1String(", "))));
            record.bind(1, first);
            if (record.step())
                for (int c = 0; c < record.columnCount(); ++c)
                    sink += record.text(c).size();
            ready = Clock::now();
            peak = peakResidentKb();
        } else {
            // What main() does.
            common::AppContext context;
            context.workingFolder = folder;
            // The folder is opened as main() opens it, with a callback that answers false to every
            // call. A null result means the folder has no database.
            std::unique_ptr<app::OpenedFolder> working = app::openWorkingFolder(folder, [](const QString &) { return false; });
            if (!working)
                throw store::Error(QStringLiteral("no database in %1").arg(folder));
            context.session = working->session.get();
            opened = Clock::now();
            // Constructing the program falls between opened and built, so that phase is the main
            // window's construction.
            app::Program program(context);
            built = Clock::now();
            if (!program.start())
                throw store::Error(program.mainWindow().startupError());
            showExposed(program.mainWindow());
            store::Table &plan = *program.dataModule().TPlan;
            // The record panel fields of the current plant are read as the shown window would read
            // them. Their lengths go into the sink, which is printed as read.
            for (const QString &field : panelFields())
                sink += plan.value(field).toString().size();
            first = plan.rowId();
            ready = Clock::now();
            peak = peakResidentKb();
        }
    } catch (const store::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The single line launch() parses. The times are milliseconds from the parent's start time,
    // hwm is in kB, and first lets the parent compare the two starts.
    std::printf("cold-start first=%lld main=%.3f app=%.3f open=%.3f window=%.3f ready=%.3f hwm=%lld read=%lld\n",
                static_cast<long long>(first), msBetween(t0, entered), msBetween(t0, started), msBetween(t0, opened),
                msBetween(t0, built), msBetween(t0, ready), static_cast<long long>(peak),
                static_cast<long long>(sink));
    std::fflush(stdout);
    return 0;
}

// ------------------------------------------------------------------ searching and the property filter

namespace {

// Words of the folder's own texts, to search for: taken at spread records from the description,
// the names and the application text, so that some are common and some rare.
QStringList searchWords(PlainDb &db, int plants)
{
    // Up to 60 words from up to 400 rows. The row is 1 + (i·7919 mod plants), the column cycles
    // through Descripcion, Nom2 and Aplicacion, and the word is chosen by i modulo the words
    // found.
    QStringList words;
    PlainQuery q(db, QStringLiteral("SELECT Descripcion, Nom2, Aplicacion FROM Plantas WHERE rowid=?"));
    static const QRegularExpression split(QStringLiteral("[^\\p{L}]+"));
    for (int i = 0; words.size() < 60 && i < 400; ++i) {
        // With 1000 plants, i = 1 reads rowid 920 from the Nom2 column.
        q.bind(1, 1 + qint64(i) * 7919 % plants);
        if (q.step()) {
            const QStringList found = q.text(i % 3).split(split, Qt::SkipEmptyParts);
            if (!found.isEmpty()) {
                const QString w = found[i % found.size()];
                // Only words of four or more letters are kept, lowercased. If none are found, "de"
                // is searched instead.
                if (w.size() >= 4)
                    words << w.toLower();
            }
        }
        q.reset();
    }
    if (words.isEmpty())
        words << QStringLiteral("de");
    return words;
}

// The nine searched fields of every plant, folded and joined, as the baseline holds them.
struct FoldedTexts {
    std::vector<qint64> keys;
    std::vector<std::string> texts;
};

FoldedTexts readFolded(PlainDb &db)
{
    FoldedTexts f;
    // Rows are read in Clave order, and each row's nine text fields are joined with '|' and folded
    // with FoldUpper, so a plain substring test matches the way the program folds.
    PlainQuery q(db, QStringLiteral("SELECT Clave, Descripcion, Floracion, Administracion, Aplicacion, PinYin, Nom0, Nom1, Nom2, Nom3 "
                                    "FROM Plantas ORDER BY Clave"));
    while (q.step()) {
        QStringList fields;
        for (int c = 1; c <= 9; ++c)
            fields << q.text(c);
        f.keys.push_back(q.int64(0));
        f.texts.push_back(text::FoldUpper(fields.join(QLatin1Char('|'))).toStdString());
    }
    return f;
}

} // namespace

QList<Measurement> Suite::fullTextSearch()
{
    RunningProgram program(*m_session, m_folder);
    mainwin::TFPlantas &window = program.window();
    auto *search = qobject_cast<reference::TFBuscar *>(program.context().FBuscar);
    data::TDM &dm = *program.context().DM;
    const QStringList words = searchWords(*m_plain, m_plants);
    const FoldedTexts folded = readFolded(*m_plain);
    PlainQuery like(*m_plain, QStringLiteral("SELECT count(*) FROM Plantas WHERE (Descripcion||'|'||Floracion||'|'||Administracion||'|'||"
                                             "Aplicacion||'|'||PinYin||'|'||Nom0||'|'||ifnull(Nom1,'')||'|'||ifnull(Nom2,'')||'|'||"
                                             "ifnull(Nom3,'')) LIKE ?"));
    // The first search reads the texts into the mirror; it is not what a search costs afterwards.
    {
        Clock::time_point t0 = Clock::now();
        // One untimed search is run first, and its time is printed instead of recorded.
        search->Memo->setPlainText(words.value(0));
        search->AceptarClick();
        std::printf("full-text search: the first search, which reads the texts, %.0f ms\n", msSince(t0));
    }
    QList<Measurement> all;
    int pick = 0;
    // Six measurements: one, three and five terms, each for any and for all.
    for (const int terms : {1, 3, 5}) {
        for (const bool every : {false, true}) {
            Measurement m;
            m.id = QStringLiteral("full-text-search-%1-%2").arg(terms).arg(every ? QStringLiteral("all") : QStringLiteral("any"));
            m.title = QStringLiteral("full-text search, %1 term%2, %3; baseline memmem over folded texts in memory")
                          .arg(terms).arg(terms > 1 ? QStringLiteral("s") : QString(), every ? QStringLiteral("all") : QStringLiteral("any"));
            m.limits = {{Limit::Stat::Median, 150}, {Limit::Stat::Ratio, 3.0}};
            std::vector<double> likeTimes;
            for (int r = 0; r < rounds(12); ++r) {
                QStringList chosen;
                for (int t = 0; t < terms; ++t)
                    chosen << words[(pick++ * 13) % words.size()];
                // The time covers entering the terms, choosing the mode, accepting, switching the
                // list's text filter on, counting the list and one settle.
                Clock::time_point t0 = Clock::now();
                search->Memo->setPlainText(chosen.join(QLatin1Char('\n')));
                search->setMode(every ? reference::TFBuscar::AllOf : reference::TFBuscar::AnyOf);
                search->AceptarClick();
                window.TextSearchActive = true;
                window.ApplyListFilter();
                const int shown = program.plan().recordCount();
                settle();
                m.samples.push_back(msSince(t0));

                t0 = Clock::now();
                std::vector<std::string> needles;
                for (const QString &c : std::as_const(chosen))
                    needles.push_back(text::FoldUpper(c).toStdString());
                int found = 0;
                std::set<qint64> foundKeys;
                for (size_t i = 0; i < folded.texts.size(); ++i) {
                    const std::string &text = folded.texts[i];
                    // The scan starts from `every` and stops at the first needle that disagrees
                    // with it. In "any" mode with needles A and B, a text holding only B skips A
                    // and stops on B with a hit.
                    bool hit = every;
                    for (const std::string &n : needles) {
                        const bool in = memmem(text.data(), text.size(), n.data(), n.size()) != nullptr;
                        if (in != every) {
                            hit = in;
                            break;
                        }
                    }
                    if (hit) {
                        ++found;
                        foundKeys.insert(folded.keys[i]);
                    }
                }
                m.baseline.push_back(msSince(t0));
                if (shown != found)
                    m.disagree(QStringLiteral("%1: the list shows %2, the scan finds %3").arg(chosen.join(QLatin1Char('/'))).arg(shown).arg(found));
                // Every plant the scan finds must carry the program's tag. Only the first untagged
                // plant is reported.
                for (const qint64 key : foundKeys)
                    if (!dm.Tags.GetTag(int(key))) {
                        m.disagree(QStringLiteral("%1: plant %2 not tagged").arg(chosen.join(QLatin1Char('/'))).arg(key));
                        break;
                    }

                // SQLite's LIKE, for reference only: it folds ASCII letters alone, so its counts
                // differ where accents do.
                if (terms == 1) {
                    t0 = Clock::now();
                    // The single term inside '%' wildcards. Its count goes to the sink and its
                    // time to the details, not to the baseline series.
                    like.bind(1, QStringLiteral("%") + chosen[0] + QStringLiteral("%"));
                    like.step();
                    m_sink += like.int64(0);
                    like.reset();
                    likeTimes.push_back(msSince(t0));
                }
            }
            if (!likeTimes.empty())
                m.details.insert(QStringLiteral("SQLite LIKE median ms"), percentile(likeTimes, 0.5));
            all << m;
        }
    }
    // The text filter is switched off again, so later operations see the whole list.
    window.TextSearchActive = false;
    window.ApplyListFilter();
    return all;
}

namespace {

// The SQL of the property test: `ticks` holds, per group, the ticked positions (from 1).
QString propertyCondition(const std::array<std::vector<int>, 3> &ticks, bool every)
{
    // The three groups map to these columns in order. A ticked position k tests the k-th character
    // of the column's pattern, which must be neither '0' nor missing.
    static const char *const fields[3] = {"Meridianos", "Energia", "Sabor"};
    QStringList groups;
    for (int g = 0; g < 3; ++g) {
        if (ticks[size_t(g)].empty())
            continue;
        const QString v = QStringLiteral("ifnull(%1,'')").arg(QLatin1String(fields[g]));
        QStringList positions;
        for (const int k : ticks[size_t(g)])
            positions << QStringLiteral("substr(%1,%2,1) NOT IN ('0','')").arg(v).arg(k);
        // A group with ticks requires a non-empty column. Positions are joined with AND in "all"
        // mode and OR in "any" mode, and the groups are joined the same way. With Energia position
        // 2 ticked, the condition tests substr(..., 2, 1).
        groups << QStringLiteral("(%1<>'' AND (%2))").arg(v, positions.join(every ? QLatin1String(" AND ") : QLatin1String(" OR ")));
    }
    // With nothing ticked, the condition is "1", which counts every plant.
    return groups.isEmpty() ? QStringLiteral("1") : groups.join(every ? QLatin1String(" AND ") : QLatin1String(" OR "));
}

} // namespace

QList<Measurement> Suite::propertyFilter()
{
    RunningProgram program(*m_session, m_folder);
    mainwin::TFPlantas &window = program.window();
    store::Table &plan = program.plan();
    auto *filter = qobject_cast<reference::TFFiltroProp *>(program.context().FFiltroProp);
    auto *search = qobject_cast<reference::TFBuscar *>(program.context().FBuscar);

    Measurement apply;
    apply.id = QStringLiteral("property-filter");
    apply.title = QStringLiteral("property filter applied with its count");
    apply.limits = {{Limit::Stat::P95, 50}};
    std::uint64_t seed = 17;
    // A fixed-seed linear congruential generator, so every run draws the same tick sets. Its upper
    // bits, reduced modulo `below`, give a value from 0 to below − 1.
    const auto next = [&seed](int below) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((seed >> 33) % std::uint64_t(below));
    };
    // Positions per group: 12, 5 and 8. Ticks are drawn from 1 up to the group's size.
    const int sizes[3] = {12, 5, 8};
    for (int r = 0; r < rounds(40); ++r) {
        std::array<std::vector<int>, 3> ticks;
        filter->LimpiarClick();
        // One to three random ticks. A repeated draw ticks the same box twice, so fewer boxes may
        // end up ticked.
        const int count = 1 + next(3);
        for (int i = 0; i < count; ++i) {
            const int g = next(3), k = 1 + next(sizes[g]);
            filter->setTicked(reference::TFFiltroProp::Group(g), k, true);
        }
        // The ticks are read back from the filter's own patterns instead of the draws, so the SQL
        // tests exactly what the filter holds.
        for (int g = 0; g < 3; ++g)
            for (int k = 1; k <= sizes[g]; ++k)
                if (filter->Patterns[size_t(g)][k - 1] == QLatin1Char('1'))
                    ticks[size_t(g)].push_back(k);
        // Odd rounds use "all" and even rounds "any".
        const bool every = r % 2 == 1;
        filter->setMode(every ? reference::TFFiltroProp::AllOf : reference::TFFiltroProp::AnyOf);
        // The filter is switched off and applied outside the timing, so every timed apply starts
        // from the unfiltered list.
        window.PropFilterActive = false;
        window.ApplyListFilter();
        settle();

        Clock::time_point t0 = Clock::now();
        window.PropFilterActive = true;
        window.ApplyListFilter();
        const int shown = plan.recordCount();
        settle();
        apply.samples.push_back(msSince(t0));

        t0 = Clock::now();
        // The statement is built and prepared inside the baseline's time, since its condition
        // changes every round.
        PlainQuery q(*m_plain, QStringLiteral("SELECT count(*) FROM Plantas WHERE %1").arg(propertyCondition(ticks, every)));
        const qint64 counted = q.step() ? q.int64(0) : -1;
        apply.baseline.push_back(msSince(t0));
        if (shown != counted)
            apply.disagree(QStringLiteral("ticks %1 %2: the list shows %3, SQLite counts %4")
                               .arg(filter->Patterns[0] + QLatin1Char('/') + filter->Patterns[1] + QLatin1Char('/') + filter->Patterns[2])
                               .arg(every ? QStringLiteral("all") : QStringLiteral("any")).arg(shown).arg(counted));
    }

    // Browsing with both restrictions on: typing and scrolling.
    filter->LimpiarClick();
    // A fixed restriction for browsing: channel position 2 ticked, together with a text search for
    // "a".
    filter->setTicked(reference::TFFiltroProp::Channels, 2, true);
    filter->setMode(reference::TFFiltroProp::AnyOf);
    search->Memo->setPlainText(QStringLiteral("a"));
    search->AceptarClick();
    window.TextSearchActive = true;
    window.PropFilterActive = true;
    window.ApplyListFilter();
    settle();

    Measurement typed;
    typed.id = QStringLiteral("filtered-typed-letter");
    typed.title = QStringLiteral("typed letter with the text search and the property filter on");
    typed.limits = {{Limit::Stat::P95, 16}};
    PlainQuery nearest(*m_plain, nearestSql(QStringLiteral("PinYin")));
    for (int r = 0; r < rounds(2); ++r) {
        // The same typing as typedLetter, but on the filtered list. The baseline searches all
        // plants, not the filtered ones, so rows are not compared here.
        for (const QString &text : prefixes()) {
            window.findChild<QLabel *>(QStringLiteral("LabBus"))->setText(text.chopped(1));
            const QChar last = text.back().toUpper();
            const int key = last == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A) + (last.unicode() - u'A');
            Clock::time_point t0 = Clock::now();
            window.GrNomKeyDown(key, Qt::NoModifier);
            for (const QString &field : panelFields())
                consume(plan.value(field));
            settle();
            typed.samples.push_back(msSince(t0));
            t0 = Clock::now();
            consume(QString::number(plainNearest(nearest, text)));
            typed.baseline.push_back(msSince(t0));
        }
    }

    Measurement scroll;
    scroll.id = QStringLiteral("filtered-page-scroll");
    scroll.title = QStringLiteral("page scroll with the text search and the property filter on");
    scroll.limits = {{Limit::Stat::P95, 16}};
    constexpr int Page = 30;
    plan.first();
    settle();
    // The page count comes from the filtered list's size, so a narrow filter runs fewer pages or
    // none.
    const int pages = m_options.quick ? 1 : std::min(200, plan.recordCount() / Page - 2);
    PlainQuery nextPage(*m_plain, QStringLiteral("SELECT rowid, PinYin FROM Plantas WHERE PinYin > ? COLLATE NOCASE "
                                                 "ORDER BY PinYin COLLATE NOCASE LIMIT %1").arg(Page));
    for (int p = 0; p < pages; ++p) {
        Clock::time_point t0 = Clock::now();
        plan.moveTo(plan.recNo() + Page);
        for (int i = 0; i < Page; ++i)
            consume(plan.valueAt(plan.recNo() + i, QStringLiteral("PinYin")));
        settle();
        scroll.samples.push_back(msSince(t0));
        t0 = Clock::now();
        // The baseline starts after the name of the program's new current row and reads 30
        // unfiltered rows from there.
        nextPage.bind(1, plan.text(QStringLiteral("PinYin")));
        while (nextPage.step())
            consume(nextPage.text(1));
        nextPage.reset();
        scroll.baseline.push_back(msSince(t0));
    }
    // Both restrictions are switched off and applied, returning the list to all plants.
    window.TextSearchActive = false;
    window.PropFilterActive = false;
    window.ApplyListFilter();
    return {apply, typed, scroll};
}

} // namespace bench
