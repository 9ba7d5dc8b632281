#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Vqk {

// Code page 936 at the library's boundary, UTF-8 inside (glibc iconv).
class TdsCodePage
{
public:
    TdsCodePage() = delete;

    // Raises EdsCodePageError for bytes that are not code page 936.
    static std::string ToUtf8(std::string_view Ansi);
    // A character that code page 936 lacks becomes "?".
    static std::string FromUtf8(std::string_view Utf8);
};

class EdsCodePageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Vqk
