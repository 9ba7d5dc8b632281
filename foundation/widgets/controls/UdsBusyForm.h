#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

// Holds at most one application override cursor: Set twice, Restore once, and none is left.
class TdsWaitCursor
{
public:
    TdsWaitCursor() = default;
    TdsWaitCursor(const TdsWaitCursor &) = delete;
    TdsWaitCursor &operator=(const TdsWaitCursor &) = delete;
    ~TdsWaitCursor() { Restore(); }

    void Set();
    void Restore();

private:
    bool FSet = false;
};

// Plays one of the busy animations, drawn frame by frame.
class TdsBusyAnimate : public QWidget
{
    Q_OBJECT

public:
    explicit TdsBusyAnimate(QWidget *Parent = nullptr);

    // Takes the kind's frame size; kind 0 is the still picture.
    void Load(quint8 Kind);
    void Start();
    void Stop();
    int Frame() const { return FFrame; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QTimer FTimer;
    quint8 FKind = 0;
    int FFrame = 0;
    int FFrames = 0;
};

// A wait window for long work on the user-interface thread: a frameless topmost tool
// window centred on the screen with a picture or an animation, a line of text, and
// optionally a gauge and a cancel button. While it shows, the owner's direct children
// are disabled and the owner cannot be closed; hiding enables again exactly those
// children that the showing disabled.
class TdsBusyForm : public QWidget
{
    Q_OBJECT

public:
    explicit TdsBusyForm(QWidget *Parent = nullptr);
    ~TdsBusyForm() override;

    void ShowBusy(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowCancel = false);
    // The gauge runs from 1 to 100.
    void ShowProgress(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowCancel = false);
    // Every show runs again in full; one hide undoes any number of shows.
    void ShowForm(QWidget *OwnerForm, quint8 Kind, const QString &Text, quint8 Suffix, bool ShowGauge, bool ShowCancel);
    // Sets the gauge and lets pending events run.
    void SetProgress(int Value);
    void HideBusy();

    QWidget *OwnerForm() const { return FOwnerForm; }
    bool GaugeShown() const { return FGaugeShown; }
    bool Cancelled() const { return FCancelled; }
    void SetCancelled(bool Value);

    // How long a show without gauge and a hide after a gauge linger, so that a short step
    // is seen; 200 ms unless set (tests set 0).
    static int PauseMs();
    static void SetPauseMs(int Value);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PrepareContent(quint8 Kind, const QString &Text, bool ShowGauge, bool ShowCancel);
    void ArrangeLayout(int Mode, QWidget *Content);
    void TakeOwner(QWidget *Owner);
    void ReleaseOwner();
    void Pause();

    QLabel *lblBusyText;
    QLabel *Image1;
    TdsBusyAnimate *Animate1;
    QProgressBar *Gauge1;
    QToolButton *btnCancel;

    QPointer<QWidget> FOwnerForm;
    QList<QPointer<QWidget>> FDisabledChildren;
    bool FGaugeShown = false;
    bool FCancelled = false;
    TdsWaitCursor FWaitCursor;
};
