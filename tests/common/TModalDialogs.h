#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts on the next modal window of type TForm as soon as it shows, so that a
// test never blocks on it; Act must close the window. A window that never
// comes leaves nothing behind: the watch ends after Tries polls.
template <class TForm>
void WhenShown(std::function<void(TForm &)> Act, int Tries = 500)
{
    auto *Timer = new QTimer;
    Timer->setInterval(10);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Act = std::move(Act), Tries]() mutable {
        auto *Form = qobject_cast<TForm *>(QApplication::activeModalWidget());
        if (!Form && --Tries > 0)
            return;
        Timer->stop();
        Timer->deleteLater();
        if (Form)
            Act(*Form);
    });
    Timer->start();
}
