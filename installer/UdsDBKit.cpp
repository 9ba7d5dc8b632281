/*
 * Looks up a result table's values by column name, comparing names with TdsStrUtils::SameText.
 */
#include "UdsDBKit.h"

#include "UdsStrUtils.h"

namespace Vqk {

int TResultTable::FieldIndex(std::string_view Name) const
{
    for (size_t I = 0; I < Columns.size(); ++I)
        if (TdsStrUtils::SameText(Columns[I], Name))
            return int(I);
    return -1;
}

std::string TResultTable::Value(size_t Row, std::string_view Name) const
{
    const int Index = FieldIndex(Name);
    // Rows.at throws std::out_of_range for a row past the end.
    return Index < 0 ? std::string() : Rows.at(Row).at(size_t(Index));
}

} // namespace Vqk
