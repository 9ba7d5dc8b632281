#include "UBusinessForm.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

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

} // namespace

TEST(BusinessForm, ShowModalTakesARectangleOnlyWhenItsRightEdgeIsNotZero)
{
    QWidget Main;
    Main.setGeometry(100, 100, 1000, 800);
    TBusinessForm::SetMainWindow(&Main);
    const struct { const char *Name; QRect Rect; QSize Expected; } Cases[] = {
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
