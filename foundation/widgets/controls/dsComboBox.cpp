/*
 * Implements the drop-down list whose items keep a value and a second value in two user-data roles
 * beside the shown text. FillFromDataSet clears the list, asks TdsComboBoxCore for the items of
 * the records and adds each one through AddValueItem. Values and SetValues read and write a whole
 * role column through RoleTexts and SetRoleTexts, and SelectByValue searches that column through
 * TdsComboBoxCore::IndexOfValue.
 */
#include "dsComboBox.h"

#include <QKeyEvent>

TdsComboBox::TdsComboBox(QWidget *Parent) : QComboBox(Parent)
{
    setMaxVisibleItems(20);
    resize(120, sizeHint().height());
}

void TdsComboBox::Clear()
{
    clear();
    // The edit text is emptied as well, so an editable list shows nothing after Clear.
    setEditText(QString());
}

QString TdsComboBox::GetSelectedValue() const
{
    // A negative index means nothing is selected; an item without a value role gives an empty
    // string through toString.
    return currentIndex() < 0 ? QString() : itemData(currentIndex(), ValueRole).toString();
}

void TdsComboBox::SelectByValue(const QString &Value)
{
    setCurrentIndex(TdsComboBoxCore::IndexOfValue(Values(), Value));
}

void TdsComboBox::FillFromDataSet(const ResultTable &DataSet, const QString &DisplayField, const QString &ValueField,
                                  const QString &Value2Field)
{
    Clear();
    for (const TdsComboItem &Item : TdsComboBoxCore::ItemsFromDataSet(DataSet, DisplayField, ValueField, Value2Field))
        AddValueItem(Item.Text, Item.Value, Item.Value2);
    // The refill ends with a defined selection: the first item, or -1 when the records gave no
    // items.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void TdsComboBox::AddValueItem(const QString &Text, const QString &Value, const QString &Value2)
{
    addItem(Text, Value);
    // addItem appends, so the new item sits at count() - 1, and Value2 goes into its own role
    // there.
    setItemData(count() - 1, Value2, Value2Role);
}

QStringList TdsComboBox::RoleTexts(int Role) const
{
    QStringList Texts;
    Texts.reserve(count());
    for (int I = 0; I < count(); ++I)
        Texts.append(itemData(I, Role).toString());
    return Texts;
}

void TdsComboBox::SetRoleTexts(int Role, const QStringList &Texts)
{
    // QStringList::value gives an empty string past the list's end, so extra items get "", and
    // entries beyond count() are dropped.
    for (int I = 0; I < count(); ++I)
        setItemData(I, Texts.value(I), Role);
}

void TdsComboBox::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // Taken here so that it never reaches a dialog's default button.
        Event->accept();
        // Enter acts like Tab and moves the focus to the next control in the tab order.
        focusNextChild();
        return;
    }
    QComboBox::keyPressEvent(Event);
}
