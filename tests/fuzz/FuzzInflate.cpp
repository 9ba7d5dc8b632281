// The capped inflate: a stream inflates within the cap or is refused.
#include "UdsErrors.h"
#include "UdsIOUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    constexpr qsizetype Cap = 1 << 20;
    try {
        if (TdsIOUtils::DecompressString(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)), Cap).size()
            > Cap)
            __builtin_trap();
    } catch (const EdsError &) {
    }
    return 0;
}
