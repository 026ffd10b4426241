// Kill trials: the program is started on a copy of the sample folder, made to edit names, memos,
// relation rows and notes, and killed with SIGKILL at a random moment; then the folder is opened
// again, checked with PRAGMA integrity_check, and every edit the program had acknowledged must be
// there. The same copy goes through every trial, so each start also follows a kill.
//
//   herbaxis-trials SAMPLE-FOLDER WORK-FOLDER [--trials N] [--seed S]
//
// The driven side runs in a child process of this program (the same binary with a hidden flag):
// the program's own start (the working folder opened and checked, the windows in their order, the
// main window shown) and then edits through the data module's table objects, the ones the windows
// post through. Before each post it writes "TRY ..." to its output and after the post returns
// "ACK"; whatever was acknowledged must survive the kill.
#include "app/HerbaxisApplication.h"
#include "app/Program.h"
#include "app/WorkingFolder.h"
#include "common/AppContext.h"
#include "data/TDM.h"
#include "mainwin/TFPlantas.h"
#include "store/Error.h"
#include "store/Table.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- the values written

// The text an edit writes, made again by the checker from the same three numbers.
QString editValue(quint64 seed, int n, int length)
{
    QString head = QStringLiteral("t%1-%2 ").arg(seed).arg(n);
    if (length <= head.size())
        return head.left(std::max(length, 1));
    QString out = head;
    out.reserve(length);
    std::mt19937_64 rng(seed * 1000003 + quint64(n));
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz áéíóúñ ÁÉÍÓÚÑ 0123456789 <b>&;\n");
    while (out.size() < length)
        out += alphabet[int(rng() % quint64(alphabet.size()))];
    return out;
}

