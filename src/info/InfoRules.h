#pragma once
// The rules of the information dialogs that need no widget: the content
// files beside the program, the version and web-address lines of the about
// box, and which links are handed to the desktop.

#include <QString>

class QUrl;

namespace info {

// Agents whose copies must not advertise the maker's web site carry this
// code in "daili/name"; their about box shows no web address.
extern const char kReservedAgentCode[];

// folder + "/" + name; an empty folder means the program's own folder.
QString contentFilePath(const QString &folder, const QString &name);

// Reads the whole file as UTF-8 text; false when it cannot be opened.
bool readContentFile(const QString &path, QString *html);

// "程序版本:" followed by the title from its first "V" to its end, or by the
// whole title when it holds no "V".
QString versionLabelText(const QString &title);

// "软件官网:" with a link to the address, or empty when the address is empty
// or the agent carries the reserved code.
QString webAddressLabelText(const QString &url, const QString &agentName);

// Only web and mail links leave the program: a link in a content file
// beside the program must not start a local program or open a local file.
bool isOutsideLink(const QUrl &url);

// Hands an outside link to the desktop's default handler; other links are
// only written to the debug log.
void openOutsideLink(const QUrl &url);

} // namespace info
