/*
 * Builds the product search dialog: two optional conditions, each a tick that enables its field,
 * which Filter turns into a TSoftWareFilter after OK. Both fields start disabled to match their
 * unticked boxes. The category list is filled once when the dialog is built.
 */
#include "URJXXQueryForm.h"

#include "dsComboBox.h"
#include "dsEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TRJXXQueryForm::TRJXXQueryForm(QWidget *Parent)
    : TBusinessForm(Parent),
      chkSQRJMC(Named(new QCheckBox(u"软件产品名称 "_s), u"chkSQRJMC"_s)),
      edtSQRJMC(Named(new TdsEdit, u"edtSQRJMC"_s)),
      chkRJFL(Named(new QCheckBox(u"软件分类"_s), u"chkRJFL"_s)),
      cmbRJFL(Named(new TdsComboBox, u"cmbRJFL"_s)),
      btnOk(Named(new QPushButton(u"确定"_s), u"btnOk"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s), u"btnCancel"_s))
{
    setWindowTitle(u"软件产品信息--查询"_s);
    resize(420, 190);

    // The local TSoftWare is needed only to load the categories and is gone once the constructor
    // ends.
    TSoftWare SoftWare;
    SoftWare.LoadCategories(DataTable);
    cmbRJFL->FillFromDataSet(DataTable, u"FName"_s, u"FCode"_s);
    edtSQRJMC->setEnabled(false);
    cmbRJFL->setEnabled(false);

    auto *Group = new QGroupBox(u"查询条件"_s);
    auto *Conditions = new QGridLayout(Group);
    Conditions->setColumnStretch(1, 1);
    Conditions->addWidget(chkSQRJMC, 0, 0);
    Conditions->addWidget(edtSQRJMC, 0, 1);
    Conditions->addWidget(chkRJFL, 1, 0);
    Conditions->addWidget(cmbRJFL, 1, 1);
    auto *Content = new QVBoxLayout;
    Content->addWidget(Group);
    LayOut(Content, {btnOk, btnCancel});
    // The ticks first, then the fields, so that Enter from the last field reaches 确定.
    setTabOrder(chkSQRJMC, chkRJFL);
    setTabOrder(chkRJFL, edtSQRJMC);
    setTabOrder(edtSQRJMC, cmbRJFL);
    setTabOrder(cmbRJFL, btnOk);

    connect(chkSQRJMC, &QCheckBox::clicked, this, &TRJXXQueryForm::chkSQRJMCClick);
    connect(chkRJFL, &QCheckBox::clicked, this, &TRJXXQueryForm::chkRJFLClick);
    connect(btnOk, &QPushButton::clicked, this, &TRJXXQueryForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSoftWareFilter TRJXXQueryForm::Filter() const
{
    TSoftWareFilter Result;
    Result.ByName = chkSQRJMC->isChecked();
    // A value is taken only when its tick is set; ticking only 软件分类 gives ByName false, NamePrefix
    // left at its default, ByCategory true and the chosen FCode as CategoryCode.
    if (Result.ByName)
        Result.NamePrefix = edtSQRJMC->text().trimmed();
    Result.ByCategory = chkRJFL->isChecked();
    if (Result.ByCategory)
        Result.CategoryCode = cmbRJFL->GetSelectedValue();
    return Result;
}

void TRJXXQueryForm::chkSQRJMCClick()
{
    // The field follows its tick, and focus moves to it when it is enabled, so the user can type
    // or choose straight away.
    edtSQRJMC->setEnabled(chkSQRJMC->isChecked());
    if (edtSQRJMC->isEnabled())
        edtSQRJMC->setFocus();
}

void TRJXXQueryForm::chkRJFLClick()
{
    cmbRJFL->setEnabled(chkRJFL->isChecked());
    if (cmbRJFL->isEnabled())
        cmbRJFL->setFocus();
}

void TRJXXQueryForm::btnOkClick()
{
    // OK accepts without checks: a ticked name with a blank edit gives an empty NamePrefix.
    accept();
}
