/*
 * Dialog that edits the taxpayer record held in Global().Taxpayer. The fields sit in one tab laid
 * out by LabelledRows. A non-spontaneous show loads the record and focuses the name. Saving
 * requires every text field to be non-blank, writes the values with SetData, saves, reloads and
 * closes the dialog. TBankMemo enforces the bank field's byte limit through the TdsEditCore rules.
 */
#include "UNsrxx.h"

#include "UGlobal.h"
#include "ULabelledForm.h"
#include "UTaxpayer.h"
#include "UdsDialogs.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsEditCore.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The bank's memo: Enter moves on, and typed or pasted text keeps within the
// column's bytes as the edits do. A stored line break is kept as it is.
class TBankMemo : public QPlainTextEdit
{
public:
    // The height holds exactly two lines plus the frame and the document margin on both sides.
    // With a line spacing of 16, a frame of 1 and a margin of 4, it is 32 + 2 + 8 = 42.
    explicit TBankMemo(int MaxBytes)
    {
        FRules.MaxLength = MaxBytes;
        setTabChangesFocus(true);
        const int Lines = 2 * QFontMetrics(font()).lineSpacing();
        setFixedHeight(Lines + 2 * frameWidth() + int(2 * document()->documentMargin()));
    }

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        // Enter and Return move focus instead of inserting a line break.
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            Event->accept();
            focusNextChild();
            return;
        }
        const QString Typed = Event->text();
        // Only printable text is checked against the limit, so Backspace, Delete and the arrow
        // keys always pass.
        if (!Typed.isEmpty() && Typed.front().isPrint() && !TdsEditCore::AcceptsTyped(FRules, State(), Typed)) {
            Event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(Event);
    }

    void inputMethodEvent(QInputMethodEvent *Event) override
    {
        // An input method commit that would not fit is dropped whole, not cut short.
        if (!Event->commitString().isEmpty() && !TdsEditCore::AcceptsTyped(FRules, State(), Event->commitString()))
            Event->setCommitString(QString());
        QPlainTextEdit::inputMethodEvent(Event);
    }

    void insertFromMimeData(const QMimeData *Source) override
    {
        // A pasted line break would end the one-line value the bank is.
        QString Pasted = Source->text();
        // "\r\n" is replaced first, so a pair becomes one space rather than two.
        Pasted.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
        insertPlainText(TdsEditCore::FilterPaste(FRules, State(), Pasted));
    }

private:
    TdsEditState State() const
    {
        const QTextCursor Cursor = textCursor();
        // The edit state is the whole text with the selection's start and length.
        return {toPlainText(), Cursor.selectionStart(), Cursor.selectionEnd() - Cursor.selectionStart()};
    }

    TdsEditRules FRules;
};

} // namespace

