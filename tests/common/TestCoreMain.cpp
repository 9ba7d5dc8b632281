#include <QCoreApplication>
#include <gtest/gtest.h>

// Core tests run without any display: they prove the library needs none.
int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
