/*
 * Converts text between code page 936 and UTF-8 through glibc iconv. TConverter owns one iconv
 * descriptor and runs the conversion loop, and leaves a bad sequence to a callback: ToUtf8 throws
 * EdsCodePageError, while FromUtf8 writes '?' and skips one UTF-8 character.
 */
#include "UdsCodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Vqk {

namespace {

class TConverter
{
public:
    TConverter(const char *To, const char *From) : FHandle(iconv_open(To, From))
    {
        if (FHandle == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
            throw EdsCodePageError(std::string("no converter from ") + From + " to " + To);
    }
    ~TConverter() { iconv_close(FHandle); }
    TConverter(const TConverter &) = delete;
    TConverter &operator=(const TConverter &) = delete;

    // Converts Input; OnInvalid is asked what to do with an invalid or
    // unconvertible sequence at Input[Offset] and returns the bytes skipped.
    template <typename TOnInvalid>
    std::string Convert(std::string_view Input, TOnInvalid OnInvalid)
    {
        std::string Output;
        char Buffer[4096];
        char *In = const_cast<char *>(Input.data());
        size_t InLeft = Input.size();
        // Each pass converts as much as fits in the 4096-byte buffer and appends it; E2BIG only
        // means the buffer is full, so the loop continues with the remaining input.
        while (InLeft > 0) {
            char *Out = Buffer;
            size_t OutLeft = sizeof Buffer;
            const size_t Done = iconv(FHandle, &In, &InLeft, &Out, &OutLeft);
            Output.append(Buffer, size_t(Out - Buffer));
            if (Done != size_t(-1) || errno == E2BIG)
                continue;
            const size_t Skip = OnInvalid(Output, std::string_view(In, InLeft));
            In += Skip;
            InLeft -= Skip;
            // Resets the conversion state after a skip, so the next bytes start from the initial
            // state.
            iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        }
        return Output;
    }

private:
    iconv_t FHandle;
};

// The length of a UTF-8 sequence from its lead byte, so 0xE4 gives 3; ASCII and continuation bytes
// give 1, which means a stray byte is skipped on its own.
size_t Utf8SequenceLength(unsigned char Lead)
{
    if (Lead >= 0xF0)
        return 4;
    if (Lead >= 0xE0)
        return 3;
    if (Lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string TdsCodePage::ToUtf8(std::string_view Ansi)
{
    TConverter Converter("UTF-8", "CP936");
    return Converter.Convert(Ansi, [](std::string &, std::string_view) -> size_t {
        throw EdsCodePageError("text is not in code page 936");
    });
}

std::string TdsCodePage::FromUtf8(std::string_view Utf8)
{
    TConverter Converter("CP936", "UTF-8");
    return Converter.Convert(Utf8, [](std::string &Output, std::string_view Rest) {
        Output += '?';
        // The skip is clamped to the bytes left, so a sequence cut off at the end cannot step past
        // the input.
        return std::min(Rest.size(), Utf8SequenceLength(static_cast<unsigned char>(Rest.front())));
    });
}

} // namespace Vqk
