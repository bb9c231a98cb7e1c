#pragma once
// The parts shared by the introduction and cooperation dialogs: a borderless
// text browser that follows no link itself, and the dressing of a dialog
// that shows one.

class QDialog;
class QString;
class QTextBrowser;

namespace info {

// A borderless browser that leaves links to its owner. *loaded tells whether
// the file could be read; its content is then the browser's HTML.
QTextBrowser *createContentBrowser(QDialog *dialog, const QString &filePath, bool *loaded);

// No context-help button, white background, the icon, and a layout holding
// the browser alone.
void dressContentDialog(QDialog *dialog, QTextBrowser *browser, const QString &iconPath);

} // namespace info
