/*
 * Writes start and end markers of a run to a log file whose name comes from Mode and the injected
 * clock. The constructor creates the folder and calls OpenLog. OpenLog picks the file, can load
 * its old lines into Lines as a memo, appends the new lines, writes only the new ones and hands
 * all of Lines to Target. WriteLines reopens the file in append mode on each call and writes GBK
 * text with CRLF line ends. The destructor uses WriteLines for the closing dashes.
 */
#include "UdsAppLogger.h"

#include "UdsDateUtils.h"
#include "UdsEncoding.h"
#include "UdsErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString Dashes(100, u'-');
const QString LineBreak = u"\r\n"_s;

EdsError WriteFailure(const QFile &File)
{
    return EdsError(u"无法写入日志文件“%1”：%2"_s.arg(File.fileName(), TdsErrors::FileErrorText(File)));
}

QStringList ReadLines(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EdsError(u"无法读取日志文件“%1”：%2"_s.arg(FileName, TdsErrors::FileErrorText(File)));
    // Splitting on CRLF leaves an empty last item when the file ends with a line break:
    // "a\r\nb\r\n" gives a, b and an empty item, and the next step drops that item.
    QStringList Result = TdsEncoding::FromGBK(File.readAll()).split(LineBreak);
    if (!Result.isEmpty() && Result.last().isEmpty())
        Result.removeLast();
    return Result;
}

} // namespace

TdsAppLogger::TdsAppLogger(quint8 Mode, const QString &LogDir, TTarget Target, bool LoadExisting, TClock Clock)
    : Mode(Mode),
      LogDir(LogDir.endsWith(u'/') ? LogDir : LogDir + u'/'),
      Target(std::move(Target)),
      LoadExisting(LoadExisting),
      FClock(Clock ? std::move(Clock) : TClock(&QDateTime::currentDateTime))
{
    // this->LogDir is the member with the slash added; the parameter of the same name shadows it.
    if (!QDir().mkpath(this->LogDir))
        throw EdsError(u"无法创建日志文件夹“%1”。"_s.arg(this->LogDir));
    OpenLog();
}

TdsAppLogger::~TdsAppLogger()
{
    // The end of a run must not fail because its log cannot be written.
    try {
        Lines = {Dashes};
        WriteLines(Lines);
    } catch (...) {
    }
}

QString TdsAppLogger::CurrentFileName(const QDateTime &Now) const
{
    switch (Mode) {
    case 0:
        return LogDir + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + u".log"_s;
    case 1:
        return LogDir + Now.toString(u"yyyyMMdd"_s) + u".log"_s;
    default:
        return LogDir + u"todo.log"_s;
    }
}

void TdsAppLogger::OpenLog()
{
    const QDateTime Now = FClock();
    const QString NewFileName = CurrentFileName(Now);
    // FileName is empty only before the first call, so the start line is added once per logger.
    const bool FirstOpening = FileName.isEmpty();
    qsizetype LoadedLines = 0;
    if (NewFileName != FileName) {
        FileName = NewFileName;
        Lines.clear();
        if (QFileInfo::exists(FileName)) {
            if (LoadExisting) {
                Lines = ReadLines(FileName);
                LoadedLines = Lines.size();
            }
            Lines << QString();
        }
    }
    if (FirstOpening)
        Lines << TdsDateUtils::FormatDateTime(Now, false) + u"  Start Logger ..."_s << Dashes;
    // Loaded lines are in the file already; only the target shows them again.
    WriteLines(Lines.mid(LoadedLines));
    if (Target)
        Target(Lines);
}

void TdsAppLogger::WriteLines(const QStringList &List)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Append))
        throw WriteFailure(File);
    QString Text;
    for (const QString &Line : List)
        Text += Line + LineBreak;
    const QByteArray Bytes = TdsEncoding::ToGBK(Text);
    // A short write counts as a failure, and flush makes a buffered failure show up here rather
    // than when File closes.
    if (File.write(Bytes) != Bytes.size() || !File.flush())
        throw WriteFailure(File);
}
