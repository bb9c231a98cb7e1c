/*
 * Turns log messages into stamped text lines. LogStamp::now and LogRecord::make fill the same
 * calendar fields, and QueuedLine carries one message to the writer in a single allocation.
 * appendLogLine writes stamp, tag and text into a growing LineBuffer: the stamp digit by digit,
 * UTF-8 text without surrogates encoded in place, and any other text through the codec.
 */
#include "app/LogRecord.h"

#include "platform/Platform.h"

#include <QTextCodec>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <new>

namespace Utility {
namespace OutputDebug {
namespace {

// The local calendar fields of the current second, kept per thread: the
// time-zone rules are consulted once a second, or at once after a tzset()
// that changed the zone.
struct LocalSecond
{
    time_t second = -1;
    long zone = 0;
    int daylight = 0;
    const char *names[2] = {nullptr, nullptr};
    tm fields{};

    bool current(time_t now) const
    {
        // The tz globals are compared as well, the tzname entries by pointer, so a tzset() that
        // changes the zone forces a fresh localtime_r even within the same second.
        return now == second && zone == ::timezone && daylight == ::daylight && names[0] == ::tzname[0] &&
               names[1] == ::tzname[1];
    }

    void update(time_t now)
    {
        localtime_r(&now, &fields);
        // Read after localtime_r, which sets the zone up on first use.
        second = now;
        zone = ::timezone;
        daylight = ::daylight;
        names[0] = ::tzname[0];
        names[1] = ::tzname[1];
    }
};

char *putTwo(char *p, unsigned value)
{
    // Only the last two digits are written: 7 gives "07", 2017 gives "17". Every caller here
    // passes a field below 100.
    p[0] = char('0' + value / 10 % 10);
    p[1] = char('0' + value % 10);
    return p + 2;
}

// Decimal digits of value, at least `width` of them.
char *putNumber(char *p, quint32 value, int width)
{
    char digits[10];
    int n = 0;
    // Digits are gathered least significant first, padded with zeros, then copied out in reverse.
    // putNumber(p, 7, 3) writes "007"; putNumber(p, 123, 1) writes "123".
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n < width)
        digits[n++] = '0';
    while (n)
        *p++ = digits[--n];
    return p;
}

bool hasSurrogate(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// UTF-16 without surrogates as UTF-8; out has room for three bytes a unit.
char *putUtf8(char *p, QStringView text)
{
    for (const QChar qc : text) {
        const ushort c = qc.unicode();
        // Three branches for one, two or three UTF-8 bytes. A surrogate pair would need four,
        // which is why appendLogLine checks hasSurrogate first.
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else {
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
    }
    return p;
}

} // namespace

LogRecord LogRecord::make(const QDateTime &localTime, quint32 threadId, QtMsgType type, const QString &text)
{
    LogRecord r;
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    r.year = quint16(d.year());
    r.month = quint16(d.month());
    // QDate numbers the days Monday 1 to Sunday 7. The modulo maps 7 to 0, so the field matches
    // tm_wday in LogStamp::now.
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

LogStamp LogStamp::now()
{
    static thread_local LocalSecond local;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r runs only when the second or the zone has changed. The milliseconds always come
    // from this clock reading.
    if (!local.current(now.tv_sec))
        local.update(now.tv_sec);
    const tm &f = local.fields;
    LogStamp s;
    s.year = quint16(f.tm_year + 1900);
    s.month = quint16(f.tm_mon + 1);
    s.dayOfWeek = quint16(f.tm_wday);
    s.day = quint16(f.tm_mday);
    s.hour = quint16(f.tm_hour);
    s.minute = quint16(f.tm_min);
    s.second = quint16(f.tm_sec);
    s.millisecond = quint16(now.tv_nsec / 1000000);
    s.threadId = platform::currentThreadId();
    return s;
}

QueuedLine *QueuedLine::create(int capacity)
{
    capacity = std::max(capacity, 1);
    // Allocates the header up to m_text plus capacity UTF-16 units, so m_text runs past its
    // declared single element. The capacity is at least 1, so an empty text still fits the
    // declared array.
    void *memory = ::operator new(offsetof(QueuedLine, m_text) + size_t(capacity) * sizeof(char16_t));
    auto *line = new (memory) QueuedLine;
    line->m_capacity = capacity;
    return line;
}

void QueuedLine::set(const LogStamp &stamp, QtMsgType type, QStringView text)
{
    Q_ASSERT(text.size() <= m_capacity);
    m_stamp = stamp;
    m_type = type;
    m_length = int(text.size());
    std::memcpy(m_text, text.utf16(), size_t(m_length) * sizeof(char16_t));
}

void QueuedLine::destroy(QueuedLine *line)
{
    // Pairs with create. The object was built by placement new in raw memory, so plain delete must
    // not be used on it.
    line->~QueuedLine();
    ::operator delete(line);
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
    // Reached only for a value outside the listed enumerators.
    return QString();
}

char *LineBuffer::room(size_t n)
{
    if (m_used + n > m_bytes.size())
        m_bytes.resize(std::max(m_bytes.size() * 2, m_used + n));
    return &m_bytes[m_used];
}

void appendLogLine(LineBuffer &out, const LogStamp &r, QStringView tag, QStringView text, QTextCodec *codec)
{
    // MIB 106 is UTF-8. For example, a 10-unit text without surrogates asks for 40 + 30 bytes at
    // once.
    const bool direct = codec->mibEnum() == 106 && !hasSurrogate(tag) && !hasSurrogate(text);
    // Stamp and thread id take at most 33 bytes, the line end 2.
    char *p = out.room(40 + (direct ? 3 * size_t(tag.size() + text.size()) : 0));
    p = putNumber(p, r.year, 1);
    p = putTwo(p, r.month);
    p = putTwo(p, r.day);
    *p++ = ' ';
    p = putTwo(p, r.hour);
    *p++ = ':';
    p = putTwo(p, r.minute);
    *p++ = ':';
    p = putTwo(p, r.second);
    *p++ = '.';
    p = putNumber(p, r.millisecond, 3);
    *p++ = ' ';
    p = putNumber(p, r.threadId, 1);
    *p++ = ' ';
    if (direct) {
        p = putUtf8(p, tag);
        p = putUtf8(p, text);
        *p++ = '\r';
        *p++ = '\n';
        out.commit(p);
        return;
    }
    // The stamp must be committed before the second room(), which may reallocate and so invalidate
    // p.
    out.commit(p);
    const QByteArray encoded = codec->fromUnicode(tag.toString() + text.toString() + QLatin1String("\r\n"));
    char *to = out.room(size_t(encoded.size()));
    std::memcpy(to, encoded.constData(), size_t(encoded.size()));
    out.commit(to + encoded.size());
}

QString formatLogLine(const LogRecord &r)
{
    static QTextCodec *const utf8 = QTextCodec::codecForMib(106);
    LineBuffer line;
    appendLogLine(line, r, r.tag, r.text, utf8);
    // Uses the same byte path with UTF-8, then decodes the bytes back into a string.
    return QString::fromUtf8(line.data(), int(line.size()));
}

QString logFileName(const QString &baseName, quint32 pid, const QDateTime &openedAt, const QString &host)
{
    const QDate d = openedAt.date();
    const QTime t = openedAt.time();
    // Month, day, hour, minute and second, two digits each, with no year: 3 January at 09:05:07
    // gives 0103090507.
    const QString stamp = QString::asprintf("%02u%02u%02u%02u%02u", unsigned(d.month()), unsigned(d.day()),
                                            unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()));
    return QStringList{baseName, QString::number(pid), stamp, host, QStringLiteral("log")}.join(
        QLatin1Char('.'));
}

} // namespace OutputDebug
} // namespace Utility
