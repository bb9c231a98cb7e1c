/*
 * Tests the platform layer on Linux: tone synthesis and beeping, sealing data with a per-user key
 * file, a single-instance lock, turning off core dumps and writing a crash report, folder and
 * private-file permissions, process facts, and TCP_NODELAY on connections. Tests that need a
 * process of their own start this same executable again with KESTROV_PLATFORM_CHILD set. A static
 * initializer reads that variable before main(), and in a child it runs only the named mode and
 * never returns to the test runner. The parent then reads what the child printed on stdout, or
 * checks how it died and what it left on disk.
 */
#include "folderstate.h"
#include "platform/Platform.h"
#include "testutil.h"

#include <QAudioDeviceInfo>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Child modes: the test executable re-runs itself with KESTROV_PLATFORM_CHILD
// set and does one thing before main() starts the tests.
namespace {

// Its value picks the child mode: "guard", "nocore", or any other non-empty value, which is passed
// to crashChild as the way to crash.
const char kChildVar[] = "KESTROV_PLATFORM_CHILD";
// Prefix handed to installCrashHandler; crashWritesDumpAndDies sets it to a temporary folder plus
// "dump_", so the report appears as dump_DumpFile_<time>.dmp in that folder.
const char kPrefixVar[] = "KESTROV_PLATFORM_DUMP_PREFIX";

// Being volatile, it is read again on every call, so the recursion keeps a real exit test that is
// never met in practice.
volatile int g_depthLimit = 1 << 30; // never reached: the stack ends first

// Each level holds a 4096-byte frame, so an 8 MiB stack runs out after roughly two thousand calls
// and the process takes SIGSEGV inside this function.
int overflowStack(int depth)
{
    if (depth > g_depthLimit)
        return 0;
    // Writing to the frame and adding it back into the result keeps each frame in use for the
    // whole depth.
    volatile char frame[4096];
    frame[0] = char(depth);
    return overflowStack(depth + 1) + frame[0];
}

// A plain fault: undefined-behaviour checks would otherwise stop the
// process themselves before the crash handler sees the signal.
__attribute__((no_sanitize_undefined)) void writeThroughNull()
{
    volatile int *null = nullptr;
    *null = 1;
}

// Any mode other than "overflow" and "segv" (the test uses "abort") reaches the final abort() and
// dies with SIGABRT after the handler is installed.
[[noreturn]] void crashChild(const QByteArray &how)
{
    // No core file from the deliberate crash, as in the program: its own
    // report must still be written.
    if (!platform::disableCoreDumps())
        abort();
    // The handler goes in only after core dumps are off; if disableCoreDumps fails, the abort
    // above runs first and no report is written, so the parent finds no dump file.
    platform::installCrashHandler(QString::fromLocal8Bit(qgetenv(kPrefixVar)));
    if (how == "overflow") {
        // The handler must still run: it has a stack of its own.
        const struct rlimit stack = {8 << 20, 8 << 20};
        setrlimit(RLIMIT_STACK, &stack);
        // The printf only runs if the recursion somehow returned; otherwise the fault ends the
        // process here.
        std::printf("%d\n", overflowStack(0));
    }
    if (how == "segv")
        writeThroughNull();
    // Also the fallback if the overflow or null write does not kill the process.
    abort();
}

// Prints "held" once it owns the lock, then sleeps until killed, so the parent can test a live
// holder and then a dead one.
[[noreturn]] void holdGuardChild()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    platform::SingleInstanceGuard guard(QStringLiteral("kestrova"));
    // The first attach must fail because no other instance exists; only then is create tried, so
    // "held" means this process made the lock itself.
    const bool taken = !guard.attach() && guard.create();
    std::printf("%s\n", taken ? "held" : "refused");
    // Flushed at once because stdout to a pipe is fully buffered, and the parent waits for this
    // line while the child never exits.
    std::fflush(stdout);
    for (;;)
        pause();
}

// Prints the core limit and the dumpable flag after turning dumps off.
[[noreturn]] void noCoreChild()
{
    // Output format is "<ok> <soft core limit> <hard core limit> <dumpable>"; the parent expects
    // "1 0 0 0".
    const bool ok = platform::disableCoreDumps();
    struct rlimit core = {};
    getrlimit(RLIMIT_CORE, &core);
    std::printf("%d %llu %llu %d\n", ok ? 1 : 0, static_cast<unsigned long long>(core.rlim_cur),
                static_cast<unsigned long long>(core.rlim_max), prctl(PR_GET_DUMPABLE));
    std::fflush(stdout);
    // _exit skips static destructors and Qt teardown, so the one printed line is the whole output.
    _exit(0);
}

