#pragma once

#include "UdsDBKit.h"

#include <sql.h>

namespace Vqk {

// The kit over an ODBC connection string (unixODBC's narrow interface, texts
// in UTF-8), opened without any prompt.
class TdsAdoDBKit : public TdsDBKit
{
public:
    TdsAdoDBKit() = default;
    ~TdsAdoDBKit() override;
    TdsAdoDBKit(const TdsAdoDBKit &) = delete;
    TdsAdoDBKit &operator=(const TdsAdoDBKit &) = delete;

    bool ConnectByString(const std::string &ConnectionString, std::string &ErrorText) override;
    TResultTable OpenQuery(const std::string &SQL) override;
    bool ExecDirect(const std::string &SQL, std::string &ErrorText) override;
    void Close();

private:
    SQLHENV FEnvironment = SQL_NULL_HENV;
    SQLHDBC FConnection = SQL_NULL_HDBC;
    bool FConnected = false;
    // Password values of the connection string, kept out of every error text.
    std::vector<std::string> FSecrets;

    std::string Diagnostics(SQLSMALLINT HandleType, SQLHANDLE Handle) const;
};

} // namespace Vqk
