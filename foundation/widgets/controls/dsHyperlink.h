#pragma once

#include "dsHyperlinkCore.h"

#include <QLabel>

#include <functional>

// A label that shows a web or mail link, underlined while the mouse is over it,
// and opens the link when clicked.
class TdsHyperlink : public QLabel
{
    Q_OBJECT

public:
    // Hands a built link to the desktop; tests install a recorder.
    using TLinkOpener = std::function<void(const QString &Link)>;

    explicit TdsHyperlink(QWidget *Parent = nullptr);

    TdsHyperlinkType LinkType() const { return FLinkType; }
    void SetLinkType(TdsHyperlinkType Value);
    const QString &LinkText() const { return FLinkText; }
    void SetLinkText(const QString &Value);

    // nullptr restores the desktop opener (QDesktopServices).
    static void SetLinkOpener(TLinkOpener Opener);

signals:
    // Runs before the link is opened.
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    void UpdateHint();
    void Click();
    void SetUnderline(bool Value);

    TdsHyperlinkType FLinkType = dltUrl;
    QString FLinkText;
};
