// Program folder access for the local "users" group, and the per-user folder.

#include "platform/Platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

bool usersGroupId(gid_t *gid)
{
    std::vector<char> buffer(16384);
    for (;;) {
        struct group entry;
        struct group *found = nullptr;
        const int rc = ::getgrnam_r("users", &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found)
            return false;
        *gid = found->gr_gid;
        return true;
    }
}

// Adds or replaces the group entry with read, write and search rights.
bool setGroupEntry(acl_t *acl, gid_t gid)
{
    acl_entry_t entry = nullptr;
    bool found = false;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(*acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP)
            continue;
        void *qualifier = acl_get_qualifier(entry);
        const bool same = qualifier && *static_cast<gid_t *>(qualifier) == gid;
        acl_free(qualifier);
        if (same) {
            found = true;
            break;
        }
    }
    if (!found) {
        if (acl_create_entry(acl, &entry) != 0 || acl_set_tag_type(entry, ACL_GROUP) != 0 ||
            acl_set_qualifier(entry, &gid) != 0)
            return false;
    }
    acl_permset_t perms;
    if (acl_get_permset(entry, &perms) != 0 || acl_clear_perms(perms) != 0 ||
        acl_add_perm(perms, ACL_READ) != 0 || acl_add_perm(perms, ACL_WRITE) != 0 ||
        acl_add_perm(perms, ACL_EXECUTE) != 0 || acl_set_permset(entry, perms) != 0)
        return false;
    return acl_calc_mask(acl) == 0 && acl_valid(*acl) == 0;
}

// A folder without a default list starts from its access list, which
// holds the owner, group and other entries a default list needs.
acl_t readList(const char *path, acl_type_t type)
{
    acl_t acl = acl_get_file(path, type);
    if (acl && type == ACL_TYPE_DEFAULT && acl_entries(acl) == 0) {
        acl_free(acl);
        acl = acl_get_file(path, ACL_TYPE_ACCESS);
    }
    return acl;
}

} // namespace

void grantUsersGroupAccess(const QString &folder)
{
    gid_t gid;
    if (!usersGroupId(&gid)) {
        qDebug() << "folder access: no group users";
        return;
    }
    const QByteArray path = QFile::encodeName(folder);
    for (const acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
        acl_t acl = readList(path.constData(), type);
        if (!acl) {
            qDebug() << "folder access: cannot read the access list of" << folder << std::strerror(errno);
            return;
        }
        const bool ok = setGroupEntry(&acl, gid) && acl_set_file(path.constData(), type, acl) == 0;
        const int error = errno;
        acl_free(acl);
        if (!ok) {
            qDebug() << "folder access: cannot change the access list of" << folder << std::strerror(error);
            return;
        }
    }
}

bool ensurePrivateFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(folder.constData(), 0700) == 0;
}

bool makePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0);
    ::close(fd);
    return ok;
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrov");
}

} // namespace platform
