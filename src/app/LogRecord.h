#pragma once
// One debug-log message and the text forms the log writes for it.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <string>

class QTextCodec;

namespace Utility {
namespace OutputDebug {

// When and on which thread a message was logged (local time).
struct LogStamp
{
    quint16 year = 0, month = 0, dayOfWeek = 0, day = 0;
    quint16 hour = 0, minute = 0, second = 0, millisecond = 0;
    quint32 threadId = 0;

    // Now, on the calling thread. The local calendar fields are kept per
    // thread for the current second: the time-zone rules are consulted once
    // a second, or at once after a tzset() that changed the zone.
    static LogStamp now();
};

struct LogRecord : LogStamp
{
    QString tag;
    QString text;

    static LogRecord make(const QDateTime &localTime, quint32 threadId, QtMsgType type, const QString &text);
};

// A message waiting for the log writer: its stamp, level and a copy of its
// text, all in one allocation, so that the logging thread shares no memory
// with the writer.
class QueuedLine
{
public:
    // A line with room for a text of at least `capacity` characters.
    static QueuedLine *create(int capacity);
    static void destroy(QueuedLine *line);

    int capacity() const { return m_capacity; }
    // Fills the line; text.size() must fit the capacity.
    void set(const LogStamp &stamp, QtMsgType type, QStringView text);

    const LogStamp &stamp() const { return m_stamp; }
    QtMsgType type() const { return m_type; }
    QStringView text() const { return QStringView(m_text, m_length); }

private:
    QueuedLine() = default;

    LogStamp m_stamp;
    QtMsgType m_type = QtDebugMsg;
    int m_length = 0;
    int m_capacity = 0;
    char16_t m_text[1];
};

// "[Warning]" for warnings, "" for debug messages, ...
QString levelTag(QtMsgType type);

// "20170214 08:45:58.123 3412 [Warning]text\r\n"
QString formatLogLine(const LogRecord &record);
// Bytes of log lines, kept between batches: appending never clears memory
// that is about to be written over.
class LineBuffer
{
public:
    const char *data() const { return m_bytes.data(); }
    size_t size() const { return m_used; }
    void clear() { m_used = 0; }
    // Room for n more bytes at the end; commit(end) then keeps what was written.
    char *room(size_t n);
    void commit(const char *end) { m_used = size_t(end - m_bytes.data()); }

private:
    std::string m_bytes;
    size_t m_used = 0;
};

// The same line appended to out in the codec's encoding; UTF-8 is encoded
// here directly, other codecs convert the tag and text.
void appendLogLine(LineBuffer &out, const LogStamp &stamp, QStringView tag, QStringView text,
                   QTextCodec *codec);

// "<base>.<pid>.<MMddhhmmss>.<host>.log", e.g. "kestrov.4711.0214084558.PC01.log"
QString logFileName(const QString &baseName, quint32 pid, const QDateTime &openedAt, const QString &host);

} // namespace OutputDebug
} // namespace Utility
