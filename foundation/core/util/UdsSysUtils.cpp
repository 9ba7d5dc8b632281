#include "UdsSysUtils.h"

#include "UdsDialogs.h"
#include "UdsIOUtils.h"
#include "UdsStrUtils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QProcess>
#include <QVariant>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The desktop's own "open"; a window manager decides the size, so Maximized has no say.
// xdg-open looks for a program only once it runs and says by its exit status whether it
// found one, so its verdict is awaited a moment. One still running then has found its
// program (it may wait for it) and is left to end by itself.
bool OpenWithDesktop(const QString &FileName, bool)
{
    constexpr int VerdictMs = 3000;
    auto *Opener = new QProcess(QCoreApplication::instance());
    Opener->setProgram(QStringLiteral("xdg-open"));
    Opener->setArguments({FileName});
    Opener->setStandardInputFile(QProcess::nullDevice());
    Opener->setStandardOutputFile(QProcess::nullDevice());
    Opener->setStandardErrorFile(QProcess::nullDevice());
    Opener->start();
    if (!Opener->waitForStarted()) {
        delete Opener;
        return false;
    }
    if (!Opener->waitForFinished(VerdictMs)) {
        QObject::connect(Opener, &QProcess::finished, Opener, &QObject::deleteLater);
        return true;
    }
    const bool Opened = Opener->exitStatus() == QProcess::NormalExit && Opener->exitCode() == 0;
    delete Opener;
    return Opened;
}

bool WriteWhole(int Fd, const char *Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return false;
        Data += Written;
        Size -= size_t(Written);
    }
    return true;
}

// A detached start (a grandchild, so that no zombie is left) whose standard
// input is a pipe that already holds Input and is closed behind it. Input
// must fit the pipe's buffer, which it does for the few bytes handed on here.
bool StartDetachedWithInput(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                            const QByteArray &Input)
{
    std::vector<QByteArray> Texts{QFile::encodeName(Program)};
    Texts.reserve(Arguments.size() + 1);
    for (const QString &Argument : Arguments)
        Texts.push_back(Argument.toLocal8Bit());
    std::vector<char *> Argv;
    Argv.reserve(Texts.size() + 1);
    for (QByteArray &Text : Texts)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    const QByteArray Dir = QFile::encodeName(WorkingDir);

    int InputPipe[2];
    int StatusPipe[2];
    if (pipe2(InputPipe, O_CLOEXEC) != 0)
        return false;
    if (pipe2(StatusPipe, O_CLOEXEC) != 0 || !WriteWhole(InputPipe[1], Input.constData(), size_t(Input.size()))) {
        ::close(InputPipe[0]);
        ::close(InputPipe[1]);
        return false;
    }
    ::close(InputPipe[1]);
    const pid_t Child = fork();
    if (Child == 0) {
        const pid_t Grandchild = fork();
        if (Grandchild != 0)
            _exit(Grandchild > 0 ? 0 : 1);
        setsid();
        if (dup2(InputPipe[0], STDIN_FILENO) >= 0 && (Dir.isEmpty() || chdir(Dir.constData()) == 0))
            execv(Argv[0], Argv.data());
        // Only reached when the program could not be started: the parent reads why.
        const int Error = errno;
        (void)!::write(StatusPipe[1], &Error, sizeof Error);
        _exit(127);
    }
    ::close(InputPipe[0]);
    ::close(StatusPipe[1]);
    bool Started = false;
    if (Child > 0) {
        int Status = 0;
        while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
        int Error = 0;
        ssize_t Read;
        while ((Read = ::read(StatusPipe[0], &Error, sizeof Error)) < 0 && errno == EINTR) {
        }
        Started = Read == 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    ::close(StatusPipe[0]);
    return Started;
}

bool StartDetached(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                   const QByteArray &Input)
{
    if (!Input.isEmpty())
        return StartDetachedWithInput(Program, Arguments, WorkingDir, Input);
    return QProcess::startDetached(Program, Arguments, WorkingDir);
}

TdsSysUtils::TProgramStarter &ProgramStarter()
{
    static TdsSysUtils::TProgramStarter Starter = StartDetached;
    return Starter;
}

TdsSysUtils::TDocumentOpener &DocumentOpener()
{
    static TdsSysUtils::TDocumentOpener Opener = OpenWithDesktop;
    return Opener;
}

QString &OutputDir()
{
    static QString Dir;
    return Dir;
}

} // namespace

