// Per-user protection of saved secrets: a random key that only this user can
// read, kept in the user's configuration folder, and authenticated encryption
// with a fresh nonce per value.

#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const char kMarker[] = "KSB1";
constexpr int kMarkerSize = sizeof(kMarker) - 1;
constexpr int kHeaderSize = kMarkerSize + crypto_secretbox_NONCEBYTES;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder
{
    Key key;
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString keyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrov");
}

bool readAll(int fd, unsigned char *out, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads the key when the file is a regular file of this user, readable by
// nobody else and of the exact key size. Sets *missing when there is none.
bool readKey(const QByteArray &path, Key *key, bool *missing)
{
    *missing = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT;
        return false;
    }
    struct stat st;
    const bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                         (st.st_mode & 077) == 0 && st.st_size == off_t(key->size());
    const bool ok = trusted && readAll(fd, key->data(), key->size());
    ::close(fd);
    return ok;
}

// Writes a new key to a private temporary file and links it in place, so
// that no reader ever sees a half-written key. When another thread or
// process got there first, its key wins.
bool createKey(const QByteArray &folder, const QByteArray &path)
{
    QByteArray temp = folder + "/.key-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    KeyHolder fresh;
    crypto_secretbox_keygen(fresh.key.data());
    const bool written =
        ::fchmod(fd, 0600) == 0 && writeAll(fd, fresh.key.data(), fresh.key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    bool published = false;
    if (written) {
        published = ::link(temp.constData(), path.constData()) == 0 || errno == EEXIST;
        if (!published && errno != EEXIST)
            published =
                ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0 ||
                errno == EEXIST;
    }
    ::unlink(temp.constData());
    return published;
}

bool loadKey(Key *key, bool createIfMissing)
{
    if (!sodiumReady())
        return false;
    const QByteArray folder = QFile::encodeName(keyFolder());
    const QByteArray path = QFile::encodeName(protectionKeyPath());
    bool missing = false;
    if (readKey(path, key, &missing))
        return true;
    if (!missing || !createIfMissing || !ensurePrivateFolder(QFile::decodeName(folder)) ||
        !createKey(folder, path))
        return false;
    return readKey(path, key, &missing);
}

} // namespace

QString protectionKeyPath()
{
    return keyFolder() + QStringLiteral("/protect.key");
}

QByteArray protectData(const QByteArray &plain)
{
    KeyHolder holder;
    if (!loadKey(&holder.key, true))
        return QByteArray();
    QByteArray out(kHeaderSize + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    memcpy(bytes, kMarker, kMarkerSize);
    unsigned char *nonce = bytes + kMarkerSize;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + kHeaderSize, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, holder.key.data());
    return out;
}

bool unprotectData(const QByteArray &protectedBytes, QByteArray *plain)
{
    if (protectedBytes.size() < kHeaderSize + int(crypto_secretbox_MACBYTES) ||
        !protectedBytes.startsWith(kMarker))
        return false;
    KeyHolder holder;
    if (!loadKey(&holder.key, false))
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(protectedBytes.constData());
    const qsizetype cipherSize = protectedBytes.size() - kHeaderSize;
    QByteArray result(int(cipherSize - crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(result.data()), bytes + kHeaderSize,
                                   quint64(cipherSize), bytes + kMarkerSize, holder.key.data()) != 0)
        return false;
    *plain = result;
    return true;
}

} // namespace platform
