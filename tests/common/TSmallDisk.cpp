/*
 * Mounts a tmpfs of the given size on a folder for the object's lifetime. It fills the disk with a
 * hidden filler file down to a chosen free size, and Empty deletes that file.
 */
#include "TSmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

const QString FillerName = QStringLiteral(".filler");

} // namespace

TSmallDisk::TSmallDisk(qint64 SizeBytes, const QString &MountPoint) : FPath(MountPoint)
{
    // mode=0700 limits the mount root to its owner.
    const QByteArray Options = "size=" + QByteArray::number(SizeBytes) + ",mode=0700";
    FMounted =
        QDir().mkpath(FPath) && mount("tmpfs", FPath.toLocal8Bit().constData(), "tmpfs", 0, Options.constData()) == 0;
}

TSmallDisk::~TSmallDisk()
{
    if (FMounted)
        umount2(FPath.toLocal8Bit().constData(), MNT_DETACH);
}

qint64 TSmallDisk::FreeBytes() const
{
    struct statvfs Info
    {
    };
    if (statvfs(FPath.toLocal8Bit().constData(), &Info) != 0)
        return -1;
    // Free blocks available to ordinary users times the fragment size; -1 when statvfs fails.
    return qint64(Info.f_bavail) * qint64(Info.f_frsize);
}

bool TSmallDisk::LeaveFree(qint64 Left)
{
    QFile Filler(QDir(FPath).filePath(FillerName));
    if (!Filler.open(QIODevice::Append))
        return false;
    // Measured after the filler is opened. A negative difference means less than Left was already
    // free.
    const qint64 Take = FreeBytes() - Left;
    if (Take < 0)
        return false;
    const QByteArray Block(4096, 'x');
    // Writes 4096-byte blocks and shortens the last. For Take 10000 it writes 4096, 4096 and 1808
    // bytes.
    for (qint64 Done = 0; Done < Take; Done += Block.size())
        if (Filler.write(Block.constData(), qMin<qint64>(Block.size(), Take - Done)) < 0)
            return false;
    // Flushes so the bytes are on the tmpfs before free space is read again.
    return Filler.flush();
}

void TSmallDisk::Empty()
{
    QFile::remove(QDir(FPath).filePath(FillerName));
}
