#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs Script on the next modal window of class TForm once it shows, from
// inside its event loop; a window the script leaves open is closed, so that
// no test blocks.
template <class TForm>
void WhenShown(std::function<void(TForm &)> Script)
{
    QTimer::singleShot(0, [Script] {
        auto *Dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *Form = qobject_cast<TForm *>(Dialog);
        EXPECT_NE(Form, nullptr) << "another modal window: "
                                 << (Dialog ? Dialog->metaObject()->className() : "none");
        if (Form)
            Script(*Form);
        if (Dialog && Dialog->isVisible())
            Dialog->reject();
    });
}
