#pragma once

#include <QString>

// A disk that fills: a tmpfs of a few megabytes mounted on an empty folder of
// a test (the tests run as root) until the object ends. Where mounting is not
// allowed, IsMounted is false and the test skips.
class TSmallDisk
{
public:
    TSmallDisk(qint64 SizeBytes, const QString &MountPoint);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    bool IsMounted() const { return FMounted; }
    qint64 FreeBytes() const;
    // Takes space with a filler file until about Left bytes are free; false when
    // less than that was free already.
    bool LeaveFree(qint64 Left);
    // Gives the filler's space back.
    void Empty();

private:
    QString FPath;
    bool FMounted = false;
};
