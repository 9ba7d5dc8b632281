/*
 * Reads the region file and picks the region that matches a taxpayer number. LoadRegionConfig
 * reads the file, and DecodeRegionConfig undoes the base64 and drops three leading bytes before
 * inflating. ParseRegionConfig vets nesting and element count in a streaming pass before building
 * a DOM tree, and MatchRegion scans the children of Regions. Each failure along this chain yields
 * a null element; only FindRegion shows a message.
 */
#include "URegionConfig.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// One streaming pass that counts open depth and total elements without building a tree, stopping
// at the first start tag that passes either limit.
bool WithinBounds(const QByteArray &Xml)
{
    QXmlStreamReader Reader(Xml);
    int Depth = 0;
    int Elements = 0;
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++Depth > TRegionConfig::MaxDepth || ++Elements > TRegionConfig::MaxElements)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --Depth;
            break;
        default:
            break;
        }
    }
    // Malformed XML fails here, so setContent only ever sees well-formed text within the limits.
    return !Reader.hasError();
}

} // namespace

QDomElement TRegionConfig::ParseRegionConfig(const QByteArray &Xml)
{
    QDomDocument Document;
    if (!WithinBounds(Xml) || !Document.setContent(Xml))
        return {};
    return Document.documentElement();
}

QDomElement TRegionConfig::DecodeRegionConfig(const QByteArray &Text)
{
    bool Ok = false;
    const QByteArray Decoded = TdsIOUtils::DecodeBase64(QString::fromLatin1(Text), &Ok);
    // With three bytes or fewer, nothing is left to inflate once the first three are dropped.
    if (!Ok || Decoded.size() <= 3)
        return {};
    try {
        return ParseRegionConfig(TdsIOUtils::DecompressString(Decoded.mid(3)));
    } catch (const EdsError &) {
        return {};
    }
}

QDomElement TRegionConfig::LoadRegionConfig(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly) || File.size() > MaxFileSize)
        return {};
    return DecodeRegionConfig(File.readAll());
}

QDomElement TRegionConfig::MatchRegion(const QDomElement &Root, const QString &TaxpayerID)
{
    const QString IDAttribute = QStringLiteral("ID");
    for (QDomElement Region = Root.firstChildElement(QStringLiteral("Regions")).firstChildElement(); !Region.isNull();
         Region = Region.nextSiblingElement()) {
        // Prefix match: an ID of "32" matches "3201AB" but not "1320".
        if (Region.hasAttribute(IDAttribute) && TaxpayerID.startsWith(Region.attribute(IDAttribute)))
            return Region;
    }
    return {};
}

QDomElement TRegionConfig::FindRegion(const QString &HostDir, const QString &TaxpayerID)
{
    const QDomElement Root = LoadRegionConfig(QDir(HostDir).filePath(FileName));
    if (Root.isNull()) {
        TdsDialogs::ShowMessage(QStringLiteral("无效的区域配置文件！"), mkError);
        return {};
    }
    const QDomElement Region = MatchRegion(Root, TaxpayerID);
    if (Region.isNull())
        TdsDialogs::ShowMessage(QStringLiteral("无法确定纳税人识别号对应的区域！"), mkError);
    return Region;
}
