/*
 * Pulls worksheet cells one at a time out of the raw UTF-8 bytes of an xlsx sheet part that is
 * read from a QIODevice in chunks. Next finds each "<", MarkupEnd classifies the markup, and only
 * the start tags of rows and cells are looked at. ReadCell then collects the text of <v>, or the
 * runs of an inline string, up to the cell's end tag. All offsets are relative to FPos, and More()
 * drops the bytes before FPos each time it refills, so a view into FBuffer must be used before
 * anything can read more. FRow and FCol carry over from cell to cell, so cells without a reference
 * get positions from the ones before them.
 */
#include "UdsXlsxSheetScanner.h"

#include "UdsExcelUtils.h"

#include <QIODevice>

namespace {

// Reads start small, as most parts are, and double up to the largest.
constexpr qsizetype FirstChunkSize = 1 << 16;
// Chunk sizes run 65536, 131072, 262144, 524288 and then stay at 1048576, so the fifth read
// reaches the cap.
constexpr qsizetype MaxChunkSize = 1 << 20;

bool IsSpace(char C)
{
    // The four whitespace characters XML allows between the parts of a tag.
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// The element's name without its namespace prefix.
QByteArrayView LocalName(QByteArrayView Tag)
{
    // The name ends at the first whitespace, "/" or ">"; for the tag text "x:c r=\"A1\"" the name
    // is "x:c" and the result is "c".
    qsizetype End = 0;
    while (End < Tag.size() && !IsSpace(Tag[End]) && Tag[End] != '/' && Tag[End] != '>')
        ++End;
    const QByteArrayView Name = Tag.first(End);
    const qsizetype Colon = Name.lastIndexOf(':');
    return Colon < 0 ? Name : Name.sliced(Colon + 1);
}

// The value of an attribute without prefix; empty when there is none.
QByteArrayView Attribute(QByteArrayView Tag, QByteArrayView Name)
{
    // Tag is the text between "<" and ">", which starts with the element name, so that name is
    // skipped first. For the tag text c r="B2" t="s", looking up "t" gives "s". A prefixed "x:r"
    // does not match "r". A name with no "=" or an unquoted value ends the search with an empty
    // result.
    qsizetype I = 0;
    while (I < Tag.size() && !IsSpace(Tag[I]))
        ++I;
    while (I < Tag.size()) {
        while (I < Tag.size() && IsSpace(Tag[I]))
            ++I;
        const qsizetype NameStart = I;
        while (I < Tag.size() && Tag[I] != '=' && !IsSpace(Tag[I]) && Tag[I] != '/')
            ++I;
        const QByteArrayView Found = Tag.sliced(NameStart, I - NameStart);
        while (I < Tag.size() && IsSpace(Tag[I]))
            ++I;
        if (I >= Tag.size() || Tag[I] != '=')
            return {};
        ++I;
        while (I < Tag.size() && IsSpace(Tag[I]))
            ++I;
        if (I >= Tag.size() || (Tag[I] != '"' && Tag[I] != '\''))
            return {};
        const char Quote = Tag[I++];
        const qsizetype ValueStart = I;
        while (I < Tag.size() && Tag[I] != Quote)
            ++I;
        if (Found == Name)
            return Tag.sliced(ValueStart, I - ValueStart);
        // Steps over the closing quote to the next attribute.
        ++I;
    }
    return {};
}

bool ParseInt(QByteArrayView Text, int &Value)
{
    // At most nine digits, so the largest value is 999999999 and cannot overflow an int; signs are
    // refused and leading zeros are accepted.
    if (Text.isEmpty() || Text.size() > 9)
        return false;
    Value = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9')
            return false;
        Value = Value * 10 + (C - '0');
    }
    return true;
}

bool ParseReference(QByteArrayView Reference, int &Row, int &Col)
{
    qsizetype I = 0;
    int C = 0;
    for (; I < Reference.size()
         && ((Reference[I] >= 'A' && Reference[I] <= 'Z') || (Reference[I] >= 'a' && Reference[I] <= 'z'));
         ++I) {
        // The letters count in base 26 with A as 1, and "& ~0x20" makes lower case count as upper.
        // For "AB12": A gives 1, then B gives 1*26+2 = 28, and the row is 12. Checking on each
        // letter keeps a long run of letters from overflowing C.
        C = C * 26 + ((Reference[I] & ~0x20) - 'A' + 1);
        if (C > TdsExcelUtils::MaxCols)
            return false;
    }
    int R = 0;
    // C is 0 only when the reference has no letters. The rest must be all digits, with no trailing
    // text.
    if (C == 0 || !ParseInt(Reference.sliced(I), R) || R < 1 || R > TdsExcelUtils::MaxRows)
        return false;
    Row = R;
    Col = C;
    return true;
}

void AppendUtf8(QByteArray &Out, char32_t Code)
{
    const char32_t Codes[] = {Code};
    // Converts the one code point through UTF-32 to its UTF-8 bytes.
    Out += QString::fromUcs4(Codes, 1).toUtf8();
}

// A character reference "#123" or "#x7B", or one of the five predefined entities.
bool AppendReference(QByteArray &Out, QByteArrayView Name)
{
    static const struct
    {
        const char *Name;
        char Char;
    } Predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &Entity : Predefined)
        if (Name == Entity.Name) {
            Out += Entity.Char;
            return true;
        }
    if (!Name.startsWith('#'))
        return false;
    // For "#x7B", Hex is true, the digits are "7B" and Code becomes 7*16+11 = 123, which appends
    // "{".
    const bool Hex = Name.size() > 1 && (Name[1] == 'x' || Name[1] == 'X');
    const QByteArrayView Digits = Name.sliced(Hex ? 2 : 1);
    if (Digits.isEmpty())
        return false;
    // The name comes from a window of 16 bytes before the ";", so it has at most 15 characters and
    // Code cannot overflow quint64.
    quint64 Code = 0;
    for (const char C : Digits) {
        int Digit = -1;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (Hex && (C | 0x20) >= 'a' && (C | 0x20) <= 'f')
            Digit = (C | 0x20) - 'a' + 10;
        if (Digit < 0)
            return false;
        Code = Code * (Hex ? 16 : 10) + quint64(Digit);
    }
    // The caller keeps a refused reference as literal text.
    if (Code == 0 || Code > 0x10FFFF)
        return false;
    AppendUtf8(Out, char32_t(Code));
    return true;
}

