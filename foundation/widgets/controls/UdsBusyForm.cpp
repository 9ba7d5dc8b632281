/*
 * Implements the busy window, the animation widget inside it and a guard for the wait cursor. A
 * show sets the wait cursor, takes the owner by disabling its enabled direct children and
 * swallowing its close events, and lays out the picture or animation with the label, gauge and
 * cancel button through TdsBusyFormCore. It then centres the window on a screen and pumps events
 * so that it paints before the caller blocks the thread. A hide undoes these steps in reverse. The
 * animation advances one frame per timer tick and draws through TdsBusyFrames. All busy forms
 * share one process-wide pause length.
 */
#include "UdsBusyForm.h"

#include "UdsBusyFormCore.h"
#include "UdsBusyFormFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// One pause length for the whole process, starting at TdsBusyFormCore::DefaultPauseMs; SetPauseMs
// changes it for every busy form.
int &PauseSetting()
{
    static int Pause = TdsBusyFormCore::DefaultPauseMs;
    return Pause;
}

QFont BusyFont()
{
    return QFont(u"宋体"_s, 9);
}

} // namespace

void TdsWaitCursor::Set()
{
    // Qt stacks override cursors, so this guard keeps a second Set from pushing another one that a
    // single Restore would leave behind.
    if (FSet)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FSet = true;
}

void TdsWaitCursor::Restore()
{
    if (!FSet)
        return;
    QApplication::restoreOverrideCursor();
    FSet = false;
}

TdsBusyAnimate::TdsBusyAnimate(QWidget *Parent) : QWidget(Parent)
{
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // Wraps to frame 0 after the last frame; for example, with 8 frames, frame 7 goes to 0.
        // With no frames loaded, the index stays 0, which also avoids a modulo by zero.
        FFrame = FFrames > 0 ? (FFrame + 1) % FFrames : 0;
        update();
    });
}

void TdsBusyAnimate::Load(quint8 Kind)
{
    // The timer is stopped even when the kind is unknown; in that case the previous kind, frame
    // and size stay as they were.
    Stop();
    const auto Content = TdsBusyFormCore::Content(Kind);
    if (!Content)
        return;
    FKind = Kind;
    FFrame = 0;
    FFrames = Content->Frames;
    FTimer.setInterval(Content->FrameMs);
    setFixedSize(Content->FrameSize);
    update();
}

void TdsBusyAnimate::Start()
{
    // A kind with a single frame has nothing to advance, so it gets no timer.
    if (FFrames > 1)
        FTimer.start();
}

void TdsBusyAnimate::Stop()
{
    FTimer.stop();
}

void TdsBusyAnimate::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    // Draws the current frame scaled to the widget's whole size.
    TdsBusyFrames::Paint(Painter, FKind, FFrame, size());
}

TdsBusyForm::TdsBusyForm(QWidget *Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFont(BusyFont());
    setAutoFillBackground(true);

    lblBusyText = new QLabel(this);
    lblBusyText->setObjectName(u"lblBusyText"_s);
    QPalette LabelPalette = lblBusyText->palette();
    LabelPalette.setColor(QPalette::WindowText, Qt::black);
    lblBusyText->setPalette(LabelPalette);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    // The still picture is kind 0, frame 0, drawn once into a transparent pixmap. Content(0) is
    // used without a check, so kind 0 must always have content.
    const QSize PictureSize = TdsBusyFormCore::Content(0)->FrameSize;
    Image1->setFixedSize(PictureSize);
    QPixmap Picture(PictureSize);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    TdsBusyFrames::Paint(Painter, 0, 0, PictureSize);
    Painter.end();
    Image1->setPixmap(Picture);

    Animate1 = new TdsBusyAnimate(this);
    Animate1->setObjectName(u"Animate1"_s);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(u"Gauge1"_s);
    Gauge1->setFixedSize(TdsBusyFormCore::GaugeSize);
    Gauge1->setRange(1, 100);
    QPalette GaugePalette = Gauge1->palette();
    GaugePalette.setColor(QPalette::Highlight, Qt::blue);
    Gauge1->setPalette(GaugePalette);

    btnCancel = new QToolButton(this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setText(u"取消"_s);
    btnCancel->setFixedSize(TdsBusyFormCore::CancelSize);
    connect(btnCancel, &QToolButton::clicked, this, [this] { SetCancelled(true); });

    // Every optional part stays hidden until a show arranges the parts it needs.
    for (QWidget *Part : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Animate1),
                          static_cast<QWidget *>(Gauge1), static_cast<QWidget *>(btnCancel)})
        Part->hide();
}

TdsBusyForm::~TdsBusyForm()
{
    // Gives back the owner's disabled children and removes the close filter, even if the form is
    // destroyed while shown.
    ReleaseOwner();
}

int TdsBusyForm::PauseMs()
{
    return PauseSetting();
}

void TdsBusyForm::SetPauseMs(int Value)
{
    PauseSetting() = Value;
}

void TdsBusyForm::ShowBusy(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowCancel)
{
    ShowForm(OwnerForm, Kind, Text, Suffix, false, ShowCancel);
}

void TdsBusyForm::ShowProgress(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowCancel)
{
    // The range is reset at each show, so a value left by earlier use cannot change the scale.
    Gauge1->setRange(1, 100);
    ShowForm(OwnerForm, Kind, Text, Suffix, true, ShowCancel);
}

