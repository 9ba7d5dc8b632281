/*
 * Builds the product dialog from edits and lists, fills two lists from the software tables, and
 * moves a product in through Load and out through Input. OK runs the product rules on Input
 * together with ProductID; on a failure the message is shown against the control that Control maps
 * it to, and the dialog stays open. Typing a certificate number picks its issuing department, and
 * choosing the blank department clears the number.
 */
#include "URJXXAddForm.h"

#include "ULabelledForm.h"
#include "USoftWare.h"
#include "UdsDialogs.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QAbstractItemView>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

TdsComboBox *NewList(const QStringList &Items = {})
{
    auto *Combo = new TdsComboBox;
    Combo->addItems(Items);
    return Combo;
}

// Selects the item whose text is Text; a stored text that the list no longer
// offers is added, so that saving keeps it.
void SelectKeepingText(TdsComboBox *Combo, const QString &Text)
{
    // A stored "X" missing from the list is appended and selected; an empty text missing from the
    // list leaves Index at -1, so nothing is selected.
    int Index = Combo->findText(Text, Qt::MatchExactly);
    if (Index < 0 && !Text.isEmpty()) {
        // The text is stored as both the shown text and the value, at the end of the list, which
        // makes count() - 1 its index.
        Combo->AddValueItem(Text, Text);
        Index = Combo->count() - 1;
    }
    Combo->setCurrentIndex(Index);
}

} // namespace

TRJXXAddForm::TRJXXAddForm(QWidget *Parent)
    : TBusinessForm(Parent),
      edtSQRJMC(Named(NewEdit(SQRJMCMaxBytes), u"edtSQRJMC"_s)),
      edtRJMCJC(Named(NewEdit(RJMCJCMaxBytes), u"edtRJMCJC"_s)),
      cmbRJFL(Named(NewList(), u"cmbRJFL"_s)),
      edtJCZMZH(Named(NewEdit(CertificateMaxBytes), u"edtJCZMZH"_s)),
      cmbJCJGMC(Named(NewList(), u"cmbJCJGMC"_s)),
      edtCPZSZH(Named(NewEdit(CertificateMaxBytes), u"edtCPZSZH"_s)),
      cmbCPZSBM(Named(NewList(ProductDepartments()), u"cmbCPZSBM"_s)),
      edtZZQZSZH(Named(NewEdit(CertificateMaxBytes), u"edtZZQZSZH"_s)),
      cmbZZQZSBM(Named(NewList(CopyrightDepartments()), u"cmbZZQZSBM"_s)),
      btnOk(Named(new QPushButton(u"保存"_s), u"btnOk"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s), u"btnCancel"_s)),
      SoftWare(std::make_unique<TSoftWare>())
{
    setWindowTitle(u"软件产品信息--添加"_s);
    resize(560, 330);

    // Categories show FName and carry FCode as their value, which Input reads through
    // GetSelectedValue; institutions use FName for both, and Input reads their shown text instead.
    SoftWare->LoadCategories(DataTable);
    cmbRJFL->FillFromDataSet(DataTable, u"FName"_s, u"FCode"_s);
    SoftWare->LoadTestInstitutions(DataTable);
    cmbJCJGMC->FillFromDataSet(DataTable, u"FName"_s, u"FName"_s);
    // Only the popup is widened, so long institution names show in full without widening the
    // field.
    cmbJCJGMC->view()->setMinimumWidth(480);

    LayOut(LabelledRows({
               {u"申请软件名称"_s, edtSQRJMC},
               {u"软件简称"_s, edtRJMCJC},
               {u"软件分类"_s, cmbRJFL},
               {u"检测证明字号"_s, edtJCZMZH},
               {u"检测机构名称"_s, cmbJCJGMC},
               {u"《软件产品登记证书》\n字号"_s, edtCPZSZH},
               {u"证件发放部门"_s, cmbCPZSBM},
               {u"《计算机软件著作权登记\n证书》字号"_s, edtZZQZSZH},
               {u"证件发放部门"_s, cmbZZQZSBM},
           }),
           {btnOk, btnCancel});

    connect(btnOk, &QPushButton::clicked, this, &TRJXXAddForm::btnOkClick);
    SetCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &TRJXXAddForm::btnCancelClick);
    // textEdited and activated fire only on user actions, not on setText or setCurrentIndex, so
    // Load does not trigger these handlers.
    connect(edtCPZSZH, &QLineEdit::textEdited, this, &TRJXXAddForm::edtCPZSZHChange);
    connect(edtZZQZSZH, &QLineEdit::textEdited, this, &TRJXXAddForm::edtZZQZSZHChange);
    connect(cmbCPZSBM, &QComboBox::activated, this, &TRJXXAddForm::cmbCPZSBMChange);
    connect(cmbZZQZSBM, &QComboBox::activated, this, &TRJXXAddForm::cmbZZQZSBMChange);
}