// Returns 0 only when no mode is set; each named mode calls a noreturn function, so a child never
// gets to the test main.
int runChildModeIfAsked()
{
    const QByteArray mode = qgetenv(kChildVar);
    if (mode.isEmpty())
        return 0;
    if (mode == "guard")
        holdGuardChild();
    if (mode == "nocore")
        noCoreChild();
    crashChild(mode);
}

// Initialising this namespace-scope constant runs the check during static initialisation, before
// main() and before QTest parses arguments.
const int childMode = runChildModeIfAsked();

// Runs this executable again with the full current environment plus the mode and any extra
// variables; the QProcess belongs to parent. Error output is forwarded to the test's own stderr so
// that only stdout is read back.
QProcess *startChild(const QByteArray &mode, QObject *parent, const QProcessEnvironment &extra = {})
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVar), QString::fromLatin1(mode));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), QStringList());
    return child;
}

// Strength of one frequency in the samples (Goertzel).
double toneStrength(const QByteArray &pcm, int frequency, int rate)
{
    // Treats the bytes as native-endian 16-bit samples; a trailing odd byte is ignored by the
    // count below.
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const int count = pcm.size() / 2;
    // Goertzel recurrence: coeff = 2cos(2πf/rate); for 600 Hz at 48000 that is 2cos(π/40), about
    // 1.9938.
    const double coeff = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Magnitude of the chosen bin divided by the sample count, so rows with different lengths give
    // comparable values.
    return std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2) / count;
}

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened, was truncated, and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void nagleOffOnConnectionsToThePort();
    void toneLengthAndPitch_data();
    void toneLengthAndPitch();
    void beepReturnsWithoutSoundDevice();

    void protectRoundTrip_data();
    void protectRoundTrip();
    void protectKeyFileIsPrivate();
    void unprotectRejects_data();
    void unprotectRejects();
    void untrustedKeyFileRefused_data();
    void untrustedKeyFileRefused();
    void concurrentFirstUseSharesOneKey();

    void secondProcessSeesLiveGuardOnly();

    void coreDumpsTurnedOff();
    void crashWritesDumpAndDies_data();
    void crashWritesDumpAndDies();

    void folderAccessLeavesAWritableFolderAlone();
    void folderAccessGivesTheOwnerWriteOnly();
    void privateFileIsOwnerOnlyAndFollowsNoLink();

    void processFacts();

private:
    // Deleting the key file makes the next protectData create a new key.
    void removeKey() { QFile::remove(platform::protectionKeyPath()); }
};

void TestPlatform::toneLengthAndPitch_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("rate");
    QTest::addRow("600 Hz 80 ms at 44100") << 600 << 80 << 44100;
    QTest::addRow("600 Hz 80 ms at 48000") << 600 << 80 << 48000;
    QTest::addRow("1000 Hz 33 ms at 22050") << 1000 << 33 << 22050;
}

void TestPlatform::toneLengthAndPitch()
{
    QFETCH(int, frequency);
    QFETCH(int, ms);
    QFETCH(int, rate);
    const QByteArray pcm = platform::makeTone(frequency, ms, rate);
    // For 44100 Hz and 80 ms this is 3528 samples, 7056 bytes; for 22050 Hz and 33 ms, 727.65
    // truncates to 727.
    const int count = int(qint64(rate) * ms / 1000);
    QCOMPARE(pcm.size(), count * 2);

    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // A sine crosses zero twice per cycle: 600 Hz for 80 ms gives 96 crossings, 1000 Hz for 33 ms
    // gives 66; the fades and rounding allow a margin of 2.
    const int expected = 2 * frequency * ms / 1000;
    QVERIFY2(std::abs(crossings - expected) <= 2, qPrintable(QString::number(crossings)));
    // Most of the energy sits at the frequency, little an octave off.
    QVERIFY(toneStrength(pcm, frequency, rate) > 5 * toneStrength(pcm, frequency * 2, rate));
    // Fades: quiet at both ends, loud in the middle.
    QVERIFY(std::abs(samples[0]) < 200 && std::abs(samples[count - 1]) < 2000);
    int peak = 0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    // Even with the fades, the middle must reach about a third of the 16-bit range.
    QVERIFY(peak > 10000);
}

