// The debug log: line and file-name formats, the writer thread with several
// producers, the roll-over to a new file, and the message handler's tags.

#include "app/OutputDebug.h"
#include "platform/Platform.h"
#include "testutil.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>
#include <vector>

using namespace Utility::OutputDebug;

namespace {

// Lists only regular files matching *.log in the folder, sorted by name; with the single-file
// cases these tests expect, first() is that file.
QStringList logFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

// The result of open is not checked: a file that cannot be opened reads as empty, so countLines
// counts it as zero lines.
QString readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Counts CRLF terminators across every .log file. A line still being written, whose CRLF has not
// arrived, is not counted, so polling this count waits for whole lines.
int countLines(const QString &dir)
{
    int n = 0;
    for (const QString &name : logFiles(dir))
        n += readAll(dir + QLatin1Char('/') + name).count(QStringLiteral("\r\n"));
    return n;
}

} // namespace

class TestDebugLog : public QObject
{
    Q_OBJECT
private slots:
    // Each *_data slot supplies rows that QFETCH reads in the slot of the same name.
    void lineFormat_data();
    void lineFormat();
    void fileName_data();
    void fileName();
    void manyProducersKeepTheirOrder();
    void rollsOverAfterTheBatchThatReachesTheLimit();
    void handlerTagsAndTexts();
    void handlerStampsLocalTime();
};

void TestDebugLog::lineFormat_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // One fixed time and, in lineFormat, a fixed thread id 3412 make every expected line exact.
    const QDateTime t(QDate(2017, 2, 14), QTime(8, 45, 58, 123));
    // Debug lines carry no tag; the other types put their bracketed tag directly before the text,
    // with no space after it.
    QTest::addRow("debug") << t << int(QtDebugMsg) << "text"
                           << "20170214 08:45:58.123 3412 text\r\n";
    QTest::addRow("warning") << t << int(QtWarningMsg) << "text"
                             << "20170214 08:45:58.123 3412 [Warning]text\r\n";
    QTest::addRow("critical") << t << int(QtCriticalMsg) << "x"
                              << "20170214 08:45:58.123 3412 [Critical]x\r\n";
    QTest::addRow("fatal") << t << int(QtFatalMsg) << "x"
                           << "20170214 08:45:58.123 3412 [Fatal]x\r\n";
    // Month, day, hour, minute and second are zero-padded to two digits and milliseconds to three,
    // so 3:04:05 and 6 ms give 03:04:05.006; non-ASCII text passes through unchanged.
    QTest::addRow("small fields padded")
        << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)) << int(QtDebugMsg) << "中文"
        << "20260102 03:04:05.006 3412 中文\r\n";
}

void TestDebugLog::lineFormat()
{
    QFETCH(QDateTime, time);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, line);
    // The record is built from explicit time, thread id, type and text, so no clock or thread is
    // read here.
    QCOMPARE(formatLogLine(LogRecord::make(time, 3412, QtMsgType(type), text)), line);
}

void TestDebugLog::fileName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    // Name layout: prefix, process id, then month, day, hour, minute and second as ten digits (14
    // Feb 08:45:58 gives 0214084558), then the host and .log.
    QTest::addRow("with host") << "PC01"
                               << "app.4711.0214084558.PC01.log";
    // An empty host still keeps both dots around it, leaving two dots together.
    QTest::addRow("unreadable host") << ""
                                     << "app.4711.0214084558..log";
}

void TestDebugLog::fileName()
{
    QFETCH(QString, host);
    QFETCH(QString, name);
    QCOMPARE(logFileName(QStringLiteral("app"), 4711, QDateTime(QDate(2017, 2, 14), QTime(8, 45, 58)), host),
             name);
}

void TestDebugLog::manyProducersKeepTheirOrder()
{
    QTemporaryDir dir;
    auto *writer = new Thread(false, true, dir.path(), QStringLiteral("kestrov"));
    writer->startAndWait(QThread::NormalPriority);

    // 8 producers × 2000 records must yield 16000 lines in total.
    const int producers = 8, perProducer = 2000;
    std::vector<QThread *> threads;
    for (int p = 0; p < producers; ++p) {
        // Producer p appends records P<p>-0, P<p>-1, … in order, each as a new heap record handed
        // to append, all from its own thread at once with the others.
        threads.push_back(QThread::create([writer, p] {
            for (int i = 0; i < perProducer; ++i)
                writer->append(
                    new LogRecord(LogRecord::make(QDateTime::currentDateTime(), platform::currentThreadId(),
                                                  QtDebugMsg, QStringLiteral("P%1-%2").arg(p).arg(i))));
        }));
        threads.back()->start();
    }
    for (QThread *t : threads) {
        // Each producer gets up to 20 s; deleting the QThread is done only after it has finished.
        QVERIFY(t->wait(20000));
        delete t;
    }
    // Records are written on the writer's thread, so the line count is polled until all 16000 are
    // in the files.
    QTRY_COMPARE_WITH_TIMEOUT(countLines(dir.path()), producers * perProducer, 20000);

    const QStringList files = logFiles(dir.path());
    QCOMPARE(files.size(), 1);
    // Prefix, this process's id, the ten-digit stamp tested in fileName, any host text, then .log.
    QVERIFY(
        QRegularExpression(QStringLiteral("^kestrov\\.%1\\.\\d{10}\\..*\\.log$").arg(platform::processId()))
            .match(files.first())
            .hasMatch());
    // next[p] is the index expected next from producer p. Lines from different producers may
    // interleave in any way, but each producer's own indices must appear as 0, 1, 2, … with none
    // lost or reordered.
    std::vector<int> next(producers, 0);
    const QRegularExpression re(QStringLiteral("^\\d{8} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\d+ P(\\d+)-(\\d+)$"));
    const QStringList lines = readAll(dir.path() + QLatin1Char('/') + files.first())
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const auto m = re.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const int p = m.captured(1).toInt();
        // The captured producer number is one of 0..7 because only those producers ran and the
        // pattern has already matched.
        QCOMPARE(m.captured(2).toInt(), next[p]);
        ++next[p];
    }
}

