#pragma once
// Text items of an .xlsx workbook: the shared-strings table and the rich or
// plain string items (<si>, <is>) it and inline-string cells are made of.

#include <QByteArray>
#include <QString>
#include <QVector>

class QXmlStreamReader;
class XlsxXmlWalker;

namespace xlsx_strings {

// The text of a string item whose start element was just read: its <t>
// texts, directly or in rich-text runs <r>, joined; phonetic runs <rPh>
// are left out. Afterwards the reader stands on the item's end.
QString readItem(QXmlStreamReader &xml, XlsxXmlWalker &walker);

// The text of one <t> element as displayed: without xml:space="preserve"
// the white space around it is dropped; "_xHHHH_" escapes are decoded.
QString displayedText(const QString &raw, bool preserveSpace);

// Every <si> of the shared-strings part in order, empty ones included so
// that indexes stay aligned. False on malformed XML.
bool readTable(const QByteArray &data, QVector<QString> &table, QString &error);

} // namespace xlsx_strings
