/*
 * Tests the refund-product picker, which copies products from the product grid dgdRj into the
 * buffer table TSCP_Temp shown in dgdTSCP. Each buffered row stores the form's ApplicationID as
 * SQCODE. SetUp seeds three products, and the third name holds the LIKE wildcards underscore and
 * percent. Buffered reads the buffer as RDID@SQCODE in ID order, and Names reads a grid's names in
 * display order.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "URJXXQueryForm.h"
#include "UTSCPAddForm.h"
#include "UdsAdoDBKit.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class TSCPAddFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        GlobalState->UserInfo->Code = u"clerk"_s;
        Exec(Kit(),
             u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (1, '记账软件', '03'), (2, '报表软件', '03'), "
             "(3, '记账_100%', '01')"_s);
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    QStringList Buffered() { return FirstColumn(Kit(), u"SELECT RDID || '@' || SQCODE FROM TSCP_Temp ORDER BY ID"_s); }

    static QStringList Names(const TdsGrid *Grid)
    {
        QStringList Result;
        for (int Position = 1; Position <= Grid->Rows(); ++Position)
            Result << Grid->GetCellText(Grid->DataRowAt(Position), u"SQRJMC"_s);
        return Result;
    }
};

} // namespace

TEST_F(TSCPAddFormTest, ProductsMoveIntoTheBufferOneAtATimeOrAllAtOnce)
{
    TTSCPAddForm Form;
    Form.ApplicationID = 7;
    Form.show();
    ASSERT_EQ(Form.dgdRj->Rows(), 3);

    // Data row 2 is the second seeded product.
    Form.dgdRj->SetCurrentDataRow(2);
    Form.btnAddOneRJCPClick();
    // Adding the same product again is refused with one box and buffers nothing.
    Form.btnAddOneRJCPClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"不能重复添加！"_s});
    EXPECT_EQ(Buffered(), QStringList{u"2@7"_s});
    EXPECT_EQ(Names(Form.dgdTSCP), QStringList{u"报表软件"_s});

    // The second listed product is buffered: nothing of the click is added.
    Dialogs.Shown.clear();
    // Add-all checks the whole list first; the second row is already buffered, so it adds none of
    // the three.
    Form.btnAddAllRJCPClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"第2条记录重复,不能添加"_s});
    EXPECT_EQ(Buffered(), QStringList{u"2@7"_s});

    Form.dgdTSCP->SetCurrentDataRow(1);
    // Removes the current buffered product; with the buffer empty, a second click only asks for a
    // choice.
    Form.BitBtn2Click();
    EXPECT_TRUE(Buffered().isEmpty());
    Dialogs.Shown.clear();
    Form.BitBtn2Click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请选择要删除的退税产品！"_s});

    // A failing insert leaves the buffer as it was.
    Exec(Kit(),
         u"CREATE TRIGGER Injected BEFORE INSERT ON TSCP_Temp WHEN NEW.RDID = 3 "
         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    Dialogs.Shown.clear();
    Form.btnAddAllRJCPClick();
    EXPECT_EQ(Dialogs.Texts().last(), u"添加失败"_s);
    EXPECT_TRUE(Buffered().isEmpty());
    Exec(Kit(), u"DROP TRIGGER Injected"_s);
    Form.btnAddAllRJCPClick();
    EXPECT_EQ(Buffered(), (QStringList{u"1@7"_s, u"2@7"_s, u"3@7"_s}));
    EXPECT_EQ(Form.dgdTSCP->Rows(), 3);

    // Clears the whole buffer and its grid.
    Form.BitBtn1Click();
    EXPECT_TRUE(Buffered().isEmpty());
    EXPECT_EQ(Form.dgdTSCP->Rows(), 0);
}

TEST_F(TSCPAddFormTest, BothListsShowAllTheirColumnsWholeBesideAScrollBar)
{
    // With 30 more products, both grids get more rows than fit, so the vertical scroll bar shows.
    for (int ID = 10; ID < 40; ++ID)
        Exec(Kit(), u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (?, ?, '03')"_s, {ID, u"产品%1"_s.arg(ID)});
    TTSCPAddForm Form;
    Form.ApplicationID = 7;
    Form.show();
    Form.btnAddAllRJCPClick();
    // Lets the layout settle before the scroll bars are read.
    QApplication::processEvents();
    for (TdsGrid *Grid : {Form.dgdRj, Form.dgdTSCP}) {
        EXPECT_TRUE(Grid->verticalScrollBar()->isVisible()) << Grid->objectName().toStdString();
        // A horizontal maximum of 0 means all columns fit beside the vertical bar.
        EXPECT_EQ(Grid->horizontalScrollBar()->maximum(), 0) << Grid->objectName().toStdString();
    }
}

TEST_F(TSCPAddFormTest, QueryListsTheProductsWhoseNameBeginsWithTheTypedText)
{
    TTSCPAddForm Form;
    Form.show();
    const auto Query = [&Form](const QString &Name) {
        WhenShown<TRJXXQueryForm>([Name](TRJXXQueryForm &Dialog) {
            Dialog.chkSQRJMC->setChecked(true);
            Dialog.edtSQRJMC->setText(Name);
            Dialog.btnOk->click();
        });
        Form.btnQueryRJCPClick();
        return Names(Form.dgdRj);
    };
    // The spaces around the text are expected to be trimmed before matching.
    EXPECT_EQ(Query(u" 记账 "_s), (QStringList{u"记账软件"_s, u"记账_100%"_s}));
    // The underscore matches only itself, so the other product starting with the same characters
    // is left out.
    EXPECT_EQ(Query(u"记账_"_s), QStringList{u"记账_100%"_s});
    // A lone percent sign lists nothing, because no name begins with a literal percent.
    EXPECT_TRUE(Query(u"%"_s).isEmpty());
}

// Picking from the keyboard: the products list has the focus and its first row at once, the
// arrows choose, Enter adds the chosen product, which becomes current among those chosen, and
// Delete there removes the current one, the next taking its place.
TEST_F(TSCPAddFormTest, ArrowsAndEnterPickAndDeleteRemovesTheCurrentChoice)
{
    TTSCPAddForm Form;
    Form.ApplicationID = 7;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    ASSERT_EQ(QApplication::focusWidget(), Form.dgdRj);
    ASSERT_EQ(Names(Form.dgdRj), (QStringList{u"记账软件"_s, u"报表软件"_s, u"记账_100%"_s}));
    const auto Chosen = [&] { return Form.dgdTSCP->GetCurrentCellText(u"SQRJMC"_s); };

    const struct
    {
        Qt::Key Key;
        const char *Buffered;
        const char *Current;
    } Steps[] = {
        {Qt::Key_Return, "1@7", "记账软件"},         // the first row, before any arrow
        {Qt::Key_Down, "1@7", "记账软件"},           // moving chooses nothing yet
        {Qt::Key_Down, "1@7", "记账软件"},           //
        {Qt::Key_Enter, "1@7,3@7", "记账_100%"},     // the keypad's Enter as well
        {Qt::Key_Up, "1@7,3@7", "记账_100%"},        //
        {Qt::Key_Return, "1@7,3@7,2@7", "报表软件"}, // the added one is current
    };
    for (const auto &S : Steps) {
        QTest::keyClick(Form.dgdRj, S.Key);
        EXPECT_EQ(Buffered().join(u','), QString::fromUtf8(S.Buffered)) << S.Key;
        EXPECT_EQ(Chosen(), QString::fromUtf8(S.Current)) << S.Key;
    }
    // Picking from the keyboard shows no box.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    Form.dgdTSCP->setFocus();
    const QStringList Before = Names(Form.dgdTSCP);
    // The current display position is 1-based.
    const int Position = Form.dgdTSCP->CurrentDisplayRow();
    QTest::keyClick(Form.dgdTSCP, Qt::Key_Delete);
    EXPECT_EQ(Buffered().size(), 2);
    EXPECT_FALSE(Names(Form.dgdTSCP).contains(u"报表软件"_s));
    // Indexing Before by the 1-based position gives the row after the deleted one. When the last
    // row was deleted, index Position-2 gives the row before it. Here the deleted product is third
    // of three, so Before.value(3) is absent and Before.value(1), the second row, is expected.
    EXPECT_EQ(Chosen(), Before.value(Position, Before.value(Position - 2))) << "the next one takes its place";
    Form.dgdRj->setFocus();
    QTest::keyClick(Form.dgdRj, Qt::Key_Delete);
    EXPECT_EQ(Buffered().size(), 2) << "Delete in the products list removes nothing";
}
