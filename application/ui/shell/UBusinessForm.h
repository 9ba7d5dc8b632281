#pragma once

#include "URuleFailure.h"
#include "UdsResultTable.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <initializer_list>
#include <utility>

#include <functional>

// Base of every window of the program but the main window: a fixed-size
// dialog centred over the main window, created for one use and shown modally.
class QLayout;
class QPushButton;
class TdsEdit;

class TBusinessForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBusinessForm(QWidget *Parent = nullptr);

    // 0 adding a record, 2 changing one, 3 browsing; read only by descendants.
    quint8 EditMode = 0;
    // Scratch table for the window's own queries.
    ResultTable DataTable;

    // The window that dialogs are centred over and owned by.
    static void SetMainWindow(QWidget *Window);
    static QWidget *MainWindow();

    // Shows the window modally; a rectangle whose right edge is not 0 becomes its screen bounds.
    int ShowModal(const QRect &Rect = QRect(0, 0, 0, 0));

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
    // A component keeps its name as objectName, so tests find it.
    template <class TControl>
    static TControl *Named(TControl *Control, const QString &Name)
    {
        Control->setObjectName(Name);
        return Control;
    }
    // An edit that takes at most MaxBytes of code-page-936 text from the user.
    static TdsEdit *NewEdit(int MaxBytes);
    // One control a row, its caption on the left.
    static QLayout *LabelledRows(std::initializer_list<std::pair<QString, QWidget *>> Rows);
    // Content above, the buttons at the bottom right.
    void LayOut(QLayout *Content, std::initializer_list<QPushButton *> Buttons);
    // Tells the first rule an input broke in its box and moves the focus to
    // the control it names; an empty Focus leaves the focus where it is.
    void ShowRuleFailure(const TRuleFailure &Failure);
    // Runs a handler's work; a failure is told in a box, as nothing may leave a handler into the event loop.
    static void Guarded(const std::function<void()> &Action);
    void showEvent(QShowEvent *Event) override;

private:
    static inline QPointer<QWidget> FMainWindow;
};
