/*
 * Runs the .xls reader program on a file and rebuilds the first sheet from the frames it writes to
 * standard output. ReadWith starts the program, feeds whatever output has arrived into a
 * TdsXlsCellStream on each pass of its loop, and stops on a final stream state, on the program's
 * end or on the deadline. The stream checks each frame against the sheet's size and the cell
 * order, counts cells and text against the limits, and fills a TdsSheet that TakeSheet hands out
 * sorted. A sheet is returned only when the stream reached its end frame and the program exited
 * with status 0.
 */
#include "UdsErrors.h"
#include "UdsExcelReaders.h"
#include "UdsMath.h"
#include "UdsXlsFrames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <cstring>

namespace {

// The caller makes sure At plus the size of T lies within Bytes; no bound is checked here.
template <typename T>
T LittleEndianAt(QByteArrayView Bytes, qsizetype At)
{
    return qFromLittleEndian<T>(Bytes.constData() + At);
}

// The reader is ended whatever way the parent leaves.
class TReaderProcess
{
public:
    // Killing and then waiting means an exception thrown while reading leaves no reader running
    // behind.
    ~TReaderProcess()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished();
        }
    }
    QProcess Process;
};

// The reader vouches for its cells only by ending with status 0. Its end may already
// have been seen while its last cells were read, and a wait on a process that has
// ended fails: so it is waited for only while it still runs.
bool EndedCleanly(QProcess &Process, const QDeadlineTimer &Deadline)
{
    if (Process.state() != QProcess::NotRunning
        && !Process.waitForFinished(int(qMax<qint64>(Deadline.remainingTime(), 0))))
        return false;
    return Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
}

} // namespace

TdsXlsCellStream::TState TdsXlsCellStream::Feed(QByteArrayView Bytes)
{
    // An empty read changes nothing, so polling after the end frame keeps csComplete; the other
    // final states stick whatever follows.
    if (Bytes.isEmpty() || (FState != csReading && FState != csComplete))
        return FState;
    if (FState == csComplete)
        return FState = csMalformed; // nothing may follow the end
    // A frame may be split across reads: the unused tail stays in FPending until a later Feed
    // completes it.
    FPending.append(Bytes);
    qsizetype At = 0;
    while (FState == csReading && At < FPending.size()) {
        const qsizetype Used = TakeFrame(QByteArrayView(FPending).sliced(At));
        if (Used == 0)
            break;
        At += Used;
    }
    // Bytes left after the end frame within the same read make the stream malformed, just as a
    // later read with bytes does.
    if (FState == csComplete && At < FPending.size())
        FState = csMalformed;
    FPending.remove(0, At);
    return FState;
}

TdsSheet TdsXlsCellStream::TakeSheet()
{
    // Meant for once the stream is csComplete; the sheet is moved out of the stream.
    FSheet.Finish();
    return std::move(FSheet);
}

// The bytes the frame at the start of Bytes takes, 0 while it is incomplete.
qsizetype TdsXlsCellStream::TakeFrame(QByteArrayView Bytes)
{
    const char Kind = Bytes[0];
    // Frames start at Bytes[0], which Feed keeps inside the buffer. A second size frame, or one
    // past the format's row or column maximum, is malformed.
    if (Kind == TdsXlsFrames::fkSheet) {
        if (Bytes.size() < 7)
            return 0;
        FRows = LittleEndianAt<quint32>(Bytes, 1);
        FCols = LittleEndianAt<quint16>(Bytes, 5);
        if (FHasSize || FRows > quint32(TdsExcelUtils::MaxRows) || FCols > quint32(TdsExcelUtils::MaxCols)) {
            FState = csMalformed;
            return 0;
        }
        FHasSize = true;
        return 7;
    }
    if (Kind == TdsXlsFrames::fkEnd) {
        if (Bytes.size() < 5)
            return 0;
        // The count in the end frame must equal every cell frame taken, empty texts included; an
        // end without a size frame is malformed too.
        FState = FHasSize && LittleEndianAt<quint32>(Bytes, 1) == FFrames ? csComplete : csMalformed;
        return 5;
    }
    // A cell before the size frame, or any unknown kind, is malformed; returning 0 then stops Feed
    // because the state is no longer csReading.
    if (!FHasSize
        || (Kind != TdsXlsFrames::fkInteger && Kind != TdsXlsFrames::fkDouble && Kind != TdsXlsFrames::fkText)) {
        FState = csMalformed;
        return 0;
    }
    return TakeCell(Kind, Bytes);
}

