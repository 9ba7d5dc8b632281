#pragma once

#include "dsCoolBarCore.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <vector>

class TdsCoolBar;

// One band of a cool bar: a gripper and a control (as a rule a TdsToolBar).
class TdsCoolBand
{
public:
    explicit TdsCoolBand(TdsCoolBar *CoolBar) : FCoolBar(CoolBar) {}

    QWidget *Control() const { return FControl; }
    // The cool bar takes the control as its child.
    void SetControl(QWidget *Value);
    bool Break() const { return FGeometry.Break; }
    void SetBreak(bool Value);
    int MinWidth() const { return FGeometry.MinWidth; }
    void SetMinWidth(int Value);
    int MinHeight() const { return FGeometry.MinHeight; }
    void SetMinHeight(int Value);
    int Width() const { return FGeometry.Width; }
    void SetWidth(int Value);

    TdsCoolBandGeometry Geometry() const;

private:
    TdsCoolBar *FCoolBar;
    QPointer<QWidget> FControl;
    TdsCoolBandGeometry FGeometry;
};

// Rows of bands; a band without Break shares the row of the band before it.
class TdsCoolBar : public QFrame
{
    Q_OBJECT

public:
    // Comes with two bands on one row.
    explicit TdsCoolBar(QWidget *Parent = nullptr);
    ~TdsCoolBar() override;

    int BandCount() const { return int(FBands.size()); }
    TdsCoolBand *Band(int Index) const { return FBands.at(std::size_t(Index)).get(); }
    TdsCoolBand *AddBand();
    void ClearBands();

    // Two tool-bar bands on one row take their buttons' widths as least widths.
    void AdjustBands();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    friend class TdsCoolBand;
    void Relayout();
    QList<TdsCoolBandGeometry> Geometries() const;

    std::vector<std::unique_ptr<TdsCoolBand>> FBands;
};
