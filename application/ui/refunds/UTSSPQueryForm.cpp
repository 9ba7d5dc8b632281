/*
 * Builds the search dialog for the refund application list and turns its ticked conditions into a
 * filter. The constructor fills the kind list from the refund kinds the business object returns,
 * preselects the software-products kind, and sets the period to the month before today. After the
 * dialog closes, Filter reads only the conditions that are ticked. btnOkClick keeps the dialog
 * open while the period is ticked but has no year.
 */
#include "UTSSPQueryForm.h"

#include "UJZJTSQXXBiz.h"
#include "UdsDialogs.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTSSPQueryForm::TTSSPQueryForm(QWidget *Parent) : TBusinessForm(Parent)
{
    setWindowTitle(u"增值税即征即退申请信息--查询"_s);
    chkTSZL = Named(new QCheckBox(u"退税种类"_s), u"chkTSZL"_s);
    cmbTSZL = Named(new TdsComboBox, u"cmbTSZL"_s);
    cmbTSZL->setMaxVisibleItems(20);
    chkSKSSQ = Named(new QCheckBox(u"税款所属时间:"_s), u"chkSKSSQ"_s);
    edtYear = Named(new TdsEdit, u"edtYear"_s);
    edtYear->SetKind(dekNumeric);
    edtYear->SetMaxLength(4);
    cmbMonth = Named(new TdsComboBox, u"cmbMonth"_s);
    cmbMonth->setMaxVisibleItems(20);
    btnOk = Named(new QPushButton(u"确定"_s), u"btnOk"_s);
    btnCancel = Named(new QPushButton(u"取消"_s), u"btnCancel"_s);

    auto *Conditions = new QGroupBox(u"查询条件"_s);
    auto *Grid = new QGridLayout(Conditions);
    Grid->addWidget(chkTSZL, 0, 0);
    Grid->addWidget(cmbTSZL, 0, 1, 1, 4);
    Grid->addWidget(chkSKSSQ, 1, 0);
    Grid->addWidget(edtYear, 1, 1);
    Grid->addWidget(new QLabel(u"年"_s), 1, 2);
    Grid->addWidget(cmbMonth, 1, 3);
    Grid->addWidget(new QLabel(u"月"_s), 1, 4);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto *Main = new QVBoxLayout(this);
    Main->addWidget(Conditions);
    Main->addLayout(Buttons);
    resize(300, 158);

    TJZJTSQXXBiz Applications;
    Applications.ListRefundKinds(DataTable);
    cmbTSZL->FillFromDataSet(DataTable, u"NAME"_s, u"FCODE"_s);
    // If no item has this text, findText gives -1 and the combo is left with nothing selected.
    cmbTSZL->setCurrentIndex(cmbTSZL->findText(u"软件产品"_s));
    // addMonths crosses the year boundary, so a date in January gives December of the year before,
    // for both the year edit and the month.
    const QDate LastMonth = QDate::currentDate().addMonths(-1);
    edtYear->setText(QString::number(LastMonth.year()));
    cmbMonth->Clear();
    // The empty first item lets the period name a year alone: the filter's prefix is then the year
    // followed by '-'.
    cmbMonth->AddValueItem(QString(), QString());
    for (int Month = 1; Month <= 12; ++Month) {
        // Months are padded to two digits, 3 becoming "03", and each item has the same text and
        // value.
        const QString Text = u"%1"_s.arg(Month, 2, 10, QChar(u'0'));
        cmbMonth->AddValueItem(Text, Text);
    }
    // The same padding lets SelectByValue find last month among the items.
    cmbMonth->SelectByValue(u"%1"_s.arg(LastMonth.month(), 2, 10, QChar(u'0')));

    connect(btnOk, &QPushButton::clicked, this, &TTSSPQueryForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TApplicationFilter TTSSPQueryForm::Filter() const
{
    TApplicationFilter Result;
    if (chkTSZL->isChecked())
        Result.KindName = cmbTSZL->currentText();
    if (chkSKSSQ->isChecked())
        Result.PeriodPrefix = edtYear->text() + u'-' + cmbMonth->currentText();
    return Result;
}

void TTSSPQueryForm::btnOkClick()
{
    // Only the year is required; an empty month is a valid choice.
    if (chkSKSSQ->isChecked() && edtYear->text().isEmpty()) {
        TdsDialogs::ShowMessage(u"税款所属期填写不完整！"_s, mkWarning);
        return;
    }
    accept();
}
