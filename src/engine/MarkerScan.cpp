/*
 * Builds the skip and bucket tables for a set of literal markers, then scans one chunk of a page
 * with four interleaved cursors. The constructor picks each marker's rarest window, as long as the
 * shortest marker, as its key. It lowers the shift of every character pair inside that key and
 * marks the bucket of the key's last pair. scanChunk skips ahead by those shifts and, on a zero
 * shift, compares in full every marker whose key ends in that bucket. Markers passed in skip, or
 * already found by a lane, are not compared again by that lane.
 */
#include "engine/MarkerScan.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine {
namespace {

// How rare a character is in HTML text: the key window of each marker is the
// rarest stretch of it, so that ordinary markup seldom stops the skip.
int rarity(QChar c)
{
    // Non-ASCII characters score highest and markup punctuation and blanks lowest, so a key
    // prefers text that ordinary markup seldom repeats.
    if (c.unicode() >= 0x80)
        return 3;
    if (QStringView(u"<>=\"/ ").contains(c))
        return 0;
    return c.isLower() ? 1 : 2;
}

} // namespace

MarkerScan::MarkerScan(const QStringList &markers) : m_markers(markers)
{
    Q_ASSERT(!markers.isEmpty() && markers.size() <= kMaxMarkers);
    m_window = INT_MAX;
    for (const QString &marker : markers)
        m_window = std::min(m_window, int(marker.size()));
    Q_ASSERT(m_window >= 2);
    const int m = m_window;
    // Pairs that occur in no key keep the largest shift, m - 1, capped at 255 to fit a quint8. For
    // example, a shortest marker of 13 characters gives a default shift of 12.
    m_shift.fill(quint8(std::min(m - 1, 255)));
    for (int i = 0; i < markers.size(); ++i) {
        const QString &marker = markers.at(i);
        int best = 0, bestScore = -1;
        // Every window of length m inside the marker is scored. Only a strictly higher score
        // replaces best, so ties keep the earliest offset.
        for (int offset = 0; offset + m <= marker.size(); ++offset) {
            int score = 0;
            for (int k = offset; k < offset + m; ++k)
                score += rarity(marker.at(k));
            if (score > bestScore) {
                bestScore = score;
                best = offset;
            }
        }
        m_keyOffset.append(best);
        const QChar *key = marker.constData() + best;
        // The pair ending at key index j is followed by m - 1 - j more key characters, which is
        // how far the cursor may safely jump. Taking the minimum over all markers keeps every key
        // end reachable, and the final pair (j = m - 1) gets 0, which marks a candidate.
        for (int j = 1; j < m; ++j) {
            quint8 &shift = m_shift[hash(key[j - 1], key[j])];
            shift = quint8(std::min(int(shift), m - 1 - j));
        }
        // Bit i is set in the bucket of the key's final pair. Several markers may share a bucket,
        // and all of them are compared on a hit.
        m_endsHere[hash(key[m - 2], key[m - 1])] |= 1u << i;
        m_all |= 1u << i;
    }
}

quint32 MarkerScan::scanChunk(QStringView text, qsizetype from, qsizetype to, quint32 skip,
                              std::array<int, kMaxMarkers> &first) const
{
    const QChar *const t = text.data();
    const qsizetype n = text.size();
    const int m = m_window;
    quint32 foundHere = 0;
    qsizetype pos[kLanes], stop[kLanes];
    quint32 laneSeen[kLanes];
    // The span is rounded up so the four quarters cover [from, to). For example, 10 characters
    // give a span of 3 and lanes 0–3, 3–6, 6–9 and 9–10.
    const qsizetype span = (to - from + kLanes - 1) / kLanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        const qsizetype start = from + lane * span;
        stop[lane] = std::min(to, start + span);
        // A key end needs m - 1 characters before it, and the hash reads t[pos - 1], so no cursor
        // starts below m - 1.
        pos[lane] = std::max<qsizetype>(start, m - 1);
        // Each lane starts with the markers already reported in earlier chunks, so they are never
        // compared again.
        laneSeen[lane] = skip;
    }
    // A window whose key may end at pos: every marker whose key ends in the
    // bucket is compared in full.
    const auto verify = [&](int lane) {
        const quint32 h = hash(t[pos[lane] - 1], t[pos[lane]]);
        for (quint32 candidates = m_endsHere[h] & ~laneSeen[lane]; candidates; candidates &= candidates - 1) {
            const int index = __builtin_ctz(candidates);
            const QString &marker = m_markers.at(index);
            // The marker's start is the key end, less the key length minus one, less the key's
            // offset inside the marker.
            const qsizetype at = pos[lane] - (m - 1) - m_keyOffset.at(index);
            // Only the key end has to lie in the chunk, so the whole marker may reach before the
            // text start or past its end; such hits are dropped.
            if (at < 0 || at + marker.size() > n ||
                std::memcmp(t + at, marker.constData(), size_t(marker.size()) * sizeof(QChar)) != 0)
                continue;
            laneSeen[lane] |= 1u << index;
            // Lanes cover different quarters but step in turn, so a later quarter can report a
            // marker first; the smallest position is kept.
            if (!(foundHere & (1u << index)) || at < first[index])
                first[index] = int(at);
            foundHere |= 1u << index;
        }
        // Once a lane has found every marker, the rest of its quarter holds nothing new, so it is
        // skipped.
        if (laneSeen[lane] == m_all)
            pos[lane] = stop[lane];
        else
            ++pos[lane];
    };
    // The four cursors step together while all of them have text left.
    while (pos[0] < stop[0] && pos[1] < stop[1] && pos[2] < stop[2] && pos[3] < stop[3]) {
#pragma GCC unroll 4
        for (int lane = 0; lane < kLanes; ++lane) {
            const int shift = m_shift[hash(t[pos[lane] - 1], t[pos[lane]])];
            if (shift)
                pos[lane] += shift;
            else
                verify(lane);
        }
    }
    // Once any lane runs out, the remaining lanes finish one after another.
    for (int lane = 0; lane < kLanes; ++lane) {
        while (pos[lane] < stop[lane]) {
            const int shift = m_shift[hash(t[pos[lane] - 1], t[pos[lane]])];
            if (shift)
                pos[lane] += shift;
            else
                verify(lane);
        }
    }
    // The bitmask of markers found in this chunk; their positions are in first.
    return foundHere;
}

} // namespace engine
