/*
 * Builds the parts the two content dialogs share: a text browser filled from a content file, and
 * the window settings and layout that frame it.
 */
#include "info/ContentBrowser.h"

#include "info/InfoRules.h"
#include "ui/MessageDialogs.h"

#include <QDialog>
#include <QIcon>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace info {

QTextBrowser *createContentBrowser(QDialog *dialog, const QString &filePath, bool *loaded)
{
    auto *browser = new QTextBrowser(dialog);
    browser->setStyleSheet(QStringLiteral("QTextBrowser{border-width:0;border-style:outset}"));
    // With link opening off, a click only emits anchorClicked, and the owning dialog decides what
    // gets opened.
    browser->setOpenLinks(false);
    QString html;
    *loaded = readContentFile(filePath, &html);
    // When the file cannot be read, the browser stays empty.
    if (*loaded)
        browser->setHtml(html);
    return browser;
}

void dressContentDialog(QDialog *dialog, QTextBrowser *browser, const QString &iconPath)
{
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    msg::setWindowBackground(dialog, 255, 255, 255);
    dialog->setWindowIcon(QIcon(iconPath));
    // Passing the dialog as parent installs the layout on it. Adding the browser then places it
    // under that layout.
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(browser);
}

} // namespace info
