/*
 * Enters one refund application: tax period, refund kind, reason, the amount table and the
 * application's payment vouchers. Execute normalizes the amount texts and loads the product and
 * voucher buffers of ApplicationID, and only then shows the dialog. The amount edits keep FSheet
 * in step: entering one highlights the amounts FSheet links to it, and leaving one copies all
 * edits into FSheet, lets it act on the change and copies its texts back. OK passes ReadInput to
 * TRefundRules and closes only when no rule fails. Load and ReadInput move the fields in and out
 * as a TRefundInput.
 */
#include "UTSSPAddForm.h"

#include "UGridColumns.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundRules.h"
#include "UTSCPAddForm.h"
#include "UTSCPBiz.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsStrUtils.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Background for the amounts FSheet highlights while another amount is being entered.
const QColor HighlightColour(0x00, 0xFF, 0xFF);
// Background for read-only amount edits.
const QColor InfoColour(0xFF, 0xFF, 0xE1);
const QString DefaultReason =
    u"根据Kestrow财税[2011]0917号文件规定，对一般纳税人销售其自行开发的软件产品，按17%税率征收增值税后，"
    "对其增值税实际税负超过3%的部分实行即征即退，现办理退税手续，请予批准。"_s;
const QString NoGeneralRefund = u" 　       －－－"_s;

// Changes only the Base role, the background of an edit's text area.
void SetBaseColour(QWidget *Widget, const QColor &Colour)
{
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Base, Colour);
    Widget->setPalette(Palette);
}

} // namespace

TTSSPAddForm::TTSSPAddForm(QWidget *Parent)
    : TBusinessForm(Parent), VoucherBiz(std::make_unique<TJKSBiz>()), ProductBiz(std::make_unique<TTSCPBiz>())
{
    setWindowTitle(u"增值税即征即退审批管理--添加"_s);
    CreateControls();
    resize(704, 596);

    // The period defaults to the month before today, so in January it is December of the year
    // before.
    const QDate LastMonth = QDate::currentDate().addMonths(-1);
    edtYear->setText(QString::number(LastMonth.year()));
    edtMonth->setText(QString::number(LastMonth.month()));
    TJZJTSQXXBiz Applications;
    // The refund kinds fill the combo with NAME shown and FCODE stored.
    Applications.ListRefundKinds(DataTable);
    cmbTSZL->FillFromDataSet(DataTable, u"NAME"_s, u"FCODE"_s);
    // If the text is not listed, findText gives -1 and no kind is selected; ReadInput then sends
    // an empty kind.
    cmbTSZL->setCurrentIndex(cmbTSZL->findText(u"软件产品"_s));
    VoucherBiz->ListTaxKindNames(DataTable);
    QStringList TaxKinds;
    TdsStrUtils::FieldValuesToList(DataTable, u"Name"_s, TaxKinds);
    cbbSZMC->addItems(TaxKinds);
    // The first tax kind is preselected when any exist.
    cbbSZMC->setCurrentIndex(cbbSZMC->count() > 0 ? 0 : -1);
}

TTSSPAddForm::~TTSSPAddForm() = default;