// References are short: the search for their ";" never runs further than this, so a
// text of a million "&" is read in one pass.
constexpr qsizetype MaxReferenceLength = 16;

// Character data with line ends normalised as XML requires; references resolved
// outside CDATA sections, and a "&" that starts none taken as it stands.
void AppendCharacterData(QByteArray &Out, QByteArrayView Raw, bool References)
{
    // Most text has neither, and it is appended in one step.
    if (!Raw.contains('\r') && !(References && Raw.contains('&'))) {
        Out += Raw;
        return;
    }
    qsizetype From = 0; // the start of what is not yet copied
    for (qsizetype I = 0; I < Raw.size(); ++I) {
        const char C = Raw[I];
        if (C == '\r') {
            // Both "\r\n" and a lone "\r" become a single "\n".
            Out += Raw.sliced(From, I - From);
            Out += '\n';
            if (I + 1 < Raw.size() && Raw[I + 1] == '\n')
                ++I;
            From = I + 1;
        } else if (C == '&' && References) {
            // The window stops at the end of Raw, so a "&" near the end gets a shorter window.
            const QByteArrayView Window = Raw.sliced(I + 1, qMin(MaxReferenceLength, Raw.size() - I - 1));
            const qsizetype Semi = Window.indexOf(';');
            Out += Raw.sliced(From, I - From);
            if (Semi >= 0 && AppendReference(Out, Window.first(Semi))) {
                I += Semi + 1;
                From = I + 1;
            } else {
                // From stays on the "&", so it is copied literally with the text after it.
                From = I;
            }
        }
    }
    Out += Raw.sliced(From);
}

TdsXlsxSheetScanner::TType CellType(QByteArrayView Type)
{
    // An absent "t" counts as a number, as it does for "n".
    if (Type.isEmpty() || Type == "n")
        return TdsXlsxSheetScanner::ctNumber;
    if (Type == "s")
        return TdsXlsxSheetScanner::ctShared;
    if (Type == "str")
        return TdsXlsxSheetScanner::ctString;
    if (Type == "inlineStr")
        return TdsXlsxSheetScanner::ctInline;
    if (Type == "b")
        return TdsXlsxSheetScanner::ctBoolean;
    if (Type == "e")
        return TdsXlsxSheetScanner::ctError;
    if (Type == "d")
        return TdsXlsxSheetScanner::ctDate;
    return TdsXlsxSheetScanner::ctOther;
}

} // namespace

