#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

enum class TModal {
    Expected, // a window that does not come is a failure
    Optional, // the test itself tells whether it came
};

// Acts on the next modal window of type TForm from inside its event loop, so
// that a test never blocks on it: a window that Act leaves open is closed. The
// watch polls every 10 ms and ends after Tries polls; where the window was
// expected, a modal window of another kind still showing then is named in the
// failure and closed.
template <class TForm>
void WhenShown(std::function<void(TForm &)> Act, TModal Expectation = TModal::Expected, int Tries = 500)
{
    auto *Timer = new QTimer;
    Timer->setInterval(10);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Act = std::move(Act), Expectation, Tries]() mutable {
        QWidget *Modal = QApplication::activeModalWidget();
        auto *Form = qobject_cast<TForm *>(Modal);
        if (!Form && --Tries > 0)
            return;
        Timer->stop();
        Timer->deleteLater();
        if (Form) {
            Act(*Form);
            if (Form->isVisible())
                Form->close();
            return;
        }
        if (Expectation == TModal::Optional)
            return;
        ADD_FAILURE() << "no modal window of the expected kind showed; showing: "
                      << (Modal ? Modal->metaObject()->className() : "none");
        if (auto *Other = qobject_cast<QDialog *>(Modal))
            Other->reject();
    });
    Timer->start();
}
