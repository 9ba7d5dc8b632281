#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vqk {

// A query's rows, copied out of the connection. NULL reads as the empty text.
class TResultTable
{
public:
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;

    // Case ignored, first match; -1 when there is no such column.
    int FieldIndex(std::string_view Name) const;
    // The empty text for a column the table lacks.
    std::string Value(size_t Row, std::string_view Name) const;
};

class EdsDBError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the installer's database operations need of a connection, so that
// they can run against a scripted kit as well as a server.
class TdsDBKit
{
public:
    virtual ~TdsDBKit() = default;

    // ErrorText: "打开数据库失败！", two line breaks and the driver's message.
    virtual bool ConnectByString(const std::string &ConnectionString, std::string &ErrorText) = 0;
    // Raises EdsDBError with the driver's message.
    virtual TResultTable OpenQuery(const std::string &SQL) = 0;
    // One statement outside any transaction (SQL Server refuses RESTORE inside
    // one), every result set read to its end, so the statement runs to its end
    // and an error reported late still counts. ErrorText is empty on success.
    virtual bool ExecDirect(const std::string &SQL, std::string &ErrorText) = 0;
};

} // namespace Vqk
