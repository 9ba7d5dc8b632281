#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One QR record: fields each followed by "%$#"; a list field's sub-fields each
// followed by "#$%" before the field's own "%$#". Texts stay as they are.
class TQRRecord
{
public:
    static inline const QString FieldSeparator = QStringLiteral("%$#");
    static inline const QString ListSeparator = QStringLiteral("#$%");

    explicit TQRRecord(const QString &Kind);

    // Label names the field in the refusal message of FindSeparatorField.
    TQRRecord &Field(const QString &Label, const QString &Value);
    // Tail stands after the last sub-field's "#$%" and before the closing "%$#".
    TQRRecord &List(const QString &Label, const QStringList &SubFields, const QString &Tail = {});

    QString Text() const { return FText; }
    // The label of the first value that would be read as split at a separator.
    std::optional<QString> FindSeparatorField() const;

private:
    struct TValue
    {
        QString Label;
        QString Text;
    };

    QString FText;
    QList<TValue> FValues; // every field and sub-field, for the separator check
};

// The refusal of a form whose records hold a separator in a field, or nothing.
std::optional<QString> SeparatorMessage(const QList<TQRRecord> &Records);
