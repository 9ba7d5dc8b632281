#include "UdsPdfTextLayer.h"

#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include <cctype>
#include <optional>

namespace {

// Where Qt's writer put each object, from its one cross-reference table, and
// what the trailer after it says.
struct TXref
{
    qint64 At = 0;
    QList<qint64> Offsets; // by object number
    QByteArray Trailer;
};

// The unsigned number at Pos after blanks; Pos is moved past it. -1 when there is none.
qint64 ReadNumber(const QByteArray &Pdf, qsizetype &Pos)
{
    while (Pos < Pdf.size() && QChar::isSpace(uchar(Pdf.at(Pos))))
        ++Pos;
    const qsizetype Start = Pos;
    while (Pos < Pdf.size() && std::isdigit(uchar(Pdf.at(Pos))))
        ++Pos;
    bool Ok = false;
    const qint64 Number = Pdf.mid(Start, Pos - Start).toLongLong(&Ok);
    return Ok ? Number : -1;
}

std::optional<TXref> ReadXref(const QByteArray &Pdf)
{
    TXref Xref;
    qsizetype Pos = Pdf.lastIndexOf("startxref");
    if (Pos < 0)
        return std::nullopt;
    Pos += 9;
    Xref.At = ReadNumber(Pdf, Pos);
    if (Xref.At < 0 || Xref.At > Pdf.size() - 4 || QByteArrayView(Pdf).sliced(Xref.At, 4) != "xref")
        return std::nullopt;
    Pos = Xref.At + 4;
    const qint64 First = ReadNumber(Pdf, Pos);
    const qint64 Count = ReadNumber(Pdf, Pos);
    Pos = Pdf.indexOf('\n', Pos) + 1;
    // Each entry is 20 bytes: a ten-digit offset, the generation, the kind and an end of line.
    if (First != 0 || Count <= 0 || Pos <= 0 || Pos + Count * 20 > Pdf.size())
        return std::nullopt;
    for (qint64 Number = 0; Number < Count; ++Number) {
        qsizetype Entry = Pos + Number * 20;
        Xref.Offsets.append(ReadNumber(Pdf, Entry));
    }
    Xref.Trailer = Pdf.mid(Pos + Count * 20);
    return Xref;
}

// An entry of the trailer dictionary as written, e.g. "2 0 R" for /Root.
QByteArray TrailerEntry(const QByteArray &Trailer, const QString &Key)
{
    const auto Match = QRegularExpression(QStringLiteral("/%1\\s+(\\d+(\\s+\\d+\\s+R)?)").arg(Key))
                           .match(QString::fromLatin1(Trailer));
    return Match.captured(1).toLatin1();
}

// The dictionary of the object at Offset, up to its stream or its end.
QByteArray Dictionary(const QByteArray &Pdf, qint64 Offset)
{
    QByteArray Head = Pdf.mid(Offset, 1024);
    const qsizetype End = Head.indexOf("endobj");
    if (End >= 0)
        Head.truncate(End);
    const qsizetype Stream = Head.indexOf("stream");
    return Stream >= 0 ? Head.left(Stream) : End >= 0 ? Head : QByteArray();
}

// The object number of the character map of the composite font at Offset; 0 for other objects.
qsizetype ToUnicodeOf(const QByteArray &Pdf, qint64 Offset)
{
    const QByteArray Font = Dictionary(Pdf, Offset);
    if (!Font.contains("/Type /Font") || !Font.contains("/Subtype /Type0"))
        return 0;
    const auto Match =
        QRegularExpression(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(Font));
    return Match.hasMatch() ? Match.captured(1).toLongLong() : 0;
}

// The data of the unfiltered stream object at Offset.
QByteArray StreamData(const QByteArray &Pdf, qint64 Offset)
{
    const QByteArray Head = Dictionary(Pdf, Offset);
    const auto Length = QRegularExpression(QStringLiteral("/Length\\s+(\\d+)\\s*>>")).match(QString::fromLatin1(Head));
    if (Head.contains("/Filter") || !Length.hasMatch())
        return {};
    qsizetype Start = Offset + Head.size() + 6; // past "stream"
    if (Pdf.mid(Start, 2) == "\r\n")
        Start += 2;
    else if (Pdf.mid(Start, 1) == "\n")
        Start += 1;
    return Pdf.mid(Start, Length.captured(1).toLongLong());
}

QString FromHex(const QByteArray &Hex)
{
    QString Text;
    for (qsizetype Pos = 0; Pos + 4 <= Hex.size(); Pos += 4)
        Text += QChar(Hex.mid(Pos, 4).toUShort(nullptr, 16));
    return Text;
}

// Four upper-case hex digits, as character maps write a code unit or a glyph number.
QByteArray Hex4(uint Code)
{
    return QByteArray::number(Code, 16).toUpper().rightJustified(4, '0');
}

QByteArray ToHex(const QString &Text)
{
    QByteArray Hex;
    for (const QChar Char : Text)
        Hex += Hex4(Char.unicode());
    return Hex;
}

// The names that Qt's character map gives the glyphs, by number. Qt writes ranges
// of glyphs either to one code, counted up, or to a list of codes.
QHash<quint32, QString> ReadCMap(const QByteArray &CMap)
{
    QHash<quint32, QString> Names;
    qsizetype From = 0;
    while ((From = CMap.indexOf("beginbfrange", From)) >= 0) {
        const qsizetype End = CMap.indexOf("endbfrange", From);
        if (End < 0)
            break;
        QList<QByteArray> Tokens; // hex strings, and "[" and "]"
        for (qsizetype Pos = From + 12; Pos < End; ++Pos) {
            const char Char = CMap.at(Pos);
            if (Char == '[' || Char == ']') {
                Tokens.append(QByteArray(1, Char));
            } else if (Char == '<') {
                const qsizetype Close = CMap.indexOf('>', Pos);
                if (Close < 0 || Close > End)
                    return {};
                Tokens.append(CMap.mid(Pos + 1, Close - Pos - 1));
                Pos = Close;
            }
        }
        for (qsizetype Index = 0; Index + 2 < Tokens.size();) {
            const quint32 First = Tokens.at(Index).toUInt(nullptr, 16);
            const quint32 Last = Tokens.at(Index + 1).toUInt(nullptr, 16);
            Index += 2;
            if (Tokens.at(Index) == "[") {
                for (quint32 Number = First; ++Index < Tokens.size() && Tokens.at(Index) != "]"; ++Number)
                    Names.insert(Number, FromHex(Tokens.at(Index)));
            } else {
                QString Name = FromHex(Tokens.at(Index));
                for (quint32 Number = First; Number <= Last && !Name.isEmpty(); ++Number) {
                    Names.insert(Number, Name);
                    Name.back() = QChar(Name.back().unicode() + 1);
                }
            }
            ++Index;
        }
        From = End;
    }
    return Names;
}

// A character map naming glyphs 1.. by Names.
QByteArray WriteCMap(const QList<QString> &Names)
{
    QList<QByteArray> Entries;
    for (qsizetype Number = 1; Number < Names.size(); ++Number)
        if (!Names.at(Number).isEmpty())
            Entries.append('<' + Hex4(uint(Number)) + "> <" + ToHex(Names.at(Number)) + ">\n");
    QByteArray CMap = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n"
                      "<0000> <FFFF>\n"
                      "endcodespacerange\n";
    // A section holds at most 100 entries.
    for (qsizetype First = 0; First < Entries.size(); First += 100) {
        const QList<QByteArray> Section = Entries.mid(First, 100);
        CMap += QByteArray::number(Section.size()) + " beginbfchar\n" + Section.join() + "endbfchar\n";
    }
    return CMap
        + "endcmap\n"
          "CMapName currentdict /CMap defineresource pop\n"
          "end\n"
          "end\n";
}

// A text that Unicode normalisation (NFKC) keeps as it is: a unified ideograph,
// not a radical or another compatibility form drawn with the same glyph.
bool IsNormalForm(const QString &Text)
{
    return Text.normalized(QString::NormalizationForm_KC) == Text;
}

// The family's name comes spelled as it was asked for, in capitals or not.
QString FaceKey(const QRawFont &Raw)
{
    return (Raw.familyName() + QLatin1Char('|') + Raw.styleName()).toLower();
}

} // namespace

