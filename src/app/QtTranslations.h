#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of edits) in
// Chinese, whatever the system's language: the program is Chinese throughout.

class QCoreApplication;

namespace app {

// Loads Qt's Chinese catalogue (qtbase_zh_CN, from the system's Qt
// translations folder) into the application. False when the catalogue is
// missing; Qt's texts then stay English.
bool installQtTranslations(QCoreApplication *application);

} // namespace app
