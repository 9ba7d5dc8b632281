#pragma once

#include <QLatin1StringView>
#include <QRect>
#include <QWidget>

// A control of a fixed-size window, made with the name and the place in its parent
// that the window's definition gives it; tests find it by that name.
template <typename TWidget>
TWidget *Place(QWidget *Parent, const char *Name, const QRect &Geometry)
{
    auto *Widget = new TWidget(Parent);
    Widget->setObjectName(QLatin1StringView(Name));
    Widget->setGeometry(Geometry);
    return Widget;
}