void TestPlatform::beepReturnsWithoutSoundDevice()
{
    // Without a sound device the desktop bell is used, every time, and the
    // call returns at once.
    if (!QAudioDeviceInfo::defaultOutputDevice().isNull())
        QSKIP("this machine has a sound device");
    // Two calls must take under a second in total, so neither call may wait for a sound to finish
    // playing.
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(platform::beep(), platform::BeepSound::Bell);
    QCOMPARE(platform::beep(), platform::BeepSound::Bell);
    QVERIFY(elapsed.elapsed() < 1000);
}

void TestPlatform::protectRoundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    // The empty row checks that even nothing is sealed into a non-empty value.
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("password") << QByteArray("s3cret!");
    QTest::addRow("chinese") << QStringLiteral("密码一二三").toUtf8();
    QTest::addRow("binary") << QByteArray("\0\x01\xff\0KSB1", 9);
    QTest::addRow("long") << QByteArray(100000, 'x');
}

void TestPlatform::protectRoundTrip()
{
    QFETCH(QByteArray, plain);
    const QByteArray sealed = platform::protectData(plain);
    QVERIFY(!sealed.isEmpty());
    // An empty plain text is contained in any array, hence the exception.
    QVERIFY(!sealed.contains(plain) || plain.isEmpty());
    QVERIFY(sealed != platform::protectData(plain)); // fresh nonce per value
    // Preset so the empty row proves the output is overwritten and not just left alone.
    QByteArray back("untouched");
    QVERIFY(platform::unprotectData(sealed, &back));
    QCOMPARE(back, plain);
    // Through base64, as callers store it.
    back.clear();
    // Callers store the sealed bytes as base64, so they must survive the encode and decode
    // unchanged.
    QVERIFY(platform::unprotectData(QByteArray::fromBase64(sealed.toBase64()), &back));
    QCOMPARE(back, plain);
}

