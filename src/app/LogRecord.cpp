#include "app/LogRecord.h"

namespace Utility {
namespace OutputDebug {

LogRecord LogRecord::make(const QDateTime &localTime, quint32 threadId, QtMsgType type, const QString &text)
{
    LogRecord r;
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    r.year = quint16(d.year());
    r.month = quint16(d.month());
    r.dayOfWeek = quint16(d.dayOfWeek() % 7); // Sunday is 0
    r.day = quint16(d.day());
    r.hour = quint16(t.hour());
    r.minute = quint16(t.minute());
    r.second = quint16(t.second());
    r.millisecond = quint16(t.msec());
    r.threadId = threadId;
    r.tag = levelTag(type);
    r.text = text;
    return r;
}

QString levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QString();
    case QtWarningMsg:
        return QStringLiteral("[Warning]");
    case QtCriticalMsg:
        return QStringLiteral("[Critical]");
    case QtFatalMsg:
        return QStringLiteral("[Fatal]");
    case QtInfoMsg:
        return QStringLiteral("[Info]");
    }
    return QString();
}

QString formatLogLine(const LogRecord &r)
{
    QString line = QString::asprintf("%u%02u%02u %02u:%02u:%02u.%03u ", unsigned(r.year), unsigned(r.month),
                                     unsigned(r.day), unsigned(r.hour), unsigned(r.minute),
                                     unsigned(r.second), unsigned(r.millisecond));
    line += QString::number(r.threadId);
    line += QLatin1Char(' ');
    line += r.tag;
    line += r.text;
    line += QLatin1String("\r\n");
    return line;
}

QString logFileName(const QString &baseName, quint32 pid, const QDateTime &openedAt, const QString &host)
{
    const QDate d = openedAt.date();
    const QTime t = openedAt.time();
    const QString stamp = QString::asprintf("%02u%02u%02u%02u%02u", unsigned(d.month()), unsigned(d.day()),
                                            unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()));
    return QStringList{baseName, QString::number(pid), stamp, host, QStringLiteral("log")}.join(
        QLatin1Char('.'));
}

} // namespace OutputDebug
} // namespace Utility
