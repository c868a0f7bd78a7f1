#include "sim/machines/showcase.h"
#include "tests/support/server_test.h"

namespace {

class Cost : public ServerTest {
protected:
    Cost() { sim::buildShowcase(server); }
};

TEST_F(Cost, ASecondReportSendsNothing)
{
    const std::string first = root().report();
    EXPECT_FALSE(server.takeSent().empty());

    EXPECT_EQ(root().report(), first);
    EXPECT_EQ(server.takeSent().size(), 0U);
}

TEST_F(Cost, ADrivesPresenceTakesOneControlAndAtMostSixKernelLocks)
{
    const std::vector<Object> drives = deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_PHYSICAL_DISK);
    ASSERT_FALSE(drives.empty());

    for (size_t index = 0; index < drives.size(); ++index) {
        SCOPED_TRACE(index);
        server.takeSent();
        server.kernelWaits = 0;
        EXPECT_EQ(drives[index].info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
        EXPECT_LE(server.kernelWaits, 6U);
        EXPECT_EQ(server.takeSent().size(), 1U);
    }
}

} // namespace