void TTSSPAddForm::CreateControls()
{
    edtYear = Named(new TdsEdit, u"edtYear"_s);
    // The year takes up to 4 digits and the month up to 2, both numeric.
    edtYear->SetKind(dekNumeric);
    edtYear->SetMaxLength(4);
    edtMonth = Named(new TdsEdit, u"edtMonth"_s);
    edtMonth->SetKind(dekNumeric);
    edtMonth->SetMaxLength(2);
    cmbTSZL = Named(new TdsComboBox, u"cmbTSZL"_s);
    cmbTSZL->setMaxVisibleItems(20);
    btnRJCP = Named(new QPushButton(u"..."_s), u"btnRJCP"_s);
    btnRJCP->setStyleSheet(u"color: blue"_s);
    btnRJCP->setFixedWidth(40);
    edtTSYY = Named(new TdsEdit, u"edtTSYY"_s);
    edtTSYY->SetMaxLength(255);
    // The reason starts with a default text, shown from its beginning.
    edtTSYY->setText(DefaultReason);
    edtTSYY->setCursorPosition(0);

    auto *Period = new QHBoxLayout;
    Period->addWidget(new QLabel(u"税款所属时间："_s));
    Period->addWidget(edtYear);
    Period->addWidget(new QLabel(u"年"_s));
    Period->addWidget(edtMonth);
    Period->addWidget(new QLabel(u"月"_s));
    Period->addSpacing(24);
    Period->addWidget(new QLabel(u"退税种类:"_s));
    Period->addWidget(cmbTSZL, 1);
    auto *Products = new QHBoxLayout;
    auto *ProductsLabel = new QLabel(u"申请退还的产品名称:"_s);
    ProductsLabel->setStyleSheet(u"color: blue"_s);
    Products->addWidget(ProductsLabel);
    Products->addWidget(btnRJCP);
    Products->addStretch();
    auto *Reason = new QHBoxLayout;
    Reason->addWidget(new QLabel(u"退税原因："_s));
    Reason->addWidget(edtTSYY, 1);

    btnOK = Named(new QPushButton(u"确定"_s), u"btnOK"_s);
    btnCancel = Named(new QPushButton(u"取消"_s), u"btnCancel"_s);
    auto *Bottom = new QHBoxLayout;
    Bottom->addStretch();
    Bottom->addWidget(btnOK);
    Bottom->addWidget(btnCancel);

    auto *Main = new QVBoxLayout(this);
    Main->addLayout(Period);
    Main->addLayout(Products);
    Main->addLayout(Reason);
    Main->addWidget(CreateAmountTable());
    // CreateVoucherArea creates btnADD, btnModify, btnDel and dgdJKS, so it must run before they
    // are connected below.
    Main->addWidget(CreateVoucherArea(), 1);
    Main->addLayout(Bottom);

    connect(btnOK, &QPushButton::clicked, this, &TTSSPAddForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRJCP, &QPushButton::clicked, this, &TTSSPAddForm::btnRJCPClick);
    connect(btnADD, &QPushButton::clicked, this, &TTSSPAddForm::btnADDClick);
    connect(btnModify, &QPushButton::clicked, this, &TTSSPAddForm::btnModifyClick);
    connect(btnDel, &QPushButton::clicked, this, &TTSSPAddForm::btnDelClick);
    // A double-click copies the row into the input fields, ready for Modify.
    dgdJKS->OnDblClickCell = [this](int, int) { dgdJKSDblClickCell(); };
}

TdsEdit *TTSSPAddForm::CreateAmountEdit(const QString &Name)
{
    // The object name is "edt" plus the sheet name, which AmountName strips again; for example,
    // edtB6 gives B6.
    auto *Edit = Named(new TdsEdit, u"edt"_s + Name);
    Edit->SetKind(dekFloat);
    Edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit->setText(u"0.00"_s);
    // TagStr holds FSheet's formula for this amount.
    Edit->TagStr = FSheet.Formula(Name);
    connect(Edit, &TdsEdit::Entered, this, [this, Edit] { Edit_Enter(Edit); });
    connect(Edit, &TdsEdit::Exited, this, [this, Edit] { Edit_Exit(Edit); });
    // AmountEdits keeps the order of TAmountSheet::Names(), which AmountEdit relies on.
    AmountEdits << Edit;
    return Edit;
}

QWidget *TTSSPAddForm::CreateAmountTable()
{
    auto *Table = new QFrame;
    Table->setFrameShape(QFrame::StyledPanel);
    auto *Grid = new QGridLayout(Table);
    Grid->setVerticalSpacing(2);
    const QStringList Headings{u"项目"_s, u"序号"_s, u"一般货物及劳务"_s, u"即征即退货物及劳务"_s};
    for (int C = 0; C < Headings.size(); ++C)
        Grid->addWidget(new QLabel(Headings[C]), 0, C, Qt::AlignCenter);
    const QStringList Labels{u"销售额"_s,   u"销项税额"_s,     u"进项税额"_s,        u"进项税额转出"_s,
                             u"应纳税额"_s, u"已缴纳增值税"_s, u"申请退还的增值税"_s};
    // Row numbers 1 to 7 match the digit in each amount name.
    for (int Row = 1; Row <= 7; ++Row) {
        Grid->addWidget(new QLabel(Labels[Row - 1]), Row, 0);
        Grid->addWidget(new QLabel(QString::number(Row)), Row, 1, Qt::AlignCenter);
    }
    for (const QString &Name : TAmountSheet::Names()) {
        TdsEdit *Edit = CreateAmountEdit(Name);
        // The digit after the letter picks the row and the letter picks the column. A amounts go
        // in column 2 and B amounts in column 3, so B6 sits at row 6, column 3.
        Grid->addWidget(Edit, Name.mid(1).toInt(), Name.startsWith(u'A') ? 2 : 3);
    }
    // These assignments assume Names() lists A1 to A7 and then B1 to B7.
    edtA1 = AmountEdits[0], edtA2 = AmountEdits[1], edtA3 = AmountEdits[2], edtA4 = AmountEdits[3];
    edtA5 = AmountEdits[4], edtA6 = AmountEdits[5], edtA7 = AmountEdits[6];
    edtB1 = AmountEdits[7], edtB2 = AmountEdits[8], edtB3 = AmountEdits[9], edtB4 = AmountEdits[10];
    edtB5 = AmountEdits[11], edtB6 = AmountEdits[12], edtB7 = AmountEdits[13];
    // A7 shows the text NoGeneralRefund instead of an amount, so it becomes a general read-only
    // edit, and ResetAmountColours gives it InfoColour.
    edtA7->SetKind(dekGeneral);
    edtA7->setReadOnly(true);
    edtA7->setText(NoGeneralRefund);
    ResetAmountColours();
    return Table;
}

