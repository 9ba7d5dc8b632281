#include "UdsGuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widget tests run headless unless a display was asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the programs run: what a handler lets out is told in a box.
    TdsGuardedApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
