#pragma once

#include "dsComboBoxCore.h"

#include <QComboBox>

class ResultTable;

// The windows' drop-down list: each item carries a value (as a rule a code) and a
// second value as item data, so a window shows names and stores codes. Enter moves
// on to the next control. Window handlers bind to activated (the user's choice),
// never to the signals that programmatic changes also raise.
class TdsComboBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int ValueRole = Qt::UserRole;
    static constexpr int Value2Role = Qt::UserRole + 1;

    explicit TdsComboBox(QWidget *Parent = nullptr);

    // Empties the items and the text.
    void Clear();
    QStringList Values() const { return RoleTexts(ValueRole); }
    // Entry i becomes the value of item i; items beyond the list get "".
    void SetValues(const QStringList &Value) { SetRoleTexts(ValueRole, Value); }
    QStringList Values2() const { return RoleTexts(Value2Role); }
    void SetValues2(const QStringList &Value) { SetRoleTexts(Value2Role, Value); }

    // "" when nothing is selected.
    QString GetSelectedValue() const;
    // Selects the first item whose value equals Value, letter case ignored; none when absent.
    void SelectByValue(const QString &Value);
    // Replaces the items by the records; selects the first when there is one.
    void FillFromDataSet(const ResultTable &DataSet, const QString &DisplayField, const QString &ValueField,
                         const QString &Value2Field = QString());
    void AddValueItem(const QString &Text, const QString &Value, const QString &Value2 = QString());

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    QStringList RoleTexts(int Role) const;
    void SetRoleTexts(int Role, const QStringList &Texts);
};
