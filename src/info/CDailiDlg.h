#pragma once
// The "代理合作" dialog: the cooperation text of the file "daili" beside the
// program. Links in it open outside the program.

#include <QDialog>

class QTextBrowser;
class QUrl;

class CDailiDlg : public QDialog
{
    Q_OBJECT
public:
    // folder: where "daili" lives; empty means the program's folder.
    explicit CDailiDlg(QWidget *parent, const QString &folder = QString());

    QTextBrowser *browser() const { return m_browser; }

public slots:
    void anchorClickedSlot(const QUrl &url);

private:
    QTextBrowser *m_browser;
};