bool TdsXlsxSheetScanner::More()
{
    if (FEnd)
        return false;
    // Bytes before FPos are consumed. Dropping them invalidates every view taken earlier, but
    // offsets relative to FPos still hold.
    FBuffer.remove(0, FPos);
    FPos = 0;
    const qsizetype Old = FBuffer.size();
    FChunkSize = FChunkSize == 0 ? FirstChunkSize : qMin(FChunkSize * 2, MaxChunkSize);
    FBuffer.resize(Old + FChunkSize);
    const qint64 Count = FDevice.read(FBuffer.data() + Old, FChunkSize);
    // Shrinks the buffer to what was actually read; a negative error count counts as zero.
    FBuffer.resize(Old + qMax<qint64>(Count, 0));
    if (Count <= 0) {
        FEnd = true;
        // A negative read is a failure, while zero is the end of the data. Both are sticky because
        // FEnd makes every later call return false.
        FFailed = FFailed || Count < 0;
        return false;
    }
    return true;
}

bool TdsXlsxSheetScanner::Have(qsizetype Count)
{
    // False when the data ends before Count bytes past FPos are buffered.
    while (FBuffer.size() - FPos < Count)
        if (!More())
            return false;
    return true;
}

QByteArrayView TdsXlsxSheetScanner::View(qsizetype From, qsizetype To) const
{
    // Valid only until the next call that can reach More().
    return QByteArrayView(FBuffer.constData() + FPos + From, To - From);
}

qsizetype TdsXlsxSheetScanner::Find(QByteArrayView Needle, qsizetype From)
{
    for (;;) {
        const qsizetype At = QByteArrayView(FBuffer).indexOf(Needle, FPos + From);
        if (At >= 0)
            return At - FPos;
        // what was searched is not searched again
        From = qMax(From, FBuffer.size() - FPos - Needle.size() + 1);
        if (!More())
            return -1;
    }
}

// Past the ">" of a tag: a quoted attribute value may hold one.
qsizetype TdsXlsxSheetScanner::TagEnd(qsizetype From)
{
    char Quote = 0;
    for (qsizetype I = From;; ++I) {
        // Reaching the end of the buffer pulls in more; the quote state carries across reads.
        if (FPos + I >= FBuffer.size() && !More())
            return -1;
        const char C = FBuffer.constData()[FPos + I];
        if (Quote) {
            if (C == Quote)
                Quote = 0;
        } else if (C == '"' || C == '\'') {
            Quote = C;
        } else if (C == '>') {
            return I + 1;
        }
    }
}

// Past the markup that starts with the "<" at Lt: comments, processing instructions
// and CDATA sections end where XML says, whatever they hold.
qsizetype TdsXlsxSheetScanner::MarkupEnd(qsizetype Lt, TMarkup &Kind)
{
    // The result is ignored and Head is clamped to what is buffered, so near the end of the data
    // Head can be shorter than nine bytes, the length of "<![CDATA[".
    Have(Lt + 9);
    const QByteArrayView Head = View(Lt, qMin(Lt + 9, FBuffer.size() - FPos));
    const auto Past = [this](QByteArrayView Close, qsizetype From) {
        const qsizetype At = Find(Close, From);
        return At < 0 ? At : At + Close.size();
    };
    if (Head.startsWith("<!--")) {
        Kind = mkSkipped;
        return Past("-->", Lt + 4);
    }
    if (Head.startsWith("<![CDATA[")) {
        Kind = mkCData;
        return Past("]]>", Lt + 9);
    }
    if (Head.startsWith("<?")) {
        Kind = mkSkipped;
        return Past("?>", Lt + 2);
    }
    if (Head.startsWith("<!")) {
        Kind = mkSkipped;
        // Declarations such as DOCTYPE end at the first ">" outside quotes.
        return TagEnd(Lt + 2);
    }
    Kind = Head.startsWith("</") ? mkEndTag : mkStartTag;
    return TagEnd(Lt + 1);
}

bool TdsXlsxSheetScanner::Fail()
{
    // Makes failure sticky, so the loop in Next stops for good.
    FFailed = true;
    return false;
}

