#pragma once

#include "UdsGridPageSettingModel.h"
#include "dsGridCore.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TdsComboBox;
class TdsEdit;

// "页面设置": the paper, orientation and margins of a grid's printout.
class TdsGridPageSettingForm : public QDialog
{
    Q_OBJECT

public:
    TdsGridPageSettingForm(const TdsPageSettings &Settings, const QList<TdsPaperInfo> &Papers,
                           QWidget *Parent = nullptr);

    // Checks the printer, shows the dialog over Owner with the options' page and
    // stores paper, orientation and margins back on OK. True on OK.
    static bool Execute(TdsReportOptions &Options, QWidget *Owner);

    // The settings as opened, or as accepted once OK was pressed.
    const TdsPageSettings &Settings() const { return FSettings; }
    double MaxMargin() const { return FModel.MaxMargin(); }
    // True while the dialog is being set up or a paper change applied: paper changes wait.
    bool Busy() const { return FBusy; }

    void cbxPaperClick();
    void edtMarginLeftExit(TdsEdit *Edit);
    void btnOkClick();

    QGroupBox *SizeL = nullptr;
    TdsComboBox *cbxPaper = nullptr;
    QLabel *WidthL = nullptr;
    TdsEdit *edtWidth = nullptr;
    QLabel *UnitL1 = nullptr;
    QLabel *HeightL = nullptr;
    TdsEdit *edtHeight = nullptr;
    QLabel *UnitL2 = nullptr;
    QGroupBox *OrientationL = nullptr;
    QRadioButton *rbtnPortrait = nullptr;
    QLabel *PortraitImg = nullptr;
    QRadioButton *rbtnLandscape = nullptr;
    QLabel *LandscapeImg = nullptr;
    QGroupBox *MarginsL = nullptr;
    QLabel *LeftL = nullptr;
    TdsEdit *edtMarginLeft = nullptr;
    QLabel *UnitL3 = nullptr;
    QLabel *RightL = nullptr;
    TdsEdit *edtMarginRight = nullptr;
    QLabel *UnitL5 = nullptr;
    QLabel *TopL = nullptr;
    TdsEdit *edtMarginTop = nullptr;
    QLabel *UnitL4 = nullptr;
    QLabel *BottomL = nullptr;
    TdsEdit *edtMarginBottom = nullptr;
    QLabel *UnitL6 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // edtMarginLeftKeyPress: the margin boxes take only what a margin can hold.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void FormCreate();
    void ShowMargins();
    TPrinterOrientation ChosenOrientation() const;

    TdsPageSettings FSettings;
    TdsGridPageSettingModel FModel;
    bool FBusy = false;
};
