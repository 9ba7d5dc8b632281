/*
 * Drives the message-box dialogs installed behind TdsDialogs through real modal QMessageBox
 * windows. Each test arms AnswerNextBox before the blocking call. The armed timer then fires
 * inside the box's own event loop, copies what the box shows into a TBoxSeen, and answers it by
 * key, button or close. The fixture installs one TdsMessageBoxDialogs for each test and removes it
 * afterwards, so the static TdsDialogs calls reach it only while it lives.
 */
#include "UdsMessageBoxDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TBoxSeen
{
    bool Found = false;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QString DefaultButton;
};

// Answers the next box from inside its own event loop. Should the answer not
// close it, the box is closed anyway so that no test waits on it.
void AnswerNextBox(TBoxSeen &Seen, const std::function<void(QMessageBox &)> &Answer)
{
    // A zero timeout fires only once an event loop runs, and here that is the loop the next modal
    // box starts; Seen is held by reference and must outlive that box, as each test's locals do.
    QTimer::singleShot(0, [&Seen, Answer] {
        QPointer<QMessageBox> Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!Box)
            return;
        Seen.Found = true;
        Seen.Icon = Box->icon();
        Seen.Caption = Box->windowTitle();
        Seen.Text = Box->text();
        Seen.DefaultButton = Box->defaultButton() ? Box->defaultButton()->text() : QString();
        Answer(*Box);
        // Queued behind the answer's own events, this second shot checks whether the box is still
        // up; if it is, the shot fails the test and ends the box so the blocking call returns.
        QTimer::singleShot(0, [Box] {
            if (Box && Box->isVisible()) {
                ADD_FAILURE() << "the answer did not close the box";
                Box->done(0);
            }
        });
    });
}

// Sends a single synthetic press, with no release, straight to the box rather than to a focused
// child.
void PressKey(QMessageBox &Box, Qt::Key Key)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(&Box, &Press);
}

QPushButton *ButtonWithText(QMessageBox &Box, const QString &Text)
{
    // Matches the whole caption, accelerator marker included, and yields null when no button has
    // it or the match is not a push button.
    for (QAbstractButton *Button : Box.buttons())
        if (Button->text() == Text)
            return qobject_cast<QPushButton *>(Button);
    return nullptr;
}

class MessageBoxDialogs : public ::testing::Test
{
protected:
    // Install points the static TdsDialogs calls at FBoxes; TearDown unhooks it before FBoxes is
    // destroyed with the fixture.
    void SetUp() override { TdsDialogs::Install(&FBoxes); }
    void TearDown() override { TdsDialogs::Install(nullptr); }

    TdsMessageBoxDialogs FBoxes;
};

} // namespace

TEST_F(MessageBoxDialogs, YesNoBoxDefaultsToNo)
{
    TBoxSeen Seen;
    AnswerNextBox(Seen, [](QMessageBox &Box) { PressKey(Box, Qt::Key_Return); });
    // Return takes the default button, so getting IDNO shows that No is the default rather than
    // Yes.
    EXPECT_EQ(TdsDialogs::Confirm(QStringLiteral("您确定要删除当前用户吗？")), IDNO);
    ASSERT_TRUE(Seen.Found);
    EXPECT_EQ(Seen.DefaultButton, QStringLiteral("否(&N)"));
    EXPECT_EQ(Seen.Caption, QStringLiteral("提示"));
    EXPECT_EQ(Seen.Text, QStringLiteral("您确定要删除当前用户吗？"));
    EXPECT_EQ(Seen.Icon, QMessageBox::Warning); // kind 1 without a kind given
}

TEST_F(MessageBoxDialogs, EscapeAndCloseAnswerNo)
{
    const std::function<void(QMessageBox &)> Answers[] = {
        [](QMessageBox &Box) { PressKey(Box, Qt::Key_Escape); },
        [](QMessageBox &Box) { Box.close(); },
    };
    for (const auto &Answer : Answers) {
        TBoxSeen Seen;
        AnswerNextBox(Seen, Answer);
        // Both Escape and closing the window end in No, and the given caption replaces the default
        // one.
        EXPECT_EQ(TdsDialogs::ConfirmBox(QStringLiteral("继续吗？"), QStringLiteral("备份"), mkInformation), IDNO);
        EXPECT_TRUE(Seen.Found);
        EXPECT_EQ(Seen.Caption, QStringLiteral("备份"));
    }
}

TEST_F(MessageBoxDialogs, YesAnswersYes)
{
    TBoxSeen Seen;
    AnswerNextBox(Seen, [](QMessageBox &Box) {
        QPushButton *Yes = ButtonWithText(Box, QStringLiteral("是(&Y)"));
        ASSERT_NE(Yes, nullptr);
        Yes->click();
    });
    EXPECT_EQ(TdsDialogs::Confirm(QStringLiteral("继续吗？"), mkError), IDYES);
    EXPECT_TRUE(Seen.Found);
}

TEST_F(MessageBoxDialogs, KindSelectsTheIcon)
{
    const struct
    {
        TdsMessageKind Kind;
        QMessageBox::Icon OkBox;
        QMessageBox::Icon YesNoBox;
    } Cases[] = {
        {0, QMessageBox::Information, QMessageBox::Question},
        {1, QMessageBox::Warning, QMessageBox::Warning},
        {2, QMessageBox::Critical, QMessageBox::Critical},
        {5, QMessageBox::Warning, QMessageBox::Warning}, // any other kind warns
    };
    for (const auto &C : Cases) {
        TBoxSeen OkBox;
        AnswerNextBox(OkBox, [](QMessageBox &Box) { PressKey(Box, Qt::Key_Return); });
        // Return closes the OK box; Escape then answers the yes/no box, so every kind runs through
        // both box types.
        TdsDialogs::ShowMessage(QStringLiteral("已保存。"), C.Kind);
        EXPECT_TRUE(OkBox.Found) << int(C.Kind);
        EXPECT_EQ(OkBox.Icon, C.OkBox) << int(C.Kind);
        EXPECT_EQ(OkBox.Caption, QStringLiteral("提示"));

        TBoxSeen YesNoBox;
        AnswerNextBox(YesNoBox, [](QMessageBox &Box) { PressKey(Box, Qt::Key_Escape); });
        TdsDialogs::Confirm(QStringLiteral("继续吗？"), C.Kind);
        EXPECT_TRUE(YesNoBox.Found) << int(C.Kind);
        EXPECT_EQ(YesNoBox.Icon, C.YesNoBox) << int(C.Kind);
    }
}
