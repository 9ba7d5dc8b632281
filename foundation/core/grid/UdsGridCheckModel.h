#pragma once

#include <QChar>
#include <QString>

// The rules of the tick dialog, without its window.
class TdsGridCheckModel
{
public:
    // 0 tick all, 1 clear all, 2 invert, 3 the range.
    quint8 CheckMode = 0;
    // Before showing: the allowed bounds; after OK in mode 3: the chosen range.
    int RangeBegin = 0;
    int RangeEnd = 0;

    // The option whose Tag is given was chosen: 1 to 3 the three modes, any other the range.
    void Choose(int Tag);
    // Marker 1 to 3 stands beside the first three options.
    bool MarkerEnabled(int Marker) const { return CheckMode == Marker - 1; }
    bool RangeEnabled() const { return CheckMode == 3; }
    // Only digits and Backspace may be typed into the range edits.
    static bool AcceptsKey(QChar Key);
    // OK pressed with the texts of the two edits: empty when the dialog may close (in
    // mode 3 the range is then kept), else the message to show.
    QString Accept(const QString &BeginText, const QString &EndText);
};
