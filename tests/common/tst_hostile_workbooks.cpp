#include "common/workbook_reader.h"
#include "form_helpers.h"
#include "zip_parts.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What reading a file in a child process came to: a crash, a hang or running out of the
// memory allowed shows as a signal instead of taking the test down.
struct Outcome {
    int signal = 0; // above 0 the signal that ended the child, below 0 its exit code

    bool ok = false;
    QString error;
    int firstRow = 0;
    int lastRow = 0;
    int lastCol = 0;
    QString probe;
    // The general XML parser alone reads the file the same, cell for cell and message for
    // message; `scanned`: the quick scanner took the sheet and shared strings itself.
    bool sameAsGeneral = false;
    bool scanned = false;
};

#if !defined(__SANITIZE_ADDRESS__)
// Memory a read may take on top of what the test process already holds.
constexpr rlim_t kMemoryAllowance = 300ull * 1024 * 1024;

qint64 addressSpaceNow()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}
#endif

// Reads the files one after the other in a forked child under a memory limit, with a time
// limit on each file, and gives one outcome per file (with the text of one cell), each
// file read as the program reads it and compared with the other ways of reading it. When the
// child dies, the file it was reading gets an outcome holding the signal and the files
// after it none.
QList<Outcome> readInChild(const QStringList& paths, int probeRow = 1, int probeCol = 1, int seconds = 20)
{
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer reserves terabytes of address space up front; under it the
        // sanitizer's own checks stand in for the limit.
        const rlim_t limit = rlim_t(addressSpaceNow()) + kMemoryAllowance;
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_AS, &rl);
#endif
        for (const QString& path : paths) {
            alarm(unsigned(seconds));
            QByteArray out;
            {
                const Workbook wb = readFirstSheet(path);
                bool same = wb == readFirstSheet(path, XmlReading::General);
                const Workbook quickOnly = readFirstSheet(path, XmlReading::QuickOnly);
                const bool scanned = !quickOnly.error.endsWith(QLatin1String(kDeclinedByScanner));
                same = same && (!scanned || quickOnly == wb);
                QDataStream s(&out, QIODevice::WriteOnly);
                s << wb.ok << wb.error << wb.firstRow << wb.lastRow << wb.lastCol << wb.cell(probeRow, probeCol) << same
                  << scanned;
            }
            const quint32 size = quint32(out.size());
            out.prepend(reinterpret_cast<const char*>(&size), sizeof size);
            for (qsizetype at = 0; at < out.size();) {
                const ssize_t n = write(fds[1], out.constData() + at, size_t(out.size() - at));
                if (n <= 0)
                    _exit(1);
                at += n;
            }
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray in;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        in.append(buf, n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    QList<Outcome> outcomes;
    for (qsizetype at = 0; at + 4 <= in.size();) {
        quint32 size = 0;
        memcpy(&size, in.constData() + at, sizeof size);
        QDataStream s(in.mid(at + 4, size));
        Outcome o;
        s >> o.ok >> o.error >> o.firstRow >> o.lastRow >> o.lastCol >> o.probe >> o.sameAsGeneral >> o.scanned;
        outcomes << o;
        at += 4 + size;
    }
    // A sanitizer's report ends the child with a non-zero exit code rather than a signal.
    if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) {
        Outcome died;
        died.signal = WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
        outcomes << died;
    }
    return outcomes;
}

QString describe(const Outcome& o)
{
    if (o.signal)
        return o.signal > 0 ? QStringLiteral("child died of signal %1").arg(o.signal)
                            : QStringLiteral("child exited with code %1").arg(-o.signal);
    return QStringLiteral("ok=%1 rows %2-%3 cols %4 error=%5 same as the general parser=%6 scanned=%7")
        .arg(o.ok)
        .arg(o.firstRow)
        .arg(o.lastRow)
        .arg(o.lastCol)
        .arg(o.error)
        .arg(o.sameAsGeneral)
        .arg(o.scanned);
}

const QString kSentence = QStringLiteral("엑셀파일을 읽지 못하였습니다!");

} // namespace

