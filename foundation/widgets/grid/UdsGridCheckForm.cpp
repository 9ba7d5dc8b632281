/*
 * A fixed-size dialog with four radio choices for ticking rows, a marker button beside the first
 * three and a begin/end range for the last. Every choice and the OK press go through the
 * TdsGridCheckModel member, which decides which markers and range edits are enabled and checks the
 * range text; the form only mirrors that state into its widgets. Execute builds the form, seeds
 * the range, runs it modally and reads the choice back from the model.
 */
#include "UdsGridCheckForm.h"

#include "UdsDialogs.h"
#include "UdsPlace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

TdsGridCheckForm::TdsGridCheckForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("TdsGridCheckForm"));
    setWindowTitle(QStringLiteral("选择"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(322, 153);

    const QIcon Marker = style()->standardIcon(QStyle::SP_DialogApplyButton);
    QToolButton **Markers[] = {&btnSelect1, &btnSelect2, &btnSelect3};
    const char *MarkerNames[] = {"btnSelect1", "btnSelect2", "btnSelect3"};
    QRadioButton **Options[] = {&rbtnSelectAll, &RadioButton2, &RadioButton3, &rbtnCustom};
    const char *OptionNames[] = {"rbtnSelectAll", "RadioButton2", "RadioButton3", "rbtnCustom"};
    const char *Captions[] = {"全部选择", "清除选择", "反向选择", "指定范围"};
    // Rows are 36 pixels apart starting at 8, so the tops are 8, 44, 80 and 116, and each radio
    // sits 6 lower; the fourth, at 122, lines up with the range edits. Radio Index is sent as tag
    // Index + 1, from 1 to 4.
    for (int Index = 0; Index < 4; ++Index) {
        const int Top = 8 + Index * 36;
        if (Index < 3) {
            QToolButton *Button = Place<QToolButton>(this, MarkerNames[Index], QRect(12, Top, 32, 32));
            Button->setAutoRaise(true);
            Button->setIcon(Marker);
            Button->setFocusPolicy(Qt::NoFocus);
            *Markers[Index] = Button;
        }
        QRadioButton *Option = Place<QRadioButton>(this, OptionNames[Index], QRect(52, Top + 6, 90, 20));
        Option->setText(QString::fromUtf8(Captions[Index]));
        connect(Option, &QRadioButton::clicked, this, [this, Index] { RadioButton_Click(Index + 1); });
        *Options[Index] = Option;
    }
    edtBegin = Place<QLineEdit>(this, "edtBegin", QRect(144, 122, 40, 21));
    lblLine = Place<QLabel>(this, "lblLine", QRect(188, 122, 16, 21));
    lblLine->setText(QStringLiteral("--"));
    edtEnd = Place<QLineEdit>(this, "edtEnd", QRect(206, 122, 40, 21));
    // Pasted text is held to digits as well as typed text.
    const auto *Digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Seven digits at most, so a range value can be typed up to 9999999; the event filter drops
    // other printable keys before the validator sees them.
    for (QLineEdit *Edit : {edtBegin, edtEnd}) {
        Edit->setMaxLength(7);
        Edit->setValidator(Digits);
        Edit->installEventFilter(this);
    }

    btnOk = Place<QPushButton>(this, "btnOk", QRect(238, 12, 75, 25));
    btnOk->setText(QStringLiteral("确定"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TdsGridCheckForm::btnOkClick);
    BitBtn2 = Place<QPushButton>(this, "BitBtn2", QRect(238, 46, 75, 25));
    BitBtn2->setText(QStringLiteral("取消"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // setChecked emits no clicked signal, so the enabled states for the first choice are applied
    // by calling the handler directly.
    rbtnSelectAll->setChecked(true);
    RadioButton_Click(1);
}

std::optional<TdsCheckChoice> TdsGridCheckForm::Execute(QWidget *Owner, int RangeBegin, int RangeEnd)
{
    TdsGridCheckForm Form(Owner);
    Form.SetRangeBegin(RangeBegin);
    Form.SetRangeEnd(RangeEnd);
    // Cancel, Esc or closing the window yields no choice at all.
    if (Form.exec() != QDialog::Accepted)
        return std::nullopt;
    return TdsCheckChoice{Form.CheckMode(), Form.RangeBegin(), Form.RangeEnd()};
}

void TdsGridCheckForm::SetRangeBegin(int Value)
{
    FModel.RangeBegin = Value;
    edtBegin->setText(QString::number(Value));
}

void TdsGridCheckForm::SetRangeEnd(int Value)
{
    FModel.RangeEnd = Value;
    edtEnd->setText(QString::number(Value));
}

void TdsGridCheckForm::SetRangeEnabled(bool Enabled)
{
    edtBegin->setEnabled(Enabled);
    lblLine->setEnabled(Enabled);
    edtEnd->setEnabled(Enabled);
}

void TdsGridCheckForm::RadioButton_Click(int Tag)
{
    FModel.Choose(Tag);
    btnSelect1->setEnabled(FModel.MarkerEnabled(1));
    btnSelect2->setEnabled(FModel.MarkerEnabled(2));
    btnSelect3->setEnabled(FModel.MarkerEnabled(3));
    SetRangeEnabled(FModel.RangeEnabled());
}

void TdsGridCheckForm::btnOkClick()
{
    // A non-empty message means the model refused the input: it is shown and the dialog stays
    // open.
    const QString Message = FModel.Accept(edtBegin->text(), edtEnd->text());
    if (!Message.isEmpty()) {
        TdsDialogs::ShowMessageBox(Message, TdsDialogs::DefaultCaption, mkWarning);
        return;
    }
    // In CheckMode 3 the edits are rewritten from the range the model holds after Accept, so what
    // stays on screen matches what Execute returns.
    if (FModel.CheckMode == 3) {
        SetRangeBegin(FModel.RangeBegin);
        SetRangeEnd(FModel.RangeEnd);
    }
    accept();
}

bool TdsGridCheckForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if ((Watched == edtBegin || Watched == edtEnd) && Event->type() == QEvent::KeyPress) {
        const QString Text = static_cast<QKeyEvent *>(Event)->text();
        // Keys that type nothing (Tab, Enter, the arrows) keep their work.
        if (Text.size() == 1 && Text[0].isPrint() && !TdsGridCheckModel::AcceptsKey(Text[0]))
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