TRJXXAddForm::~TRJXXAddForm() = default;

TProductFields TRJXXAddForm::Input() const
{
    // The braces fill TProductFields by position, so this order must follow its fields.
    return {edtSQRJMC->text(),        edtRJMCJC->text(),        cmbRJFL->GetSelectedValue(),
            edtJCZMZH->text(),        cmbJCJGMC->currentText(), edtCPZSZH->text(),
            cmbCPZSBM->currentText(), edtZZQZSZH->text(),       cmbZZQZSBM->currentText()};
}

void TRJXXAddForm::Load(const TProductFields &Product)
{
    edtSQRJMC->setText(Product.SQRJMC);
    edtRJMCJC->setText(Product.RJMCJC);
    // The category is matched by its code, not by its shown name.
    cmbRJFL->SelectByValue(Product.RJFL);
    edtJCZMZH->setText(Product.JCZMZH);
    SelectKeepingText(cmbJCJGMC, Product.JCJGMC);
    edtCPZSZH->setText(Product.CPZSZH);
    SelectKeepingText(cmbCPZSBM, Product.CPZSBM);
    edtZZQZSZH->setText(Product.ZZQZSZH);
    SelectKeepingText(cmbZZQZSBM, Product.ZZQZSBM);
}

bool TRJXXAddForm::Validate()
{
    // An empty optional means every rule passed.
    const std::optional<TProductFailure> Failure = ValidateProduct(Input(), ProductID, *SoftWare);
    if (!Failure)
        return true;
    // The member pointer lets the failure display find the widget for the failing field.
    ShowRuleFailure(*Failure, &TRJXXAddForm::Control);
    return false;
}

QWidget *TRJXXAddForm::Control(TProductField Field) const
{
    switch (Field) {
    case TProductField::SQRJMC:
        return edtSQRJMC;
    case TProductField::RJMCJC:
        return edtRJMCJC;
    case TProductField::RJFL:
        return cmbRJFL;
    case TProductField::JCZMZH:
        return edtJCZMZH;
    case TProductField::CPZSZH:
        return edtCPZSZH;
    }
    // Fields other than these five give nullptr.
    return nullptr;
}

void TRJXXAddForm::btnOkClick()
{
    // Validation runs inside Guarded; accept closes the dialog only when Validate returns true.
    Guarded([this] {
        if (Validate())
            accept();
    });
}

void TRJXXAddForm::btnCancelClick()
{
    reject();
}

void TRJXXAddForm::edtCPZSZHChange()
{
    // Each keystroke replaces the selected department with the index DepartmentForNumber derives
    // from the typed number.
    cmbCPZSBM->setCurrentIndex(DepartmentForNumber(edtCPZSZH->text()));
}

void TRJXXAddForm::cmbCPZSBMChange()
{
    // Picking the blank department empties the number too, so a number is never left without its
    // department.
    if (cmbCPZSBM->currentText().isEmpty())
        edtCPZSZH->clear();
}

void TRJXXAddForm::edtZZQZSZHChange()
{
    cmbZZQZSBM->setCurrentIndex(DepartmentForNumber(edtZZQZSZH->text()));
}

void TRJXXAddForm::cmbZZQZSBMChange()
{
    if (cmbZZQZSBM->currentText().isEmpty())
        edtZZQZSZH->clear();
}
