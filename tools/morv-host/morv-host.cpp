/*
 * The entry point; HostMain takes argc by reference and does the whole run.
 */
#include "UHostMain.h"

int main(int argc, char *argv[])
{
    return HostMain(argc, argv);
}
