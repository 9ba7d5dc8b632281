/*
 * Stores a query result as one flat vector of fixed-size cells, row after row, FColumns cells per
 * row. A cell holds an integer or real inline, an index into FTexts or FBytes, or a pointer into a
 * shared text room filled by UTF-8 decoding. SetFields must come before any append, since it fixes
 * the column count and drops all rows; RecordCount divides the cell count by that count, so a
 * partial row is not counted. Every read goes through Cell, which turns any position outside the
 * table into a NULL cell.
 */
#include "UdsResultTable.h"

#include "UdsErrors.h"
#include "UdsMath.h"
#include "UdsStrUtils.h"

#include <QStringDecoder>

#include <algorithm>

void ResultTable::Clear()
{
    FFields.clear();
    FColumns = 0;
    FCells.clear();
    FTexts.clear();
    FBytes.clear();
    // Assigning a fresh TTextRooms releases the old rooms and sets Used back to 0.
    FRooms = TTextRooms();
}

void ResultTable::SetFields(const QStringList &Names)
{
    FFields = Names;
    FColumns = Names.size();
    FCells.clear();
    FTexts.clear();
    FBytes.clear();
    FRooms = TTextRooms();
}

void ResultTable::AppendFloat(double Value)
{
    // Brace initialisation only fills the union's first member, Integer, so Real is set
    // afterwards.
    TCell Cell{ckFloat, 0, 0, {0}};
    Cell.Real = Value;
    FCells.push_back(Cell);
}

template <class TValue>
void ResultTable::AppendStored(TCellKind Kind, std::vector<TValue> &Store, TValue Value)
{
    TCell Cell{Kind, 0, 0, {0}};
    // Taken before push_back, so Index is the new value's position: the third text stored gets
    // Index 2.
    Cell.Index = Store.size();
    Store.push_back(std::move(Value));
    FCells.push_back(Cell);
}

void ResultTable::AppendText(QString Value)
{
    AppendStored(ckText, FTexts, std::move(Value));
}

char16_t *ResultTable::TTextRooms::Reserve(qsizetype Length)
{
    // Small results keep small rooms: a text kept from one holds its whole room.
    constexpr qsizetype FirstRoom = 1024, LargestRoom = 32768;
    const qsizetype Last = Rooms.empty() ? 0 : Rooms.back().size();
    // The extra unit is for the '\0'. The first call always opens a room, of max(Length + 1, 1024)
    // units; with a 1024-unit room, Used 1000 and Length 30, 24 < 31 opens a 2048-unit room; a
    // 40000-unit text gets a room of 40001.
    if (Last - Used < Length + 1) {
        Rooms.emplace_back(std::max(Length + 1, std::clamp(Last * 2, FirstRoom, LargestRoom)), Qt::Uninitialized);
        Used = 0;
    }
    // Not data(): the room is shared with the texts already in it, and that would copy it.
    return Rooms.back().data_ptr().data() + Used;
}

void ResultTable::AppendTextUtf8(QByteArrayView Value)
{
    // A UTF-8 byte never makes more than one UTF-16 unit.
    char16_t *Begin = FRooms.Reserve(Value.size());
    // Stateless, so each value is decoded on its own and no partial sequence carries over into the
    // next value; the room space from Reserve is enough because of the one-unit-per-byte rule.
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const auto *End = reinterpret_cast<char16_t *>(Decoder.appendToBuffer(reinterpret_cast<QChar *>(Begin), Value));
    const auto Length = quint32(End - Begin);
    // The terminator is written and counted in Used, so the next text starts after it and every
    // room text is followed by '\0'.
    Begin[Length] = u'\0';
    FRooms.Used += Length + 1;
    // The last room, because Reserve either used it or just appended it.
    TCell Cell{ckRoomText, quint32(FRooms.Rooms.size() - 1), Length, {0}};
    Cell.Begin = Begin;
    FCells.push_back(Cell);
}

void ResultTable::AppendBytes(QByteArray Value)
{
    AppendStored(ckBytes, FBytes, std::move(Value));
}

void ResultTable::AppendValue(QVariant &&Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        AppendNull();
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        AppendInteger(Value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        AppendFloat(Value.toDouble());
        break;
    case QMetaType::QByteArray:
        // The QByteArray is moved out of the variant, which is not read again, rather than copied.
        AppendBytes(std::move(*static_cast<QByteArray *>(Value.data())));
        break;
    case QMetaType::QString:
        AppendText(std::move(*static_cast<QString *>(Value.data())));
        break;
    default:
        // Any other kind, a bool or a date for instance, is kept as its QVariant text.
        AppendText(Value.toString());
        break;
    }
}

