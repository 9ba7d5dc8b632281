#pragma once

class TMenuCommands;

// Backing up the taxpayer's data and restoring it, which ends in a new login.
void RegisterBackupCommands(TMenuCommands &Commands);
