#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vqk {

// Text helpers of the installer library. Texts are UTF-8; case is folded for
// ASCII letters only, which is all that file names on the installer's side need.
class TdsStrUtils
{
public:
    TdsStrUtils() = delete;

    // Every repetition of Sub at the end of Text goes; an empty Sub changes nothing.
    static std::string RemoveTrailing(std::string_view Text, std::string_view Sub);
    // 32 upper-case hexadecimal digits, or the 38-character registry form with braces.
    static std::string NewGUIDString(bool WithBraces);
    static std::string LowerCase(std::string_view Text);
    static bool SameText(std::string_view A, std::string_view B);
    static bool ContainsText(std::string_view Text, std::string_view Sub);
    static std::string Trim(std::string_view Text);
    // Splits at any of the separator characters; empty items are dropped.
    static std::vector<std::string> SplitAny(std::string_view Text, std::string_view Separators);
};

} // namespace Vqk
