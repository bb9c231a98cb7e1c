// kestrov-sim: the simulated trial site as a stand-alone server for the demo.
//
//   kestrov-sim [--port N] [--seed N] [--settings PATH [--defaults PATH]]
//
// Prints "listening on http://127.0.0.1:PORT" once it serves, and stops on
// SIGTERM or SIGINT.

#include "SimSite.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace {

struct Args
{
    quint16 port = 0;
    quint32 seed = sim::Options().seed;
    QString settings;
    QString defaults;
};

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s [--port N] [--seed N] [--settings PATH [--defaults PATH]]\n", program);
    return 2;
}

bool parseArgs(int argc, char **argv, Args &args)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray opt = argv[i];
        if (i + 1 >= argc)
            return false;
        const QByteArray value = argv[++i];
        bool ok = true;
        if (opt == "--port") {
            const uint port = value.toUInt(&ok);
            ok = ok && port <= 65535;
            args.port = quint16(port);
        } else if (opt == "--seed") {
            args.seed = value.toUInt(&ok);
        } else if (opt == "--settings") {
            args.settings = QString::fromLocal8Bit(value);
        } else if (opt == "--defaults") {
            args.defaults = QString::fromLocal8Bit(value);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// A missing settings file starts as a copy of the defaults, when given.
bool prepareSettings(const Args &args, const sim::SimSite &site)
{
    if (!QFileInfo::exists(args.settings) && !args.defaults.isEmpty() && QFileInfo::exists(args.defaults) &&
        !QFile::copy(args.defaults, args.settings)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(args.defaults));
        return false;
    }
    QFile::setPermissions(args.settings, QFile::permissions(args.settings) | QFile::WriteOwner);
    if (!site.writeSettings(args.settings)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.settings));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Args args;
    if (!parseArgs(argc, argv, args))
        return usage(argv[0]);

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::Options options;
    options.seed = args.seed;
    sim::SimSite site(options);
    const quint16 port = site.start(args.port);
    if (port == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(args.port));
        return 1;
    }
    if (!args.settings.isEmpty() && !prepareSettings(args, site))
        return 1;

    std::printf("listening on %s\n", qPrintable(site.root()));
    for (const sim::Account &account : sim::SimSite::demoAccounts()) {
        std::printf("demo account: %s  password: %s\n", account.name.toUtf8().constData(),
                    account.password.toUtf8().constData());
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    site.stop();
    std::printf("stopped (%s)\n", strsignal(received));
    return 0;
}
