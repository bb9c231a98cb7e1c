/*
 * A recursive-descent JSON parser that turns text into QVariant trees: objects become QVariantMap,
 * arrays QVariantList, strings QString, numbers double, qlonglong or qulonglong, and null an
 * invalid QVariant. Parser holds one cursor into the text; lookAhead peeks by running nextToken
 * and restoring the cursor, and each parse routine then consumes its own input from the token's
 * start. Failure is a single sticky m_ok flag that every routine checks after each nested call,
 * unwinding without reading further.
 */
#pragma once
// The JSON reader as it was before its rewrite for speed, kept unchanged as
// the reference that the differential test compares the program's reader
// with: both must give the same tree, down to null versus empty strings.

#include <QString>
#include <QStringRef>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace jsonreference {
namespace detail {

// None covers both the end of the text and any character that starts no token.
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
    // m_text is a reference, so the parser must not outlive the string it was given.
    explicit Parser(const QString &text) : m_text(text), m_size(text.size()) {}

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
    bool isBlank(QChar c) const
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    }

    void skipBlanks()
    {
        while (m_pos < m_size && isBlank(m_text.at(m_pos)))
            ++m_pos;
    }

    bool keywordAt(int pos, const char *word, int length) const
    {
        // The length check comes first so midRef never reaches past the end; "tru" at the end of
        // the text is no keyword.
        return m_size - pos >= length && m_text.midRef(pos, length) == QLatin1String(word, length);
    }

    // Reads one token and moves past it.
    Token nextToken()
    {
        skipBlanks();
        if (m_pos >= m_size)
            return None;
        const QChar c = m_text.at(m_pos);
        // Single-character tokens are consumed here; for a string or number only the first
        // character is, and callers re-read from that character after lookAhead.
        const int at = m_pos++;
        switch (c.unicode()) {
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
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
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
        // An unrecognised character is left in place, so the cursor stays on it.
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
        // Depth is counted on entry, so the 513th nested object or array fails. A failed object
        // returns an empty map, so parse("{") yields an empty map rather than a null value.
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
            // A comma is consumed and skipped wherever it stands; only a closing brace ends the
            // loop.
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
            // A repeated member name replaces the earlier value, since QVariantMap::insert
            // overwrites.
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

    QVariant parseString()
    {
        skipBlanks();
        ++m_pos; // the opening quote, not examined
        QString s;
        for (;;) {
            if (m_pos >= m_size)
                break;
            // Characters other than backslash and quote are copied as they are, raw control
            // characters included.
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return s;
            if (c != QLatin1Char('\\')) {
                s.append(c);
                continue;
            }
            if (m_pos >= m_size)
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case '"':
            case '\\':
            case '/':
                s.append(e);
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
            case 'u': {
                if (m_size - m_pos < 4) {
                    m_ok = false;
                    return QVariant();
                }
                bool ok = false;
                // Four hex digits are read as one UTF-16 unit; digits that do not parse give
                // U+0000, and the cursor moves past all four either way.
                const ushort unit = m_text.midRef(m_pos, 4).toUShort(&ok, 16);
                s.append(QChar(ok ? unit : ushort(0)));
                m_pos += 4;
                break;
            }
            default:
                break; // unknown escape: both characters dropped
            }
        }
        m_ok = false; // end of text inside the string
        return QVariant();
    }

    QVariant parseNumber()
    {
        static const QString numberChars = QStringLiteral("0123456789+-.eE");
        skipBlanks();
        const int start = m_pos;
        // The run of number characters is taken greedily; a dot selects double, a leading minus
        // qlonglong, anything else qulonglong, so "3.5", "-12" and "12" give three different
        // types.
        while (m_pos < m_size && numberChars.contains(m_text.at(m_pos)))
            ++m_pos;
        const QStringRef number = m_text.midRef(start, m_pos - start);
        if (number.contains(QLatin1Char('.')))
            return number.toDouble();
        if (number.startsWith(QLatin1Char('-')))
            return number.toLongLong();
        return number.toULongLong();
    }

    const QString &m_text;
    const int m_size;
    int m_pos = 0;
    int m_depth = 0;
    bool m_ok = true;
};

} // namespace detail

inline QVariant parse(const QString &text)
{
    // A null string gives an invalid QVariant without parsing; an empty one fails at lookAhead
    // with the same result. Text after the first complete value is never examined.
    if (text.isNull())
        return QVariant();
    detail::Parser parser(text);
    return parser.parseValue();
}

} // namespace jsonreference