void ResultTable::AppendRow(QList<QVariant> Values)
{
    // Padding with invalid QVariants (NULL) and cutting off extra values make every row add
    // exactly FColumns cells.
    Values.resize(FColumns);
    for (QVariant &Value : Values)
        AppendValue(std::move(Value));
}

void ResultTable::Reserve(int Rows)
{
    // Has no effect before SetFields, when FColumns is 0.
    FCells.reserve(size_t(Rows) * size_t(FColumns));
}

int ResultTable::FieldIndex(const QString &Name) const
{
    for (qsizetype I = 0; I < FFields.size(); ++I)
        if (FFields[I].compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

const ResultTable::TCell &ResultTable::Cell(int Row, int Column) const
{
    // Callers read row 0 of a result without checking that it has one.
    static constexpr TCell Null{ckNull, 0, 0, {0}};
    // Also covers a table without columns, where RecordCount is 0.
    if (Row < 0 || Row >= RecordCount() || Column < 0 || Column >= FColumns)
        return Null;
    // Row-major: with 3 columns, row 2 column 1 is cell 7.
    return FCells[size_t(Row) * size_t(FColumns) + size_t(Column)];
}

QVariant ResultTable::Value(int Row, int Column) const
{
    const TCell &Cell = this->Cell(Row, Column);
    switch (Cell.Kind) {
    case ckInteger:
        return QVariant(Cell.Integer);
    case ckFloat:
        return QVariant(Cell.Real);
    case ckText:
    case ckRoomText:
        return QVariant(Text(Row, Column));
    case ckBytes:
        return QVariant(FBytes[Cell.Index]);
    case ckNull:
        break;
    }
    return QVariant();
}

QString ResultTable::Text(int Row, int Column) const
{
    const TCell &Cell = this->Cell(Row, Column);
    switch (Cell.Kind) {
    case ckInteger:
        return QString::number(Cell.Integer);
    case ckFloat:
        return TdsMath::FloatToStrGeneral(Cell.Real);
    case ckText:
        return FTexts[Cell.Index];
    case ckRoomText: {
        // Copying the room's data pointer shares its block, then ptr and size are narrowed to this
        // text; no characters are copied and the room lives while the returned string does, its
        // '\0' already in place.
        QString::DataPointer Room = FRooms.Rooms[Cell.Room].data_ptr();
        Room.ptr = Cell.Begin;
        Room.size = Cell.Length;
        return QString(std::move(Room));
    }
    case ckBytes:
        return QString::fromUtf8(FBytes[Cell.Index]);
    case ckNull:
        break;
    }
    return QString();
}

QString ResultTable::Text(int Row, const QString &FieldName) const
{
    const int Column = FieldIndex(FieldName);
    return Column < 0 ? QString() : Text(Row, Column);
}

qint64 ResultTable::Integer(int Row, const QString &FieldName, qint64 Default) const
{
    const int Column = FieldIndex(FieldName);
    // A NULL cell or unknown field gives Default, and so does a value that does not convert, such
    // as the text "12a".
    if (Column < 0 || IsNull(Row, Column))
        return Default;
    bool Ok = false;
    const qint64 Result = Value(Row, Column).toLongLong(&Ok);
    return Ok ? Result : Default;
}

double ResultTable::Float(int Row, const QString &FieldName, double Default) const
{
    const int Column = FieldIndex(FieldName);
    if (Column < 0 || IsNull(Row, Column))
        return Default;
    bool Ok = false;
    const double Result = Value(Row, Column).toDouble(&Ok);
    return Ok ? Result : Default;
}

// Defined beside the table it reads, so that the string utilities need not reach
// into the database folder.
void TdsStrUtils::FieldValuesToList(const ResultTable &DataSet, const QString &FieldName, QStringList &List)
{
    List.clear();
    const int Column = DataSet.FieldIndex(FieldName);
    if (Column < 0)
        throw EdsError(QStringLiteral("查询结果中没有字段“%1”。").arg(FieldName));
    for (int Row = 0; Row < DataSet.RecordCount(); ++Row)
        List.append(DataSet.Text(Row, Column));
}
