/*
 * Checks region-file decoding and prefix matching against files built by a Python script using
 * zlib and base64. Match reduces each decode and lookup to one string, so one table of cases can
 * compare undecodable files, files with no fitting region and matched region codes. FindRegion is
 * then checked for the error dialog it shows when the file is missing or no region fits.
 */
#include "URegionConfig.h"
#include "TScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The region file made by Python's zlib and base64, not by our own code.
QByteArray MakeWithPython(const QByteArray &Xml, const QByteArray &Lead = "VQK", int WrapAt = 0)
{
    // The script base64-encodes the lead bytes followed by the zlib-compressed XML read from
    // standard input. A nonzero width splits the output into lines of that many characters joined
    // by CR LF. Three lead bytes fill exactly four base64 characters, so the lead never shares a
    // character with the compressed stream.
    const QString Script = QStringLiteral(
        "import base64,sys,zlib\n"
        "data=sys.stdin.buffer.read()\n"
        "out=base64.b64encode(sys.argv[1].encode('latin-1')+zlib.compress(data))\n"
        "w=int(sys.argv[2])\n"
        "if w: out=b'\\r\\n'.join(out[i:i+w] for i in range(0,len(out),w))\n"
        "sys.stdout.buffer.write(out)\n");
    QProcess Python;
    Python.start(QStringLiteral("python3"), {QStringLiteral("-c"), Script, QString::fromLatin1(Lead), QString::number(WrapAt)});
    Python.write(Xml);
    // Closing standard input ends the script's read; without it the script would wait for more
    // data until waitForFinished gave up.
    Python.closeWriteChannel();
    Python.waitForFinished();
    return Python.readAllStandardOutput();
}

QByteArray Regions(const QByteArray &Children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><Regions>" + Children + "</Regions></Config>";
}

QString Match(const QByteArray &FileText, const QString &TaxpayerID)
{
    const QDomElement Root = TRegionConfig::DecodeRegionConfig(FileText);
    if (Root.isNull())
        return QStringLiteral("<invalid>");
    const QDomElement Region = TRegionConfig::MatchRegion(Root, TaxpayerID);
    return Region.isNull() ? QStringLiteral("<none>") : Region.attribute(QStringLiteral("Code"));
}

} // namespace

TEST(RegionConfig, MatchesAndRefusals)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 missing";
    const QByteArray TwoRegions = Regions(R"(<R ID="11" Code="A"><Options/></R><R ID="110" Code="B"><Options/></R>)");
    // In the first case, 110105 starts with both 11 and 110, and the earlier element, 11, is
    // returned, not the longer match.
    const struct { const char *Name; QByteArray File; const char *TaxpayerID; const char *Expected; } Cases[] = {
        {"first matching prefix wins", MakeWithPython(TwoRegions), "110105", "A"},
        {"a longer ID never matches a shorter number", MakeWithPython(Regions(R"(<R ID="110" Code="B"/>)")), "11", "<none>"},
        {"empty ID matches every number", MakeWithPython(Regions(R"(<R ID="" Code="Z"/>)")), "99", "Z"},
        {"matching is case-sensitive", MakeWithPython(Regions(R"(<R ID="ab" Code="C"/>)")), "AB12", "<none>"},
        {"an element without ID is skipped", MakeWithPython(Regions(R"(<R Code="X"/><R ID="9" Code="Y"/>)")), "91", "Y"},
        {"the three leading characters are not examined", MakeWithPython(TwoRegions, "@#!"), "110", "A"},
        {"base64 wrapped with CR LF", MakeWithPython(TwoRegions, "VQK", 20), "111", "A"},
        {"no Regions element", MakeWithPython("<Config><Other/></Config>"), "110", "<none>"},
        {"bad base64", "@@@not base64@@@", "110", "<invalid>"},
        {"not a zlib stream", QByteArray("VlFLbm90IHpsaWI="), "110", "<invalid>"},
        {"three characters only", QByteArray("VlFL"), "110", "<invalid>"},
        {"not XML", MakeWithPython("this is not xml <"), "110", "<invalid>"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Match(C.File, QString::fromLatin1(C.TaxpayerID)), QString::fromUtf8(C.Expected)) << C.Name;
}

TEST(RegionConfig, FindRegionMessages)
{
    TScriptedDialogs Dialogs;
    QTemporaryDir Host;
    // This missing-file check comes before the python3 skip, so it runs on every machine.
    EXPECT_TRUE(TRegionConfig::FindRegion(Host.path(), QStringLiteral("110")).isNull());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("无效的区域配置文件！"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);

    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 missing";
    QFile File(QDir(Host.path()).filePath(TRegionConfig::FileName));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(MakeWithPython(Regions(R"(<R ID="12" Code="A"><Options><K>v</K></Options></R>)")));
    File.close();
    // 110 does not start with 12, so the second message appears; 1201 does, and the returned
    // element still carries its Options children.
    EXPECT_TRUE(TRegionConfig::FindRegion(Host.path(), QStringLiteral("110")).isNull());
    EXPECT_EQ(Dialogs.Shown.last().Text, QStringLiteral("无法确定纳税人识别号对应的区域！"));
    const QDomElement Region = TRegionConfig::FindRegion(Host.path(), QStringLiteral("1201"));
    EXPECT_EQ(Region.attribute(QStringLiteral("Code")), QStringLiteral("A"));
    EXPECT_EQ(Region.firstChildElement(QStringLiteral("Options")).firstChildElement().text(), QStringLiteral("v"));
}
