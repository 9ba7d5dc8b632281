#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QString>

class QFont;

// The text layer of a PDF written by Qt, named by the characters drawn.
// Qt's writer names each glyph in a face's character map by the lowest code point
// that the face's own map sends to it. A glyph that shaping puts in its place is
// reached by none and drops out of the text (the Noto CJK faces draw digits after
// Latin letters with glyphs of their own: "No.12345" reads "No."); a glyph that
// several characters share comes out as the lowest (金 as the radical ⾦, the
// ideographic space as an em space). Here a glyph reads as the characters
// first drawn with it, or as the form that Unicode normalisation keeps (金, not
// ⾦) when it was drawn for both.
class TdsPdfTextLayer
{
public:
    void Clear();
    // Text as a painter on the writer draws it in Font, in the order drawn.
    void Note(const QFont &Font, const QString &Text);
    // What to append to Pdf so that every face's character map names each glyph
    // by the characters drawn with it; empty when Pdf is not as Qt writes it.
    QByteArray Update(const QByteArray &Pdf) const;

private:
    // A face as the writer numbers its glyphs: from the blank glyph 0, in the order drawn.
    struct TFace
    {
        QRawFont Raw;
        QList<quint32> Glyphs{0};
        QHash<quint32, QString> Texts{{0, QString()}}; // by glyph: the characters first drawn with it
        void Name(quint32 Glyph, const QString &Text);
    };
    qsizetype FaceOf(const QRawFont &Raw); // its index in FFaces, added when new

    // The writer gives each face its font in the order the faces are first drawn.
    QList<TFace> FFaces;
    QHash<QString, qsizetype> FFaceIndexes;
    QSet<QString> FNoted; // font and text of what was noted
};
