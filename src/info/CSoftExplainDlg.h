#pragma once
// The "软件介绍" dialog: the introduction text of the file "explain" beside
// the program. Links in it open outside the program.

#include <QDialog>

class QTextBrowser;
class QUrl;

class CSoftExplainDlg : public QDialog
{
    Q_OBJECT
public:
    // folder: where "explain" lives; empty means the program's folder.
    explicit CSoftExplainDlg(QWidget *parent, const QString &folder = QString());

    QTextBrowser *browser() const { return m_browser; }

public slots:
    void anchorClickedSlot(const QUrl &url);

private:
    QTextBrowser *m_browser;
};
