#pragma once

// The whole run of MORV from its command line, as main runs it: the instance
// lock, the application object, the start check, the main window, and the
// host started again when the user chose to log in anew.
int MorvMain(int &Argc, char **Argv);
