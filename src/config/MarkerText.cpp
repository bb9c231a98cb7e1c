#include "config/MarkerText.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace markertext {
namespace {

bool skippedAtEnds(QChar c)
{
    return c == QLatin1Char('"') || c.isSpace();
}

// Copies [from, end) to `to` without double quotes; returns the new end of
// the output. The output needs room for 8 characters more than it gets.
QChar *copyUnquoted(const QChar *from, const QChar *end, QChar *to)
{
#ifdef __SSE2__
    // Eight characters at a time: each block is stored whole and the output
    // advanced only past the characters before its first quote.
    const __m128i quote = _mm_set1_epi16('"');
    while (end - from >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), block);
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, quote)));
        if (!mask) {
            from += 8;
            to += 8;
            continue;
        }
        const int before = __builtin_ctz(mask) / 2;
        to += before;
        from += before + 1;
    }
#endif
    for (; from < end; ++from) {
        if (*from != QLatin1Char('"'))
            *to++ = *from;
    }
    return to;
}

} // namespace

QString unquotedTrimmed(QStringView text)
{
    const QChar *begin = text.begin();
    const QChar *end = text.end();
    while (begin < end && skippedAtEnds(*begin))
        ++begin;
    while (end > begin && skippedAtEnds(end[-1]))
        --end;
    if (begin == end)
        return QString();
    QString out(int(end - begin) + 8, Qt::Uninitialized);
    QChar *const start = out.data();
    out.resize(int(copyUnquoted(begin, end, start) - start));
    return out;
}

qsizetype indexOf(QStringView text, QStringView marker, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype k = marker.size();
#ifdef __SSE2__
    if (k >= 2 && from >= 0) {
        // Positions whose first and last characters match the marker's, eight
        // at a time; only those are compared in full.
        const auto *t = reinterpret_cast<const ushort *>(text.data());
        const auto *m = reinterpret_cast<const ushort *>(marker.data());
        const __m128i first = _mm_set1_epi16(short(m[0]));
        const __m128i last = _mm_set1_epi16(short(m[k - 1]));
        for (; from + k - 1 + 8 <= n; from += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + from + k - 1));
            unsigned mask = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
            while (mask) {
                const int bit = __builtin_ctz(mask);
                const qsizetype at = from + bit / 2;
                if (std::memcmp(t + at + 1, m + 1, size_t(k - 2) * sizeof(ushort)) == 0)
                    return at;
                mask &= ~(3u << bit);
            }
        }
    }
#endif
    return text.indexOf(marker, from);
}

QString betweenFrom(QStringView src, int at, int startSize, QStringView end)
{
    if (at <= 0)
        return QString();
    const int from = at + startSize;
    const qsizetype to = indexOf(src, end, from);
    if (to < 0)
        return QString();
    return unquotedTrimmed(src.mid(from, to - from));
}

QString between(QStringView src, QStringView start, QStringView end)
{
    return betweenFrom(src, int(indexOf(src, start, 0)), int(start.size()), end);
}

} // namespace markertext
