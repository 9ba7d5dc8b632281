// The amount arithmetic that the refund dialog evaluates over the amounts' texts:
// a value or a refusal, whatever the texts hold.
#include "UAmountSheet.h"
#include "UdsErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    try {
        EvaluateAmountExpression(QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    } catch (const EdsError &) {
    }
    return 0;
}
