/*
 * Entry point: passes the command line to MorvMain and returns its result.
 */
#include "UMorvMain.h"

int main(int argc, char *argv[])
{
    return MorvMain(argc, argv);
}
