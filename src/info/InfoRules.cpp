/*
 * Holds the widget-free rules of the information dialogs. They say where content files lie and how
 * they are read, how the about box's version and web-address lines are made, and which links reach
 * platform::openUrl.
 */
#include "info/InfoRules.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QUrl>

namespace info {

const char kReservedAgentCode[] = "oem";

QString contentFilePath(const QString &folder, const QString &name)
{
    const QString base = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    return base + QLatin1Char('/') + name;
}

bool readContentFile(const QString &path, QString *html)
{
    QFile file(path);
    // Text mode turns "\r\n" line endings into "\n" before the bytes are decoded as UTF-8.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    *html = QString::fromUtf8(file.readAll());
    return true;
}

QString versionLabelText(const QString &title)
{
    // The search is case-sensitive and finds the first capital V. For example, "Tool V2.1" gives
    // "程序版本:V2.1".
    const int at = title.indexOf(QLatin1Char('V'));
    return QStringLiteral("程序版本:") + (at < 0 ? title : title.mid(at));
}

QString webAddressLabelText(const QString &url, const QString &agentName)
{
    if (url.isEmpty() || agentName == QLatin1String(kReservedAgentCode))
        return QString();
    // The address comes from the settings file: escaped, it stays one link.
    return QStringLiteral("软件官网:<a href = \"%1\">%1</a>").arg(url.toHtmlEscaped());
}

bool isOutsideLink(const QUrl &url)
{
    // The scheme is lowercased, so "HTTP:" passes. A relative link has an empty scheme and a file:
    // link a different one, so both are refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

void openOutsideLink(const QUrl &url)
{
    if (!isOutsideLink(url)) {
        qDebug() << "link not opened:" << url.toString();
        return;
    }
    platform::openUrl(url);
}

} // namespace info
