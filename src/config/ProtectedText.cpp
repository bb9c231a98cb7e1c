/*
 * Secrets are sealed with platform::protectData and stored as base64. Reading reverses both steps
 * and, when unprotection fails, treats the decoded bytes as plain UTF-8.
 */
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
        // Never store a secret in the clear: without protection nothing is saved.
        qWarning() << "protectText: per-user protection unavailable, value not stored";
        return QByteArray();
    }
    return sealed.toBase64();
}

QString unprotectText(const QByteArray &base64)
{
    const QByteArray decoded = QByteArray::fromBase64(base64);
    QByteArray plain;
    if (!decoded.isEmpty() && platform::unprotectData(decoded, &plain))
        return QString::fromUtf8(plain);
    // Empty input also lands here, so it gives an empty string.
    return QString::fromUtf8(decoded);
}
