#pragma once

#include "dsEditCore.h"

#include <QClipboard>
#include <QLineEdit>

class QMenu;

// The single-line edit of the windows: input kinds that filter typed and pasted text,
// amounts reformatted when left, Enter as Tab, a cream read-only mode.
// MaxLength counts code-page-936 bytes and limits only what the user types or pastes;
// text set by the program is kept whole. QLineEdit::maxLength stays unused.
class TdsEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TdsEdit(QWidget *Parent = nullptr);

    TdsEditKind Kind() const { return FRules.Kind; }
    // A float kind sets MaxLength to 15.
    void SetKind(TdsEditKind Value);
    int MaxLength() const { return FRules.MaxLength; }
    void SetMaxLength(int Value) { FRules.MaxLength = Value; }
    int Precision() const { return FRules.Precision; }
    void SetPrecision(int Value) { FRules.Precision = TdsEditCore::ClampPrecision(Value); }
    bool AllowMinus() const { return FRules.AllowMinus; }
    void SetAllowMinus(bool Value) { FRules.AllowMinus = Value; }
    bool EnterAsTab() const { return FEnterAsTab; }
    void SetEnterAsTab(bool Value) { FEnterAsTab = Value; }
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment Value) { setAlignment(Value); }
    bool ReadOnlyEx() const { return FReadOnlyEx; }
    void SetReadOnlyEx(bool Value);

    // The text when the edit last received the focus within its window.
    const QString &OldText() const { return FOldText; }
    // Free texts for the owning window; the edit never reads them.
    QString TagStr;
    QString Data;

    QString GetTrimmedText() const;
    // The standard menu, its paste filtered; the caller owns it.
    QMenu *CreatePopupMenu();

signals:
    // Focus moved into the edit within its window; OldText is already set.
    void Entered();
    // Focus moved on within the window; a float edit's text is already formatted.
    void Exited();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    TdsEditState State() const;
    // Inserts in place of the selection what the paste filter lets through, and beeps
    // when it lets nothing through; the clipboard itself is only read.
    void PasteFiltered(const QString &Pasted);
    void PasteFrom(QClipboard::Mode Mode);

    TdsEditRules FRules;
    bool FEnterAsTab = true;
    bool FReadOnlyEx = false;
    QString FOldText;
};
