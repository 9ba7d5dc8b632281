/*
 * Builds a QR record's text from labelled values and checks that no value could be read as holding
 * a separator. Field and List append to FText and FValues together. Every value written, including
 * the kind and each list tail, is therefore one that FindSeparatorField inspects.
 */
#include "UQRRecord.h"

using namespace Qt::StringLiterals;

namespace {

// Whether the office would read a separator inside the value, with a
// separator of either kind on each side of it: a separator can also form
// across the value's edges ("x#$" + "%$#" holds "#$%"; "%$#" + "$" + "%$#" holds "#$%").
bool WouldSplit(const QString &Value)
{
    const QString Separators[] = {TQRRecord::FieldSeparator, TQRRecord::ListSeparator};
    for (const QString &Left : Separators)
        for (const QString &Right : Separators) {
            const QString Placed = Left + Value + Right;
            // RightAt is where the closing separator starts. A match exactly there is that
            // separator itself, not a split inside the value.
            const qsizetype RightAt = Placed.size() - Right.size();
            for (const QString &Separator : Separators) {
                // Searching from 1 skips the opening separator at 0 but still finds a match
                // overlapping its last two characters. An empty value is never flagged in any of
                // the four pairings.
                const qsizetype At = Placed.indexOf(Separator, 1);
                if (At >= 0 && At < RightAt)
                    return true;
            }
        }
    return false;
}

} // namespace

TQRRecord::TQRRecord(const QString &Kind)
{
    // The kind is written as the first field, so it is checked like any other value.
    Field(u"记录类型"_s, Kind);
}

TQRRecord &TQRRecord::Field(const QString &Label, const QString &Value)
{
    FValues.append({Label, Value});
    FText += Value + FieldSeparator;
    return *this;
}

TQRRecord &TQRRecord::List(const QString &Label, const QStringList &SubFields, const QString &Tail)
{
    for (const auto &Sub : SubFields) {
        FValues.append({Label, Sub});
        FText += Sub + ListSeparator;
    }
    FValues.append({Label, Tail});
    FText += Tail + FieldSeparator;
    return *this;
}

std::optional<QString> TQRRecord::FindSeparatorField() const
{
    // The first flagged value in the order it was appended decides which label is reported.
    for (const auto &Value : FValues)
        if (WouldSplit(Value.Text))
            return Value.Label;
    return std::nullopt;
}

std::optional<QString> SeparatorMessage(const QList<TQRRecord> &Records)
{
    for (const auto &Record : Records)
        if (const auto Label = Record.FindSeparatorField())
            return u"“%1”中含有二维条码的分隔符“%$#”或“#$%”，税务机关将无法识读，请修改后再打印！"_s.arg(*Label);
    return std::nullopt;
}
