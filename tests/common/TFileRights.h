#pragma once

#include <QString>

// The tests run as root, whom no file permission stops. These take the
// rights of an ordinary user away for a while, so that a test meets what a
// clerk meets.

// While the object lives, the file system checks this thread's accesses as
// the user nobody's (setfsuid), with none of root's overrides. Threads of
// their own keep root's rights. When the tests do not run as root, the
// permissions bite anyway and nothing is changed.
class TOrdinaryUser
{
public:
    TOrdinaryUser();
    ~TOrdinaryUser();
    TOrdinaryUser(const TOrdinaryUser &) = delete;
    TOrdinaryUser &operator=(const TOrdinaryUser &) = delete;

    // False when neither is root's rights given up nor are they held.
    bool IsOrdinary() const { return FOrdinary; }
    static unsigned Uid();

private:
    bool FSwitched = false;
    bool FOrdinary = false;
};

// A folder that nobody can write, for every thread, until the object ends:
// bound read-only onto itself as root, else its and its files' write
// permissions taken away.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &Path);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    bool IsReadOnly() const { return FMounted || FChanged; }
    // Read-only as a whole disk is: the system then says so (EROFS).
    bool IsMounted() const { return FMounted; }

private:
    QString FPath;
    bool FMounted = false;
    bool FChanged = false;
};
