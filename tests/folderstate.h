#pragma once
// A folder's access rights as one comparable text: the mode bits, then the
// access and the default access lists.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

namespace testutil {

inline QByteArray accessState(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return QByteArray();
    QByteArray state = QByteArray::number(st.st_mode & 07777, 8);
    for (const acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
        acl_t acl = acl_get_file(path.constData(), type);
        char *text = acl ? acl_to_text(acl, nullptr) : nullptr;
        state += QByteArray("|") + (text ? text : "-");
        acl_free(text);
        acl_free(acl);
    }
    return state;
}

} // namespace testutil
