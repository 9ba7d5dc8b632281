#include "UBusinessForm.h"

#include "TScriptedDialogs.h"
#include "ULabelledForm.h"
#include "UdsErrors.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The geometry a window has while it is shown modally; the window is closed at once.
QRect ModalGeometry(TBusinessForm &Form, const QRect &Rect)
{
    QRect Shown;
    QTimer::singleShot(0, &Form, [&] {
        Shown = Form.geometry();
        Form.reject();
    });
    Form.ShowModal(Rect);
    return Shown;
}

// A window with an edit, a check box, a combo box and two buttons, each counting its clicks;
// 取消 is the Esc button when the window has one.
class TKeyForm : public TBusinessForm
{
public:
    explicit TKeyForm(bool WithCancelButton)
    {
        LayOut(LabelledRows({{u"名称:"_s, Edit}, {u"标记:"_s, Check}, {u"种类:"_s, Box}}), {Ok, Cancel});
        Box->addItem(u"甲"_s);
        for (QPushButton *Button : {Ok, Cancel})
            connect(Button, &QPushButton::clicked, this, [this, Button] { ++Clicks[Button]; });
        if (WithCancelButton)
            SetCancelButton(Cancel);
    }
    using TBusinessForm::SetCancelButton;

    TdsEdit *Edit = NewEdit(10);
    QCheckBox *Check = new QCheckBox;
    TdsComboBox *Box = new TdsComboBox;
    QPushButton *Ok = new QPushButton(u"确定"_s);
    QPushButton *Cancel = new QPushButton(u"取消"_s);
    QHash<QPushButton *, int> Clicks;
};

// An edit that stores an input-method name, as a window definition could give it one.
class TImeEdit : public TdsEdit
{
    Q_OBJECT
    Q_PROPERTY(QString ImeName MEMBER ImeName)

public:
    QString ImeName = u"搜狗拼音"_s;
};

// A window with such an edit inside a group; its own creation handler counts its runs
// and notes the name the edit had when the handler began.
class TImeForm : public TBusinessForm
{
public:
    TImeForm()
    {
        auto *Group = new QGroupBox(u"输入"_s);
        auto *Inner = new QVBoxLayout(Group);
        Inner->addWidget(Edit);
        auto *Rows = new QVBoxLayout;
        Rows->addWidget(Group);
        LayOut(Rows, {});
    }
    void FormCreate() override
    {
        TBusinessForm::FormCreate();
        ++Runs;
        Seen = Edit->ImeName;
    }

    TImeEdit *Edit = new TImeEdit;
    int Runs = 0;
    QString Seen = u"未运行"_s;
};

} // namespace

TEST(BusinessForm, ClearsTheInputMethodNameOfItsControlsOnceBeforeItFirstShows)
{
    TImeForm Form;
    EXPECT_EQ(Form.Edit->ImeName, u"搜狗拼音"_s);
    ModalGeometry(Form, QRect(0, 0, 0, 0));
    EXPECT_EQ(Form.Runs, 1);
    EXPECT_TRUE(Form.Seen.isEmpty()) << qPrintable(Form.Seen);
    EXPECT_TRUE(Form.Edit->ImeName.isEmpty());
    // What the window sets afterwards stays: the clearing is part of its creation, not of each showing.
    Form.Edit->ImeName = u"后设"_s;
    ModalGeometry(Form, QRect(0, 0, 0, 0));
    EXPECT_EQ(Form.Runs, 1);
    EXPECT_EQ(Form.Edit->ImeName, u"后设"_s);
}

TEST(BusinessForm, ShowModalTakesARectangleOnlyWhenItsRightEdgeIsNotZero)
{
    QWidget Main;
    Main.setGeometry(100, 100, 1000, 800);
    TBusinessForm::SetMainWindow(&Main);
    const struct
    {
        const char *Name;
        QRect Rect;
        QSize Expected;
    } Cases[] = {
        {"all zero keeps the window's own size", QRect(0, 0, 0, 0), QSize(633, 447)},
        {"right edge 0 with other members set", QRect(-50, 10, 50, 300), QSize(633, 447)},
        {"a list rectangle", QRect(120, 130, 700, 500), QSize(700, 500)},
    };
    for (const auto &C : Cases) {
        TBusinessForm Form(&Main);
        EXPECT_EQ(ModalGeometry(Form, C.Rect).size(), C.Expected) << C.Name;
    }
    TBusinessForm::SetMainWindow(nullptr);
}

