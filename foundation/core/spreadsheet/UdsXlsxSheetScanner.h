#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

// The cells of a worksheet part, read straight from its UTF-8 bytes: a sheet holds
// millions of small elements of a handful of kinds, and a general XML reader spends
// most of its time decoding what is never looked at. Knows rows, cells and their
// values; everything else of the part is passed over.
class TdsXlsxSheetScanner
{
public:
    // The cell's "t": none or "n", "s", "str", "inlineStr", "b", "e", "d", anything else.
    enum TType { ctNumber, ctShared, ctString, ctInline, ctBoolean, ctError, ctDate, ctOther };

    struct TCell
    {
        int Row = 0;
        int Col = 0;
        int Style = 0;
        TType Type = ctNumber;
        QString Value; // the text of <v>, or the joined runs of <is>, entities resolved
    };

    explicit TdsXlsxSheetScanner(QIODevice &Device) : FDevice(Device) {}

    // The next cell that has a value or an inline string; false at the end of the part
    // or on malformed input (Failed tells which).
    bool Next(TCell &Cell);
    bool Failed() const { return FFailed; }

private:
    QIODevice &FDevice;
    QByteArray FBuffer;
    qsizetype FPos = 0; // offsets below are relative to FPos, which More() moves to 0
    qsizetype FChunkSize = 0;
    bool FEnd = false;
    bool FFailed = false;
    int FRow = 0;
    int FCol = 0;

    // Comments, processing instructions and declarations are mkSkipped.
    enum TMarkup { mkStartTag, mkEndTag, mkCData, mkSkipped };

    bool More();
    bool Have(qsizetype Count);
    qsizetype Find(QByteArrayView Needle, qsizetype From);
    qsizetype TagEnd(qsizetype From);
    qsizetype MarkupEnd(qsizetype Lt, TMarkup &Kind);
    QByteArrayView View(qsizetype From, qsizetype To) const;
    bool Fail();
    bool ReadCell(qsizetype From, TCell &Cell);
};
