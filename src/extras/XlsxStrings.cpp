/*
 * Turns the string items of a workbook into plain text. readTable walks the shared-strings part
 * with an XlsxXmlWalker and hands each <si> directly under the root to readItem. readItem gathers
 * the texts of the item's <t> elements, skips those inside <rPh>, and passes each one through
 * displayedText. The walker's depth is the shared state: readItem compares it with the item's
 * start depth to find where the item ends.
 */
#include "extras/XlsxStrings.h"

#include "extras/XlsxXmlWalker.h"

namespace xlsx_strings {
namespace {

// Only these four characters count as space here, so any other kind of space at either edge stays
// in the text.
bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

QString trimXmlSpace(const QString &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isXmlSpace(text.at(begin)))
        ++begin;
    while (end > begin && isXmlSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// "_xHHHH_" stands for the character with that UTF-16 code.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // An escape takes seven characters: "_x", four hex digits and "_". For example,
        // "a_x0041_b" becomes "aAb". When the four digits do not parse as hex, the underscore is
        // copied as plain text and the scan moves on by one.
        if (i + 7 <= text.size() && text.at(i) == QLatin1Char('_') && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.midRef(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 7;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

} // namespace

QString displayedText(const QString &raw, bool preserveSpace)
{
    return decodeEscapes(preserveSpace ? raw : trimXmlSpace(raw));
}

QString readItem(QXmlStreamReader &xml, XlsxXmlWalker &walker)
{
    // The item's own end element lowers the depth below this value, which ends the loop. End
    // elements of its children leave the depth at this value or above it.
    const int itemDepth = walker.depth();
    int phoneticDepth = 0;
    QString text;
    while (walker.next(xml)) {
        if (xml.isEndElement()) {
            if (walker.depth() < itemDepth)
                break;
            // The <rPh> end lowers the depth below the depth stored at its start, which ends the
            // skipping. Start elements inside it, <t> included, are ignored until then.
            if (phoneticDepth && walker.depth() < phoneticDepth)
                phoneticDepth = 0;
            continue;
        }
        if (!xml.isStartElement() || phoneticDepth)
            continue;
        if (xml.name() == QLatin1String("rPh")) {
            phoneticDepth = walker.depth();
        } else if (xml.name() == QLatin1String("t")) {
            const bool preserve =
                xml.attributes().value(QLatin1String("http://www.w3.org/XML/1998/namespace"),
                                       QLatin1String("space")) == QLatin1String("preserve");
            text += displayedText(walker.readText(xml), preserve);
        }
    }
    return text;
}

bool readTable(const QByteArray &data, QVector<QString> &table, QString &error)
{
    table.clear();
    QXmlStreamReader xml(data);
    XlsxXmlWalker walker;
    while (walker.next(xml)) {
        // Depth 2 means a child of the root element. readItem consumes the whole item, so nothing
        // inside an <si> reaches this test.
        if (xml.isStartElement() && walker.depth() == 2 && xml.name() == QLatin1String("si"))
            table.append(readItem(xml, walker));
    }
    if (!walker.ok(xml)) {
        error = QStringLiteral("shared strings: ") + walker.errorText(xml);
        // The table is cleared on an error, so a caller never keeps a partial table whose indexes
        // would be wrong.
        table.clear();
        return false;
    }
    return true;
}

} // namespace xlsx_strings