void TestPlatform::protectKeyFileIsPrivate()
{
    // Starting with no key makes this protectData create the file being checked.
    removeKey();
    QVERIFY(!platform::protectData("x").isEmpty());
    const QByteArray path = QFile::encodeName(platform::protectionKeyPath());
    struct stat st;
    // lstat, so a symbolic link at the key path would fail S_ISREG instead of being followed.
    QCOMPARE(lstat(path.constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // The key file holds exactly 32 raw bytes.
    QCOMPARE(int(st.st_size), 32);
    // The folder that holds the key must be owner-only (0700) as well.
    QCOMPARE(lstat(QFile::encodeName(QFileInfo(platform::protectionKeyPath()).path()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QVERIFY(platform::protectionKeyPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Kestrov/")));
}

void TestPlatform::unprotectRejects_data()
{
    // Sealing here in the data function creates the key that the rows are then checked against.
    const QByteArray sealed = platform::protectData("password");
    QVERIFY(!sealed.isEmpty());
    QByteArray flippedCipher = sealed;
    flippedCipher[sealed.size() - 1] = char(flippedCipher[sealed.size() - 1] ^ 1);
    QByteArray flippedNonce = sealed;
    // The row name treats byte 6 as part of the nonce; flipping its top bit must make
    // authentication fail.
    flippedNonce[6] = char(flippedNonce[6] ^ 0x80);
    QByteArray otherMarker = sealed;
    otherMarker[0] = 'X';

    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("plain text") << QByteArray("password");
    QTest::addRow("plain base64 text decoded") << QByteArray::fromBase64("cGFzc3dvcmQ=");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("marker only") << QByteArray("KSB1");
    QTest::addRow("truncated") << sealed.left(sealed.size() - 1);
    QTest::addRow("tampered ciphertext") << flippedCipher;
    QTest::addRow("tampered nonce") << flippedNonce;
    QTest::addRow("other marker") << otherMarker;
    // Keeps the marker and the correct length but fills the rest with 'A', so only the
    // authentication can reject it.
    QTest::addRow("same length, random") << QByteArray("KSB1") + QByteArray(sealed.size() - 4, 'A');
}

void TestPlatform::unprotectRejects()
{
    QFETCH(QByteArray, bytes);
    // On any rejection the output must be left exactly as it was.
    QByteArray plain("untouched");
    QVERIFY(!platform::unprotectData(bytes, &plain));
    QCOMPARE(plain, QByteArray("untouched"));
}

void TestPlatform::untrustedKeyFileRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addRow("other key") << "other key";
    QTest::addRow("group readable") << "group readable";
    QTest::addRow("other owner") << "other owner";
    QTest::addRow("wrong size") << "wrong size";
    QTest::addRow("symbolic link") << "symbolic link";
}

// Each row seals with a fresh key and then changes the key file in one way; sealed data must no
// longer open, and every change except "other key" must also make the file unusable for new
// sealing.
void TestPlatform::untrustedKeyFileRefused()
{
    QFETCH(QString, change);
    removeKey();
    const QByteArray sealed = platform::protectData("password");
    QVERIFY(!sealed.isEmpty());
    const QString path = platform::protectionKeyPath();
    const QByteArray native = QFile::encodeName(path);
    const QByteArray key = readFile(path);
    QCOMPARE(key.size(), 32);

    if (change == QLatin1String("other key")) {
        // A valid-looking key with the right size and mode: only decryption fails, so this row is
        // exempt from the protectData check below.
        QVERIFY(writeFile(path, QByteArray(32, '\x5a')));
    } else if (change == QLatin1String("group readable")) {
        QCOMPARE(chmod(native.constData(), 0640), 0);
    } else if (change == QLatin1String("other owner")) {
        if (geteuid() != 0)
            QSKIP("handing a file to another user needs root");
        // Only root can give a file away with chown; without root the row is skipped.
        QCOMPARE(chown(native.constData(), 65534, 65534), 0);
    } else if (change == QLatin1String("wrong size")) {
        // One extra byte makes the file 33 bytes long.
        QVERIFY(writeFile(path, key + "!"));
    } else {
        // The target has the right key and owner-only mode, so only the link itself is the reason
        // for refusal.
        const QString target = path + QStringLiteral(".target");
        QVERIFY(writeFile(target, key));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(target, path));
    }

    QByteArray plain;
    QVERIFY(!platform::unprotectData(sealed, &plain));
    if (change != QLatin1String("other key"))
        QVERIFY(platform::protectData("password").isEmpty());
    // Removes the link target left by the symbolic link row, then the key, so the next test starts
    // without a key.
    QFile::remove(path + QStringLiteral(".target"));
    removeKey();
}

void TestPlatform::concurrentFirstUseSharesOneKey()
{
    // All eight threads find no key file and race to create it.
    removeKey();
    std::vector<QByteArray> sealed(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the vector needs no lock; join() orders these
    // writes before the reads below.
    for (size_t i = 0; i < sealed.size(); ++i)
        threads.emplace_back([&sealed, i] { sealed[i] = platform::protectData(QByteArray::number(int(i))); });
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < sealed.size(); ++i) {
        QByteArray plain;
        // Every value must open with the one key left on disk, so no thread may seal with a key
        // that another thread replaced.
        QVERIFY2(platform::unprotectData(sealed[i], &plain), qPrintable(QString::number(i)));
        QCOMPARE(plain, QByteArray::number(int(i)));
    }
    const QStringList leftovers =
        QDir(QFileInfo(platform::protectionKeyPath()).path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList{QFileInfo(platform::protectionKeyPath()).fileName()});
}

void TestPlatform::secondProcessSeesLiveGuardOnly()
{
    QProcess *holder = startChild("guard", this);
    QVERIFY(holder->waitForStarted(5000));
    // Waits for the child's "held" line, which it prints only after it owns the lock.
    QTRY_VERIFY_WITH_TIMEOUT(holder->canReadLine(), 10000);
    QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));

    {
        // Scoped, so this guard is gone before the holder is killed.
        platform::SingleInstanceGuard guard(QStringLiteral("kestrova"));
        QVERIFY(guard.attach());
        QVERIFY(!guard.create());
    }

    holder->kill(); // SIGKILL: the holder leaves its lock file behind
    QVERIFY(holder->waitForFinished(5000));
    // A SIGKILLed child has CrashExit status.
    QCOMPARE(holder->exitStatus(), QProcess::CrashExit);

    platform::SingleInstanceGuard guard(QStringLiteral("kestrova"));
    // The lock file left by the dead holder must count as free: attach fails and create succeeds.
    QVERIFY(!guard.attach());
    QVERIFY(guard.create());
    // A second guard in the same process now sees this live owner.
    platform::SingleInstanceGuard another(QStringLiteral("kestrova"));
    QVERIFY(another.attach());
}

// A process that turned dumps off has core limit 0 and is not dumpable.
void TestPlatform::coreDumpsTurnedOff()
{
    QProcess *child = startChild("nocore", this);
    QVERIFY(child->waitForFinished(20000));
    // "1 0 0 0": the call succeeded, soft and hard core limits are 0, and PR_GET_DUMPABLE reports
    // 0.
    QCOMPARE(child->readAllStandardOutput(), QByteArray("1 0 0 0\n"));
}

void TestPlatform::crashWritesDumpAndDies_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("timeZone");
    QTest::addColumn<int>("utcOffset");
    QTest::addRow("null write, UTC") << QByteArray("segv") << int(SIGSEGV) << "UTC0" << 0;
    QTest::addRow("stack overflow, UTC") << QByteArray("overflow") << int(SIGSEGV) << "UTC0" << 0;
    // In the POSIX TZ string "CST-8", the -8 means eight hours ahead of UTC, which matches the
    // offset of 8 * 3600 seconds.
    QTest::addRow("abort, UTC+8") << QByteArray("abort") << int(SIGABRT) << "CST-8" << 8 * 3600;
}

void TestPlatform::crashWritesDumpAndDies()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, signalNumber);
    QFETCH(QString, timeZone);
    QFETCH(int, utcOffset);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment extra;
    extra.insert(QString::fromLatin1(kPrefixVar), dir.path() + QStringLiteral("/dump_"));
    // TZ applies only to the child, so the name of the report follows the child's local time.
    extra.insert(QStringLiteral("TZ"), timeZone);

    // Shifts the window into the child's local time, because the stamp is read back as if it were
    // UTC. Example: a crash at 00:00:05 UTC under CST-8 is named 08:00:05, which is 28805 seconds
    // past midnight UTC and lies inside before..after.
    const qint64 before = QDateTime::currentSecsSinceEpoch() + utcOffset;
    QProcess *child = startChild(mode, this, extra);
    QVERIFY(child->waitForFinished(20000));
    const qint64 after = QDateTime::currentSecsSinceEpoch() + utcOffset;
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    // For a crash exit QProcess reports the killing signal as the exit code, so the handler must
    // end the process by that same signal.
    QCOMPARE(child->exitCode(), signalNumber);

    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QRegularExpressionMatch name =
        QRegularExpression(
            QStringLiteral("^dump_DumpFile_(\\d\\d-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)\\.dmp$"))
            .match(files.first());
    QVERIFY2(name.hasMatch(), qPrintable(files.first()));
    // The name carries the child's local time.
    QDateTime stamp =
        QDateTime::fromString(QStringLiteral("20") + name.captured(1), QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    stamp.setTimeSpec(Qt::UTC);
    // One second of slack on each side covers clock ticks between the reads and the crash.
    QVERIFY2(stamp.toSecsSinceEpoch() >= before - 1 && stamp.toSecsSinceEpoch() <= after + 1,
             qPrintable(name.captured(1)));

    const QString path = dir.filePath(files.first());
    struct stat st;
    QCOMPARE(lstat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    const QByteArray report = readFile(path);
    const QByteArray signalName = signalNumber == SIGSEGV ? "SIGSEGV" : "SIGABRT";
    QVERIFY(report.contains("signal: " + QByteArray::number(signalNumber) + " (" + signalName + ")"));
    QVERIFY(report.contains("backtrace:\n"));
    // At least one mapping line must follow the maps heading, in address-range and permission
    // form.
    QVERIFY(QRegularExpression(QStringLiteral("\nmaps:\n[0-9a-f]+-[0-9a-f]+ [r-][w-][x-][ps] "))
                .match(QString::fromLatin1(report))
                .hasMatch());
    // The executable's own name must appear in the report.
    QVERIFY(report.contains("tst_platform"));
}

void TestPlatform::folderAccessLeavesAWritableFolderAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each of these modes already lets the owner write, so the call must change nothing.
    for (const int mode : {0700, 0755, 0775}) {
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(mode)) == 0);
        const QByteArray before = testutil::accessState(dir.path());
        // ensureOwnerCanWrite is not expected to change anything here; the before and after access
        // states must be identical.
        platform::ensureOwnerCanWrite(dir.path());
        QCOMPARE(testutil::accessState(dir.path()), before);
    }
    // No group entry of any kind appears.
    QVERIFY(!testutil::accessState(dir.path()).contains("group:users"));
}