bool TdsXlsxSheetScanner::Next(TCell &Cell)
{
    while (!FFailed) {
        const qsizetype Lt = Find("<", 0);
        if (Lt < 0)
            return false;
        // Discards everything before the "<", which puts the markup at offset 0.
        FPos += Lt;
        TMarkup Kind;
        const qsizetype End = MarkupEnd(0, Kind);
        if (End < 0)
            return Fail();
        if (Kind != mkStartTag) {
            FPos += End;
            continue;
        }
        // The tag text without "<" and ">"; a self-closing tag like <c r="A1"/> leaves a trailing
        // "/".
        const QByteArrayView Tag = View(1, End - 1);
        const QByteArrayView Name = LocalName(Tag);
        const bool Empty = Tag.endsWith('/');
        if (Name == "row") {
            int Row = 0;
            // A row without a usable "r" follows the previous row. The column resets so that a
            // first cell without a reference lands in column 1.
            FRow = ParseInt(Attribute(Tag, "r"), Row) ? Row : FRow + 1;
            FCol = 0;
            if (FRow < 1 || FRow > TdsExcelUtils::MaxRows)
                return Fail();
            FPos += End;
            continue;
        }
        if (Name != "c") {
            FPos += End;
            continue;
        }
        const QByteArrayView Reference = Attribute(Tag, "r");
        if (Reference.isEmpty()) {
            // A cell without a reference takes the column after the previous cell.
            FCol = FCol + 1;
        } else if (!ParseReference(Reference, FRow, FCol)) {
            return Fail();
        }
        // FRow is still 0 when a cell without a reference comes before any row.
        if (FRow < 1 || FCol > TdsExcelUtils::MaxCols)
            return Fail();
        // A self-closing cell has no value and is not reported.
        if (Empty) {
            FPos += End;
            continue;
        }
        // what the start tag says is taken before reading on may move the buffer
        Cell.Type = CellType(Attribute(Tag, "t"));
        int Style = 0;
        Cell.Style = ParseInt(Attribute(Tag, "s"), Style) ? Style : 0;
        // A cell without a value falls through to the next one. A failure sets FFailed, and that
        // ends the loop.
        if (ReadCell(End, Cell))
            return true;
    }
    return false;
}

// Reads the cell's content up to its end tag; true when it has a value. The character
// data of <v>, and of <t> outside phonetic hints, is the value; comments and processing
// instructions in it are passed over.
bool TdsXlsxSheetScanner::ReadCell(qsizetype From, TCell &Cell)
{
    Cell.Row = FRow;
    Cell.Col = FCol;
    Cell.Value.clear();
    enum { inNone, inValue, inRun } Into = inNone;
    bool HasValue = false;
    bool InPhonetic = false;
    QByteArray Text;
    QString Inline;
    // Runs when any tag starts or ends, so text collected for a <v> or <t> ends at the next markup
    // that is not a comment, processing instruction or CDATA section.
    const auto EndText = [&] {
        if (Into == inValue)
            Cell.Value = QString::fromUtf8(Text);
        else if (Into == inRun)
            Inline += QString::fromUtf8(Text);
        Into = inNone;
        Text.clear();
    };
    qsizetype I = From;
    for (;;) {
        const qsizetype Lt = Find("<", I);
        if (Lt < 0)
            return Fail();
        // Only text inside an open <v> or <t> is kept. Text elsewhere between tags is passed over.
        if (Into != inNone)
            AppendCharacterData(Text, View(I, Lt), true);
        TMarkup Kind;
        I = MarkupEnd(Lt, Kind);
        if (I < 0)
            return Fail();
        if (Kind == mkCData) {
            if (Into != inNone)
                AppendCharacterData(Text, View(Lt + 9, I - 3), false);
            continue;
        }
        if (Kind == mkSkipped)
            continue;
        EndText();
        const QByteArrayView Tag = View(Lt + (Kind == mkEndTag ? 2 : 1), I - 1);
        const QByteArrayView Name = LocalName(Tag);
        if (Kind == mkEndTag) {
            // Only the cell's own end tag ends the scan; other end tags, such as </is>, pass.
            if (Name == "c")
                break;
            if (Name == "rPh")
                InPhonetic = false;
            continue;
        }
        const bool Empty = Tag.endsWith('/');
        if (Name == "rPh") {
            // A self-closing <rPh/> opens no phonetic hint.
            InPhonetic = !Empty;
        } else if (Name == "is") {
            Cell.Type = ctInline;
        } else if (!Empty && !InPhonetic && (Name == "v" || Name == "t")) {
            Into = Name == "v" ? inValue : inRun;
            HasValue = true;
        }
    }
    if (Cell.Type == ctInline)
        Cell.Value = Inline;
    // Moves past the cell's end tag, so the next search starts after it.
    FPos += I;
    return HasValue;
}
