#pragma once

class TMenuCommands;

// The role window, the user window and the password dialog.
void RegisterSecurityCommands(TMenuCommands &Commands);
