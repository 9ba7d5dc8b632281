#pragma once

// The whole run of the host launcher from its command line, as main runs it:
// the login window, then MORV started for the chosen taxpayer and user.
// Argv[0] names the launcher, whose folder is the host folder.
int HostMain(int &Argc, char **Argv);
