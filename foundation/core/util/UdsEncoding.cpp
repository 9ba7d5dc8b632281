/*
 * Converts between QString and GBK or GB18030 bytes, building a Qt encoder or decoder on each
 * call. Also measures or cuts text by the length of its GBK form.
 */
#include "UdsEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray Encode(const char *Codec, QStringView Text, bool *Ok)
{
    QStringEncoder Encoder(Codec);
    QByteArray Bytes = Encoder.encode(Text);
    // hasError is read after the whole text is encoded, so Ok covers every character.
    if (Ok)
        *Ok = !Encoder.hasError();
    return Bytes;
}

QString Decode(const char *Codec, const QByteArray &Bytes)
{
    QStringDecoder Decoder(Codec);
    // Decoding errors are not checked; the caller gets whatever text the decoder produced.
    return Decoder.decode(Bytes);
}

} // namespace

QByteArray TdsEncoding::ToGBK(const QString &Text, bool *Ok)
{
    return Encode("GBK", Text, Ok);
}

QString TdsEncoding::FromGBK(const QByteArray &Bytes)
{
    return Decode("GBK", Bytes);
}

QByteArray TdsEncoding::ToGB18030(const QString &Text)
{
    return Encode("GB18030", Text, nullptr);
}

QString TdsEncoding::FromGB18030(const QByteArray &Bytes)
{
    return Decode("GB18030", Bytes);
}

int TdsEncoding::GBKLength(const QString &Text)
{
    return int(ToGBK(Text).size());
}

QString TdsEncoding::CutGBK(const QString &Text, int MaxBytes)
{
    // Counted a character at a time so a cut never splits a two-byte
    // character or a surrogate pair.
    QStringEncoder Encoder("GBK");
    qsizetype Bytes = 0;
    qsizetype End = 0;
    while (End < Text.size()) {
        const qsizetype Width =
            End + 1 < Text.size() && Text[End].isHighSurrogate() && Text[End + 1].isLowSurrogate() ? 2 : 1;
        const QStringView Character = QStringView(Text).mid(End, Width);
        Bytes += Character[0].unicode() < 0x80 ? 1 : QByteArray(Encoder.encode(Character)).size();
        // Example with MaxBytes 3: in "ab中", a and b reach 2 bytes and the two-byte 中 would make
        // 4, so the loop stops with End at 2 and returns "ab".
        if (Bytes > MaxBytes)
            break;
        End += Width;
    }
    return Text.left(End);
}
