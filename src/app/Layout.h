#pragma once
// Where the program finds its files, in its two ways of running.
//
// Portable: a program folder the user can write (the staged build/app/, or a
// copy of it anywhere). Everything lives in that folder: the settings file,
// the style sheet, icons and content files, the debug log and its markers,
// crash dumps.
//
// Installed: the executable sits in <prefix>/bin and its read-only files in
// <prefix>/share/kestrov. The program tells this from the folder
// "../share/kestrov" beside its own folder: when that folder exists, it runs
// installed. Then the settings file is $XDG_CONFIG_HOME/Kestrov/kestrov.xdv
// (copied from the installed default at the first start) and what the
// program writes for diagnosis goes to $XDG_STATE_HOME/Kestrov (default
// ~/.local/state/Kestrov). Nothing is written under the prefix.

#include <QString>

namespace app {

struct Layout
{
    bool installed = false;
    QString programDir;  // the executable's folder
    QString dataDir;     // read-only files: style sheet, icons, content files, default settings
    QString settingsDir; // the folder of kestrov.xdv
    QString stateDir;    // debug log, "debug"/"dbgview" markers, crash dumps, the page dump
};

// Everything in one folder.
Layout portableLayout(const QString &programDir);
// The layout of a program whose executable lives in programDir.
Layout layoutFor(const QString &programDir);
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
QString stateHome();

// The running program's layout, worked out from the executable's folder on
// first use.
const Layout &layout();

// Installed only: creates the per-user folders (readable by this user only)
// and copies the installed default settings file to the settings folder
// when that has none. False when a folder cannot be made; a missing default
// is left to the settings check at start-up.
bool prepareUserFolders(const Layout &layout);

// Where the page last read for an application is kept for diagnosis:
// the working folder when portable (the program folder, as the program is
// started there), the state folder when installed.
QString pageDumpPath(const Layout &layout);

// Where the file dialogs open: the working folder when portable, the home
// folder when installed (the working folder is then the read-only one).
QString fileDialogFolder(const Layout &layout);

// The updater the update hand-off starts, or why none may be started.
enum class UpdaterCheck { Ready, Missing, Unsafe };
struct Updater
{
    UpdaterCheck check = UpdaterCheck::Missing;
    QString path;
};
// "autoupdate" in the program folder, when it is an executable file. An
// installed program refuses one that this user could replace: the file or
// its folder writable by the user.
Updater findUpdater(const Layout &layout);

} // namespace app