class TstHostileWorkbooks : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The hostile and the very large files are made at test time by the committed script,
    // so none of them has to live in the repository.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess gen;
        gen.start(QStringLiteral("python3"), {fixture(QStringLiteral("make_hostile_workbooks.py")), m_dir.path()});
        QVERIFY2(gen.waitForFinished(120000), "the workbook generator did not finish");
        QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0, gen.readAllStandardError().constData());
    }

    // Each file is read in a child limited to 300 MB more than the test holds: a refused
    // file gives the reader's sentence and the reason, a readable one its exact used range.
    void hostile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail"); // empty: the file reads
        QTest::addColumn<QList<int>>("range"); // first row, last row, last column, probe row, probe column
        QTest::addColumn<QString>("probe");
        const QList<int> none;
        QTest::newRow("value nested 100,000 deep") << "deep_value.xlsx" << "중첩" << none << QString();
        QTest::newRow("inline text nested 100,000 deep") << "deep_inline.xlsx" << "중첩" << none << QString();
        QTest::newRow("string count of 2^31, cell using the last") << "string_count.xlsx" << "문자열 번호" << none << QString();
        QTest::newRow("zip entry stating 4 GB") << "stated_4gb.xlsx" << "너무 큽니다" << none << QString();
        QTest::newRow("xls with directory sector zeroed") << "zeroed_directory.xls" << "손상" << none << QString();
        QTest::newRow("generated xls with directory sector zeroed") << "zeroed_directory_plain.xls" << "손상" << none << QString();
        QTest::newRow("truncated xls") << "truncated.xls" << "손상" << none << QString();
        QTest::newRow("xls whose sector chain loops") << "looping_chain.xls" << "손상" << none << QString();
        QTest::newRow("xls stating its range again, past the rows a sheet holds")
            << "range_stated_again.xls" << "손상" << none << QString();
        QTest::newRow("xls with an empty range record") << "range_empty.xls" << "손상" << none << QString();
        QTest::newRow("xls whose last record runs past the stream")
            << "range_past_stream.xls" << "손상" << none << QString();
        QTest::newRow("20,000 rows with one value in XFD")
            << "far_right.xlsx" << QString() << QList<int>{1, 20000, 16384, 20000, 16384} << "20000";
        QTest::newRow("dimension of the whole sheet, one cell")
            << "whole_sheet_dimension.xlsx" << QString() << QList<int>{3, 3, 2, 3, 2} << "7";
        QTest::newRow("the sound xls the damaged ones come from")
            << "plain.xls" << QString() << QList<int>{1, 20, 3, 20, 3} << "192";
        QTest::newRow("65,536-row xls") << "rows_65536.xls" << QString() << QList<int>{1, 65536, 2, 65536, 2} << "655351";
        QTest::newRow("100,000-row xlsx") << "rows_100000.xlsx" << QString() << QList<int>{1, 100000, 4, 100000, 1}
                                          << "P100000";
    }
    void hostile()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        QFETCH(QList<int>, range);
        QFETCH(QString, probe);
        const QList<Outcome> outcomes = readInChild({m_dir.filePath(file)}, range.value(3, 1), range.value(4, 1));
        QCOMPARE(outcomes.size(), 1);
        const Outcome& o = outcomes.front();
        QVERIFY2(o.signal == 0, qPrintable(describe(o)));
        QVERIFY2(o.sameAsGeneral, qPrintable(describe(o)));
        if (!detail.isEmpty()) {
            QVERIFY2(!o.ok, qPrintable(describe(o)));
            QVERIFY2(o.error.startsWith(kSentence) && o.error.contains(detail), qPrintable(describe(o)));
            QCOMPARE(o.error.count(kSentence), 1);
            QCOMPARE(o.lastRow, 0);
            return;
        }
        QVERIFY2(o.ok, qPrintable(describe(o)));
        QCOMPARE(QList<int>({o.firstRow, o.lastRow, o.lastCol}), range.mid(0, 3));
        QCOMPARE(o.probe, probe);
    }

    // Damaged copies of the real workbooks: whatever the damage, a read ends, without a
    // crash and within its limits, in either a sheet or the reader's message, the same
    // whether the quick scanner or the general XML parser reads the XML. Besides damage to
    // the files, the sheets and shared strings get small edits of their XML, so that both
    // readers meet every kind of fault in the text. The seed is printed;
    // VELTRANE_MUTATION_SEED replays a run.
    void mutations()
    {
        const QStringList sources = {QStringLiteral("basic.xlsx"), QStringLiteral("basic.xls"),
                                     QStringLiteral("dates.xlsx"), QStringLiteral("dates.xls"),
                                     QStringLiteral("dates1904.xlsx")};
        bool fromEnv = false;
        const quint32 envSeed = qEnvironmentVariable("VELTRANE_MUTATION_SEED").toUInt(&fromEnv);
        const quint32 seed = fromEnv ? envSeed : 20261214u;
        qInfo("mutation seed %u", seed);
        QRandomGenerator rng(seed);
        QStringList paths;
        QStringList hows;
        for (int i = 0; i < 200; ++i) {
            const QString source = sources.at(int(rng.bounded(sources.size())));
            QFile in(fixture(source));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            const bool isZip = bytes.startsWith("PK");
            QString how;
            switch (rng.bounded(isZip ? 4 : 3)) {
            case 0: { // a few bytes flipped
                const int flips = 1 + int(rng.bounded(8));
                for (int f = 0; f < flips; ++f)
                    bytes[qsizetype(rng.bounded(bytes.size()))] ^= char(1 + rng.bounded(255));
                how = QStringLiteral("%1 byte flips").arg(flips);
                break;
            }
            case 1: { // cut short
                const qsizetype keep = qsizetype(rng.bounded(bytes.size()));
                bytes.truncate(keep);
                how = QStringLiteral("truncated to %1").arg(keep);
                break;
            }
            case 2: { // a field set to a size no file holds
                static const quint32 sizes[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFEu, 0x10000u};
                const qsizetype at = qsizetype(rng.bounded(bytes.size() - 4));
                const quint32 v = sizes[rng.bounded(5)];
                memcpy(bytes.data() + at, &v, 4);
                how = QStringLiteral("0x%1 written at %2").arg(v, 0, 16).arg(at);
                break;
            }
            default:
                how = QStringLiteral("zip entry dropped");
                break;
            }
            const QString path = m_dir.filePath(QStringLiteral("mutant_%1").arg(i));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            if (how == QLatin1String("zip entry dropped")) {
                int err = 0;
                zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
                QVERIFY(z);
                const zip_int64_t entries = zip_get_num_entries(z, 0);
                const zip_uint64_t drop = rng.bounded(quint32(entries));
                how += QStringLiteral(" (%1)").arg(QString::fromUtf8(zip_get_name(z, drop, 0)));
                zip_delete(z, drop);
                QCOMPARE(zip_close(z), 0);
            }
            paths << path;
            hows << source + QStringLiteral(": ") + how;
        }
        const qsizetype xmlFrom = paths.size();
        static const char kXmlChars[] = "<>/&;#x\"'=: ![]-?\t\n\r\x01\xC3\xFF" "a09";
        const QStringList xlsxSources = sources.filter(QStringLiteral(".xlsx"));
        for (int i = 0; i < 300; ++i) {
            const QString source = xlsxSources.at(int(rng.bounded(xlsxSources.size())));
            QList<ZipPart> parts = readZipParts(fixture(source));
            QList<qsizetype> large; // the parts the scanner reads
            for (qsizetype p = 0; p < parts.size(); ++p)
                if (parts.at(p).name.contains(QLatin1String("worksheets/"))
                    || parts.at(p).name.contains(QLatin1String("sharedStrings")))
                    large << p;
            QVERIFY(!large.isEmpty());
            ZipPart& part = parts[large.at(int(rng.bounded(large.size())))];
            QByteArray& x = part.data;
            QString how = part.name;
            const int edits = 1 + int(rng.bounded(3));
            for (int e = 0; e < edits; ++e) {
                const qsizetype at = qsizetype(rng.bounded(x.size()));
                switch (rng.bounded(4)) {
                case 0: {
                    const char c = kXmlChars[rng.bounded(int(sizeof kXmlChars - 1))];
                    x[at] = c;
                    how += QStringLiteral(", 0x%1 at %2").arg(quint8(c), 0, 16).arg(at);
                    break;
                }
                case 1: {
                    const char c = kXmlChars[rng.bounded(int(sizeof kXmlChars - 1))];
                    x.insert(at, c);
                    how += QStringLiteral(", 0x%1 put in at %2").arg(quint8(c), 0, 16).arg(at);
                    break;
                }
                case 2: {
                    const qsizetype n = 1 + rng.bounded(4);
                    x.remove(at, n);
                    how += QStringLiteral(", %1 bytes taken out at %2").arg(n).arg(at);
                    break;
                }
                default: {
                    const qsizetype n = 1 + rng.bounded(24);
                    const QByteArray span = x.mid(qsizetype(rng.bounded(x.size())), n);
                    x.insert(at, span);
                    how += QStringLiteral(", \"%1\" put in at %2").arg(QString::fromUtf8(span)).arg(at);
                    break;
                }
                }
            }
            const QString path = m_dir.filePath(QStringLiteral("xml_mutant_%1.xlsx").arg(i));
            QVERIFY(writeZipParts(path, parts));
            paths << path;
            hows << source + QStringLiteral(": ") + how;
        }
        // One child reads them all: a crash or a hang still names its mutation.
        const QList<Outcome> outcomes = readInChild(paths, 1, 1, 10);
        for (int i = 0; i < outcomes.size(); ++i) {
            const Outcome& o = outcomes.at(i);
            const QString what = QStringLiteral("seed %1, mutation %2, %3 -> %4").arg(seed).arg(i).arg(hows.value(i), describe(o));
            QVERIFY2(o.signal == 0, qPrintable(what));
            QVERIFY2(o.ok || o.error.startsWith(kSentence), qPrintable(what));
            QVERIFY2(o.sameAsGeneral, qPrintable(what));
        }
        QCOMPARE(outcomes.size(), paths.size());
        // The edits must leave the scanner parts to take and parts to decline.
        const auto xml = outcomes.mid(xmlFrom);
        const auto scanned = std::count_if(xml.begin(), xml.end(), [](const Outcome& o) { return o.scanned; });
        qInfo("XML edits the scanner took itself: %d of %d", int(scanned), int(xml.size()));
        QVERIFY(scanned > 0 && scanned < xml.size());
    }
};

QTEST_GUILESS_MAIN(TstHostileWorkbooks)
#include "tst_hostile_workbooks.moc"
