// kestrov-fuzz-seeds FOLDER: writes the seed corpora of the fuzz targets,
// one sub-folder per target, from the simulated site's pages and answers.

#include "seeds/SeedWriter.h"
#include "seeds/SitePages.h"
#include "seeds/Workbooks.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kestrov-fuzz-seeds FOLDER\n";
        return 2;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    SeedWriter out(QString::fromLocal8Bit(argv[1]));
    seeds::writeListingPages(out);
    seeds::writeDetailPages(out);
    seeds::writePassedPages(out);
    seeds::writeJsonTexts(out);
    seeds::writeAccountFiles(out);
    seeds::writeWorkbooks(out, KESTROV_FUZZ_FIXTURES);
    if (out.failed()) {
        err << "cannot write the seeds into " << argv[1] << "\n";
        return 1;
    }
    QTextStream(stdout) << out.count() << " seeds written to " << argv[1] << "\n";
    return 0;
}
