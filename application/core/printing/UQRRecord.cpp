#include "UQRRecord.h"

using namespace Qt::StringLiterals;

namespace {

// A separator can also form across a value's edge with the separator beside it:
// "x#$" + "%$#" holds "#$%", "%$#" + "$%x" holds "#$%".
bool WouldSplit(const QString &Value)
{
    return Value.contains(TQRRecord::FieldSeparator) || Value.contains(TQRRecord::ListSeparator)
        || Value.startsWith(u"$#"_s) || Value.startsWith(u"$%"_s) || Value.endsWith(u"#$"_s)
        || Value.endsWith(u"%$"_s);
}

} // namespace

TQRRecord::TQRRecord(const QString &Kind)
{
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
