#pragma once
// The operating-system facilities the program needs, behind one small
// interface. The rest of the program includes no system header for these.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QUrl;

namespace platform {

// ---- crash reports ---------------------------------------------------------
// Installs the fatal-signal handler. A crash then writes a report named
// dumpPrefix + "DumpFile_yy-MM-dd_hh-mm-ss.dmp" (local time) and the process
// dies with the original signal. Everything the handler needs is prepared
// here, so the handler itself neither allocates nor takes locks.
void installCrashHandler(const QString &dumpPrefix);

// ---- process limits ----------------------------------------------------------
// Keeps the process from leaving a core file: core limit 0 and not dumpable
// (its /proc files then belong to root). The crash report of
// installCrashHandler still gets written. False when a call was refused.
bool disableCoreDumps();
// For a helper process about to read an untrusted file: no core files, at
// most addressSpaceBytes of address space and cpuSeconds of processor time.
bool limitThisProcess(qint64 addressSpaceBytes, int cpuSeconds);

// ---- debugger output and process facts --------------------------------------
void debuggerOutput(const QString &text); // standard error, unbuffered
QString computerName();                   // empty when it cannot be read
quint32 processId();
quint32 currentThreadId();

// ---- network -------------------------------------------------------------------
// Switches Nagle's algorithm off (TCP_NODELAY) on every open TCP connection of
// the process whose peer port is peerPort, so that a small write leaves at
// once instead of waiting for the acknowledgement of the previous one.
// Returns the number of connections it set. Qt's network access manager
// offers no socket options; a request that goes out as two writes (headers,
// then body) on a connection with Nagle on waits for the server's delayed
// acknowledgement of the headers before the body leaves.
int disableNagleOnConnections(quint16 peerPort);

// ---- single instance ----------------------------------------------------------
// A named guard that is released when its process ends, however it ends.
class SingleInstanceGuard
{
public:
    explicit SingleInstanceGuard(const QString &key);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // True when another live process holds the guard.
    bool attach();
    // Takes the guard for this process; false when that is impossible.
    bool create();

private:
    bool tryTake();

    struct Impl;
    Impl *d;
};

// ---- per-user data protection ---------------------------------------------------
// Protects bytes so that only this user on this machine can read them back.
// Returns an empty array when protection is impossible.
QByteArray protectData(const QByteArray &plain);
// Reverses protectData. Returns false (and leaves *plain untouched) when the
// bytes were not protected by us for this user.
bool unprotectData(const QByteArray &protectedBytes, QByteArray *plain);
// The file that holds this user's protection key (created on first use,
// readable by this user only).
QString protectionKeyPath();

// ---- folders -----------------------------------------------------------------------
// Makes sure the folder's owner may write in it, when this user owns it; no
// one else gains any right. Failures are ignored.
void ensureOwnerCanWrite(const QString &folder);
// Opens a file for writing, created readable and writable by this user only,
// without following a symbolic link at its name; an existing file of this
// user is narrowed to those rights too. Returns the descriptor, or -1 (errno
// set).
int openPrivateFile(const QString &path, bool append);
// The per-user data folder of the program (created by the caller).
QString userDataFolder();
// A folder of this user readable by the user only: created with mode 0700
// (its parents as usual), tightened when it exists with looser rights.
// False when it cannot be made, is no folder or belongs to someone else.
bool ensurePrivateFolder(const QString &path);
// Creates the file empty with mode 0600 when it is missing, or takes away the
// rights of group and others from this user's existing file (links are not
// followed). False when neither could be done.
bool makePrivateFile(const QString &path);

// ---- desktop -----------------------------------------------------------------------
// 600 Hz for 80 ms; falls back to the desktop bell without a sound device
// or when the device cannot play the tone. Returns which of the two it used
// (a tone whose output fails to open later still ends in the bell).
enum class BeepSound { Tone, Bell };
BeepSound beep();
// 16-bit signed mono little-endian PCM of a sine tone with short fades.
QByteArray makeTone(int frequencyHz, int durationMs, int sampleRate);
bool openUrl(const QUrl &url);

} // namespace platform