void TestDebugLog::rollsOverAfterTheBatchThatReachesTheLimit()
{
    QTemporaryDir dir;
    // The fifth argument, 5, is the line limit after which a new file is opened.
    auto *writer = new Thread(false, true, dir.path(), QStringLiteral("kestrov"), 5);
    // Queued before the writer starts, the seven records form one batch.
    for (int i = 0; i < 7; ++i)
        writer->append(
            new LogRecord(LogRecord::make(QDateTime::currentDateTime(), 1, QtDebugMsg, QString::number(i))));
    // Taken just before the first file is opened, so the wait below can move past that second.
    const QTime opened = QTime::currentTime();
    writer->startAndWait(QThread::NormalPriority);
    // All seven lines land in one file although the limit is 5: the limit is checked after a whole
    // batch, not per line.
    QTRY_COMPARE(countLines(dir.path()), 7);
    // After the batch that reached the limit, the count reads 0, so the next record is counted in
    // a new file.
    QCOMPARE(writer->lineCount(), 0);
    QCOMPARE(logFiles(dir.path()).size(), 1);

    // The next file's name carries the second of its opening.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() != opened.second(), 3000);
    // This lone record opens the second file, whose name differs from the first only by its
    // second, and becomes that file's only counted line.
    writer->append(new LogRecord(LogRecord::make(QDateTime::currentDateTime(), 1, QtDebugMsg, "next")));
    QTRY_COMPARE(logFiles(dir.path()).size(), 2);
    QTRY_COMPARE(writer->lineCount(), 1);
}

void TestDebugLog::handlerTagsAndTexts()
{
    QTemporaryDir dir;
    // After installThread, qDebug and qWarning go through the message handler into this writer.
    installThread(new Thread(false, true, dir.path(), QStringLiteral("kestrov")));
    qDebug() << "plain line";
    qWarning("warned %d", 7);
    QTRY_COMPARE(countLines(dir.path()), 2);
    const QString text = readAll(dir.path() + QLatin1Char('/') + logFiles(dir.path()).first());
    // The leading space anchors the text right after the thread id; untagged for debug, [Warning]
    // followed directly by the printf-formatted text for the warning.
    QVERIFY2(text.contains(QStringLiteral(" plain line\r\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" [Warning]warned 7\r\n")), qPrintable(text));
}

void TestDebugLog::handlerStampsLocalTime()
{
    // Eight hours east of UTC without daylight saving: a UTC stamp would be
    // eight hours off.
    const QByteArray oldTz = qgetenv("TZ");
    // In POSIX TZ syntax, CST-8 means eight hours ahead of UTC; the sign is inverted.
    qputenv("TZ", "CST-8");
    // tzset makes the C runtime reread TZ, so local time follows the new zone.
    tzset();
    QTemporaryDir dir;
    installThread(new Thread(false, true, dir.path(), QStringLiteral("kestrov")));
    qDebug() << "stamped";
    QTRY_COMPARE(countLines(dir.path()), 1);
    // Worked out while TZ is still set: the local time the handler should have stamped, expressed
    // as UTC now plus 8 hours.
    const QDateTime expected = QDateTime::currentDateTimeUtc().addSecs(8 * 3600);
    // TZ is restored before any check, since a failing QVERIFY returns at once and would otherwise
    // leave later tests in the changed zone.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();

    const QString line = readAll(dir.path() + QLatin1Char('/') + logFiles(dir.path()).first());
    // The first 21 characters are the stamp: 8 date digits, a space, and hh:mm:ss.zzz.
    QDateTime stamped = QDateTime::fromString(line.left(21), QStringLiteral("yyyyMMdd hh:mm:ss.zzz"));
    // Labelling the parsed wall-clock time as UTC compares it directly with expected, with no
    // local-zone conversion between them.
    stamped.setTimeSpec(Qt::UTC);
    QVERIFY2(stamped.isValid(), qPrintable(line));
    // A 5 s margin covers the time between logging and reading the clock, while the 8-hour gap of
    // a UTC stamp would fail it.
    QVERIFY2(qAbs(stamped.msecsTo(expected)) < 5000, qPrintable(line));
}

KESTROV_TEST_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
