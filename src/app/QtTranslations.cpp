#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool installQtTranslations(QCoreApplication *application)
{
    // Owned by the application; the catalogue is needed until the process ends.
    auto *translator = new QTranslator(application);
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning().noquote() << "qt_translations_missing" << folder;
        delete translator;
        return false;
    }
    return application->installTranslator(translator);
}

} // namespace app