void TdsSysUtils::SetControlsProperty(QObject *Control, const QString &PropertyName, const QVariant &Value)
{
    const QMetaObject *Meta = Control->metaObject();
    if (const int Index = Meta->indexOfProperty(PropertyName.toLatin1().constData()); Index >= 0) {
        const QMetaProperty Property = Meta->property(Index);
        QVariant Converted = Value;
        if (Property.isWritable()
            && (Property.metaType() == QMetaType::fromType<QVariant>() || Converted.convert(Property.metaType())))
            Property.write(Control, Converted);
    }
    // QObject knows which of its objects are widgets, so this stays free of the widget library.
    if (!Control->isWidgetType())
        return;
    for (QObject *Child : Control->children())
        if (Child->isWidgetType())
            SetControlsProperty(Child, PropertyName, Value);
}

QString TdsSysUtils::GetFileVersionText(const QString &FileName, int Kind)
{
    const QString Version = TdsIOUtils::GetFileVersion(FileName);
    if (Version.isEmpty())
        return QString();
    QStringList Parts;
    TdsStrUtils::SplitString(Version, QStringLiteral("."), Parts);
    switch (Kind) {
    case 0:
        return Parts.value(0) + u'.' + Parts.value(1) + Parts.value(2);
    case 1:
        return Parts.value(0) + u'.' + Parts.value(1) + u'.' + Parts.value(2);
    default:
        return Version;
    }
}

QString TdsSysUtils::GetAppVersionText(int Kind)
{
    return GetFileVersionText(QCoreApplication::applicationFilePath(), Kind);
}

void TdsSysUtils::OpenDocument(const QString &FileName, bool Maximized)
{
    if (!QFileInfo(FileName).isFile()) {
        TdsDialogs::ShowMessage(QStringLiteral("帮助文件“%1”不存在！").arg(TdsIOUtils::ExtractFileNameEx(FileName)),
                                mkError);
        return;
    }
    // Where no program is set up for the file, the clerk can still open it by hand.
    if (!DocumentOpener()(FileName, Maximized))
        TdsDialogs::ShowMessage(
            QStringLiteral("无法打开文件“%1”，请用能显示它的程序打开该文件。").arg(QDir::toNativeSeparators(FileName)),
            mkError);
}

void TdsSysUtils::SetDocumentOpener(TDocumentOpener Opener)
{
    DocumentOpener() = Opener ? std::move(Opener) : TDocumentOpener(OpenWithDesktop);
}

bool TdsSysUtils::StartProgram(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                               const QByteArray &Input)
{
    return ProgramStarter()(Program, Arguments, WorkingDir, Input);
}

void TdsSysUtils::SetProgramStarter(TProgramStarter Starter)
{
    ProgramStarter() = Starter ? std::move(Starter) : TProgramStarter(StartDetached);
}

QString TdsSysUtils::GetOutputDir()
{
    return OutputDir().isEmpty() ? QCoreApplication::applicationDirPath() : OutputDir();
}

void TdsSysUtils::SetOutputDir(const QString &Dir)
{
    OutputDir() = Dir;
}

void TdsSysUtils::RestrictNewFiles()
{
    umask(077);
}

QByteArray TdsSysUtils::ReadStandardInput(qsizetype MaxBytes, int TimeoutMs)
{
    struct stat Info
    {
    };
    if (fstat(STDIN_FILENO, &Info) != 0 || !S_ISFIFO(Info.st_mode))
        return QByteArray();
    QByteArray Result;
    const QDeadlineTimer Deadline(TimeoutMs);
    char Buffer[512];
    while (Result.size() < MaxBytes) {
        pollfd Poll{STDIN_FILENO, POLLIN, 0};
        const int Ready = poll(&Poll, 1, int(Deadline.remainingTime()));
        if (Ready < 0 && errno == EINTR)
            continue;
        if (Ready <= 0)
            break;
        const ssize_t Read =
            ::read(STDIN_FILENO, Buffer, size_t(qMin<qsizetype>(sizeof Buffer, MaxBytes - Result.size())));
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read <= 0)
            break;
        Result.append(Buffer, Read);
    }
    return Result;
}
