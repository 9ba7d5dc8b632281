#include "TScriptedDialogs.h"
#include "TStartFiles.h"
#include "URegionConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    if (!HavePython())
        GTEST_SKIP() << "python3 missing";
    const QByteArray TwoRegions =
        RegionsXml(R"(<R ID="11" Code="A"><Options/></R><R ID="110" Code="B"><Options/></R>)");
    // In the first case, 110105 begins with both 11 and 110, and the earlier element wins. The
    // bad-base64, zlib and three-character cases are written by hand because the Python helper
    // always produces base64 of a compressed stream.
    const struct
    {
        const char *Name;
        QByteArray File;
        const char *TaxpayerID;
        const char *Expected;
    } Cases[] = {
        {"first matching prefix wins", MakeRegionFileWithPython(TwoRegions), "110105", "A"},
        {"a longer ID never matches a shorter number",
         MakeRegionFileWithPython(RegionsXml(R"(<R ID="110" Code="B"/>)")), "11", "<none>"},
        {"empty ID matches every number", MakeRegionFileWithPython(RegionsXml(R"(<R ID="" Code="Z"/>)")), "99", "Z"},
        {"matching is case-sensitive", MakeRegionFileWithPython(RegionsXml(R"(<R ID="ab" Code="C"/>)")), "AB12",
         "<none>"},
        {"an element without ID is skipped",
         MakeRegionFileWithPython(RegionsXml(R"(<R Code="X"/><R ID="9" Code="Y"/>)")), "91", "Y"},
        {"the three leading characters are not examined", MakeRegionFileWithPython(TwoRegions, "@#!"), "110", "A"},
        {"base64 wrapped with CR LF", MakeRegionFileWithPython(TwoRegions, "VQK", 20), "111", "A"},
        {"no Regions element", MakeRegionFileWithPython("<Config><Other/></Config>"), "110", "<none>"},
        {"bad base64", "@@@not base64@@@", "110", "<invalid>"},
        {"not a zlib stream", QByteArray("VlFLbm90IHpsaWI="), "110", "<invalid>"},
        {"three characters only", QByteArray("VlFL"), "110", "<invalid>"},
        {"not XML", MakeRegionFileWithPython("this is not xml <"), "110", "<invalid>"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Match(C.File, QString::fromLatin1(C.TaxpayerID)), QString::fromUtf8(C.Expected)) << C.Name;
}

TEST(RegionConfig, FindRegionMessages)
{
    TScriptedDialogs Dialogs;
    QTemporaryDir Host;
    // With no region file present, FindRegion returns a null element and shows one error dialog.
    // This part runs before the python3 skip.
    EXPECT_TRUE(TRegionConfig::FindRegion(Host.path(), QStringLiteral("110")).isNull());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("无效的区域配置文件！"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);

    if (!HavePython())
        GTEST_SKIP() << "python3 missing";
    QFile File(QDir(Host.path()).filePath(TRegionConfig::FileName));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(MakeRegionFileWithPython(RegionsXml(R"(<R ID="12" Code="A"><Options><K>v</K></Options></R>)")));
    File.close();
    // 110 does not begin with 12, so the no-region message is shown; 1201 does, and it yields
    // region A with its Options intact.
    EXPECT_TRUE(TRegionConfig::FindRegion(Host.path(), QStringLiteral("110")).isNull());
    EXPECT_EQ(Dialogs.Shown.last().Text, QStringLiteral("无法确定纳税人识别号对应的区域！"));
    const QDomElement Region = TRegionConfig::FindRegion(Host.path(), QStringLiteral("1201"));
    EXPECT_EQ(Region.attribute(QStringLiteral("Code")), QStringLiteral("A"));
    EXPECT_EQ(Region.firstChildElement(QStringLiteral("Options")).firstChildElement().text(), QStringLiteral("v"));
}

TEST(HostileRegionFiles, DeepOrHugeDocumentsAreRefusedBeforeATreeIsBuilt)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 missing";
    // Nested(3) gives <v><v><v></v></v></v>, that is, Depth levels and 2 × Depth tags.
    const auto Nested = [](int Depth) {
        return QByteArray("<v>").repeated(Depth) + QByteArray("</v>").repeated(Depth);
    };
    // InOptions places its content inside Config, Regions, R and Options, four levels deep.
    // Nested(MaxDepth - 4) therefore reaches exactly MaxDepth levels, and MaxDepth - 3 goes one
    // level over.
    const auto InOptions = [](const QByteArray &Inside) {
        return RegionsXml(R"(<R ID="1" Code="D"><Options>)" + Inside + "</Options></R>");
    };
    // RegionsXml plus the R element makes three elements, so MaxElements - 3 extra <v/> reach the
    // limit exactly and MaxElements - 2 exceed it by one.
    const struct
    {
        const char *Name;
        QByteArray Xml;
        const char *Expected;
    } Cases[] = {
        // a start-up busy for minutes, then SIGSEGV
        {"160,000 start tags never closed", "<Root>" + QByteArray("<v>").repeated(160'000), "<invalid>"},
        {"200,000 nested elements closed", "<Root>" + Nested(200'000) + "</Root>", "<invalid>"},
        {"200,000 empty siblings", RegionsXml(QByteArray("<v></v>").repeated(200'000)), "<invalid>"},
        {"as deep as allowed", InOptions(Nested(TRegionConfig::MaxDepth - 4)), "D"},
        {"one level too deep", InOptions(Nested(TRegionConfig::MaxDepth - 3)), "<invalid>"},
        {"as many elements as allowed",
         RegionsXml(R"(<R ID="1" Code="M"/>)" + QByteArray("<v/>").repeated(TRegionConfig::MaxElements - 3)), "M"},
        {"one element too many",
         RegionsXml(R"(<R ID="1" Code="M"/>)" + QByteArray("<v/>").repeated(TRegionConfig::MaxElements - 2)),
         "<invalid>"},
    };
    // Every allowed case uses ID 1, which is a prefix of 110, so a document within the limits
    // yields its Code.
    for (const auto &C : Cases)
        EXPECT_EQ(Match(MakeRegionFileWithPython(C.Xml), QStringLiteral("110")), QString::fromUtf8(C.Expected))
            << C.Name;

    TScriptedDialogs Dialogs;
    QTemporaryDir Host;
    QFile File(QDir(Host.path()).filePath(TRegionConfig::FileName));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(MakeRegionFileWithPython("<Root>" + QByteArray("<v>").repeated(160'000)));
    File.close();
    // Through FindRegion, a file with 160,000 unclosed tags gives the same single invalid-file
    // message as a missing file.
    EXPECT_TRUE(TRegionConfig::FindRegion(Host.path(), QStringLiteral("110")).isNull());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("无效的区域配置文件！"));
}
