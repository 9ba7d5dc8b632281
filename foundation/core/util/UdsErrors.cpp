/*
 * Turns system and exception failures into Chinese text. A table maps common errno values to
 * Chinese phrases, found either by number or by the system's own text, and Bracketed appends that
 * system text. ExceptionText chooses a message by the exception's dynamic type.
 */
#include "UdsErrors.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// The errors a clerk meets with files and folders.
struct TSystemError
{
    int Number;
    const char16_t *Chinese;
};

// Entries are searched in order and the first match wins; EBUSY and ETXTBSY share one phrase.
constexpr TSystemError SystemErrors[] = {
    {ENOENT, u"文件或文件夹不存在"},
    {EACCES, u"没有访问权限"},
    {EPERM, u"没有进行此操作的权限"},
    {ENOSPC, u"磁盘空间已满"},
    {EDQUOT, u"磁盘配额已用完"},
    {EROFS, u"磁盘是只读的，不能写入"},
    {EEXIST, u"文件已经存在"},
    {EISDIR, u"这是一个文件夹，不是文件"},
    {ENOTDIR, u"路径中的一部分不是文件夹"},
    {ENOTEMPTY, u"文件夹不是空的"},
    {ENAMETOOLONG, u"文件名过长"},
    {EMFILE, u"打开的文件过多"},
    {ENFILE, u"系统中打开的文件过多"},
    {EIO, u"磁盘读写出错"},
    {ENOMEM, u"内存不足"},
    {EBUSY, u"文件正被其他程序使用"},
    {ETXTBSY, u"文件正被其他程序使用"},
    {EFBIG, u"文件过大"},
    {EXDEV, u"不能在不同的磁盘之间移动文件"},
    {ELOOP, u"符号链接的层次过多"},
    {ENXIO, u"设备不存在"},
    {ENODEV, u"设备不存在"},
    {EINVAL, u"参数无效"},
};

QString Bracketed(const QString &Chinese, const QString &System)
{
    // Example: "磁盘空间已满" with "No space left on device" gives "磁盘空间已满（No space left on device）"; an
    // empty or identical system text adds nothing.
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
    // Tested first, so a failed allocation is told by the fixed literal text.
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
    // An unknown number is named by its value, for example 系统错误 123, followed by the bracketed
    // strerror text.
    return Bracketed(u"系统错误 %1"_s.arg(ErrorNumber), System);
}

QString TdsErrors::SystemErrorText(const QString &SystemText)
{
    // Qt's errorString() repeats the C library's own text for these.
    for (const TSystemError &Known : SystemErrors)
        if (SystemText == QString::fromLocal8Bit(std::strerror(Known.Number)))
            return Bracketed(QString::fromUtf16(Known.Chinese), SystemText);
    // Text that matches no entry's strerror comes back unchanged, without brackets.
    return SystemText;
}

QString TdsErrors::FileErrorText(const QFileDevice &File)
{
    return SystemErrorText(File.errorString());
}
