#pragma once

#include "URuleFailure.h"
#include "UdsDialogs.h"
#include "UdsResultTable.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <initializer_list>
#include <utility>

#include <functional>

class QKeyEvent;
class QLayout;
class QPushButton;
class TdsEdit;

// A component keeps its name as objectName, so tests find it.
template <class TControl>
TControl *Named(TControl *Control, const QString &Name)
{
    Control->setObjectName(Name);
    return Control;
}

// Base of every window of the program but the main window: a fixed-size
// dialog centred over the main window, created for one use and shown modally.
class TBusinessForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBusinessForm(QWidget *Parent = nullptr);

    // 0 adding a record, 2 changing one, 3 browsing; read only by descendants.
    quint8 EditMode = 0;
    // Scratch fields for the window's own queries and statements.
    ResultTable DataTable;
    QString SQL;
    QStringList SQLList;

    // Runs a handler's work; a failure is told in a box, as nothing may leave
    // a handler into the event loop. The main window and the program's top use it too.
    static void Guarded(const std::function<void()> &Action);

    // The window that dialogs are centred over and owned by.
    static void SetMainWindow(QWidget *Window);
    static QWidget *MainWindow();

    // Shows the window modally; a rectangle whose right edge is not 0 becomes its screen bounds.
    int ShowModal(const QRect &Rect = QRect(0, 0, 0, 0));
    void setVisible(bool Visible) override;

    // Creates a window of TForm over the main window for this one showing, then frees it.
    template <class TForm, class... TArgs>
    static int ShowModalForm(const QRect &Rect, TArgs &&...Args)
    {
        TForm Form(std::forward<TArgs>(Args)..., MainWindow());
        return Form.ShowModal(Rect);
    }
    template <class TForm>
    static int ShowModalForm()
    {
        return ShowModalForm<TForm>(QRect(0, 0, 0, 0));
    }

protected:
    // An edit that takes at most MaxBytes of code-page-936 text from the user.
    static TdsEdit *NewEdit(int MaxBytes);
    // Content above, the buttons at the bottom right.
    void LayOut(QLayout *Content, std::initializer_list<QPushButton *> Buttons);
    // One box for a failed act: Message, then the reason when there is one.
    static void ShowFailure(const QString &Message, const QString &Reason, TdsMessageKind Kind = mkError);
    // Tells the first rule an input broke in its box and moves the focus to
    // the control that shows its field, as the window's own table Control gives it.
    template <class TField, class TForm>
    void ShowRuleFailure(const TRuleFailure<TField> &Failure, QWidget *(TForm::*Control)(TField) const) const
    {
        const auto *Form = static_cast<const TForm *>(this);
        ShowRuleFailure(Failure.Message, Failure.Kind, Failure.Field ? (Form->*Control)(*Failure.Field) : nullptr);
    }
    // Focus nullptr leaves the focus where it is.
    static void ShowRuleFailure(const QString &Message, TdsMessageKind Kind, QWidget *Focus);
    // The button that Esc clicks; a window without one ignores Esc.
    void SetCancelButton(QPushButton *Button);
    // The button that Enter clicks where the focused control takes no Enter of
    // its own (a radio button, a check box); a window without one ignores it there.
    void SetDefaultButton(QPushButton *Button);
    // Runs once, after the window's controls are built and before it first shows: no
    // control keeps an input method of its own. Descendants call it first in theirs.
    virtual void FormCreate();
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    static inline QPointer<QWidget> FMainWindow;
    QPointer<QPushButton> FCancelButton;
    QPointer<QPushButton> FDefaultButton;
    bool FCreated = false;
};
