/*
 * ASCII-only text helpers for case folding, trimming, splitting and suffix removal, plus GUID text
 * generated with libuuid.
 */
#include "UdsStrUtils.h"

#include <uuid/uuid.h>

namespace Vqk {

std::string TdsStrUtils::RemoveTrailing(std::string_view Text, std::string_view Sub)
{
    if (Sub.empty())
        return std::string(Text);
    // Example: Text "a.tar.tar" with Sub ".tar" loses both copies, leaving "a".
    while (Text.size() >= Sub.size() && Text.substr(Text.size() - Sub.size()) == Sub)
        Text.remove_suffix(Sub.size());
    return std::string(Text);
}

std::string TdsStrUtils::NewGUIDString(bool WithBraces)
{
    uuid_t Id;
    uuid_generate(Id);
    // This holds 36 characters of hyphenated UUID text plus the terminating zero.
    char Text[37];
    uuid_unparse_upper(Id, Text);
    if (WithBraces)
        return "{" + std::string(Text) + "}";
    std::string Digits;
    // Dropping the four hyphens leaves 32 hexadecimal digits.
    for (const char *P = Text; *P; ++P)
        if (*P != '-')
            Digits += *P;
    return Digits;
}

std::string TdsStrUtils::LowerCase(std::string_view Text)
{
    std::string Result(Text);
    for (char &C : Result)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return Result;
}

bool TdsStrUtils::SameText(std::string_view A, std::string_view B)
{
    return LowerCase(A) == LowerCase(B);
}

bool TdsStrUtils::ContainsText(std::string_view Text, std::string_view Sub)
{
    return LowerCase(Text).find(LowerCase(Sub)) != std::string::npos;
}

std::string TdsStrUtils::Trim(std::string_view Text)
{
    // Only space, tab, carriage return and line feed count as blanks.
    const auto IsBlank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return std::string(Text);
}

std::vector<std::string> TdsStrUtils::SplitAny(std::string_view Text, std::string_view Separators)
{
    std::vector<std::string> Items;
    size_t Start = 0;
    // Using <= lets the item after the last separator be read. With "a;;b;" the empty pieces are
    // skipped, giving "a" and "b", and an empty Text gives no items.
    while (Start <= Text.size()) {
        size_t End = Text.find_first_of(Separators, Start);
        if (End == std::string_view::npos)
            End = Text.size();
        if (End > Start)
            Items.emplace_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Items;
}

} // namespace Vqk