QWidget *TTSSPAddForm::CreateVoucherArea()
{
    grpJKSXX = Named(new QGroupBox(u"本月即征即退缴款书信息"_s), u"grpJKSXX"_s);
    cbbSZMC = Named(new TdsComboBox, u"cbbSZMC"_s);
    cbbSZMC->setMaxVisibleItems(20);
    edtYSKM = Named(new TdsEdit, u"edtYSKM"_s);
    edtYSKM->SetMaxLength(12);
    edtSPHM = Named(new TdsEdit, u"edtSPHM"_s);
    edtSPHM->SetMaxLength(18);
    edtSE = Named(new TdsEdit, u"edtSE"_s);
    edtSE->SetKind(dekFloat);
    btnADD = Named(new QPushButton(u"添加"_s), u"btnADD"_s);
    btnModify = Named(new QPushButton(u"修改"_s), u"btnModify"_s);
    btnDel = Named(new QPushButton(u"删除"_s), u"btnDel"_s);
    dgdJKS = Named(new TdsGrid(this), u"dgdJKS"_s);
    dgdJKS->SetCheckColumnVisible(false);
    AddGridColumns(*dgdJKS,
                   {{u"SZMC"_s, u"税种"_s, 120},
                    {u"YSKM"_s, u"预算科目"_s, 120},
                    {u"SPHM"_s, u"税票号码"_s, 160},
                    {u"SE"_s, u"税额"_s, 120, TGridColumnDef::Amount},
                    {u"ID"_s, u"ID"_s, 90, TGridColumnDef::Optional},
                    {u"JZJTSQXX_DM"_s, u"JZJTSQXX_DM"_s, 90, TGridColumnDef::Optional}});

    auto *Inputs = new QHBoxLayout;
    Inputs->addWidget(new QLabel(u"税种:"_s));
    Inputs->addWidget(cbbSZMC, 1);
    Inputs->addWidget(new QLabel(u"预算科目:"_s));
    Inputs->addWidget(edtYSKM, 1);
    Inputs->addWidget(new QLabel(u"税票号码:"_s));
    Inputs->addWidget(edtSPHM, 2);
    Inputs->addWidget(new QLabel(u"税额:"_s));
    Inputs->addWidget(edtSE, 1);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnADD);
    Buttons->addWidget(btnModify);
    Buttons->addWidget(btnDel);
    auto *Area = new QVBoxLayout(grpJKSXX);
    Area->addLayout(Inputs);
    Area->addLayout(Buttons);
    Area->addWidget(dgdJKS, 1);
    return grpJKSXX;
}

QString TTSSPAddForm::AmountName(const TdsEdit *Edit)
{
    // Drops the "edt" prefix; for example, edtA3 gives A3.
    return Edit->objectName().mid(3);
}

TdsEdit *TTSSPAddForm::AmountEdit(const QString &Name) const
{
    // An unknown name has index -1, and value then returns nullptr.
    return AmountEdits.value(TAmountSheet::Names().indexOf(Name));
}

void TTSSPAddForm::SheetFromEdits()
{
    for (TdsEdit *Edit : AmountEdits)
        FSheet.SetText(AmountName(Edit), Edit->text());
}

