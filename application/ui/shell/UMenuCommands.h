#pragma once

#include <QHash>
#include <QString>

#include <functional>

class TMainForm;

// What the main window's entries and tool buttons run, by their two-letter code.
// Each feature folder of the windows adds its own commands through one
// registration function; RegisterMenuCommands calls them all.
class TMenuCommands
{
public:
    using TCommand = std::function<void(TMainForm &)>;

    void Add(const QString &Code, const TCommand &Command);
    // nullptr for a code without a command.
    const TCommand *Find(const QString &Code) const;

private:
    QHash<QString, TCommand> FCommands;
};

// Every feature's commands.
void RegisterMenuCommands(TMenuCommands &Commands);
