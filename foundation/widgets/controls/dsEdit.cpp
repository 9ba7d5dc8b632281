/*
 * Implements the filtering line edit. Text can arrive by typed keys, input-method commits, paste
 * keys, the context menu's paste, the middle-button selection paste or a drop, and each is checked
 * by TdsEditCore against the edit's rules and its current text, cursor and selection before
 * QLineEdit sees it. Every paste path runs through PasteFrom to PasteFiltered, which inserts only
 * what the filter lets pass. Focus events that move within the window record the old text, format
 * a float kind's text on leaving, and raise Entered or Exited.
 */
#include "dsEdit.h"

#include "UdsStrUtils.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {

const QColor CreamColor(0xFF, 0xFB, 0xF0);

// Focus that comes and goes with the window's activation (another application,
// a message box, a popup) is no move between controls.
bool MovesWithinWindow(const QFocusEvent *Event)
{
    return Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason;
}

} // namespace

TdsEdit::TdsEdit(QWidget *Parent) : QLineEdit(Parent) {}

void TdsEdit::SetKind(TdsEditKind Value)
{
    FRules.Kind = Value;
    // Float kinds fix the length at FloatMaxLength. A MaxLength set before SetKind is overwritten,
    // while one set after it stays.
    if (TdsEditCore::IsFloatKind(Value))
        FRules.MaxLength = TdsEditCore::FloatMaxLength;
}

void TdsEdit::SetReadOnlyEx(bool Value)
{
    if (FReadOnlyEx == Value)
        return;
    FReadOnlyEx = Value;
    setReadOnly(Value);
    QPalette Palette = palette();
    // Leaving read-only mode takes the Base colour from the application palette for this widget,
    // which drops the cream.
    Palette.setColor(QPalette::Base, Value ? CreamColor : QApplication::palette(this).color(QPalette::Base));
    setPalette(Palette);
}

QString TdsEdit::GetTrimmedText() const
{
    return TdsStrUtils::Trim(text());
}

TdsEditState TdsEdit::State() const
{
    // With a selection, the state starts at the selection and spans its length, since inserted
    // text replaces it; without one, it is the cursor with an empty span.
    if (hasSelectedText())
        return {text(), selectionStart(), int(selectedText().size())};
    return {text(), cursorPosition(), 0};
}

void TdsEdit::PasteFiltered(const QString &Pasted)
{
    if (isReadOnly())
        return;
    const QString Inserted = TdsEditCore::FilterPaste(FRules, State(), Pasted);
    if (!Inserted.isEmpty())
        insert(Inserted);
    else if (!Pasted.isEmpty())
        QApplication::beep();
}

void TdsEdit::PasteFrom(QClipboard::Mode Mode)
{
    PasteFiltered(QGuiApplication::clipboard()->text(Mode));
}

QMenu *TdsEdit::CreatePopupMenu()
{
    QMenu *Menu = createStandardContextMenu();
    // The standard entries carry no names here; the paste entry is known by its caption.
    const QString PasteCaption = QLineEdit::tr("&Paste");
    // startsWith allows for text after the caption, such as a shortcut.
    for (QAction *Action : Menu->actions())
        if (Action->text().startsWith(PasteCaption)) {
            Action->setObjectName(QStringLiteral("edit-paste"));
            // All existing triggered connections are dropped, so QLineEdit's own unfiltered paste
            // no longer runs from the menu.
            disconnect(Action, &QAction::triggered, nullptr, nullptr);
            connect(Action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
        }
    return Menu;
}

void TdsEdit::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // Taken here so that it never reaches a dialog's default button.
        Event->accept();
        // With EnterAsTab off, Enter is still swallowed but the focus stays put.
        if (FEnterAsTab)
            focusNextChild();
        return;
    }
    QChar Key;
    if (Event->matches(QKeySequence::Paste))
        Key = TdsEditCore::KeyPaste;
    else if (Event->matches(QKeySequence::Copy))
        Key = TdsEditCore::KeyCopy;
    else if (Event->matches(QKeySequence::Cut))
        Key = TdsEditCore::KeyCut;
    else if (Event->key() == Qt::Key_Backspace)
        Key = TdsEditCore::KeyBackspace;
    if (!Key.isNull()) {
        Event->accept();
        // Each special key is checked against the rules, the text and the cursor before it acts; a
        // refused key is swallowed with no effect.
        if (!TdsEditCore::AcceptsKey(FRules, Key, text(), State().SelStart))
            return;
        if (Key == TdsEditCore::KeyPaste)
            PasteFrom(QClipboard::Clipboard);
        else
            QLineEdit::keyPressEvent(Event);
        return;
    }
    const QString Typed = Event->text();
    // Only printable typed text in an editable edit is filtered here; arrows, control keys and
    // read-only edits fall through to QLineEdit.
    if (!Typed.isEmpty() && Typed.front().isPrint() && !isReadOnly()) {
        Event->accept();
        if (TdsEditCore::AcceptsTyped(FRules, State(), Typed))
            QLineEdit::keyPressEvent(Event);
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TdsEdit::inputMethodEvent(QInputMethodEvent *Event)
{
    // A refused commit is emptied rather than the event being dropped, so the rest of the
    // input-method event still reaches QLineEdit.
    if (!Event->commitString().isEmpty() && !TdsEditCore::AcceptsTyped(FRules, State(), Event->commitString()))
        Event->setCommitString(QString());
    QLineEdit::inputMethodEvent(Event);
}

void TdsEdit::focusInEvent(QFocusEvent *Event)
{
    const bool Entering = MovesWithinWindow(Event);
    // OldText is taken before the base class handles the focus, and Entered is emitted only after
    // it.
    if (Entering)
        FOldText = text();
    QLineEdit::focusInEvent(Event);
    if (Entering)
        emit Entered();
}

void TdsEdit::focusOutEvent(QFocusEvent *Event)
{
    const bool Leaving = MovesWithinWindow(Event);
    if (Leaving && !isReadOnly() && TdsEditCore::IsFloatKind(FRules.Kind))
        setText(TdsEditCore::ExitText(FRules, text()));
    QLineEdit::focusOutEvent(Event);
    if (Leaving)
        emit Exited();
}

void TdsEdit::contextMenuEvent(QContextMenuEvent *Event)
{
    QMenu *Menu = CreatePopupMenu();
    // popup returns at once, so WA_DeleteOnClose frees the menu when it closes.
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Event->globalPos());
}

void TdsEdit::mouseReleaseEvent(QMouseEvent *Event)
{
    // The X11 selection paste of the middle button goes through the filter too.
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        Event->accept();
        PasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TdsEdit::dropEvent(QDropEvent *Event)
{
    if (isReadOnly() || !Event->mimeData()->hasText()) {
        Event->ignore();
        return;
    }
    // The selection is dropped and the cursor moved to the drop point, so the filtered text goes
    // in there rather than replacing a selection.
    deselect();
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    PasteFiltered(Event->mimeData()->text());
    Event->acceptProposedAction();
}
