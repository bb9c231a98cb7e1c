#pragma once
// Finding the first occurrence of each of several literal markers in one pass
// over a page (Wu–Manber: the window skips ahead by up to the length of the
// shortest marker less one, judged from two of its characters). The markers
// are converted and the tables built once; a scan only reads the page.
//
// Each skip depends on the table entry the previous one read, so one cursor
// waits on memory at every step. The page is therefore read in chunks, each
// by four cursors over its four quarters at once; the finds of a chunk are
// reported in page order before the next chunk is read.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <algorithm>
#include <array>

namespace engine {

class MarkerScan
{
public:
    static constexpr int kMaxMarkers = 32;

    // At most kMaxMarkers markers, each at least two characters long.
    explicit MarkerScan(const QStringList &markers);

    int count() const { return m_markers.size(); }
    const QString &marker(int index) const { return m_markers.at(index); }

    // Reports the first occurrence of every marker, in page order, as
    // found(index, position); stops at the end of the text, once every marker
    // has been found, or when found returns false.
    template <typename Found> void scan(QStringView text, Found found) const;

private:
    static constexpr int kHashBits = 12;
    static constexpr qsizetype kChunk = 8192;
    static constexpr int kLanes = 4;

    // Finds the first occurrence of each marker not in `skip` whose key ends
    // in [from, to); returns the markers found, their positions in first.
    quint32 scanChunk(QStringView text, qsizetype from, qsizetype to, quint32 skip,
                      std::array<int, kMaxMarkers> &first) const;
    static constexpr quint32 kHashMask = (1u << kHashBits) - 1;

    static quint32 hash(QChar a, QChar b) { return (a.unicode() * 0x9E5u + b.unicode()) & kHashMask; }

    QStringList m_markers;
    QVector<int> m_keyOffset; // where each marker's key window starts
    int m_window = 0;         // key length: the shortest marker's length
    quint32 m_all = 0;
    std::array<quint8, kHashMask + 1> m_shift{};
    std::array<quint32, kHashMask + 1> m_endsHere{}; // markers whose key ends in the bucket
};

template <typename Found> void MarkerScan::scan(QStringView text, Found found) const
{
    quint32 seen = 0;
    for (qsizetype from = 0; from < text.size() && seen != m_all; from += kChunk) {
        std::array<int, kMaxMarkers> first;
        quint32 inChunk = scanChunk(text, from, std::min(text.size(), from + kChunk), seen, first);
        while (inChunk) {
            int next = -1;
            for (quint32 left = inChunk; left; left &= left - 1) {
                const int index = __builtin_ctz(left);
                if (next < 0 || first[index] < first[next])
                    next = index;
            }
            inChunk &= ~(1u << next);
            seen |= 1u << next;
            if (!found(next, first[next]))
                return;
        }
    }
}

} // namespace engine