void say(const QByteArray &line)
{
    const QByteArray out = line + '\n';
    ssize_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(1, out.constData() + done, size_t(out.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// ---------------------------------------------------------------- the driven program

int drive(int argc, char *argv[])
{
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const quint64 seed = QByteArray(argv[3]).toULongLong();
    const bool bigMemos = QByteArray(argv[4]) == "big";
    app::HerbaxisApplication application(argc, argv);
    common::AppContext context;
    context.workingFolder = folder;
    try {
        auto working = app::openWorkingFolder(folder, [](const QString &) { return false; });
        if (!working) {
            say("FAIL no database");
            return 2;
        }
        context.session = working->session.get();
        app::Program program(context);
        if (!program.start()) {
            say("FAIL " + program.mainWindow().startupError().toUtf8());
            return 2;
        }
        data::TDM &dm = program.dataModule();
        store::Table &plan = *dm.TPlan;

        // The actions, with their order numbers, for new relation rows.
        QList<std::pair<int, int>> actions;
        {
            store::Table usos(*context.session, QStringLiteral("Usos.db"));
            usos.open();
            for (usos.first(); !usos.eof(); usos.next())
                actions.append({usos.asInt(QStringLiteral("Clave")), usos.asInt(QStringLiteral("Orden"))});
        }
        say("READY");
        std::mt19937_64 rng(seed);
        auto pick = [&](int n) { return int(rng() % quint64(std::max(n, 1))); };
        const char *const nameFields[] = {"Nom2", "Nom4", "PinYin", "Nom10"};
        const char *const memoFields[] = {"Descripcion", "Aplicacion", "DescripcionIng"};
        for (int n = 0;; ++n) {
            QCoreApplication::processEvents();
            plan.moveTo(pick(plan.recordCount()));
            const int key = plan.asInt(QStringLiteral("Clave"));
            const int kind = pick(4);
            if (kind == 0) {
                const QString field = QString::fromLatin1(nameFields[pick(4)]);
                const int length = std::min(plan.fieldWidth(field), 10 + pick(30));
                say(QStringLiteral("TRY field %1 %2 %3 %4").arg(key).arg(field).arg(n).arg(length).toUtf8());
                plan.edit();
                plan.setValue(field, editValue(seed, n, length));
                plan.post();
            } else if (kind == 1) {
                const QString field = QString::fromLatin1(memoFields[pick(3)]);
                const int length = bigMemos ? 1000000 + pick(1000) : 1 + pick(5000);
                say(QStringLiteral("TRY field %1 %2 %3 %4").arg(key).arg(field).arg(n).arg(length).toUtf8());
                plan.edit();
                plan.setValue(field, editValue(seed, n, length));
                plan.post();
            } else if (kind == 2) {
                if (actions.isEmpty())
                    continue;
                store::Table &rel = *dm.TRel;
                const auto [uso, orden] = actions[pick(int(actions.size()))];
                if (rel.locate(QStringLiteral("KUso"), uso)) {
                    say(QStringLiteral("TRY unrel %1 %2").arg(key).arg(uso).toUtf8());
                    rel.remove();
                } else {
                    say(QStringLiteral("TRY rel %1 %2").arg(key).arg(uso).toUtf8());
                    rel.append();
                    rel.setValue(QStringLiteral("KPlanta"), key);
                    rel.setValue(QStringLiteral("KUso"), uso);
                    rel.setValue(QStringLiteral("OPlanta"), plan.value(QStringLiteral("Orden")));
                    rel.setValue(QStringLiteral("OUso"), orden);
                    rel.post();
                }
            } else {
                store::Table &notes = *dm.TNotas;
                if (!notes.locate(QStringLiteral("KPlanta"), key)) {
                    say(QStringLiteral("FAIL no notes row for %1").arg(key).toUtf8());
                    return 2;
                }
                const int length = 1 + pick(bigMemos ? 1000000 : 3000);
                say(QStringLiteral("TRY note %1 %2 %3").arg(key).arg(n).arg(length).toUtf8());
                notes.edit();
                notes.setValue(QStringLiteral("Memo"), editValue(seed, n, length));
                notes.post();
            }
            say("ACK");
        }
    } catch (const store::Error &e) {
        say("FAIL " + e.message().toUtf8());
        return 2;
    }
}

// ---------------------------------------------------------------- the checker

struct Edit {
    QStringList words; // the TRY line, split
    quint64 seed = 0;
    bool acknowledged = false;
    QByteArray digest; // of the text a field or note edit wrote

    Edit() = default;
    Edit(const QStringList &w, quint64 s) : words(w), seed(s)
    {
        if (w[0] == QLatin1String("field"))
            digest = digestOf(editValue(seed, w[3].toInt(), w[4].toInt()));
        else if (w[0] == QLatin1String("note"))
            digest = digestOf(editValue(seed, w[2].toInt(), w[3].toInt()));
    }
    static QByteArray digestOf(const QString &text)
    {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    }
};

QString itemOf(const Edit &e)
{
    const QStringList &w = e.words;
    if (w[0] == QLatin1String("field"))
        return QStringLiteral("field %1 %2").arg(w[1], w[2]);
    if (w[0] == QLatin1String("rel") || w[0] == QLatin1String("unrel"))
        return QStringLiteral("rel %1 %2").arg(w[1], w[2]);
    return QStringLiteral("note %1").arg(w[1]);
}

// What the folder must hold: per item, the last acknowledged edit and the ones tried after it
// (at most one, the one the kill interrupted), either of which may be what is stored.
struct Expectations {
    QHash<QString, QList<Edit>> items; // "field KEY FIELD", "rel KEY USO", "note KEY"

    void add(const Edit &e)
    {
        QList<Edit> &list = items[itemOf(e)];
        if (e.acknowledged)
            list.clear(); // an acknowledged edit replaces everything before it
        list.append(e);
    }
};

QVariant query(sqlite3 *db, const QString &sql, bool *found)
{
    sqlite3_stmt *stmt = nullptr;
    *found = false;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QVariant();
    QVariant v;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        *found = true;
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return v;
}

struct CheckResult {
    bool integrityOk = false;
    QString integrity;
    int lost = 0;
    QStringList lostItems;
};

CheckResult check(const QString &folder, const Expectations &expected)
{
    CheckResult r;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Herbaxis.sqlite"))).constData(), &db) != SQLITE_OK) {
        r.integrity = QStringLiteral("cannot open");
        return r;
    }
    bool found = false;
    r.integrity = query(db, QStringLiteral("PRAGMA integrity_check"), &found).toString();
    r.integrityOk = r.integrity == QLatin1String("ok");
    for (auto it = expected.items.begin(); it != expected.items.end(); ++it) {
        const QList<Edit> &edits = it.value();
        if (!edits.first().acknowledged)
            continue; // nothing acknowledged yet: any state is fine
        const QStringList w = it.key().split(QLatin1Char(' '));
        bool ok = false;
        for (const Edit &e : edits) {
            const QStringList &t = e.words;
            if (w[0] == QLatin1String("field")) {
                const QVariant v = query(db, QStringLiteral("SELECT \"%1\" FROM Plantas WHERE Clave=%2").arg(t[2], t[1]), &found);
                ok = found && Edit::digestOf(v.toString()) == e.digest;
            } else if (w[0] == QLatin1String("rel")) {
                query(db, QStringLiteral("SELECT 1 FROM Rel WHERE KPlanta=%1 AND KUso=%2").arg(t[1], t[2]), &found);
                ok = found == (t[0] == QLatin1String("rel"));
            } else {
                const QVariant v = query(db, QStringLiteral("SELECT Memo FROM Notas WHERE KPlanta=%1").arg(t[1]), &found);
                ok = found && Edit::digestOf(v.toString()) == e.digest;
            }
            if (ok)
                break;
        }
        if (!ok) {
            ++r.lost;
            r.lostItems << it.key();
        }
    }
    sqlite3_close(db);
    return r;
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &fi : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir()) {
            if (!copyFolder(fi.filePath(), target))
                return false;
        } else if (!fi.fileName().endsWith(QLatin1String("-wal")) && !fi.fileName().endsWith(QLatin1String("-shm"))
                   && fi.fileName() != QLatin1String("Herbaxis.lock") && !QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}

int trials(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: herbaxis-trials SAMPLE-FOLDER WORK-FOLDER [--trials N] [--seed S]\n");
        return 2;
    }
    const QString sample = args[1];
    const QString work = QDir(args[2]).absolutePath();
    int count = 200;
    quint64 seed = 1;
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--trials"))
            count = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toULongLong();
    }
    QDir(work).removeRecursively();
    if (!copyFolder(sample, work)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(sample), qPrintable(work));
        return 2;
    }

    std::mt19937_64 rng(seed);
    Expectations expected;
    int acknowledged = 0, integrityFailures = 0, lost = 0, startFailures = 0, killedBeforeReady = 0, inFlightLanded = 0;
    QElapsedTimer total;
    total.start();
    for (int trial = 0; trial < count; ++trial) {
        const quint64 trialSeed = seed * 100000 + quint64(trial);
        // One trial in four posts memos of about 1 MB.
        const bool big = trial % 4 == 3;
        const int killAfterMs = 100 + int(rng() % 2400);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // The program's own warnings go to a log beside the folder; its verdicts come on its output.
        child.setStandardErrorFile(work + QStringLiteral(".stderr.log"), QIODevice::Append);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--drive"), work, QString::number(trialSeed), big ? QStringLiteral("big") : QStringLiteral("small")});
        if (!child.waitForStarted(10000)) {
            std::fprintf(stderr, "trial %d: the program did not start\n", trial);
            return 2;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < killAfterMs && child.state() == QProcess::Running)
            child.waitForFinished(int(std::max<qint64>(1, killAfterMs - clock.elapsed())));
        const bool killed = child.state() == QProcess::Running;
        if (killed)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');

        bool ready = false, failed = false;
        int acks = 0;
        Edit pending;
        bool hasPending = false;
        for (const QByteArray &raw : lines) {
            const QString line = QString::fromUtf8(raw);
            if (line == QLatin1String("READY")) {
                ready = true;
            } else if (line.startsWith(QLatin1String("TRY "))) {
                if (hasPending)
                    expected.add(pending); // a post that never returned, yet the run went on
                pending = Edit(line.mid(4).split(QLatin1Char(' ')), trialSeed);
                hasPending = true;
            } else if (line == QLatin1String("ACK") && hasPending) {
                pending.acknowledged = true;
                expected.add(pending);
                hasPending = false;
                ++acks;
            } else if (line.startsWith(QLatin1String("FAIL"))) {
                failed = true;
                std::fprintf(stderr, "trial %d: %s\n", trial, qPrintable(line));
            }
        }
        if (hasPending)
            expected.add(pending);
        if (!killed && !failed) {
            // It ended by itself before the kill: a crash or an exception nobody caught.
            failed = true;
            std::fprintf(stderr, "trial %d: the program ended by itself (status %d)\n", trial, child.exitCode());
        }
        acknowledged += acks;
        if (!ready)
            ++killedBeforeReady;
        if (failed)
            ++startFailures;

        const CheckResult r = check(work, expected);
        if (!r.integrityOk) {
            ++integrityFailures;
            std::fprintf(stderr, "trial %d: integrity_check: %s\n", trial, qPrintable(r.integrity));
        }
        if (r.lost > 0) {
            lost += r.lost;
            std::fprintf(stderr, "trial %d: %d acknowledged edits lost: %s\n", trial, r.lost, qPrintable(r.lostItems.mid(0, 5).join(QLatin1String(", "))));
        }
        // The edit the kill interrupted is settled now, one way or the other: from here on the
        // item is expected to hold what the folder holds.
        if (hasPending) {
            Expectations probe;
            Edit asAcked = pending;
            asAcked.acknowledged = true;
            probe.add(asAcked);
            if (check(work, probe).lost == 0) {
                ++inFlightLanded;
                expected.add(asAcked);
            } else {
                QList<Edit> &edits = expected.items[itemOf(pending)];
                edits.removeLast();
                if (edits.isEmpty())
                    expected.items.remove(itemOf(pending));
            }
        }
        std::printf("trial %3d: %s after %4d ms, %3d edits acknowledged%s\n", trial, ready ? "killed" : "killed during start",
                    killAfterMs, acks, big ? " (1 MB memos)" : "");
        std::fflush(stdout);
    }
    std::printf("\n%d trials in %.0f s: %d edits acknowledged, %d lost; %d integrity failures; %d kills during start; "
                "%d interrupted edits had landed; %d runs failed\n",
                count, total.elapsed() / 1000.0, acknowledged, lost, integrityFailures, killedBeforeReady, inFlightLanded, startFailures);
    return lost == 0 && integrityFailures == 0 && startFailures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--drive") == 0)
        return drive(argc, argv);
    return trials(argc, argv);
}
