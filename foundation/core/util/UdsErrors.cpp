#include "UdsErrors.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// The errors a clerk meets with files and folders. English is the C
// library's own text, which Qt's errorString() repeats for these.
struct TSystemError
{
    int Number;
    const char *English;
    const char16_t *Chinese;
};

constexpr TSystemError SystemErrors[] = {
    {ENOENT, "No such file or directory", u"文件或文件夹不存在"},
    {EACCES, "Permission denied", u"没有访问权限"},
    {EPERM, "Operation not permitted", u"没有进行此操作的权限"},
    {ENOSPC, "No space left on device", u"磁盘空间已满"},
    {EDQUOT, "Disk quota exceeded", u"磁盘配额已用完"},
    {EROFS, "Read-only file system", u"磁盘是只读的，不能写入"},
    {EEXIST, "File exists", u"文件已经存在"},
    {EISDIR, "Is a directory", u"这是一个文件夹，不是文件"},
    {ENOTDIR, "Not a directory", u"路径中的一部分不是文件夹"},
    {ENOTEMPTY, "Directory not empty", u"文件夹不是空的"},
    {ENAMETOOLONG, "File name too long", u"文件名过长"},
    {EMFILE, "Too many open files", u"打开的文件过多"},
    {ENFILE, "Too many open files in system", u"系统中打开的文件过多"},
    {EIO, "Input/output error", u"磁盘读写出错"},
    {ENOMEM, "Cannot allocate memory", u"内存不足"},
    {EBUSY, "Device or resource busy", u"文件正被其他程序使用"},
    {ETXTBSY, "Text file busy", u"文件正被其他程序使用"},
    {EFBIG, "File too large", u"文件过大"},
    {EXDEV, "Invalid cross-device link", u"不能在不同的磁盘之间移动文件"},
    {ELOOP, "Too many levels of symbolic links", u"符号链接的层次过多"},
    {ENXIO, "No such device or address", u"设备不存在"},
    {ENODEV, "No such device", u"设备不存在"},
    {EINVAL, "Invalid argument", u"参数无效"},
};

QString Bracketed(const QString &Chinese, const QString &System)
{
    return System.isEmpty() || System == Chinese ? Chinese : Chinese + u'（' + System + u'）';
}

} // namespace

QString TdsErrors::OutOfMemoryText()
{
    // A literal's QString refers to static data: no allocation when memory has run out.
    return u"内存不足，操作无法完成。请关闭其他程序或减少一次处理的数据后重试。"_s;
}

QString TdsErrors::ExceptionText(const std::exception &Error)
{
    if (dynamic_cast<const std::bad_alloc *>(&Error))
        return OutOfMemoryText();
    if (const auto *Own = dynamic_cast<const EdsError *>(&Error))
        return Own->Message();
    return QString::fromLocal8Bit(Error.what());
}

QString TdsErrors::SystemErrorText(int ErrorNumber)
{
    const QString System = QString::fromLocal8Bit(std::strerror(ErrorNumber));
    for (const TSystemError &Known : SystemErrors)
        if (Known.Number == ErrorNumber)
            return Bracketed(QString::fromUtf16(Known.Chinese), System);
    return Bracketed(u"系统错误 %1"_s.arg(ErrorNumber), System);
}

QString TdsErrors::SystemErrorText(const QString &SystemText)
{
    for (const TSystemError &Known : SystemErrors)
        if (SystemText == QLatin1StringView(Known.English)
            || SystemText == QString::fromLocal8Bit(std::strerror(Known.Number)))
            return Bracketed(QString::fromUtf16(Known.Chinese), SystemText);
    return SystemText;
}

QString TdsErrors::FileErrorText(const QFileDevice &File)
{
    return SystemErrorText(File.errorString());
}