TEST(BusinessForm, IsNamedAfterItsClassWhenShownUnlessItNamedItself)
{
    TBusinessForm Unnamed;
    TBusinessForm Named;
    Named.setObjectName(u"frmOwn"_s);
    for (TBusinessForm *Form : {&Unnamed, &Named})
        ModalGeometry(*Form, QRect(0, 0, 0, 0));
    EXPECT_EQ(Unnamed.objectName(), u"BusinessForm"_s);
    EXPECT_EQ(Named.objectName(), u"frmOwn"_s);
}

TEST(BusinessForm, EnterPressesOnlyTheButtonThatHasTheFocus)
{
    TKeyForm Form(true);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    for (QPushButton *Button : {Form.Ok, Form.Cancel})
        EXPECT_FALSE(Button->isDefault()) << "no button is pressed by Enter from elsewhere";

    Form.Edit->setFocus();
    QTest::keyClick(Form.Edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Form.Check) << "Enter in an edit moves on";
    QTest::keyClick(Form.Check, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Form.Check) << "Enter in a plain control stays there";
    Form.Box->setFocus();
    QTest::keyClick(Form.Box, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), Form.Ok) << "Enter in a combo box moves on";
    EXPECT_TRUE(Form.Clicks.isEmpty());
    EXPECT_TRUE(Form.Ok->isDefault()) << "the focused button is drawn as the one Enter presses";

    const struct
    {
        const char *Name;
        Qt::Key Key;
    } Keys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto &K : Keys) {
        Form.Clicks.clear();
        QTest::keyClick(Form.Ok, K.Key);
        EXPECT_EQ(Form.Clicks.value(Form.Ok), 1) << K.Name;
        EXPECT_EQ(Form.Clicks.value(Form.Cancel), 0) << K.Name;
    }
    Form.Cancel->setFocus();
    EXPECT_FALSE(Form.Ok->isDefault()) << "the mark follows the focus";
    EXPECT_TRUE(Form.Cancel->isDefault());
    Form.Edit->setFocus();
    EXPECT_FALSE(Form.Cancel->isDefault()) << "and leaves with it";
}

TEST(BusinessForm, EscapeClicksTheCancelButtonOnlyWhereTheWindowHasOne)
{
    const struct
    {
        const char *Name;
        bool WithCancelButton;
        bool HideIt;
        int CancelClicks;
    } Cases[] = {
        {"a window with a cancel button", true, false, 1},
        {"a window without one", false, false, 0},
        {"a cancel button hidden for now", true, true, 0},
    };
    for (const auto &C : Cases) {
        TKeyForm Form(C.WithCancelButton);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Form.Cancel->setVisible(!C.HideIt);
        Form.Edit->setFocus();
        QTest::keyClick(Form.Edit, Qt::Key_Escape);
        EXPECT_EQ(Form.Clicks.value(Form.Cancel), C.CancelClicks) << C.Name;
        EXPECT_TRUE(Form.isVisible()) << C.Name << ": Esc itself never closes the window";
    }
}

// Nothing leaves a handler into the event loop: each failure is told in one
// error box, a failed allocation in Chinese, never as std::bad_alloc.
TEST(BusinessForm, GuardedTellsEveryFailureInAnErrorBox)
{
    const struct
    {
        const char *Name;
        std::function<void()> Handler;
        QString Told;
    } Cases[] = {
        // Qt refuses a size it cannot even compute before it asks for memory.
        {"Qt out of memory", [] { QByteArray Huge(std::numeric_limits<qsizetype>::max(), 'x'); },
         TdsErrors::OutOfMemoryText()},
        {"the foundation's error", [] { throw EdsError(u"数据库尚未连接。"_s); }, u"数据库尚未连接。"_s},
        {"another error", [] { throw std::runtime_error("failure"); }, u"failure"_s},
    };
    for (const auto &C : Cases) {
        TScriptedDialogs Dialogs;
        EXPECT_NO_THROW(TBusinessForm::Guarded(C.Handler)) << C.Name;
        ASSERT_EQ(Dialogs.Shown.size(), 1) << C.Name;
        EXPECT_EQ(Dialogs.Shown[0].Text, C.Told) << C.Name;
        EXPECT_EQ(Dialogs.Shown[0].Kind, mkError) << C.Name;
    }
    TScriptedDialogs Dialogs;
    TBusinessForm::Guarded([] {});
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

#include "TestBusinessForm.moc"
