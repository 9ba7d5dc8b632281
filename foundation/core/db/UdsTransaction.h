#pragma once

#include <QString>

#include <functional>

class TdsAdoDBKit;
class TdsConnection;

// One transaction around several kit calls on a connection, whose own
// statements then nest inside as savepoints. Begun by the constructor and
// rolled back when the scope is left without Commit, also by an exception.
class TdsTransaction
{
public:
    // Raises EdsError when the kit is not connected or the transaction cannot begin.
    explicit TdsTransaction(TdsAdoDBKit &Kit);
    ~TdsTransaction();
    TdsTransaction(const TdsTransaction &) = delete;
    TdsTransaction &operator=(const TdsTransaction &) = delete;

    // Raises EdsError, with everything rolled back, when the commit fails.
    void Commit();

    // Steps in one transaction on Kit, committed when they return true. False,
    // with everything rolled back, when they return false or anything raises
    // EdsError; the error's text is then in ErrorText, else ErrorText is empty.
    static bool Run(TdsAdoDBKit &Kit, const std::function<bool()> &Steps, QString &ErrorText);

private:
    TdsConnection *FConnection;
    bool FOpen = true;
};
