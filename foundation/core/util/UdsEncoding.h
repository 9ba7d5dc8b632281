#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 at the edges of the program: field lengths, files, QR payloads.
class TdsEncoding
{
public:
    TdsEncoding() = delete;

    // Ok is false when a character has no GBK form.
    static QByteArray ToGBK(const QString &Text, bool *Ok = nullptr);
    static QString FromGBK(const QByteArray &Bytes);
    // GB18030 loses no character; used where a file must keep everything.
    static QByteArray ToGB18030(const QString &Text);
    static QString FromGB18030(const QByteArray &Bytes);
    static int GBKLength(const QString &Text);
    // The longest prefix of Text whose GBK form has at most MaxBytes bytes.
    static QString CutGBK(const QString &Text, int MaxBytes);
};
