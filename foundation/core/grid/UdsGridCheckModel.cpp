/*
 * Holds the tick dialog's chosen mode and range, checking the two range texts when OK is pressed.
 */
#include "UdsGridCheckModel.h"

void TdsGridCheckModel::Choose(int Tag)
{
    // Tag 2 gives mode 1; Tag 0 or 7 give mode 3.
    CheckMode = Tag >= 1 && Tag <= 3 ? quint8(Tag - 1) : 3;
}

bool TdsGridCheckModel::AcceptsKey(QChar Key)
{
    return (Key >= u'0' && Key <= u'9') || Key == QChar(8);
}

QString TdsGridCheckModel::Accept(const QString &BeginText, const QString &EndText)
{
    if (CheckMode != 3)
        return QString();
    if (BeginText.isEmpty() || EndText.isEmpty())
        return QStringLiteral("指定范围不能为空！");
    bool BeginOk = false;
    bool EndOk = false;
    const int Begin = BeginText.toInt(&BeginOk);
    const int End = EndText.toInt(&EndOk);
    if (!BeginOk || !EndOk || End < Begin)
        return QStringLiteral("指定范围格式不正确！");
    // The bounds checked are the current RangeBegin and RangeEnd: with bounds 1 to 100, "5" and
    // "20" are accepted and become the range, so a second Accept checks against 5 to 20.
    if (Begin < RangeBegin || Begin > RangeEnd || End < RangeBegin || End > RangeEnd)
        return QStringLiteral("指定范围必须在 %1 -- %2 之间！").arg(RangeBegin).arg(RangeEnd);
    RangeBegin = Begin;
    RangeEnd = End;
    return QString();
}