void TestPlatform::folderAccessGivesTheOwnerWriteOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path());
    // 0550 lets no one write to the folder.
    QVERIFY(::chmod(path.constData(), 0550) == 0);
    platform::ensureOwnerCanWrite(dir.path());
    struct stat st;
    QVERIFY(::stat(path.constData(), &st) == 0);
    // 0550 becomes 0750: only the owner's write bit is added, and the 07777 mask also checks that
    // no setuid, setgid or sticky bit appears.
    QCOMPARE(int(st.st_mode & 07777), 0750);
}

void TestPlatform::privateFileIsOwnerOnlyAndFollowsNoLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("kestrov.log"));
    // With a zero umask, the 0600 mode checked below can only come from openPrivateFile itself.
    const mode_t oldMask = ::umask(0);
    int fd = platform::openPrivateFile(name, true);
    ::umask(oldMask);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "one\n", 4), ssize_t(4));
    ::close(fd);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(name).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);

    // Appending keeps the content; without append it starts empty. An
    // existing file open to others is narrowed.
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0644) == 0);
    // Reopened for append after being widened to 0644: the content stays and the mode goes back to
    // 0600.
    fd = platform::openPrivateFile(name, true);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "two\n", 4), ssize_t(4));
    ::close(fd);
    QCOMPARE(readFile(name), QByteArray("one\ntwo\n"));
    QVERIFY(::stat(QFile::encodeName(name).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // Opening without append truncates the file.
    fd = platform::openPrivateFile(name, false);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(readFile(name), QByteArray());

    // A symbolic link at the name is not followed: its target stays untouched.
    const QString target = dir.filePath(QStringLiteral("target"));
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString link = dir.filePath(QStringLiteral("link.log"));
    QVERIFY(QFile::link(target, link));
    for (const bool append : {true, false}) {
        errno = 0;
        // Both modes refuse the link with ELOOP and leave the target unchanged.
        QCOMPARE(platform::openPrivateFile(link, append), -1);
        QCOMPARE(errno, ELOOP);
    }
    QCOMPARE(readFile(target), QByteArray("keep"));

    // A pipe at the name neither blocks the open nor is written.
    const QString pipe = dir.filePath(QStringLiteral("pipe.log"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // Just reaching this comparison shows the open did not wait for a reader; the fifo is refused
    // with -1.
    QCOMPARE(platform::openPrivateFile(pipe, true), -1);
}

void TestPlatform::processFacts()
{
    QCOMPARE(platform::processId(), quint32(QCoreApplication::applicationPid()));
    quint32 other = 0;
    // The other thread's id is read inside that thread; join() orders the write before the
    // comparison.
    std::thread([&other] { other = platform::currentThreadId(); }).join();
    QVERIFY(platform::currentThreadId() != 0);
    QVERIFY(other != platform::currentThreadId());
    // On Linux the main thread's id equals the process id.
    QCOMPARE(platform::currentThreadId(), platform::processId()); // the main thread
    QCOMPARE(platform::userDataFolder(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/Kestrov"));
}

namespace {

// True only if getsockopt succeeds and TCP_NODELAY is set, meaning Nagle's algorithm is off for
// this socket.
bool nagleOff(const QTcpSocket &socket)
{
    int on = 0;
    socklen_t length = sizeof on;
    return ::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on;
}

} // namespace

void TestPlatform::nagleOffOnConnectionsToThePort()
{
    QTcpServer site, other;
    QVERIFY(site.listen(QHostAddress::LocalHost));
    QVERIFY(other.listen(QHostAddress::LocalHost));
    QTcpSocket toSite, toOther;
    toSite.connectToHost(QHostAddress::LocalHost, site.serverPort());
    toOther.connectToHost(QHostAddress::LocalHost, other.serverPort());
    QVERIFY(toSite.waitForConnected(5000));
    QVERIFY(toOther.waitForConnected(5000));
    // Sockets start with Nagle on; this shows that the change below comes from the call under
    // test.
    QVERIFY(!nagleOff(toSite));

    // The client's end only: the server's accepted end has the site's port
    // as its own, not as its peer's.
    QCOMPARE(platform::disableNagleOnConnections(site.serverPort()), 1);
    QVERIFY(nagleOff(toSite));
    QVERIFY(!nagleOff(toOther));
}

KESTROV_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
