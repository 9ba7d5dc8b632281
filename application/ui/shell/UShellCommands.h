#pragma once

class TMenuCommands;

// Logging in anew, leaving the program, the About box.
void RegisterShellCommands(TMenuCommands &Commands);
