#include "config/JsonReader.h"

#include <QVariantList>
#include <QVariantMap>

namespace json {
namespace {

enum Token {
    None = 0,
    ObjectOpen = 1,
    ObjectClose = 2,
    ArrayOpen = 3,
    ArrayClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

// Objects and arrays nested deeper than this fail like a syntax error, so a
// hostile text cannot exhaust the stack.
const int kMaxDepth = 512;

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text), m_data(text.constData()), m_size(text.size()) {}

    QVariant parseValue()
    {
        switch (lookAhead()) {
        case ObjectOpen:
            return parseObject();
        case ArrayOpen:
            return parseArray();
        case String:
            return parseString();
        case Number:
            return parseNumber();
        case True:
            nextToken();
            return true;
        case False:
            nextToken();
            return false;
        case Null:
            nextToken();
            return QVariant();
        default:
            m_ok = false;
            return QVariant();
        }
    }

private:
    static bool isBlank(ushort c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks()
    {
        while (m_pos < m_size && isBlank(m_data[m_pos].unicode()))
            ++m_pos;
    }

    bool keywordAt(int pos, const char *word, int length) const
    {
        if (m_size - pos < length)
            return false;
        for (int i = 0; i < length; ++i) {
            if (m_data[pos + i].unicode() != ushort(word[i]))
                return false;
        }
        return true;
    }

    // Reads one token and moves past it.
    Token nextToken()
    {
        skipBlanks();
        if (m_pos >= m_size)
            return None;
        const ushort c = m_data[m_pos].unicode();
        const int at = m_pos++;
        switch (c) {
        case '{':
            return ObjectOpen;
        case '}':
            return ObjectClose;
        case '[':
            return ArrayOpen;
        case ']':
            return ArrayClose;
        case ':':
            return Colon;
        case ',':
            return Comma;
        case '"':
            return String;
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return Number;
        if (keywordAt(at, "true", 4)) {
            m_pos = at + 4;
            return True;
        }
        if (keywordAt(at, "false", 5)) {
            m_pos = at + 5;
            return False;
        }
        if (keywordAt(at, "null", 4)) {
            m_pos = at + 4;
            return Null;
        }
        m_pos = at;
        return None;
    }

    Token lookAhead()
    {
        const int saved = m_pos;
        const Token token = nextToken();
        m_pos = saved;
        return token;
    }

    QVariant parseObject()
    {
        QVariantMap map;
        if (++m_depth > kMaxDepth) {
            m_ok = false;
            return QVariantMap();
        }
        nextToken(); // "{"
        for (;;) {
            const Token token = lookAhead();
            if (token == None) {
                m_ok = false;
                return QVariantMap();
            }
            if (token == Comma) {
                nextToken();
                continue;
            }
            if (token == ObjectClose) {
                nextToken();
                --m_depth;
                return map;
            }
            const QString name = parseString().toString();
            if (!m_ok)
                return QVariantMap();
            if (nextToken() != Colon) {
                m_ok = false;
                return QVariantMap();
            }
            const QVariant value = parseValue();
            if (!m_ok)
                return QVariantMap();
            map.insert(name, value);
        }
    }

    QVariant parseArray()
    {
        QVariantList list;
        if (++m_depth > kMaxDepth) {
            m_ok = false;
            return QVariantList();
        }
        nextToken(); // "["
        for (;;) {
            const Token token = lookAhead();
            if (token == None) {
                m_ok = false;
                return QVariantList();
            }
            if (token == Comma) {
                nextToken();
                continue;
            }
            if (token == ArrayClose) {
                nextToken();
                --m_depth;
                return list;
            }
            const QVariant value = parseValue();
            if (!m_ok)
                return QVariantList();
            list.append(value);
        }
    }

    static int hexDigit(ushort c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The four characters after "\u" at m_pos as one UTF-16 unit; 0 when
    // they are no number. Four hex digits are decoded here; anything else
    // goes through Qt's conversion, whose tolerances (blanks, "0x", a sign)
    // the reader has always had.
    ushort escapedUnit() const
    {
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_data[m_pos + i].unicode());
            if (digit < 0) {
                bool ok = false;
                const ushort converted = m_text.midRef(m_pos, 4).toUShort(&ok, 16);
                return ok ? converted : ushort(0);
            }
            unit = unit * 16 + digit;
        }
        return ushort(unit);
    }

    // Whole runs up to the next quote or backslash are copied at once; a
    // string without escapes is one allocation. An empty string stays a
    // null QString.
    QVariant parseString()
    {
        skipBlanks();
        ++m_pos; // the opening quote, not examined
        const int runStart = m_pos;
        while (m_pos < m_size) {
            const ushort c = m_data[m_pos].unicode();
            if (c == '"') {
                const int length = m_pos++ - runStart;
                return length ? QString(m_data + runStart, length) : QString();
            }
            if (c == '\\')
                return parseEscapedString(runStart);
            ++m_pos;
        }
        m_ok = false; // end of text inside the string
        return QVariant();
    }

    // The rest of a string from its first backslash at m_pos on.
    QVariant parseEscapedString(int runStart)
    {
        QString s;
        s.reserve(m_pos - runStart + 16);
        s.append(m_data + runStart, m_pos - runStart);
        for (;;) {
            int run = m_pos;
            while (run < m_size && m_data[run] != QLatin1Char('"') && m_data[run] != QLatin1Char('\\'))
                ++run;
            s.append(m_data + m_pos, run - m_pos);
            m_pos = run;
            if (m_pos >= m_size)
                break;
            if (m_data[m_pos++] == QLatin1Char('"'))
                return s.isEmpty() ? QString() : s; // only dropped escapes: still null
            if (m_pos >= m_size)
                break;
            const ushort e = m_data[m_pos++].unicode();
            switch (e) {
            case '"':
            case '\\':
            case '/':
                s.append(QChar(e));
                break;
            case 'b':
                s.append(QChar(0x08));
                break;
            case 'f':
                s.append(QChar(0x0c));
                break;
            case 'n':
                s.append(QChar(0x0a));
                break;
            case 'r':
                s.append(QChar(0x0d));
                break;
            case 't':
                s.append(QChar(0x09));
                break;
            case 'u':
                if (m_size - m_pos < 4) {
                    m_ok = false;
                    return QVariant();
                }
                s.append(QChar(escapedUnit()));
                m_pos += 4;
                break;
            default:
                break; // unknown escape: both characters dropped
            }
        }
        m_ok = false; // end of text inside the string
        return QVariant();
    }

    static bool isNumberChar(ushort c)
    {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    // A number is the run of number characters. With a "." it is a double,
    // with a leading "-" a qlonglong, else a qulonglong; what does not
    // convert is 0 of its type. Plain integers of up to 18 digits are read
    // here; everything else goes through Qt's conversions.
    QVariant parseNumber()
    {
        skipBlanks();
        const int start = m_pos;
        bool dot = false, plainDigits = true;
        while (m_pos < m_size && isNumberChar(m_data[m_pos].unicode())) {
            const ushort c = m_data[m_pos].unicode();
            dot = dot || c == '.';
            if ((c < '0' || c > '9') && !(c == '-' && m_pos == start))
                plainDigits = false;
            ++m_pos;
        }
        const bool negative = m_data[start] == QLatin1Char('-');
        const int digits = m_pos - start - (negative ? 1 : 0);
        if (plainDigits && digits > 0 && digits <= 18) {
            qulonglong value = 0;
            for (int i = m_pos - digits; i < m_pos; ++i)
                value = value * 10 + (m_data[i].unicode() - '0');
            if (negative)
                return -qlonglong(value);
            return value;
        }
        const QStringRef number = m_text.midRef(start, m_pos - start);
        if (dot)
            return number.toDouble();
        if (negative)
            return number.toLongLong();
        return number.toULongLong();
    }

    const QString &m_text;
    const QChar *const m_data;
    const int m_size;
    int m_pos = 0;
    int m_depth = 0;
    bool m_ok = true;
};

} // namespace

QVariant parse(const QString &text)
{
    if (text.isNull())
        return QVariant();
    Parser parser(text);
    return parser.parseValue();
}

} // namespace json
