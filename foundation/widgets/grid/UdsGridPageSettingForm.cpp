/*
 * The page setup dialog: a paper list with its read-only width and height, portrait or landscape,
 * and four margin edits. TdsGridPageSettingModel holds the papers and does the arithmetic and
 * validation. The form fills its widgets from the model, filters margin keystrokes through it,
 * tidies each margin when its edit is left, and builds the new settings from it on OK. FBusy keeps
 * a paper change from running while the combo box is being filled or while a change is already
 * being shown. Execute copies the page fields of the report options in and, on OK, back out.
 */
#include "UdsGridPageSettingForm.h"

#include "UdsDialogs.h"
#include "UdsPlace.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace {

QLabel *PlaceLabel(QWidget *Parent, const char *Name, const QRect &Geometry, const QString &Caption)
{
    QLabel *Label = Place<QLabel>(Parent, Name, Geometry);
    Label->setText(Caption);
    return Label;
}

// "左:" [ 1 ] 厘米: a caption, an edit and the unit in a row.
std::tuple<QLabel *, TdsEdit *, QLabel *> PlaceLabelledEdit(QWidget *Parent, const char *LabelName,
                                                            const char *EditName, const char *UnitName,
                                                            const QString &Caption, const QPoint &At, int LabelWidth,
                                                            int EditWidth)
{
    // With At (10, 54), a label 34 wide and an edit 64 wide, the label spans 10 to 44, the edit
    // starts at 44 and the unit at 44 + 64 + 4 = 112.
    const int EditLeft = At.x() + LabelWidth;
    const int UnitLeft = EditLeft + EditWidth + 4;
    return {PlaceLabel(Parent, LabelName, QRect(At.x(), At.y(), LabelWidth, 21), Caption),
            Place<TdsEdit>(Parent, EditName, QRect(EditLeft, At.y(), EditWidth, 21)),
            PlaceLabel(Parent, UnitName, QRect(UnitLeft, At.y(), 28, 21), QStringLiteral("厘米"))};
}

// A sheet with a few lines of text, upright or lying.
QPixmap PagePicture(const QSize &Size)
{
    QPixmap Picture(Size);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::white);
    Painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
    Painter.setPen(Qt::gray);
    // Grey lines run every 5 pixels from y 6 while they stay more than 4 above the bottom, so a
    // 52-high sheet gets 9 lines and a 38-high one gets 6.
    for (int Y = 6; Y < Size.height() - 4; Y += 5)
        Painter.drawLine(5, Y, Size.width() - 6, Y);
    return Picture;
}

