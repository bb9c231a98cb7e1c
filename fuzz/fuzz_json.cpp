// The JSON reader on any text: it never crashes, never recurses without
// bound, and a text that opens an object or an array yields a map or a list
// whatever follows.

#include "FuzzInput.h"

#include "config/JsonReader.h"

namespace {

// The first character after the reader's blanks (space, tab, LF, CR).
QChar firstNonBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            return c;
    }
    return QChar();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::text(data, size);
    const QVariant value = json::parse(input);

    const QChar first = firstNonBlank(input);
    if (first == QLatin1Char('{'))
        FUZZ_EXPECT(value.type() == QVariant::Map);
    else if (first == QLatin1Char('['))
        FUZZ_EXPECT(value.type() == QVariant::List);
    else if (first == QLatin1Char('"'))
        FUZZ_EXPECT(!value.isValid() || value.type() == QVariant::String);
    return 0;
}
