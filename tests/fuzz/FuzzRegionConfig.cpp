// A region file's text through the whole decoding (base64, inflate, XML) and the match.
#include "URegionConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QDomElement Root =
        TRegionConfig::DecodeRegionConfig(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    if (!Root.isNull())
        TRegionConfig::MatchRegion(Root, QStringLiteral("110101000000001"));
    return 0;
}
