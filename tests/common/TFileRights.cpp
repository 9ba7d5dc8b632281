/*
 * Implements the two ways of giving up root's file rights. TOrdinaryUser moves this thread's
 * file-system identity to nobody with setfsuid and setfsgid, and back to 0 on destruction.
 * TReadOnlyFolder makes a folder read-only for every thread. As root it bind-mounts the folder
 * read-only onto itself; otherwise it clears write permission bits.
 */
#include "TFileRights.h"

#include <QDir>
#include <QFile>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Used as both the uid and the gid the checks switch to.
constexpr unsigned Nobody = 65534;

const QFileDevice::Permissions WriteRights =
    QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;

} // namespace

TOrdinaryUser::TOrdinaryUser()
{
    if (geteuid() != 0) {
        FOrdinary = true;
        return;
    }
    // Leaving fsuid 0 also drops the capabilities that override permissions.
    setfsgid(Nobody);
    setfsuid(Nobody);
    FSwitched = true;
    // setfsuid with -1 changes nothing and returns the current fsuid, so this confirms the switch
    // took effect.
    FOrdinary = unsigned(setfsuid(uid_t(-1))) == Nobody;
}

TOrdinaryUser::~TOrdinaryUser()
{
    if (FSwitched) {
        setfsuid(0);
        setfsgid(0);
    }
}

unsigned TOrdinaryUser::Uid()
{
    // Under root the checks run as Nobody while a TOrdinaryUser lives; otherwise the process's own
    // uid applies.
    return geteuid() == 0 ? Nobody : unsigned(geteuid());
}

TReadOnlyFolder::TReadOnlyFolder(const QString &Path) : FPath(Path)
{
    const QByteArray Native = QFile::encodeName(Path);
    if (geteuid() == 0) {
        // Linux ignores MS_RDONLY on the first bind mount, so the bind is remounted read-only in a
        // second call. If that fails, the bind is detached so nothing is left mounted.
        FMounted = mount(Native.constData(), Native.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (FMounted && mount(nullptr, Native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount2(Native.constData(), MNT_DETACH);
            FMounted = false;
        }
        return;
    }
    for (const QString &Name : QDir(Path).entryList(QDir::Files))
        QFile::setPermissions(QDir(Path).filePath(Name), QFile::permissions(QDir(Path).filePath(Name)) & ~WriteRights);
    FChanged = QFile::setPermissions(Path, QFile::permissions(Path) & ~WriteRights);
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    if (FMounted)
        umount2(QFile::encodeName(FPath).constData(), MNT_DETACH);
    if (FChanged) {
        // Gives back only owner and user write bits, first to the folder and then to its files.
        QFile::setPermissions(FPath, QFile::permissions(FPath) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        for (const QString &Name : QDir(FPath).entryList(QDir::Files))
            QFile::setPermissions(QDir(FPath).filePath(Name),
                                  QFile::permissions(QDir(FPath).filePath(Name)) | QFileDevice::WriteOwner
                                      | QFileDevice::WriteUser);
    }
}