void TTSSPAddForm::EditsFromSheet()
{
    for (TdsEdit *Edit : AmountEdits)
        Edit->setText(FSheet.Text(AmountName(Edit)));
}

int TTSSPAddForm::Execute()
{
    // Amount texts are normalized through ShownText before showing, so showEvent records these
    // normalized texts as the entry texts.
    for (TdsEdit *Edit : AmountEdits)
        Edit->setText(TAmountSheet::ShownText(Edit->text()));
    // If either buffer fails to load, the method returns Rejected without showing the form.
    if (!ProductBiz->LoadProductBuffer(ApplicationID) || !VoucherBiz->LoadVoucherBuffer(ApplicationID)) {
        TdsDialogs::ShowMessage(u"读取退税产品和缴款书失败，无法编辑该申请，请稍后重试！"_s, mkError);
        return QDialog::Rejected;
    }
    RefreshVouchers();
    return ShowModal();
}

void TTSSPAddForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    // These are the starting entry texts; Edit_Enter replaces one each time its edit is entered.
    for (TdsEdit *Edit : AmountEdits)
        FEntryTexts.insert(Edit, Edit->text());
}

void TTSSPAddForm::RefreshVouchers()
{
    VoucherBiz->ListBufferedVouchers(DataTable);
    dgdJKS->FillData(DataTable);
}

TRefundInput TTSSPAddForm::ReadInput() const
{
    TRefundInput Input;
    Input.ApplicationID = ApplicationID;
    Input.YearText = edtYear->text();
    Input.MonthText = edtMonth->text();
    // With no selection, the kind is sent empty rather than as the combo's text.
    Input.RefundKind = cmbTSZL->currentIndex() < 0 ? QString() : cmbTSZL->currentText();
    Input.Reason = edtTSYY->text();
    for (TdsEdit *Edit : AmountEdits)
        Input.Amounts.SetText(AmountName(Edit), Edit->text());
    // One voucher amount is read per grid row, from the SE column.
    for (int Row = 1; Row <= dgdJKS->Rows(); ++Row)
        Input.VoucherAmounts << dgdJKS->GetCellText(Row, u"SE"_s);
    return Input;
}

void TTSSPAddForm::Load(const TRefundInput &Input)
{
    ApplicationID = Input.ApplicationID;
    edtYear->setText(Input.YearText);
    edtMonth->setText(Input.MonthText);
    // A kind that is not listed leaves the combo with no selection.
    cmbTSZL->setCurrentIndex(cmbTSZL->findText(Input.RefundKind));
    edtTSYY->setText(Input.Reason);
    for (TdsEdit *Edit : AmountEdits)
        Edit->setText(Input.Amounts.Text(AmountName(Edit)));
}

void TTSSPAddForm::btnOKClick()
{
    // On a failed rule the dialog stays open, and ShowRuleFailure gets Control to find the widget
    // for the failing field.
    if (auto Failure = TRefundRules::ValidateApplication(ReadInput(), TRefundChecks::Database())) {
        ShowRuleFailure(*Failure, &TTSSPAddForm::Control);
        return;
    }
    accept();
}

// Maps a rule's field to the widget that holds it; any field without a case gives nullptr.
QWidget *TTSSPAddForm::Control(TRefundField Field) const
{
    switch (Field) {
    case TRefundField::Year:
        return edtYear;
    case TRefundField::Month:
        return edtMonth;
    case TRefundField::RefundKind:
        return cmbTSZL;
    case TRefundField::Products:
        return btnRJCP;
    case TRefundField::A6:
        return edtA6;
    case TRefundField::B6:
        return edtB6;
    case TRefundField::B7:
        return edtB7;
    case TRefundField::SPHM:
        return edtSPHM;
    case TRefundField::SE:
        return edtSE;
    case TRefundField::Vouchers:
        return dgdJKS;
    }
    return nullptr;
}

void TTSSPAddForm::btnRJCPClick()
{
    TTSCPAddForm Picker(this);
    // The picker works on the product buffer of the same ApplicationID that Execute loaded. Its
    // result is not checked, since the buffer holds the choice.
    Picker.ApplicationID = ApplicationID;
    Picker.ShowModal();
}

