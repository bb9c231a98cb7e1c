// The announcement beep and opening addresses with the desktop's handler.

#include "platform/Platform.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QBuffer>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace platform {
namespace {

// At 44100 Hz this makes 44100 * 80 / 1000 = 3528 samples, which is 7056 bytes of 16-bit mono.
constexpr int kFrequencyHz = 600;
constexpr int kDurationMs = 80;
// Longest time an output may take before it is stopped and released.
constexpr int kReleaseAfterMs = 3000;

void desktopBell()
{
    // qobject_cast returns null both when there is no application object and when it is only a
    // QCoreApplication, so a console process gets no bell.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace

BeepSound beep()
{
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull()) {
        desktopBell();
        return BeepSound::Bell;
    }
    // The device's own rate is used so the format is likely to be accepted, and 44100 is the
    // fallback when it reports none.
    const int preferredRate = device.preferredFormat().sampleRate();
    QAudioFormat format;
    format.setSampleRate(preferredRate > 0 ? preferredRate : 44100);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    if (!device.isFormatSupported(format)) {
        desktopBell();
        return BeepSound::Bell;
    }

    // The output owns the buffer and deletes itself once it has stopped,
    // so the call returns at once.
    auto *output = new QAudioOutput(device, format);
    auto *buffer = new QBuffer(output);
    buffer->setData(makeTone(kFrequencyHz, kDurationMs, format.sampleRate()));
    buffer->open(QIODevice::ReadOnly);
    // Release can be reached from the StoppedState signal, from the timer and from the check after
    // start. The shared flag lets only the first of them delete the output and ring the bell.
    auto released = std::make_shared<bool>(false);
    auto release = [output, released] {
        if (*released)
            return;
        *released = true;
        if (output->error() == QAudio::OpenError)
            desktopBell();
        output->deleteLater();
    };
    // IdleState means the buffer has played out. Stopping then leads to StoppedState, which
    // releases the output.
    QObject::connect(output, &QAudioOutput::stateChanged, output, [output, release](QAudio::State state) {
        if (state == QAudio::IdleState)
            output->stop();
        else if (state == QAudio::StoppedState)
            release();
    });
    // Because the timer's context is the output, it never fires once the output has been deleted.
    // It ends an output that is still running after 3000 ms.
    QTimer::singleShot(kReleaseAfterMs, output, [output, release] {
        output->stop();
        release();
    });
    output->start(buffer);
    // When start leaves the output stopped at once, it is released here rather than through the
    // state signal.
    if (output->state() == QAudio::StoppedState)
        release();
    // The result is Tone even when a later OpenError ends in the bell.
    return BeepSound::Tone;
}

bool openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace platform