TNsrxxForm::TNsrxxForm(QWidget *Parent)
    : TBusinessForm(Parent),
      pgcMain(Named(new QTabWidget, u"pgcMain"_s)),
      ptsGeneral(Named(new QWidget, u"ptsGeneral"_s)),
      edtNsrsbh(Named(NewEdit(15), u"edtNsrsbh"_s)),
      edtNsrMc(Named(NewEdit(60), u"edtNsrMc"_s)),
      cbbZYCP(Named(new TdsComboBox, u"cbbZYCP"_s)),
      edtJBR(Named(NewEdit(10), u"edtJBR"_s)),
      edtJYDZ(Named(NewEdit(50), u"edtJYDZ"_s)),
      edtLXDH(Named(NewEdit(15), u"edtLXDH"_s)),
      memKHYH(Named(new TBankMemo(60), u"memKHYH"_s)),
      edtKHYHDH(Named(NewEdit(25), u"edtKHYHDH"_s)),
      btnOk(Named(new QPushButton(u"保存"_s), u"btnOk"_s)),
      btnCancel(Named(new QPushButton(u"关闭"_s), u"btnCancel"_s))
{
    setWindowTitle(u"纳税人信息"_s);
    resize(520, 380);
    // The identification number cannot be edited here. It comes from the record or from the start.
    edtNsrsbh->setEnabled(false);
    edtNsrsbh->setReadOnly(true);
    // The combo has a single item.
    cbbZYCP->addItem(u"软件产品"_s);

    ptsGeneral->setLayout(LabelledRows({
        {u"纳税人识别号"_s, edtNsrsbh},
        {u"纳税人名称"_s, edtNsrMc},
        {u"主要产品及劳务名称"_s, cbbZYCP},
        {u"经办人"_s, edtJBR},
        {u"经营地址"_s, edtJYDZ},
        {u"联系电话"_s, edtLXDH},
        {u"开户银行"_s, memKHYH},
        {u"开户银行帐号"_s, edtKHYHDH},
    }));
    pgcMain->addTab(ptsGeneral, u"常规"_s);
    auto *Content = new QVBoxLayout;
    Content->addWidget(pgcMain);
    LayOut(Content, {btnOk, btnCancel});

    connect(btnOk, &QPushButton::clicked, this, &TNsrxxForm::btnOkClick);
    SetCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNsrxxForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    LoadTaxpayer();
    // Runs after LoadTaxpayer, so the combo always shows its first item whatever was stored.
    cbbZYCP->setCurrentIndex(0);
    edtNsrMc->setFocus();
}

void TNsrxxForm::LoadTaxpayer()
{
    TTaxpayer &Taxpayer = *Global().Taxpayer;
    const bool Loaded = Taxpayer.Load();
    // Without a stored record the number the program was started with stands, so that saving inserts the row.
    edtNsrsbh->setText(Taxpayer.NSRSBH);
    if (!Loaded)
        return;
    edtNsrMc->setText(Taxpayer.NSRMC);
    // findText gives -1 for a stored text that is not among the items, which clears the selection
    // until showEvent sets index 0.
    cbbZYCP->setCurrentIndex(cbbZYCP->findText(Taxpayer.ZYCPLWMC, Qt::MatchExactly));
    edtJBR->setText(Taxpayer.JBR);
    edtJYDZ->setText(Taxpayer.JYDZ);
    edtLXDH->setText(Taxpayer.LXDH);
    memKHYH->setPlainText(Taxpayer.KHYH);
    edtKHYHDH->setText(Taxpayer.KHYHZH);
}

bool TNsrxxForm::CheckInput()
{
    // The combo is not checked. Text that is only spaces counts as empty because it is trimmed.
    const QString Texts[] = {edtNsrsbh->text(), edtNsrMc->text(),       edtJBR->text(),   edtJYDZ->text(),
                             edtLXDH->text(),   memKHYH->toPlainText(), edtKHYHDH->text()};
    for (const QString &Text : Texts)
        if (Text.trimmed().isEmpty()) {
            TdsDialogs::ShowMessage(u"纳税人信息填写不完整！"_s, mkWarning);
            return false;
        }
    return true;
}

void TNsrxxForm::btnOkClick()
{
    if (!CheckInput())
        return;
    TTaxpayer &Taxpayer = *Global().Taxpayer;
    // The memo gives "\n"; the bank goes back with the line break it was stored with.
    const QString LineBreak = Taxpayer.KHYH.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    Taxpayer.SetData(edtNsrsbh->text(), edtNsrMc->text(), cbbZYCP->currentText(), edtJBR->text(), edtJYDZ->text(),
                     edtLXDH->text(), memKHYH->toPlainText().replace(u'\n', LineBreak), edtKHYHDH->text());
    if (!Taxpayer.Save()) {
        TdsDialogs::ShowMessage(u"保存纳税人信息失败！"_s, mkWarning);
        return;
    }
    TdsDialogs::ShowMessage(u"保存纳税人信息成功！"_s, mkWarning);
    // Reloads after the save so the shared record holds what was stored.
    Taxpayer.Load();
    accept();
}
