#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QString>

// The region file "Config.vqk": base64 of three skipped characters and a zlib
// stream of an XML document whose root holds "Regions".
class TRegionConfig
{
public:
    TRegionConfig() = delete;

    static inline const QString FileName = QStringLiteral("Config.vqk");
    // A region file is a few kilobytes; anything this large is not one.
    static constexpr qint64 MaxFileSize = qint64(4) * 1024 * 1024;
    // A real region list is a few hundred elements a handful of levels deep. Beyond
    // these a document is refused before a tree is built: the tree of a deep nesting
    // takes minutes to build and overflows the stack when it is destroyed.
    static constexpr int MaxDepth = 16;
    static constexpr int MaxElements = 100'000;

    // The document element, or a null element when the text does not decode, inflate or parse.
    static QDomElement DecodeRegionConfig(const QByteArray &Text);
    // The document element of the inflated XML, or a null element when it does not
    // parse or passes MaxDepth or MaxElements.
    static QDomElement ParseRegionConfig(const QByteArray &Xml);
    // A missing, unreadable or oversized file gives a null element too.
    static QDomElement LoadRegionConfig(const QString &FileName);
    // The first child of "Regions" whose ID starts the taxpayer number (case-sensitive);
    // an element without ID is skipped, an empty ID matches every number.
    static QDomElement MatchRegion(const QDomElement &Root, const QString &TaxpayerID);
    // As MatchRegion on HostDir's region file, with the start's messages when nothing is found.
    static QDomElement FindRegion(const QString &HostDir, const QString &TaxpayerID);
};
