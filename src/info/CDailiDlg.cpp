/*
 * Shows the HTML of the "daili" file in a content browser inside the common dialog frame, and
 * hands clicked links to info::openOutsideLink.
 */
#include "info/CDailiDlg.h"

#include "info/ContentBrowser.h"
#include "info/InfoRules.h"

#include <QTextBrowser>
#include <QUrl>

CDailiDlg::CDailiDlg(QWidget *parent, const QString &folder) : QDialog(parent)
{
    bool loaded = false;
    m_browser =
        info::createContentBrowser(this, info::contentFilePath(folder, QStringLiteral("daili")), &loaded);
    // A missing file shows an empty page in the usual frame.
    info::dressContentDialog(this, m_browser, QStringLiteral("icon/title/daili.ico"));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CDailiDlg::anchorClickedSlot);
    // The size is fixed whether or not the file could be read.
    setFixedSize(424, 340);
}

void CDailiDlg::anchorClickedSlot(const QUrl &url)
{
    info::openOutsideLink(url);
}