void TdsBusyForm::ShowForm(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowGauge,
                           bool ShowCancel)
{
    FWaitCursor.Set();
    TakeOwner(OwnerForm);
    FGaugeShown = ShowGauge;
    // Clears the flag and enables the cancel button again for the new run.
    SetCancelled(false);
    PrepareContent(Kind, TdsBusyFormCore::ShownText(Text, Suffix), ShowGauge, ShowCancel);

    // Uses the owner's screen, then the primary screen; with neither, the area is the form's own
    // size at the origin.
    const QScreen *Screen = OwnerForm && OwnerForm->screen() ? OwnerForm->screen() : QGuiApplication::primaryScreen();
    const QRect Area = Screen ? Screen->geometry() : QRect(QPoint(), size());
    move(Area.topLeft() + TdsBusyFormCore::CentredOn(Area.size(), size()));
    if (OwnerForm) {
        // create() makes sure a window handle exists before the owner is set as transient parent.
        create();
        if (QWindow *Owner = OwnerForm->window()->windowHandle())
            windowHandle()->setTransientParent(Owner);
    }
    // The show, raise and repaint run at once and events are pumped, because the caller usually
    // blocks the user-interface thread straight after.
    show();
    raise();
    repaint();
    QCoreApplication::processEvents();
    // A show without a gauge lingers for PauseMs, so that a short step is still seen; progress
    // shows linger when hidden instead.
    if (!ShowGauge)
        Pause();
}

void TdsBusyForm::PrepareContent(quint8 Kind, const QString &Text, bool ShowGauge, bool ShowCancel)
{
    Animate1->Stop();
    Animate1->hide();
    Image1->hide();
    // The gauge and button visibility must be set before ArrangeLayout, which reads it and may
    // then override it.
    Gauge1->setVisible(ShowGauge);
    btnCancel->setVisible(ShowCancel);
    lblBusyText->setText(Text);
    lblBusyText->adjustSize();
    if (ShowGauge)
        Gauge1->setValue(Gauge1->minimum());
    const auto Content = TdsBusyFormCore::Content(Kind);
    // For an unknown kind, both the picture and the animation stay hidden and the window keeps its
    // previous size.
    if (!Content)
        return;
    if (Kind == 0) {
        ArrangeLayout(Content->Layout, Image1);
        return;
    }
    Animate1->Load(Kind);
    ArrangeLayout(Content->Layout, Animate1);
}

void TdsBusyForm::ArrangeLayout(int Mode, QWidget *Content)
{
    // isVisibleTo(this) is used rather than isVisible because the form itself may not be shown
    // yet.
    const TdsBusyLayout Layout =
        TdsBusyFormCore::Arrange(Mode, Content->size(), Gauge1->isVisibleTo(this), btnCancel->isVisibleTo(this));
    Content->move(Layout.Content);
    lblBusyText->move(Layout.Label);
    setFixedSize(Layout.Window);
    Gauge1->move(Layout.Gauge);
    Gauge1->setVisible(Layout.GaugeVisible);
    btnCancel->move(Layout.Cancel);
    btnCancel->setVisible(Layout.CancelVisible);
    Content->show();
    if (Content == Animate1)
        Animate1->Start();
}

void TdsBusyForm::SetProgress(int Value)
{
    // Out-of-range values are clamped; with the default range, 0 becomes 1 and 150 becomes 100.
    // Processing events repaints the gauge and delivers clicks on the cancel button during the
    // caller's loop.
    Gauge1->setValue(std::clamp(Value, Gauge1->minimum(), Gauge1->maximum()));
    QCoreApplication::processEvents();
}

void TdsBusyForm::HideBusy()
{
    // After a progress run, the final gauge value stays visible for the pause before the window
    // goes.
    if (FGaugeShown && isVisible())
        Pause();
    Animate1->Stop();
    hide();
    ReleaseOwner();
    FWaitCursor.Restore();
    QCoreApplication::processEvents();
}

void TdsBusyForm::SetCancelled(bool Value)
{
    // Disabling the button makes repeated clicks harmless; the caller polls Cancelled().
    FCancelled = Value;
    btnCancel->setEnabled(!Value);
}

void TdsBusyForm::TakeOwner(QWidget *Owner)
{
    // A new owner releases the old one first. The same owner keeps its list, and the loop below
    // appends only the children enabled since then.
    if (Owner != FOwnerForm)
        ReleaseOwner();
    FOwnerForm = Owner;
    if (!Owner)
        return;
    Owner->installEventFilter(this);
    // Only children enabled now are switched, so a second show adds what came since.
    for (QObject *Child : Owner->children()) {
        auto *Widget = qobject_cast<QWidget *>(Child);
        // Skips non-widgets, separate windows and children already disabled, so that releasing
        // never enables a child the owner had switched off itself.
        if (!Widget || Widget->isWindow() || !Widget->isEnabledTo(Owner))
            continue;
        Widget->setEnabled(false);
        FDisabledChildren.append(Widget);
    }
}

void TdsBusyForm::ReleaseOwner()
{
    // QPointer skips children that were deleted while the window was shown.
    for (const QPointer<QWidget> &Child : std::as_const(FDisabledChildren))
        if (Child)
            Child->setEnabled(true);
    FDisabledChildren.clear();
    if (FOwnerForm)
        FOwnerForm->removeEventFilter(this);
    FOwnerForm = nullptr;
}

bool TdsBusyForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // While the busy window shows, closing the owner is refused.
    if (Watched == FOwnerForm && Event->type() == QEvent::Close) {
        Event->ignore();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TdsBusyForm::Pause()
{
    const int Duration = PauseMs();
    if (Duration <= 0)
        return;
    QElapsedTimer Elapsed;
    Elapsed.start();
    while (Elapsed.elapsed() < Duration) {
        // User input is held back rather than handled, so a cancel click made during the pause
        // takes effect only afterwards.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}
