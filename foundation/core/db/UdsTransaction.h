#pragma once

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

private:
    TdsConnection *FConnection;
    bool FOpen = true;
};
