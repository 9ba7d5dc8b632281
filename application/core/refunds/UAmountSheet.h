#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Arithmetic on amount texts: numbers, + - * /, parentheses, unary signs.
// A division by zero gives 0. Raises EdsError for any other text.
double EvaluateAmountExpression(const QString &Text);

// The fourteen amounts of an application as texts, named A1..A7 (general
// goods and services) and B1..B7 (immediate-refund ones), and the formulas
// of the five computed ones. Free of widgets: the dialog copies its edits'
// texts in and the recomputed texts out.
class TAmountSheet
{
public:
    TAmountSheet();

    // A1..A7, then B1..B7.
    static const QStringList &Names();
    // A text's value, 0 when it is no number.
    static double Value(const QString &Text);
    // What an amount shows when the dialog opens: a number other than -1 in
    // the form "0.00", any other text as it is.
    static QString ShownText(const QString &Text);

    // "={A2}-{A3}+{A4}" and the like; "" for an amount without formula.
    QString Formula(const QString &Name) const { return FFormulas.value(Name); }
    QString Text(const QString &Name) const { return FTexts.value(Name); }
    void SetText(const QString &Name, const QString &Text) { FTexts[Name] = Text; }

    // The amounts whose formula refers to Name, in the order of Names.
    QStringList Dependents(const QString &Name) const;
    // The dependents and theirs in turn, depth first: what entering Name highlights.
    QStringList Highlighted(const QString &Name) const;
    // A formula's arithmetic once the amounts' texts stand in it, rounded to
    // two decimals; a text holding "/0.00" (a division by a zero amount) is 0.
    // Raises EdsError for a text that is no arithmetic.
    static double EvaluateSubstituted(const QString &Expression);
    // The formula's value from the current texts: a formula not beginning
    // with "=" is 0. Raises EdsError also for a reference to no amount.
    double Evaluate(const QString &Name) const;
    // Every dependent of Name set to its formula's value as "0.00", and its
    // dependents in turn, depth first; the names set, in order. A formula that
    // raises ends it there; the texts set before it stay.
    QStringList Recompute(const QString &Name);
    // Leaving Name, whose text was EntryText when it was entered: its
    // dependents are recomputed only when its value moved by more than 0.001.
    QStringList Leave(const QString &Name, const QString &EntryText);

private:
    void RecomputeInto(const QString &Name, QStringList &Set);
    QString Substituted(const QString &Expression) const;

    QHash<QString, QString> FFormulas;
    QHash<QString, QString> FTexts;
};
