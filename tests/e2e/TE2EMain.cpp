#include "TVirtualDisplay.h"

#include <gtest/gtest.h>

namespace {

// The X server of the whole run; the programs of every test make their own
// application objects on it.
class TDisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString Error = FDisplay.Start();
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
    }
    void TearDown() override { FDisplay.Stop(); }

private:
    TVirtualDisplay FDisplay;
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A real X server, never offscreen: windows, focus and screenshots as a user's desktop has them.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ::testing::AddGlobalTestEnvironment(new TDisplayEnvironment);
    return RUN_ALL_TESTS();
}
