#pragma once
// Protected text: a secret's UTF-8 bytes protected for this user on this
// machine, then base64-encoded. Used for saved passwords in the settings file
// and in the account table.

#include <QByteArray>
#include <QString>

// Base64 of the protected UTF-8 bytes. When protection is impossible the
// result is empty, so the secret is not saved rather than saved in the clear
// (that fact is logged, never the value). An empty text gives an empty result.
QByteArray protectText(const QString &text);

// Reverses protectText. A value whose protection cannot be removed is read
// as plain base64 of UTF-8 text, the form older installations stored.
QString unprotectText(const QByteArray &base64);
