/*
 * Checks that the guarded application, which the widget tests already run under, catches an
 * exception that a receiver's event handler lets out, reports it in one error box and lets
 * sendEvent return false. The scripted dialogs take the place of real boxes and collect them in
 * Shown. Each case therefore reads back exactly one entry's text and kind: the out-of-memory text
 * for a failed allocation, and what() for any other exception.
 */
#include "TScriptedDialogs.h"
#include "UdsErrors.h"
#include "UdsGuardedApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A receiver whose handler lets an exception out, as a faulty slot would.
class TThrowingReceiver : public QObject
{
public:
    explicit TThrowingReceiver(std::function<void()> Throw) : FThrow(std::move(Throw)) {}

protected:
    bool event(QEvent *) override
    {
        FThrow();
        return true;
    }

private:
    std::function<void()> FThrow;
};

} // namespace

TEST(GuardedApplication, TellsWhatAHandlerLetsOutInABoxAndGoesOn)
{
    // The widget tests run under the guarded application, as the programs do.
    ASSERT_NE(dynamic_cast<TdsGuardedApplication *>(QCoreApplication::instance()), nullptr);
    const struct
    {
        const char *Name;
        std::function<void()> Throw;
        QString Told;
    } Cases[] = {
        {"failed allocation", [] { throw std::bad_alloc(); }, TdsErrors::OutOfMemoryText()},
        {"any other", [] { throw std::runtime_error("some failure"); }, u"some failure"_s},
    };
    for (const auto &C : Cases) {
        // A fresh TScriptedDialogs for each case starts Shown empty, so the size check of 1 counts
        // only this case's box.
        TScriptedDialogs Dialogs;
        TThrowingReceiver Receiver(C.Throw);
        QEvent Event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&Receiver, &Event)) << C.Name;
        ASSERT_EQ(Dialogs.Shown.size(), 1) << C.Name;
        EXPECT_EQ(Dialogs.Shown.at(0).Text, C.Told) << C.Name;
        EXPECT_EQ(Dialogs.Shown.at(0).Kind, mkError) << C.Name;
    }
}
