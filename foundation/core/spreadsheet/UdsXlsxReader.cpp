/*
 * Reads the first worksheet of an .xlsx package, a zip archive of XML parts, into a TdsSheet.
 * TXlsxPackage follows the relations from the root to the workbook, then to the first sheet, the
 * styles and the shared strings, inflating each part through a TZipEntryDevice that stops at the
 * part size limit. Styles and shared strings are read before the sheet, because AddCell needs the
 * date styles, the 1904 flag and the shared-string spans. The sheet's cells come from
 * TdsXlsxSheetScanner and become texts as numbers, dates, booleans or decoded strings; failures
 * throw EdsError with a message for the user.
 */
#include "UdsErrors.h"
#include "UdsExcelReaders.h"
#include "UdsMath.h"
#include "UdsXlsxSheetScanner.h"

#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>

#include <QFile>

#include <unzip.h>

namespace {

// The entry of the archive that is open, handed to the XML reader; it stops once the
// inflated bytes pass the bound, so a small archive cannot make us inflate without end.
class TZipEntryDevice : public QIODevice
{
public:
    TZipEntryDevice(unzFile Zip, qint64 MaxBytes) : FZip(Zip), FMaxBytes(MaxBytes) {}
    bool Exceeded() const { return FExceeded; }
    bool Failed() const { return FFailed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *Data, qint64 MaxSize) override
    {
        // At the bound, one more byte is read as a probe: if the entry has more, the part is too
        // large and reading fails; if not, the entry simply ended exactly at the bound.
        if (FRead >= FMaxBytes) {
            char Probe;
            FExceeded = unzReadCurrentFile(FZip, &Probe, 1) > 0;
            return FExceeded ? -1 : 0;
        }
        // Each read asks for at most 1 MiB and never past the bound, so the unsigned count stays
        // small; 0 from the archive means the entry's end.
        const int Count =
            unzReadCurrentFile(FZip, Data, unsigned(std::min<qint64>({MaxSize, FMaxBytes - FRead, 1 << 20})));
        // An archive error is kept apart from the size limit so ReadPart can report the two
        // differently.
        if (Count < 0) {
            FFailed = true;
            return -1;
        }
        FRead += Count;
        return Count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile FZip;
    qint64 FMaxBytes;
    qint64 FRead = 0;
    bool FExceeded = false;
    bool FFailed = false;
};

struct TRelation
{
    QString Type;
    QString Target;
};

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

// The UTF-16 unit of the escape "_xHHHH_" at At, or -1 when none stands there.
int EscapedUnit(QStringView Text, qsizetype At)
{
    // Needs seven units: "_x", four hex digits and "_". For "_x0041_" this yields 0x41.
    if (At < 0 || At + 7 > Text.size() || Text[At] != u'_' || Text[At + 1] != u'x' || Text[At + 6] != u'_')
        return -1;
    for (qsizetype I = At + 2; I < At + 6; ++I)
        if (!IsHexDigit(Text[I]))
            return -1;
    return int(Text.mid(At + 2, 4).toUInt(nullptr, 16));
}

// Characters that XML cannot carry stand in cell texts as "_xHHHH_". A surrogate
// escape decodes only as one half of a pair: a lone half would be no character.
QString DecodeEscapes(QString Text)
{
    // Texts without "_x" return unchanged, with no copy built.
    qsizetype At = Text.indexOf(u"_x");
    if (At < 0)
        return Text;
    QString Out;
    Out.reserve(Text.size());
    qsizetype From = 0;
    while (At >= 0) {
        const int Unit = EscapedUnit(Text, At);
        // A high surrogate counts only when an escaped low surrogate follows at once, taking 14
        // units as one pair; a lone half is left as literal text.
        const int Next = Unit >= 0 && QChar::isHighSurrogate(char32_t(Unit)) ? EscapedUnit(Text, At + 7) : -1;
        qsizetype Length = 0;
        if (Next >= 0 && QChar::isLowSurrogate(char32_t(Next)))
            Length = 14;
        else if (Unit >= 0 && !QChar::isSurrogate(char32_t(Unit)))
            Length = 7;
        // Not an escape: the search goes on from the next unit, and this text stays as written.
        if (Length == 0) {
            At = Text.indexOf(u"_x", At + 1);
            continue;
        }
        // Copies the plain text since the last escape, then the decoded unit or pair.
        Out += QStringView(Text).mid(From, At - From);
        Out += QChar(char16_t(Unit));
        if (Length == 14)
            Out += QChar(char16_t(Next));
        From = At + Length;
        At = Text.indexOf(u"_x", From);
    }
    Out += QStringView(Text).mid(From);
    return Out;
}

// The texts of a string item: plain, or the runs of rich text; phonetic hints are not text.
QString ReadStringItem(QXmlStreamReader &Xml)
{
    QString Text;
    // The loop stops at the end element named like the item it started in, not at the end of a
    // nested element.
    const QString EndName = Xml.name().toString();
    while (Xml.readNext() != QXmlStreamReader::Invalid && !Xml.atEnd()) {
        if (Xml.isEndElement() && Xml.name() == EndName)
            break;
        if (!Xml.isStartElement())
            continue;
        if (Xml.name() == u"rPh")
            Xml.skipCurrentElement();
        else if (Xml.name() == u"t")
            Text += Xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return DecodeEscapes(std::move(Text));
}

QStringView AttributeByLocalName(const QXmlStreamAttributes &Attributes, QStringView Name)
{
    // Matches the local name, so a namespaced attribute such as r:id is found whatever its prefix.
    for (const auto &Attribute : Attributes)
        if (Attribute.name() == Name)
            return Attribute.value();
    return {};
}

// Date codes after the quoted, escaped, padded and bracketed parts are gone.
bool IsDateFormatCode(QStringView Code)
{
    // A code is a date when an unquoted d, m, y, h or s, or an elapsed-time bracket, comes before
    // the first ';'. "#,##0" is not a date, "yyyy-mm-dd" is, and 0.0"d" is not, as its d is
    // quoted.
    bool InQuote = false;
    for (qsizetype I = 0; I < Code.size(); ++I) {
        const QChar C = Code[I];
        if (InQuote) {
            InQuote = C != u'"';
            continue;
        }
        if (C == u'"') {
            InQuote = true;
        } else if (C == u'\\' || C == u'_' || C == u'*') {
            // The next character is literal (escaped, padding or fill), so it is skipped.
            ++I;
        } else if (C == u'[') {
            const qsizetype Close = Code.indexOf(u']', I);
            const QStringView Inner = Code.mid(I + 1, Close < 0 ? -1 : Close - I - 1);
            // [h], [mm], [ss]: elapsed time; [Red], [$-804], [DBNum1]: not dates
            if (!Inner.isEmpty()
                && (Inner[0].toLower() == u'h' || Inner[0].toLower() == u'm' || Inner[0].toLower() == u's')
                && Inner.size() <= 2 && Inner.count(Inner[0]) == Inner.size())
                return true;
            // An unclosed bracket ends the scan as not a date.
            if (Close < 0)
                return false;
            I = Close;
        } else if (C == u';') {
            break; // the positive section decides
        } else {
            switch (C.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

bool IsBuiltInDateFormat(int Id)
{
    // A custom numFmt with the same id overrides this in ReadStyles.
    return (Id >= 14 && Id <= 22) || (Id >= 27 && Id <= 36) || (Id >= 45 && Id <= 47) || (Id >= 50 && Id <= 58);
}

// Whole numbers of up to 15 digits read as they stand; others take the general form.
QString NumberText(QStringView Value, bool &Ok)
{
    Ok = !Value.isEmpty();
    bool Plain = Ok && Value.size() <= 15 && (Value[0] != u'0' || Value.size() == 1);
    for (qsizetype I = 0; Plain && I < Value.size(); ++I)
        Plain = Value[I] >= u'0' && Value[I] <= u'9';
    if (Plain)
        return Value.toString();
    const double Number = Value.toDouble(&Ok);
    return Ok ? TdsMath::FloatToStrGeneral(Number) : QString();
}

class TXlsxPackage
{
public:
    TXlsxPackage(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick)
        : FFileName(FileName), FLimits(Limits), FTick(Tick), FZip(unzOpen64(QFile::encodeName(FileName).constData()))
    {
        if (!FZip)
            Invalid();
    }
    ~TXlsxPackage() { unzClose(FZip); }
    TXlsxPackage(const TXlsxPackage &) = delete;
    TXlsxPackage &operator=(const TXlsxPackage &) = delete;

    TdsSheet Read()
    {
        // When the root relations name no officeDocument target, the usual workbook path is
        // assumed.
        const QString WorkbookPath = Resolve(QString(),
                                             TargetOf(ReadRelations(QStringLiteral("_rels/.rels")), u"/officeDocument",
                                                      QStringLiteral("xl/workbook.xml")));
        const QString SheetRelationId = ReadWorkbook(WorkbookPath);
        const QString WorkbookFolder = WorkbookPath.section(u'/', 0, -2);
        const auto Relations = ReadRelations(RelationsPathOf(WorkbookPath));
        // The first sheet's relation id must name a relation of the workbook; otherwise the file
        // is invalid.
        const auto Sheet = Relations.constFind(SheetRelationId);
        if (SheetRelationId.isEmpty() || Sheet == Relations.cend())
            Invalid();

        // Styles and shared strings are optional: without them no cell is a date and no shared
        // index is valid.
        const QString StylesPath = Resolve(WorkbookFolder, TargetOf(Relations, u"/styles", QString()));
        if (!StylesPath.isEmpty() && Has(StylesPath))
            ReadXmlPart(StylesPath, [this](QXmlStreamReader &Xml) { ReadStyles(Xml); });
        const QString StringsPath = Resolve(WorkbookFolder, TargetOf(Relations, u"/sharedStrings", QString()));
        if (!StringsPath.isEmpty() && Has(StringsPath))
            ReadXmlPart(StringsPath, [this](QXmlStreamReader &Xml) { ReadSharedStrings(Xml); });
        // The sheet part is required; ReadPart throws when it is absent.
        ReadPart(Resolve(WorkbookFolder, Sheet->Target), [this](QIODevice &Device) { return ReadSheetData(Device); });
        FSheet.Finish();
        return std::move(FSheet);
    }

private:
    QString FFileName;
    TdsSheetLimits FLimits;
    // Refers to the caller's function, which outlives the package because TdsXlsxReader::Read
    // builds and uses it within one expression.
    const std::function<void()> &FTick;
    unzFile FZip;
    TdsSheet FSheet;
    bool FDate1904 = false;
    // Index is the position of the xf in cellXfs, matching a cell's style index.
    QList<bool> FDateStyles; // per cell style index
    // In shared-string order, so a cell's index picks its span directly.
    QList<TdsSheet::TSpan> FSharedStrings;

    [[noreturn]] void Invalid() const { throw EdsError(TdsExcelUtils::InvalidFileMessage(FFileName)); }

    // Part names compare without regard to case.
    bool Has(const QString &Path) { return unzLocateFile(FZip, Path.toUtf8().constData(), 2) == UNZ_OK; }

    // Hands the inflated part to Parse, which says whether the part was well formed.
    template <typename TParse>
    void ReadPart(const QString &Path, TParse &&Parse)
    {
        // Has also makes the entry current, which unzOpenCurrentFile then opens; the two calls
        // must stay in this order.
        if (!Has(Path) || unzOpenCurrentFile(FZip) != UNZ_OK)
            Invalid();
        TZipEntryDevice Device(FZip, FLimits.MaxPartBytes);
        Device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const bool WellFormed = Parse(Device);
        // Exceeded is taken before closing and reported with its own message ahead of the
        // invalid-file one.
        const bool Exceeded = Device.Exceeded();
        // Reading to the end lets the archive check the entry's checksum.
        const bool Complete = !Exceeded && !Device.Failed() && WellFormed && unzCloseCurrentFile(FZip) == UNZ_OK;
        if (Exceeded)
            throw EdsError(TdsSheetTexts::TooLargeMessage(FFileName));
        if (!Complete)
            Invalid();
    }

    template <typename TParse>
    void ReadXmlPart(const QString &Path, TParse &&Parse)
    {
        ReadPart(Path, [&Parse](QIODevice &Device) {
            QXmlStreamReader Xml(&Device);
            Parse(Xml);
            return !Xml.hasError();
        });
    }

    static QString RelationsPathOf(const QString &PartPath)
    {
        // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; "a.xml" gives "_rels/a.xml.rels",
        // since Slash is -1.
        const qsizetype Slash = PartPath.lastIndexOf(u'/');
        return PartPath.left(Slash + 1) + QStringLiteral("_rels/") + PartPath.mid(Slash + 1) + QStringLiteral(".rels");
    }

    // Targets are relative to the folder of the part that names them, or absolute.
    static QString Resolve(const QString &Folder, const QString &Target)
    {
        // With folder "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
        // "../x.xml" becomes "x.xml"; "/xl/styles.xml" becomes "xl/styles.xml".
        if (Target.isEmpty())
            return Target;
        if (Target.startsWith(u'/'))
            return QDir::cleanPath(Target.mid(1));
        return QDir::cleanPath(Folder.isEmpty() ? Target : Folder + u'/' + Target);
    }

    static QString TargetOf(const QHash<QString, TRelation> &Relations, QStringView TypeSuffix, const QString &Default)
    {
        // Types compare by suffix, so whatever namespace precedes it matches; when several match,
        // the hash's iteration order picks one.
        for (const auto &Relation : Relations)
            if (Relation.Type.endsWith(TypeSuffix))
                return Relation.Target;
        return Default;
    }

    QHash<QString, TRelation> ReadRelations(const QString &Path)
    {
        QHash<QString, TRelation> Relations;
        // A missing relations part yields no relations, so the callers fall back to their
        // defaults.
        if (!Has(Path))
            return Relations;
        ReadXmlPart(Path, [&Relations](QXmlStreamReader &Xml) {
            while (!Xml.atEnd())
                if (Xml.readNext() == QXmlStreamReader::StartElement && Xml.name() == u"Relationship") {
                    const auto Attributes = Xml.attributes();
                    // A repeated Id replaces the earlier relation.
                    Relations.insert(Attributes.value(QLatin1StringView("Id")).toString(),
                                     {Attributes.value(QLatin1StringView("Type")).toString(),
                                      Attributes.value(QLatin1StringView("Target")).toString()});
                }
        });
        return Relations;
    }

    // The relation id of the first sheet in workbook order.
    QString ReadWorkbook(const QString &Path)
    {
        QString FirstSheet;
        ReadXmlPart(Path, [this, &FirstSheet](QXmlStreamReader &Xml) {
            while (!Xml.atEnd() && Xml.readNext() != QXmlStreamReader::Invalid) {
                if (!Xml.isStartElement())
                    continue;
                if (Xml.name() == u"workbookPr") {
                    const QStringView Value = Xml.attributes().value(QLatin1StringView("date1904"));
                    // Only 1 or true turn the 1904 date system on; it shapes every date serial
                    // read later.
                    FDate1904 = Value == u"1" || Value == u"true";
                } else if (Xml.name() == u"sheet" && FirstSheet.isEmpty()) {
                    // Only the first sheet element is kept; later sheets are ignored.
                    FirstSheet = AttributeByLocalName(Xml.attributes(), u"id").toString();
                }
            }
        });
        return FirstSheet;
    }

    void ReadStyles(QXmlStreamReader &Xml)
    {
        // Custom number formats by id, each marked date or not; numFmts precede cellXfs in the
        // part, so each xf finds its code already read.
        QHash<int, bool> CustomDates;
        bool InCellFormats = false;
        while (!Xml.atEnd() && Xml.readNext() != QXmlStreamReader::Invalid) {
            // Only xf elements inside cellXfs are entries a cell can name; the flag keeps the xf
            // elements of other lists out.
            if (Xml.isEndElement() && Xml.name() == u"cellXfs")
                InCellFormats = false;
            if (!Xml.isStartElement())
                continue;
            const auto Attributes = Xml.attributes();
            if (Xml.name() == u"numFmt") {
                CustomDates.insert(Attributes.value(QLatin1StringView("numFmtId")).toInt(),
                                   IsDateFormatCode(Attributes.value(QLatin1StringView("formatCode"))));
            } else if (Xml.name() == u"cellXfs") {
                InCellFormats = true;
            } else if (InCellFormats && Xml.name() == u"xf") {
                const int Id = Attributes.value(QLatin1StringView("numFmtId")).toInt();
                FDateStyles.append(CustomDates.contains(Id) ? CustomDates.value(Id) : IsBuiltInDateFormat(Id));
            }
        }
    }

    void ReadSharedStrings(QXmlStreamReader &Xml)
    {
        while (!Xml.atEnd() && Xml.readNext() != QXmlStreamReader::Invalid)
            if (Xml.isStartElement() && Xml.name() == u"si") {
                // The text is stored in the sheet once; cells naming this index reuse the span.
                FSharedStrings.append(FSheet.AppendText(ReadStringItem(Xml)));
                // Checked per item, so a huge shared-string table fails before the sheet is read.
                CheckText();
            }
    }

    void CheckText() const
    {
        if (FSheet.TextChars() > FLimits.MaxTextChars)
            throw EdsError(TdsSheetTexts::TooMuchTextMessage(FFileName, FLimits.MaxTextChars));
    }

    bool ReadSheetData(QIODevice &Device)
    {
        TdsXlsxSheetScanner Scanner(Device);
        TdsXlsxSheetScanner::TCell Cell;
        while (Scanner.Next(Cell))
            AddCell(Cell);
        // Cells added before a scan failure stay, but ReadPart then throws, so no sheet is
        // returned.
        return !Scanner.Failed();
    }

    void AddCell(TdsXlsxSheetScanner::TCell &Cell)
    {
        switch (Cell.Type) {
        case TdsXlsxSheetScanner::ctShared: {
            bool Ok = false;
            // An index that is not a number or lies outside the table makes the file invalid.
            const int Index = Cell.Value.toInt(&Ok);
            if (!Ok || Index < 0 || Index >= FSharedStrings.size())
                Invalid();
            // Shared texts add no characters to the store, yet TextChars counts them once per
            // cell.
            Add(Cell.Row, Cell.Col, FSharedStrings[Index]);
            return;
        }
        case TdsXlsxSheetScanner::ctInline:
        case TdsXlsxSheetScanner::ctString:
            Cell.Value = DecodeEscapes(std::move(Cell.Value));
            break;
        case TdsXlsxSheetScanner::ctBoolean:
            // Only 1 is TRUE; any other value, such as 0, reads FALSE.
            Cell.Value = Cell.Value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        case TdsXlsxSheetScanner::ctDate:
            Cell.Value = IsoDateText(Cell.Value);
            break;
        case TdsXlsxSheetScanner::ctNumber:
            Cell.Value = NumberCellText(Cell.Value, Cell.Style);
            break;
        // Any other type keeps its value unchanged.
        default:
            break;
        }
        // Empty results are not stored; the cell reads "" anyway.
        if (!Cell.Value.isEmpty())
            Add(Cell.Row, Cell.Col, FSheet.AppendText(Cell.Value));
    }

    QString NumberCellText(const QString &Value, int Style) const
    {
        bool Ok = false;
        // A style index with no xf, or a non-date style, reads the value as a number.
        if (Style >= 0 && Style < FDateStyles.size() && FDateStyles[Style]) {
            const double Serial = Value.toDouble(&Ok);
            // Negative or too large serials, and values that are not numbers, fall through to the
            // number text.
            if (Ok && Serial >= 0 && Serial < 2958466)
                return TdsSheetTexts::SerialToText(Serial, FDate1904);
        }
        const QString Text = NumberText(QStringView(Value).trimmed(), Ok);
        // A value that is not a number at all is kept as written.
        return Ok ? Text : Value;
    }

    static QString IsoDateText(const QString &Value)
    {
        const QString Text = Value.trimmed();
        // A midnight time, with or without Z, keeps just the first 10 characters; otherwise the 8
        // characters after the T follow a space, and anything after them, such as Z, is dropped.
        if (Text.size() <= 10 || Text.mid(10) == u"T00:00:00" || Text.mid(10) == u"T00:00:00Z")
            return Text.left(10);
        return Text.left(10) + u' ' + Text.mid(11, 8);
    }

    void Add(int Row, int Col, TdsSheet::TSpan Span)
    {
        // The cell limit is checked before adding and the text limit after, as in the .xls stream.
        if (FSheet.CellCount() >= FLimits.MaxCells)
            throw EdsError(TdsSheetTexts::TooManyCellsMessage(FFileName, FLimits.MaxCells));
        FSheet.AddCell(Row, Col, Span);
        CheckText();
        // Tick runs once every 16384 cells, when the count's low 14 bits are all zero.
        if (FTick && (FSheet.CellCount() & 0x3FFF) == 0)
            FTick();
    }
};

} // namespace

TdsSheet TdsXlsxReader::Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick)
{
    // The package closes the archive when this expression ends, after the sheet has been moved
    // out.
    return TXlsxPackage(FileName, Limits, Tick).Read();
}