// The wait cursor stays up for the life of the object and is restored when it goes out of scope,
// even when an exception leaves the scope.
class TCursorBusy
{
public:
    TCursorBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorBusy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TdsGridPageSettingForm::TdsGridPageSettingForm(const TdsPageSettings &Settings, const QList<TdsPaperInfo> &Papers,
                                               QWidget *Parent)
    : QDialog(Parent), FSettings(Settings), FModel(Settings, Papers)
{
    setObjectName(QStringLiteral("TdsGridPageSettingForm"));
    setWindowTitle(QStringLiteral("页面设置"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(294, 318);

    SizeL = Place<QGroupBox>(this, "SizeL", QRect(8, 6, 278, 84));
    SizeL->setTitle(QStringLiteral("纸张大小"));
    cbxPaper = Place<TdsComboBox>(SizeL, "cbxPaper", QRect(10, 22, 258, 22));
    cbxPaper->setMaxVisibleItems(20);
    std::tie(WidthL, edtWidth, UnitL1) =
        PlaceLabelledEdit(SizeL, "WidthL", "edtWidth", "UnitL1", QStringLiteral("宽度:"), QPoint(10, 54), 34, 64);
    std::tie(HeightL, edtHeight, UnitL2) =
        PlaceLabelledEdit(SizeL, "HeightL", "edtHeight", "UnitL2", QStringLiteral("高度:"), QPoint(144, 54), 34, 64);
    // Width and height follow the chosen paper; they are never typed and never take focus.
    for (TdsEdit *Edit : {edtWidth, edtHeight}) {
        Edit->SetReadOnlyEx(true);
        Edit->setFocusPolicy(Qt::NoFocus);
    }

    OrientationL = Place<QGroupBox>(this, "OrientationL", QRect(8, 96, 278, 84));
    OrientationL->setTitle(QStringLiteral("打印方向"));
    PortraitImg = Place<QLabel>(OrientationL, "PortraitImg", QRect(14, 22, 40, 54));
    PortraitImg->setPixmap(PagePicture(QSize(38, 52)));
    rbtnPortrait = Place<QRadioButton>(OrientationL, "rbtnPortrait", QRect(62, 40, 66, 20));
    rbtnPortrait->setText(QStringLiteral("纵向"));
    rbtnPortrait->setChecked(true);
    LandscapeImg = Place<QLabel>(OrientationL, "LandscapeImg", QRect(140, 30, 54, 40));
    LandscapeImg->setPixmap(PagePicture(QSize(52, 38)));
    rbtnLandscape = Place<QRadioButton>(OrientationL, "rbtnLandscape", QRect(202, 40, 66, 20));
    rbtnLandscape->setText(QStringLiteral("横向"));

    MarginsL = Place<QGroupBox>(this, "MarginsL", QRect(8, 186, 278, 86));
    MarginsL->setTitle(QStringLiteral("页边距"));
    std::tie(LeftL, edtMarginLeft, UnitL3) =
        PlaceLabelledEdit(MarginsL, "LeftL", "edtMarginLeft", "UnitL3", QStringLiteral("左:"), QPoint(12, 24), 26, 66);
    std::tie(RightL, edtMarginRight, UnitL5) = PlaceLabelledEdit(MarginsL, "RightL", "edtMarginRight", "UnitL5",
                                                                 QStringLiteral("右:"), QPoint(146, 24), 26, 66);
    std::tie(TopL, edtMarginTop, UnitL4) =
        PlaceLabelledEdit(MarginsL, "TopL", "edtMarginTop", "UnitL4", QStringLiteral("上:"), QPoint(12, 54), 26, 66);
    std::tie(BottomL, edtMarginBottom, UnitL6) = PlaceLabelledEdit(MarginsL, "BottomL", "edtMarginBottom", "UnitL6",
                                                                   QStringLiteral("下:"), QPoint(146, 54), 26, 66);
    // Five characters per margin; every key goes through eventFilter, and leaving an edit
    // normalises its text against the model's largest margin.
    for (TdsEdit *Edit : {edtMarginLeft, edtMarginRight, edtMarginTop, edtMarginBottom}) {
        Edit->SetMaxLength(5);
        Edit->installEventFilter(this);
        connect(Edit, &TdsEdit::Exited, this, [this, Edit] { edtMarginLeftExit(Edit); });
    }
    // Tab runs left, right, top, bottom.
    setTabOrder(edtMarginLeft, edtMarginRight);
    setTabOrder(edtMarginRight, edtMarginTop);
    setTabOrder(edtMarginTop, edtMarginBottom);

    btnOk = Place<QPushButton>(this, "btnOk", QRect(126, 284, 75, 25));
    btnOk->setText(QStringLiteral("确定"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TdsGridPageSettingForm::btnOkClick);
    btnCancel = Place<QPushButton>(this, "btnCancel", QRect(210, 284, 75, 25));
    btnCancel->setText(QStringLiteral("取消"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbxPaper, &QComboBox::activated, this, &TdsGridPageSettingForm::cbxPaperClick);

    FormCreate();
}

void TdsGridPageSettingForm::FormCreate()
{
    TCursorBusy Cursor;
    // While the list is being filled, FBusy makes cbxPaperClick return at once.
    FBusy = true;
    for (const auto &Paper : FModel.Papers())
        cbxPaper->AddValueItem(Paper.Name, QString::number(Paper.Number));
    cbxPaper->setCurrentIndex(FModel.OpenedPaperIndex());
    edtWidth->setText(FModel.InitialWidthText());
    edtHeight->setText(FModel.InitialHeightText());
    FBusy = false;
    // The sizes for the opened paper are worked out here, after FBusy is cleared. Portrait is
    // still checked from the constructor at this point; the saved orientation is set just after.
    cbxPaperClick();
    (FSettings.Orientation == poLandscape ? rbtnLandscape : rbtnPortrait)->setChecked(true);
    ShowMargins();
}

void TdsGridPageSettingForm::ShowMargins()
{
    edtMarginLeft->setText(TdsGridPageSettingModel::MarginText(FSettings.MarginLeft));
    edtMarginRight->setText(TdsGridPageSettingModel::MarginText(FSettings.MarginRight));
    edtMarginTop->setText(TdsGridPageSettingModel::MarginText(FSettings.MarginTop));
    edtMarginBottom->setText(TdsGridPageSettingModel::MarginText(FSettings.MarginBottom));
}

TPrinterOrientation TdsGridPageSettingForm::ChosenOrientation() const
{
    return rbtnPortrait->isChecked() ? poPortrait : poLandscape;
}

void TdsGridPageSettingForm::cbxPaperClick()
{
    // Reached from FormCreate and from the combo box's activated signal, which fires only on a
    // user choice; the guard also stops a second entry while one change is being shown.
    if (FBusy)
        return;
    FBusy = true;
    // The model gets the chosen index, the sizes now shown and the checked orientation, and
    // returns the texts to display.
    const auto View =
        FModel.ChangePaper(cbxPaper->currentIndex(), edtWidth->text(), edtHeight->text(), ChosenOrientation());
    edtWidth->setText(View.WidthText);
    edtHeight->setText(View.HeightText);
    // A new paper starts again from the margins the dialog was opened with.
    ShowMargins();
    FBusy = false;
}

void TdsGridPageSettingForm::edtMarginLeftExit(TdsEdit *Edit)
{
    // Runs on each margin edit's Exited signal; the model rewrites the text to stay within
    // MaxMargin.
    Edit->setText(TdsGridPageSettingModel::NormalisedMargin(Edit->text(), FModel.MaxMargin()));
}

void TdsGridPageSettingForm::btnOkClick()
{
    // FSettings is replaced only here, so Settings() keeps the opened values after Cancel.
    FSettings = FModel.Accept(edtMarginLeft->text(), edtMarginRight->text(), edtMarginTop->text(),
                              edtMarginBottom->text(), ChosenOrientation());
    ShowMargins();
    accept();
}

bool TdsGridPageSettingForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Watched, Event);
    auto *Key = static_cast<QKeyEvent *>(Event);
    auto *Edit = qobject_cast<TdsEdit *>(Watched);
    QChar Char;
    // Copy, Cut, Paste and Backspace are each turned into one control character, and a printable
    // key into its own character, so the model judges every edit by a single character together
    // with the text and cursor position.
    if (Key->matches(QKeySequence::Copy))
        Char = QChar(3);
    else if (Key->matches(QKeySequence::Cut))
        Char = QChar(24);
    else if (Key->matches(QKeySequence::Paste))
        Char = QChar(22);
    else if (Key->key() == Qt::Key_Backspace)
        Char = QChar(8);
    else if (!Key->text().isEmpty() && Key->text().at(0).isPrint())
        Char = Key->text().at(0);
    else
        return QDialog::eventFilter(Watched, Event); // moving keys, Enter, Tab, Escape
    // Keys the model refuses are swallowed by returning true; accepted ones go on to the edit.
    if (Edit && TdsGridPageSettingModel::AcceptsMarginKey(Char, Edit->text(), Edit->cursorPosition()))
        return QDialog::eventFilter(Watched, Event);
    return true;
}

void TdsGridPageSettingForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Runs after the base show, so the focus starts on Cancel rather than on the first edit in tab
    // order.
    btnCancel->setFocus();
}

bool TdsGridPageSettingForm::Execute(TdsReportOptions &Options, QWidget *Owner)
{
    // Without a usable printer the dialog is not shown and Options stay as they were.
    if (!TdsPrinters::CheckPrinter())
        return false;
    TdsPageSettings Settings;
    Settings.PaperSize = Options.PaperSize;
    Settings.Orientation = Options.Orientation;
    Settings.MarginLeft = Options.MarginLeft;
    Settings.MarginRight = Options.MarginRight;
    Settings.MarginTop = Options.MarginTop;
    Settings.MarginBottom = Options.MarginBottom;
    // Building the form reads the paper list from TdsPrinters::Environment(). Any exception from
    // that or from the dialog is reported as a printer connection failure and leaves Options
    // unchanged.
    try {
        TdsGridPageSettingForm Form(Settings, TdsPrinters::Environment().Papers(), Owner);
        if (Form.exec() != QDialog::Accepted)
            return false;
        Settings = Form.Settings();
    } catch (const std::exception &) {
        TdsDialogs::ShowMessage(QStringLiteral("默认打印机连接异常！"), mkError);
        return false;
    }
    // Only these six fields are written back, and only after OK.
    Options.PaperSize = Settings.PaperSize;
    Options.Orientation = Settings.Orientation;
    Options.MarginLeft = Settings.MarginLeft;
    Options.MarginRight = Settings.MarginRight;
    Options.MarginTop = Settings.MarginTop;
    Options.MarginBottom = Settings.MarginBottom;
    return true;
}