qsizetype TdsXlsCellStream::TakeCell(char Kind, QByteArrayView Bytes)
{
    constexpr qsizetype Header = TdsXlsFrames::CellHeader;
    // For a text frame this is the header plus its 4-byte length; the text's bytes are added once
    // the length is known.
    qsizetype Size = Header + (Kind == TdsXlsFrames::fkInteger ? 4 : Kind == TdsXlsFrames::fkDouble ? 8 : 4);
    if (Bytes.size() < Size)
        return 0;
    const quint32 Row = LittleEndianAt<quint32>(Bytes, 1);
    const quint16 Col = LittleEndianAt<quint16>(Bytes, 5);
    // Row-major position: with 10 columns, row 2 column 3 is 23, and the next cell must be past
    // 23, which keeps cells in row order and each at most once.
    const qint64 Position = qint64(Row) * FCols + Col;
    if (Row >= FRows || Col >= FCols || Position <= FLast) {
        FState = csMalformed;
        return 0;
    }
    QString Text;
    if (Kind == TdsXlsFrames::fkInteger) {
        Text = QString::number(LittleEndianAt<qint32>(Bytes, Header));
    } else if (Kind == TdsXlsFrames::fkDouble) {
        const quint64 Bits = LittleEndianAt<quint64>(Bytes, Header);
        double Number;
        std::memcpy(&Number, &Bits, sizeof Number);
        Text = TdsMath::FloatToStrGeneral(Number);
    } else {
        const quint32 Length = LittleEndianAt<quint32>(Bytes, Header);
        // Checked before waiting for the text's bytes, so a bogus length cannot make the buffer
        // grow without end.
        if (Length > TdsXlsFrames::MaxTextBytes) {
            FState = csMalformed;
            return 0;
        }
        if (Bytes.size() < Size + qsizetype(Length))
            return 0;
        Text = QString::fromUtf8(Bytes.sliced(Size, Length));
        Size += Length;
    }
    // The frame counts toward the end frame's total even when its text is empty; empty texts are
    // not stored, since an absent cell already reads "".
    FLast = Position;
    ++FFrames;
    if (!Text.isEmpty()) {
        // The cell limit is tested before adding, the text limit after, as TextChars counts the
        // new cell's copy.
        if (FSheet.CellCount() >= FMaxCells) {
            FState = csTooManyCells;
            return 0;
        }
        // Frames count from 0, the sheet from 1.
        FSheet.AddCell(int(Row) + 1, Col + 1, Text);
        if (FSheet.TextChars() > FMaxTextChars) {
            FState = csTooMuchText;
            return 0;
        }
    }
    return Size;
}

QString TdsXlsReader::ReaderProgram()
{
    // The program is looked for beside the running executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ds-xls-reader"));
}

TdsSheet TdsXlsReader::Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick)
{
    return ReadWith(ReaderProgram(), FileName, Limits, Tick);
}

TdsSheet TdsXlsReader::ReadWith(const QString &Program, const QString &FileName, const TdsSheetLimits &Limits,
                                const std::function<void()> &Tick)
{
    // A missing program gets its own message before anything starts.
    if (!QFileInfo(Program).isExecutable())
        throw EdsError(QStringLiteral("找不到读取.xls文件的程序“%1”，无法导入“%2”！请重新安装本程序。")
                           .arg(QDir::toNativeSeparators(Program), QFileInfo(FileName).fileName()));
    TReaderProcess Reader;
    QProcess &Process = Reader.Process;
    // What the reader says about a crash goes where the parent's own messages go.
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The reader gets no input, and the parent only reads from it.
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.start(Program, {QFileInfo(FileName).absoluteFilePath()}, QIODevice::ReadOnly);

    TdsXlsCellStream Stream(Limits.MaxCells, Limits.MaxTextChars);
    const QDeadlineTimer Deadline(std::chrono::seconds(Limits.MaxReadSeconds));
    for (;;) {
        // The state is taken before the read, so the pass that sees the program ended still reads
        // and feeds its output once more.
        const bool Ended = Process.state() == QProcess::NotRunning;
        if (Stream.Feed(Process.readAllStandardOutput()) != TdsXlsCellStream::csReading || Ended
            || Deadline.hasExpired())
            break;
        // Waiting at most 100 ms per pass keeps Tick running while the reader is silent.
        Process.waitForReadyRead(100);
        if (Tick)
            Tick();
    }
    // Limit messages come first; any other stop short of csComplete, such as the deadline or a bad
    // exit, is reported as an invalid file.
    if (Stream.State() == TdsXlsCellStream::csTooManyCells)
        throw EdsError(TdsSheetTexts::TooManyCellsMessage(FileName, Limits.MaxCells));
    if (Stream.State() == TdsXlsCellStream::csTooMuchText)
        throw EdsError(TdsSheetTexts::TooMuchTextMessage(FileName, Limits.MaxTextChars));
    if (Stream.State() != TdsXlsCellStream::csComplete || !EndedCleanly(Process, Deadline))
        throw EdsError(TdsExcelUtils::InvalidFileMessage(FileName));
    return Stream.TakeSheet();
}
