/*
 * Advances a QXmlStreamReader one token at a time while counting the element depth. A document
 * type declaration, or nesting past kMaxDepth, stops the walk with a raised error.
 */
#include "extras/XlsxXmlWalker.h"

bool XlsxXmlWalker::next(QXmlStreamReader &xml)
{
    if (xml.atEnd())
        return false;
    switch (xml.readNext()) {
    case QXmlStreamReader::StartElement:
        // The depth rises before the check, so the 65th nested start element is the one refused.
        // raiseError also makes the reader report its end.
        if (++m_depth > kMaxDepth) {
            xml.raiseError(QStringLiteral("elements nested deeper than %1").arg(kMaxDepth));
            return false;
        }
        return true;
    case QXmlStreamReader::EndElement:
        --m_depth;
        return true;
    case QXmlStreamReader::DTD:
        xml.raiseError(QStringLiteral("document type declaration"));
        return false;
    case QXmlStreamReader::Invalid:
    case QXmlStreamReader::EndDocument:
        return false;
    default:
        return true;
    }
}

QString XlsxXmlWalker::readText(QXmlStreamReader &xml)
{
    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    // readElementText consumes the end element itself, and next never sees it, so the depth is
    // lowered here to stay in step.
    if (!xml.hasError())
        --m_depth;
    return text;
}

QString XlsxXmlWalker::errorText(const QXmlStreamReader &xml) const
{
    return QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
}
