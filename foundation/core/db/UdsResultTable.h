#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Owned rows of typed values: the in-memory copy of a query result.
// A value is NULL, an integer, a real, a text or bytes. A QVariant of any
// other kind is kept as its text.
class ResultTable
{
public:
    void Clear();
    void SetFields(const QStringList &Names);
    void AppendRow(QList<QVariant> Values);
    void Reserve(int Rows);

    // One value each, row after row: a reader that knows the kinds fills the
    // table without a QVariant per value. A row counts once it is whole.
    void AppendNull() { FCells.push_back({ckNull, 0, 0, {0}}); }
    void AppendInteger(qint64 Value) { FCells.push_back({ckInteger, 0, 0, {Value}}); }
    void AppendFloat(double Value);
    void AppendText(QString Value);
    // Decoded as QString::fromUtf8 decodes, without a heap block per text.
    void AppendTextUtf8(QByteArrayView Value);
    void AppendBytes(QByteArray Value);

    int FieldCount() const { return int(FFields.size()); }
    const QStringList &Fields() const { return FFields; }
    // Case-insensitive, first match; -1 when there is none.
    int FieldIndex(const QString &Name) const;
    int RecordCount() const { return FColumns == 0 ? 0 : int(FCells.size() / size_t(FColumns)); }
    bool IsEmpty() const { return RecordCount() == 0; }

    // NULL is an invalid QVariant. A row or column outside the table reads as NULL.
    QVariant Value(int Row, int Column) const;
    bool IsNull(int Row, int Column) const { return Cell(Row, Column).Kind == ckNull; }
    // The one text rule: NULL "", integers their digits, reals the general form,
    // texts as they are, bytes as UTF-8.
    QString Text(int Row, int Column) const;
    // Unknown field: "".
    QString Text(int Row, const QString &FieldName) const;
    qint64 Integer(int Row, const QString &FieldName, qint64 Default = 0) const;
    double Float(int Row, const QString &FieldName, double Default = 0) const;

private:
    enum TCellKind : quint8 { ckNull, ckInteger, ckFloat, ckText, ckRoomText, ckBytes };
    // ckText and ckBytes: Index into FTexts or FBytes. ckRoomText: Length
    // UTF-16 units from Begin, inside FRooms.Rooms[Room].
    struct TCell
    {
        quint32 Kind : 8;
        quint32 Room : 24;
        quint32 Length;
        union
        {
            qint64 Integer;
            double Real;
            size_t Index;
            char16_t *Begin;
        };
    };

    // Decoded texts are written one after another into rooms, each text
    // behind a '\0' as every QString keeps one. A copied table writes its next
    // texts into new rooms, not into the one the original still fills.
    struct TTextRooms
    {
        std::vector<QString> Rooms;
        qsizetype Used = 0;

        TTextRooms() = default;
        TTextRooms(const TTextRooms &Other) : Rooms(Other.Rooms), Used(Rooms.empty() ? 0 : Rooms.back().size()) {}
        TTextRooms(TTextRooms &&) = default;
        TTextRooms &operator=(const TTextRooms &Other) { return *this = TTextRooms(Other); }
        TTextRooms &operator=(TTextRooms &&) = default;
        // Where Length units and the '\0' fit, in the last room.
        char16_t *Reserve(qsizetype Length);
    };

    const TCell &Cell(int Row, int Column) const;
    template <class TValue>
    void AppendStored(TCellKind Kind, std::vector<TValue> &Store, TValue Value);
    void AppendValue(QVariant &&Value);

    QStringList FFields;
    qsizetype FColumns = 0;
    std::vector<TCell> FCells;
    std::vector<QString> FTexts;
    std::vector<QByteArray> FBytes;
    TTextRooms FRooms;
};