void TdsPdfTextLayer::Clear()
{
    FFaces.clear();
    FFaceIndexes.clear();
    FNoted.clear();
}

void TdsPdfTextLayer::TFace::Name(quint32 Glyph, const QString &Text)
{
    // A glyph drawn for several characters reads as the one a search types:
    // the radical ⾦, drawn before 金, must not turn every 金 into itself.
    QString &Name = Texts[Glyph];
    if (Name.isEmpty() || (!IsNormalForm(Name) && IsNormalForm(Text)))
        Name = Text;
}

qsizetype TdsPdfTextLayer::FaceOf(const QRawFont &Raw)
{
    const QString Key = FaceKey(Raw);
    auto Found = FFaceIndexes.constFind(Key);
    if (Found == FFaceIndexes.cend()) {
        Found = FFaceIndexes.insert(Key, FFaces.size());
        TFace Face;
        Face.Raw = Raw;
        FFaces.append(Face);
    }
    return *Found;
}

void TdsPdfTextLayer::Note(const QFont &Font, const QString &Text)
{
    // A text drawn before in the same font names no glyph anew.
    const QString Key = Font.key() + QChar(0) + Text;
    if (FNoted.contains(Key))
        return;
    FNoted.insert(Key);
    QTextLayout Layout(Text, Font);
    Layout.beginLayout();
    const QTextLine Line = Layout.createLine();
    Layout.endLayout();
    // The writer numbers a face's glyphs as the line's runs draw them.
    const QList<QGlyphRun> Runs = Line.glyphRuns();
    for (const QGlyphRun &Run : Runs) {
        TFace &Face = FFaces[FaceOf(Run.rawFont())];
        for (const quint32 Glyph : Run.glyphIndexes())
            if (!Face.Texts.contains(Glyph)) {
                Face.Glyphs.append(Glyph);
                Face.Texts.insert(Glyph, QString());
            }
    }
    // Mostly one face draws each character with the glyph its map gives it.
    if (Runs.size() == 1) {
        TFace &Face = FFaces[FaceOf(Runs.first().rawFont())];
        QList<quint32> Mapped(Text.size());
        int Count = int(Mapped.size());
        if (Face.Raw.glyphIndexesForChars(Text.constData(), int(Text.size()), Mapped.data(), &Count)
            && Count == Text.size() && Mapped == Runs.first().glyphIndexes()) {
            for (qsizetype Index = 0; Index < Text.size(); ++Index)
                Face.Name(Mapped.at(Index), Text.mid(Index, 1));
            return;
        }
    }
    // Else a glyph stands for the characters whose first glyph it is, at one place:
    // a ligature for its letters, a repeated digit for each one alone.
    qsizetype Face = -1;
    quint32 Glyph = 0;
    QPointF At;
    QString Cluster;
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        const QList<QGlyphRun> Cover = Line.glyphRuns(int(Index), 1);
        if (Cover.isEmpty() || Cover.first().glyphIndexes().isEmpty())
            continue;
        const QGlyphRun &Run = Cover.first();
        const qsizetype RunFace = FaceOf(Run.rawFont());
        if (RunFace != Face || Run.glyphIndexes().first() != Glyph || Run.positions().first() != At) {
            if (Face >= 0)
                FFaces[Face].Name(Glyph, Cluster);
            Face = RunFace;
            Glyph = Run.glyphIndexes().first();
            At = Run.positions().first();
            Cluster.clear();
        }
        Cluster += Text.at(Index);
    }
    if (Face >= 0)
        FFaces[Face].Name(Glyph, Cluster);
}

