// Generation of the announcement tone.

#include "platform/Platform.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace platform {

QByteArray makeTone(int frequencyHz, int durationMs, int sampleRate)
{
    if (frequencyHz <= 0 || durationMs <= 0 || sampleRate <= 0)
        return QByteArray();
    // For example, 44100 Hz and 80 ms give 3528 samples.
    const qint64 count = qint64(sampleRate) * durationMs / 1000;
    // Short linear fades keep the speaker from clicking.
    const qint64 fade = std::max<qint64>(1, std::min<qint64>(qint64(sampleRate) * 5 / 1000, count / 2));
    const double step = 2.0 * M_PI * frequencyHz / sampleRate;
    // The amplitude is half of full scale, so the peak is about 16383.
    const double amplitude = 0.5 * 32767.0;
    QByteArray pcm(int(count * 2), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(pcm.data());
    for (qint64 i = 0; i < count; ++i) {
        // edge is the distance to the nearer end, so the gain rises from 0 at the first sample and
        // falls back to 0 at the last.
        const qint64 edge = std::min(i, count - 1 - i);
        const double gain = edge < fade ? double(edge) / fade : 1.0;
        const auto sample = qint16(std::lround(amplitude * gain * std::sin(step * double(i))));
        qToLittleEndian(sample, out + 2 * i);
    }
    return pcm;
}

} // namespace platform
