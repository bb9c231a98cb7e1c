#pragma once
// Steps through one XML part of an .xlsx package token by token, keeping
// the element depth. A document type declaration (no part of a workbook
// has one) and nesting deeper than kMaxDepth stop the walk with an error,
// so that a crafted part cannot make the parser hold an endless tag stack.

#include <QString>
#include <QXmlStreamReader>

class XlsxXmlWalker
{
public:
    static constexpr int kMaxDepth = 64;

    // Reads the next token; false at the end of the document or on an error.
    bool next(QXmlStreamReader &xml);
    // The text of the element whose start was just read; afterwards the
    // reader stands on its end. Child elements are an error.
    QString readText(QXmlStreamReader &xml);

    // Depth of the element last started (1 for the root), or of the
    // element that contains the current token.
    int depth() const { return m_depth; }
    bool ok(const QXmlStreamReader &xml) const { return !xml.hasError(); }
    QString errorText(const QXmlStreamReader &xml) const;

private:
    int m_depth = 0;
};
