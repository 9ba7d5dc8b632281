#include "UdsXlsxSheetScanner.h"

#include "UdsExcelUtils.h"

#include <QIODevice>

namespace {

constexpr qsizetype ChunkSize = 1 << 20;

bool IsSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// The element's name without its namespace prefix.
QByteArrayView LocalName(QByteArrayView Tag)
{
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
        ++I;
    }
    return {};
}

bool ParseInt(QByteArrayView Text, int &Value)
{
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
    for (; I < Reference.size() && ((Reference[I] >= 'A' && Reference[I] <= 'Z') || (Reference[I] >= 'a' && Reference[I] <= 'z')); ++I) {
        C = C * 26 + ((Reference[I] & ~0x20) - 'A' + 1);
        if (C > TdsExcelUtils::MaxCols)
            return false;
    }
    int R = 0;
    if (C == 0 || !ParseInt(Reference.sliced(I), R) || R < 1 || R > TdsExcelUtils::MaxRows)
        return false;
    Row = R;
    Col = C;
    return true;
}

void AppendUtf8(QByteArray &Out, char32_t Code)
{
    const char32_t Codes[] = {Code};
    Out += QString::fromUcs4(Codes, 1).toUtf8();
}

// Character data: entities and character references resolved, line ends normalised as
// XML requires, CDATA sections taken as they stand.
QString DecodeText(QByteArrayView Raw)
{
    if (!Raw.contains('&') && !Raw.contains('\r') && !Raw.contains('<'))
        return QString::fromUtf8(Raw);
    QByteArray Out;
    Out.reserve(Raw.size());
    for (qsizetype I = 0; I < Raw.size(); ++I) {
        const char C = Raw[I];
        if (C == '<' && Raw.sliced(I).startsWith("<![CDATA[")) {
            const qsizetype End = Raw.indexOf("]]>", I + 9);
            const qsizetype Stop = End < 0 ? Raw.size() : End;
            Out += Raw.sliced(I + 9, Stop - I - 9);
            I = End < 0 ? Raw.size() : End + 2;
        } else if (C == '\r') {
            Out += '\n';
            if (I + 1 < Raw.size() && Raw[I + 1] == '\n')
                ++I;
        } else if (C == '&') {
            const qsizetype Semi = Raw.indexOf(';', I);
            const QByteArrayView Entity = Semi < 0 ? QByteArrayView() : Raw.sliced(I + 1, Semi - I - 1);
            bool Ok = false;
            if (Entity == "lt")
                Out += '<';
            else if (Entity == "gt")
                Out += '>';
            else if (Entity == "amp")
                Out += '&';
            else if (Entity == "quot")
                Out += '"';
            else if (Entity == "apos")
                Out += '\'';
            else if (Entity.startsWith("#x") || Entity.startsWith("#X")) {
                const uint Code = Entity.sliced(2).toByteArray().toUInt(&Ok, 16);
                if (Ok && Code > 0 && Code <= 0x10FFFF)
                    AppendUtf8(Out, Code);
            } else if (Entity.startsWith('#')) {
                const uint Code = Entity.sliced(1).toByteArray().toUInt(&Ok, 10);
                if (Ok && Code > 0 && Code <= 0x10FFFF)
                    AppendUtf8(Out, Code);
            }
            if (Entity.isNull() || (!Ok && Entity != "lt" && Entity != "gt" && Entity != "amp" && Entity != "quot" && Entity != "apos")) {
                Out += C;
                continue;
            }
            I = Semi;
        } else {
            Out += C;
        }
    }
    return QString::fromUtf8(Out);
}

// The text of an element whose start tag ends at From, up to the next tag.
QByteArrayView TextAt(QByteArrayView Content, qsizetype From)
{
    qsizetype End = From;
    while (End < Content.size()) {
        const qsizetype Lt = Content.indexOf('<', End);
        if (Lt < 0)
            return Content.sliced(From);
        if (!Content.sliced(Lt).startsWith("<![CDATA["))
            return Content.sliced(From, Lt - From);
        const qsizetype Close = Content.indexOf("]]>", Lt);
        End = Close < 0 ? Content.size() : Close + 3;
    }
    return Content.sliced(From, End - From);
}

TdsXlsxSheetScanner::TType CellType(QByteArrayView Type)
{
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

}   // namespace

bool TdsXlsxSheetScanner::More()
{
    if (FEnd)
        return false;
    FBuffer.remove(0, FPos);
    FPos = 0;
    const qsizetype Old = FBuffer.size();
    FBuffer.resize(Old + ChunkSize);
    const qint64 Count = FDevice.read(FBuffer.data() + Old, ChunkSize);
    FBuffer.resize(Old + qMax<qint64>(Count, 0));
    if (Count <= 0) {
        FEnd = true;
        FFailed = FFailed || Count < 0;
        return false;
    }
    return true;
}

