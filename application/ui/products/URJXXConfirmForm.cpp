/*
 * Builds the apportioning dialog: a rich-text statement, two exclusive radio choices and
 * OK/Cancel. The taxpayer record is reloaded on opening so the preset choice shows the stored
 * mark. OK stores the chosen mark and reloads the record before accepting, so callers read the new
 * value from the global taxpayer; Cancel rejects without touching the record.
 */
#include "URJXXConfirmForm.h"

#include "UGlobal.h"
#include "UTaxpayer.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TRJXXConfirmForm::TRJXXConfirmForm(QWidget *Parent)
    : TBusinessForm(Parent),
      Image1(Named(new QLabel, u"Image1"_s)),
      CnAAText1(Named(new QLabel, u"CnAAText1"_s)),
      chkSJCB(Named(new QRadioButton(u"  实际成本"_s), u"chkSJCB"_s)),
      chkXSSR(Named(new QRadioButton(u"  销售收入"_s), u"chkXSSR"_s)),
      btnOk(Named(new QPushButton(u"确定"_s), u"btnOk"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s), u"btnCancel"_s))
{
    setWindowTitle(u"软件产品增值税优惠政策审批确认表"_s);
    resize(520, 270);

    // The icon is rendered from the resources at 32 by 32 pixels.
    Image1->setPixmap(QIcon(u":/icons/MS.svg"_s).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    CnAAText1->setWordWrap(true);
    CnAAText1->setTextFormat(Qt::RichText);
    // Ideographs of 14 pixels need more than the single line height of the label to stay apart.
    CnAAText1->setText(
        u"<p style=\"font-family:'宋体'; font-size:14px; "
        u"line-height:160%;\">销售软件产品的同时销售其他货物或者应税劳务的，"
        "对于无法划分的进项税额，选择按照（　　实际成本　　 销售收入 ）比例确定软件产品应分摊的进项税额。</p>"
        "<p style=\"color:blue; line-height:160%;\">注意：自申请月份起12个月内不允许修改！</p>"_s);
    // The two choices exclude each other even while neither is set.
    auto *Choices = new QButtonGroup(this);
    Choices->addButton(chkSJCB);
    Choices->addButton(chkXSSR);

    auto *Text = new QGridLayout;
    // The picture spans both rows of column 0, the text spans columns 1 and 2, and each choice
    // sits under the text in its own column; equal stretch keeps the two choices the same width.
    Text->addWidget(Image1, 0, 0, 2, 1);
    Text->addWidget(CnAAText1, 0, 1, 1, 2);
    Text->addWidget(chkSJCB, 1, 1);
    Text->addWidget(chkXSSR, 1, 2);
    Text->setColumnStretch(1, 1);
    Text->setColumnStretch(2, 1);
    Text->setHorizontalSpacing(12);
    Text->setVerticalSpacing(14);
    LayOut(Text, {btnOk, btnCancel});
    // The choice is made with the radio buttons; Enter from them confirms it.
    SetDefaultButton(btnOk);

    TTaxpayer &Taxpayer = *Global().Taxpayer;
    Taxpayer.Load();
    (Taxpayer.JXSE_FTBZ == u"2"_s ? chkXSSR : chkSJCB)->setChecked(true);

    connect(btnOk, &QPushButton::clicked, this, &TRJXXConfirmForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRJXXConfirmForm::btnOkClick()
{
    // Choice is "2" only when sales revenue is ticked, otherwise "1", so toInt below gives 1 or 2.
    Choice = chkXSSR->isChecked() ? u"2"_s : u"1"_s;
    TTaxpayer &Taxpayer = *Global().Taxpayer;
    Taxpayer.SaveApportionMark(Choice.toInt());
    // The reload makes the record the caller reads next match what was just saved.
    Taxpayer.Load();
    accept();
}
