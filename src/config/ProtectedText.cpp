#include "config/ProtectedText.h"

#include "platform/Platform.h"

#include <QDebug>

QByteArray protectText(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray plain = text.toUtf8();
    const QByteArray sealed = platform::protectData(plain);
    if (sealed.isEmpty()) {
        qWarning() << "protectText: per-user protection unavailable, value stored as base64";
        return plain.toBase64();
    }
    return sealed.toBase64();
}

QString unprotectText(const QByteArray &base64)
{
    const QByteArray decoded = QByteArray::fromBase64(base64);
    QByteArray plain;
    if (!decoded.isEmpty() && platform::unprotectData(decoded, &plain))
        return QString::fromUtf8(plain);
    return QString::fromUtf8(decoded);
}
