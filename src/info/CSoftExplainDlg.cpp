/*
 * Shows the HTML of the "explain" file in a content browser and hands clicked links to
 * info::openOutsideLink. The frame and the link connection are set up only when the file was read.
 */
#include "info/CSoftExplainDlg.h"

#include "info/ContentBrowser.h"
#include "info/InfoRules.h"

#include <QTextBrowser>
#include <QUrl>

CSoftExplainDlg::CSoftExplainDlg(QWidget *parent, const QString &folder) : QDialog(parent)
{
    bool loaded = false;
    m_browser =
        info::createContentBrowser(this, info::contentFilePath(folder, QStringLiteral("explain")), &loaded);
    // Without its file the dialog stays bare: an empty browser, no layout.
    if (loaded) {
        info::dressContentDialog(this, m_browser, QStringLiteral("icon/title/explain.ico"));
        connect(m_browser, &QTextBrowser::anchorClicked, this, &CSoftExplainDlg::anchorClickedSlot);
    }
    // The size is fixed in both cases.
    setFixedSize(550, 560);
}

void CSoftExplainDlg::anchorClickedSlot(const QUrl &url)
{
    info::openOutsideLink(url);
}
