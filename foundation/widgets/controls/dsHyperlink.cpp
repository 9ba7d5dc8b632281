/*
 * Implements the link label. Its tooltip shows the link that TdsHyperlinkCore builds from the link
 * type and text, and it is refreshed whenever either one changes. A left click released inside the
 * label emits Clicked. Then, when there is link text, the label hands the built link to a
 * process-wide opener, which starts as the desktop's URL handler and can be replaced.
 */
#include "dsHyperlink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

void OpenWithDesktop(const QString &Link)
{
    QDesktopServices::openUrl(QUrl(Link));
}

TdsHyperlink::TLinkOpener &LinkOpener()
{
    // As a function-local static, it is one opener shared by every hyperlink and is created on
    // first use.
    static TdsHyperlink::TLinkOpener Opener = OpenWithDesktop;
    return Opener;
}

} // namespace

TdsHyperlink::TdsHyperlink(QWidget *Parent) : QLabel(Parent)
{
    setFont(QFont(u"宋体"_s, 9));
    setCursor(Qt::PointingHandCursor);
    QPalette Palette = palette();
    Palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(Palette);
    UpdateHint();
}

void TdsHyperlink::SetLinkType(TdsHyperlinkType Value)
{
    if (FLinkType == Value)
        return;
    FLinkType = Value;
    UpdateHint();
}

void TdsHyperlink::SetLinkText(const QString &Value)
{
    if (FLinkText == Value)
        return;
    FLinkText = Value;
    UpdateHint();
}

void TdsHyperlink::SetLinkOpener(TLinkOpener Opener)
{
    // An empty function brings back the desktop opener, so the stored opener is never empty.
    LinkOpener() = Opener ? std::move(Opener) : TLinkOpener(OpenWithDesktop);
}

void TdsHyperlink::UpdateHint()
{
    setToolTip(TdsHyperlinkCore::BuildLink(FLinkType, FLinkText));
}

void TdsHyperlink::Click()
{
    emit Clicked();
    if (!FLinkText.isEmpty())
        LinkOpener()(TdsHyperlinkCore::BuildLink(FLinkType, FLinkText));
}

void TdsHyperlink::mouseReleaseEvent(QMouseEvent *Event)
{
    QLabel::mouseReleaseEvent(Event);
    // Checking that the release point is inside rect() means a press dragged out of the label
    // opens nothing.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

void TdsHyperlink::enterEvent(QEnterEvent *Event)
{
    QLabel::enterEvent(Event);
    SetUnderline(true);
}

void TdsHyperlink::leaveEvent(QEvent *Event)
{
    QLabel::leaveEvent(Event);
    SetUnderline(false);
}

void TdsHyperlink::SetUnderline(bool Value)
{
    QFont Font = font();
    Font.setUnderline(Value);
    setFont(Font);
}
