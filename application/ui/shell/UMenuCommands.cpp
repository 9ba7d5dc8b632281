/*
 * Maps two-letter codes to commands that act on the main window. Add asserts each code is added
 * only once, and Find returns a pointer into the hash or nullptr. RegisterMenuCommands fills the
 * table feature by feature.
 */
#include "UMenuCommands.h"

#include "UBackupCommands.h"
#include "UProductCommands.h"
#include "URefundCommands.h"
#include "USecurityCommands.h"
#include "UShellCommands.h"
#include "UTaxpayerCommands.h"

void TMenuCommands::Add(const QString &Code, const TCommand &Command)
{
    Q_ASSERT(!FCommands.contains(Code));
    // When Q_ASSERT is compiled out, a repeated code replaces the earlier command.
    FCommands.insert(Code, Command);
}

const TMenuCommands::TCommand *TMenuCommands::Find(const QString &Code) const
{
    const auto Found = FCommands.constFind(Code);
    // The pointer stays valid only while the hash is not changed.
    return Found == FCommands.constEnd() ? nullptr : &*Found;
}

void RegisterMenuCommands(TMenuCommands &Commands)
{
    RegisterShellCommands(Commands);
    RegisterProductCommands(Commands);
    RegisterRefundCommands(Commands);
    RegisterTaxpayerCommands(Commands);
    RegisterSecurityCommands(Commands);
    RegisterBackupCommands(Commands);
}
