// The inflated region document alone: mutations reach the XML that base64 and zlib hide.
#include "URegionConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QDomElement Root =
        TRegionConfig::ParseRegionConfig(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    if (!Root.isNull())
        TRegionConfig::MatchRegion(Root, QStringLiteral("110101000000001"));
    return 0;
}
