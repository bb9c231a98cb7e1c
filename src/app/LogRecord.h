#pragma once
// One debug-log message and the text forms the log writes for it.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace Utility {
namespace OutputDebug {

struct LogRecord
{
    quint16 year = 0, month = 0, dayOfWeek = 0, day = 0;
    quint16 hour = 0, minute = 0, second = 0, millisecond = 0;
    quint32 threadId = 0;
    QString tag;
    QString text;

    static LogRecord make(const QDateTime &localTime, quint32 threadId, QtMsgType type, const QString &text);
};

// "[Warning]" for warnings, "" for debug messages, ...
QString levelTag(QtMsgType type);

// "20170214 08:45:58.123 3412 [Warning]text\r\n"
QString formatLogLine(const LogRecord &record);

// "<base>.<pid>.<MMddhhmmss>.<host>.log", e.g. "kestrov.4711.0214084558.PC01.log"
QString logFileName(const QString &baseName, quint32 pid, const QDateTime &openedAt, const QString &host);

} // namespace OutputDebug
} // namespace Utility
