#include "UdsSysUtils.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A control that declares an input-method name and a level, and notes each write of the name.
class TImeWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ImeName READ ImeName WRITE SetImeName)
    Q_PROPERTY(int Level MEMBER Level)
    Q_PROPERTY(QString Caption READ Caption)

public:
    TImeWidget(const QString &Name, QStringList &Writes, QWidget *Parent = nullptr)
        : QWidget(Parent), FWrites(Writes), FImeName(u"搜狗拼音"_s)
    {
        setObjectName(Name);
    }
    QString ImeName() const { return FImeName; }
    void SetImeName(const QString &Value)
    {
        FWrites << objectName();
        FImeName = Value;
    }
    QString Caption() const { return u"只读"_s; }
    int Level = 3;

private:
    QStringList &FWrites;
    QString FImeName;
};

// Not a control: an object that declares the name but is no widget.
class TImeObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ImeName MEMBER ImeName)

public:
    using QObject::QObject;
    QString ImeName = u"搜狗拼音"_s;
};

} // namespace

TEST(ControlsProperty, ReachesEveryDeclaringWidgetBelowDepthFirstAndLeavesTheRestAlone)
{
    QStringList Writes;
    TImeWidget Top(u"Top"_s, Writes);
    auto *Plain = new QWidget(&Top); // declares nothing, yet its children are reached
    Plain->setObjectName(u"Plain"_s);
    Plain->setProperty("ImeName", u"动态"_s);
    auto *Inner = new TImeWidget(u"Inner"_s, Writes, Plain);
    auto *Deepest = new TImeWidget(u"Deepest"_s, Writes, Inner);
    auto *Second = new TImeWidget(u"Second"_s, Writes, &Top);
    auto *Object = new TImeObject(&Top);

    TdsSysUtils::SetControlsProperty(&Top, u"ImeName"_s, QString());

    EXPECT_EQ(Writes, (QStringList{u"Top"_s, u"Inner"_s, u"Deepest"_s, u"Second"_s}));
    for (const TImeWidget *Widget : {&Top, Inner, Deepest, Second})
        EXPECT_TRUE(Widget->ImeName().isEmpty()) << qPrintable(Widget->objectName());
    // A dynamic property is no declared one, and no property is added where none was declared.
    EXPECT_EQ(Plain->property("ImeName").toString(), u"动态"_s);
    EXPECT_FALSE(Second->dynamicPropertyNames().contains("ImeName"));
    EXPECT_EQ(Object->ImeName, u"搜狗拼音"_s);
}

TEST(ControlsProperty, ConvertsTheValueToThePropertysTypeOrLeavesThePropertyAsItWas)
{
    const struct
    {
        const char *Property;
        QVariant Value;
        int Level;
        const char *Caption;
    } Cases[] = {
        {"Level", QVariant(u"7"_s), 7, "只读"},    // text to number
        {"Level", QVariant(7.0), 7, "只读"},       // real to number
        {"Level", QVariant(u"七"_s), 3, "只读"},   // no number: unchanged
        {"Caption", QVariant(u"新"_s), 3, "只读"}, // read-only: unchanged
    };
    for (const auto &C : Cases) {
        QStringList Writes;
        TImeWidget Top(u"Top"_s, Writes);
        auto *Child = new TImeWidget(u"Child"_s, Writes, &Top);
        TdsSysUtils::SetControlsProperty(&Top, QString::fromLatin1(C.Property), C.Value);
        for (const TImeWidget *Widget : {&Top, Child}) {
            EXPECT_EQ(Widget->Level, C.Level) << C.Property << ' ' << qPrintable(C.Value.toString());
            EXPECT_EQ(Widget->Caption(), QString::fromUtf8(C.Caption));
            EXPECT_EQ(Widget->ImeName(), u"搜狗拼音"_s);
        }
    }
}

#include "TestControlsProperty.moc"
