// Base64 decoding: what decodes encodes back to text that decodes to the same bytes.
#include "UdsIOUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    bool Ok = false;
    const QByteArray Bytes =
        TdsIOUtils::DecodeBase64(QString::fromLatin1(reinterpret_cast<const char *>(Data), qsizetype(Size)), &Ok);
    if (!Ok)
        return 0;
    bool Again = false;
    if (TdsIOUtils::DecodeBase64(TdsIOUtils::EncodeBase64(Bytes), &Again) != Bytes || !Again)
        __builtin_trap();
    return 0;
}