void TTSSPAddForm::btnADDClick()
{
    const TVoucherInput Input{cbbSZMC->currentText(), edtYSKM->text(), edtSPHM->text(), edtSE->text()};
    // On a failure the inputs stay as typed and the voucher list is unchanged.
    if (auto Failure = TRefundRules::AddVoucher(*VoucherBiz, ApplicationID, Input)) {
        ShowRuleFailure(*Failure, &TTSSPAddForm::Control);
        return;
    }
    RefreshVouchers();
    TdsDialogs::ShowMessage(u"添加数据成功！"_s, mkWarning);
    // The tax number and amount are cleared for the next voucher, while the tax kind and budget
    // subject stay.
    edtSPHM->clear();
    edtSE->clear();
    edtSPHM->setFocus();
}

void TTSSPAddForm::btnModifyClick()
{
    if (dgdJKS->Rows() == 0)
        return;
    const TVoucherInput Input{cbbSZMC->currentText(), edtYSKM->text(), edtSPHM->text(), edtSE->text()};
    // The current row's ID names the voucher to change. The new values come from the input fields,
    // which a double-click on the row fills.
    const qint64 ID = dgdJKS->GetCurrentCellText(u"ID"_s).toLongLong();
    if (auto Failure = TRefundRules::ModifyVoucher(*VoucherBiz, ApplicationID, ID, Input)) {
        ShowRuleFailure(*Failure, &TTSSPAddForm::Control);
        return;
    }
    RefreshVouchers();
    TdsDialogs::ShowMessage(u"修改数据成功"_s, mkWarning);
}

void TTSSPAddForm::btnDelClick()
{
    if (dgdJKS->Rows() == 0)
        return;
    if (TdsDialogs::Confirm(u"确认要删除该记录吗?"_s, mkWarning) != IDYES)
        return;
    const bool Deleted = VoucherBiz->DeleteBufferedVoucher(dgdJKS->GetCurrentCellText(u"ID"_s).toLongLong());
    // The list reloads whether or not the delete worked.
    RefreshVouchers();
    TdsDialogs::ShowMessage(Deleted ? u"删除数据成功"_s : u"删除数据失败!"_s, mkWarning);
}

void TTSSPAddForm::dgdJKSDblClickCell()
{
    if (dgdJKS->Rows() == 0)
        return;
    // findText gives -1 for a tax kind no longer listed, which clears the selection.
    cbbSZMC->setCurrentIndex(cbbSZMC->findText(dgdJKS->GetCurrentCellText(u"SZMC"_s)));
    edtYSKM->setText(dgdJKS->GetCurrentCellText(u"YSKM"_s));
    edtSPHM->setText(dgdJKS->GetCurrentCellText(u"SPHM"_s));
    edtSE->setText(dgdJKS->GetCurrentCellText(u"SE"_s));
}

void TTSSPAddForm::ResetAmountColours()
{
    // Read-only edits get InfoColour and the rest the application's default base colour, which
    // also clears any highlight.
    for (TdsEdit *Edit : AmountEdits)
        SetBaseColour(Edit, Edit->isReadOnly() ? InfoColour : QApplication::palette(Edit).color(QPalette::Base));
}

void TTSSPAddForm::Edit_Enter(TdsEdit *Edit)
{
    // The edit's OldText becomes the value-before-editing that Edit_Exit hands to FSheet.Leave.
    FEntryTexts.insert(Edit, Edit->OldText());
    ResetAmountColours();
    // Each amount that Highlighted names is looked up by name and coloured.
    for (const QString &Name : FSheet.Highlighted(AmountName(Edit)))
        SetBaseColour(AmountEdit(Name), HighlightColour);
}

void TTSSPAddForm::Edit_Exit(TdsEdit *Edit)
{
    // While the dialog is hidden, leaving an edit does nothing, so no sheet work and no error box
    // happen then.
    if (!isVisible())
        return;
    // FSheet gets every edit's text first, so Leave sees the whole table.
    SheetFromEdits();
    try {
        // On EdsError the edits take FSheet's texts back, the message is shown, and the highlights
        // stay.
        FSheet.Leave(AmountName(Edit), FEntryTexts.value(Edit));
    } catch (const EdsError &Error) {
        EditsFromSheet();
        TdsDialogs::ShowMessage(Error.Message(), mkError);
        return;
    }
    // On success FSheet's texts go back to the edits and the highlight is cleared.
    EditsFromSheet();
    ResetAmountColours();
}