QByteArray TdsPdfTextLayer::Update(const QByteArray &Pdf) const
{
    const std::optional<TXref> Xref = ReadXref(Pdf);
    if (!Xref)
        return {};
    const QByteArray Start = Pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QByteArray Objects;
    QByteArray Entries;
    qsizetype NextFace = 0;
    for (qsizetype Number = 1; Number < Xref->Offsets.size(); ++Number) {
        const qsizetype ToUnicode = ToUnicodeOf(Pdf, Xref->Offsets.at(Number));
        if (ToUnicode <= 0 || ToUnicode >= Xref->Offsets.size())
            continue;
        // Qt's maps name glyph 0 at least: an empty one is not as Qt writes them.
        const QHash<quint32, QString> Named = ReadCMap(StreamData(Pdf, Xref->Offsets.at(ToUnicode)));
        if (Named.isEmpty())
            continue;
        // The writer's fonts come in the order of the faces; the face of this one
        // is the next whose glyphs the writer's names reach as they were drawn.
        const auto Matches = [&Named](const TFace &Face) {
            for (auto It = Named.cbegin(); It != Named.cend(); ++It) {
                if (It.key() == 0)
                    continue;
                QList<quint32> Glyphs(It->size());
                int Count = int(Glyphs.size());
                if (It.key() >= quint32(Face.Glyphs.size())
                    || !Face.Raw.glyphIndexesForChars(It->constData(), int(It->size()), Glyphs.data(), &Count)
                    || Count != 1 || Glyphs.first() != Face.Glyphs.at(It.key()))
                    return false;
            }
            return true;
        };
        qsizetype Found = NextFace;
        while (Found < FFaces.size() && !Matches(FFaces.at(Found)))
            ++Found;
        if (Found == FFaces.size())
            continue;
        NextFace = Found + 1;
        const TFace &Face = FFaces.at(Found);
        QList<QString> Names(Face.Glyphs.size());
        for (qsizetype Glyph = 1; Glyph < Names.size(); ++Glyph) {
            const QString Drawn = Face.Texts.value(Face.Glyphs.at(Glyph));
            Names[Glyph] = Drawn.isEmpty() ? Named.value(quint32(Glyph)) : Drawn;
        }
        const QByteArray CMap = WriteCMap(Names);
        Entries += QByteArray::number(ToUnicode) + " 1\n"
            + QByteArray::number(Pdf.size() + Start.size() + Objects.size()).rightJustified(10, '0') + " 00000 n \n";
        Objects += QByteArray::number(ToUnicode) + " 0 obj\n<< /Length " + QByteArray::number(CMap.size())
            + " >>\nstream\n" + CMap + "endstream\nendobj\n";
    }
    if (Objects.isEmpty())
        return {};
    // Appended as an update that replaces the character maps: nothing written moves.
    const qint64 XrefAt = Pdf.size() + Start.size() + Objects.size();
    QByteArray Trailer = "trailer\n<< /Size " + TrailerEntry(Xref->Trailer, QStringLiteral("Size")) + " /Root "
        + TrailerEntry(Xref->Trailer, QStringLiteral("Root"));
    const QByteArray Info = TrailerEntry(Xref->Trailer, QStringLiteral("Info"));
    if (!Info.isEmpty())
        Trailer += " /Info " + Info;
    Trailer += " /Prev " + QByteArray::number(Xref->At) + " >>\n";
    return Start + Objects + "xref\n" + Entries + Trailer + "startxref\n" + QByteArray::number(XrefAt) + "\n%%EOF\n";
}
