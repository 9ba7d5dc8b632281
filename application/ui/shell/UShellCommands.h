#pragma once

class TMenuCommands;

// Logging in anew, leaving the program, the About box and the help document.
void RegisterShellCommands(TMenuCommands &Commands);