QByteArrayView TdsXlsxSheetScanner::View(qsizetype From, qsizetype To) const
{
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

// The start of the end tag of element Name (with any prefix) from From; After is past it.
qsizetype TdsXlsxSheetScanner::FindClose(QByteArrayView Name, qsizetype From, qsizetype &After)
{
    for (;;) {
        const qsizetype Open = Find("</", From);
        if (Open < 0)
            return -1;
        const qsizetype Gt = Find(">", Open);
        if (Gt < 0)
            return -1;
        if (LocalName(View(Open + 2, Gt)) == Name) {
            After = Gt + 1;
            return Open;
        }
        From = Gt + 1;
    }
}

bool TdsXlsxSheetScanner::Fail()
{
    FFailed = true;
    return false;
}

bool TdsXlsxSheetScanner::Next(TCell &Cell)
{
    while (!FFailed) {
        const qsizetype Lt = Find("<", 0);
        if (Lt < 0)
            return false;
        FPos += Lt;
        const qsizetype Gt = Find(">", 0);
        if (Gt < 0)
            return Fail();
        const QByteArrayView Tag = View(1, Gt);
        if (Tag.startsWith("!--")) {
            const qsizetype End = Find("-->", 4);
            if (End < 0)
                return Fail();
            FPos += End + 3;
            continue;
        }
        if (Tag.startsWith('!') || Tag.startsWith('?') || Tag.startsWith('/')) {
            FPos += Gt + 1;
            continue;
        }
        const QByteArrayView Name = LocalName(Tag);
        const bool Empty = Tag.endsWith('/');
        if (Name == "row") {
            int Row = 0;
            FRow = ParseInt(Attribute(Tag, "r"), Row) ? Row : FRow + 1;
            FCol = 0;
            if (FRow < 1 || FRow > TdsExcelUtils::MaxRows)
                return Fail();
            FPos += Gt + 1;
            continue;
        }
        if (Name != "c") {
            FPos += Gt + 1;
            continue;
        }
        const QByteArrayView Reference = Attribute(Tag, "r");
        if (Reference.isEmpty()) {
            FCol = FCol + 1;
        } else if (!ParseReference(Reference, FRow, FCol)) {
            return Fail();
        }
        if (FRow < 1 || FCol > TdsExcelUtils::MaxCols)
            return Fail();
        if (Empty) {
            FPos += Gt + 1;
            continue;
        }
        // what the start tag says is taken before the search for the end may move the buffer
        Cell.Type = CellType(Attribute(Tag, "t"));
        int Style = 0;
        Cell.Style = ParseInt(Attribute(Tag, "s"), Style) ? Style : 0;
        if (ReadCell(Gt + 1, Cell))
            return true;
    }
    return false;
}

// Reads the cell's content up to its end tag; true when it has a value.
bool TdsXlsxSheetScanner::ReadCell(qsizetype ContentFrom, TCell &Cell)
{
    qsizetype After = 0;
    const qsizetype Close = FindClose("c", ContentFrom, After);
    if (Close < 0)
        return Fail();
    const QByteArrayView Content = View(ContentFrom, Close);
    Cell.Row = FRow;
    Cell.Col = FCol;
    Cell.Value.clear();
    bool HasValue = false;
    bool InPhonetic = false;
    QString Inline;
    for (qsizetype I = Content.indexOf('<'); I >= 0; I = Content.indexOf('<', I + 1)) {
        const qsizetype Gt = Content.indexOf('>', I);
        if (Gt < 0)
            return Fail();
        const QByteArrayView Inner = Content.sliced(I + 1, Gt - I - 1);
        if (Inner.startsWith("![CDATA[")) {
            const qsizetype End = Content.indexOf("]]>", I);
            I = End < 0 ? Content.size() : End + 2;
            continue;
        }
        const bool EndTag = Inner.startsWith('/');
        const QByteArrayView Name = LocalName(EndTag ? Inner.sliced(1) : Inner);
        if (Name == "rPh") {
            InPhonetic = !EndTag && !Inner.endsWith('/');
        } else if (!EndTag && !Inner.endsWith('/') && !InPhonetic && (Name == "v" || Name == "t")) {
            const QString Text = DecodeText(TextAt(Content, Gt + 1));
            if (Name == "v")
                Cell.Value = Text;
            else
                Inline += Text;
            HasValue = true;
        } else if (!EndTag && Name == "is") {
            Cell.Type = ctInline;
        }
        I = Gt;
    }
    if (Cell.Type == ctInline)
        Cell.Value = Inline;
    FPos += After;
    return HasValue;
}
