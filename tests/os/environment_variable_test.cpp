// System environment variables, from the root to the health driver and back.

#include "sim/devices/health_driver.h"
#include "tests/support/server_test.h"

using sim::Bytes;
using sim::hex;

namespace {

// System variables are written and read through the root's control call, and the tests check both
// the result and what reached the simulated health driver. The constructor loads the library and
// drops its start-up traffic, so that later checks see only the request's own.
class EnvironmentVariable : public ServerTest {
protected:
    EnvironmentVariable()
    {
        library();
        server.takeSent();
    }

    CORVANE_STATUS request(uint32_t operation, const char* name, const void* value, uint32_t length)
    {
        // The record has one pointer for both directions, hence the cast. A constant may be passed
        // only with operation 2, which reads the value; the others write to it.
        CORVANE_SYSTEM_EV_REQUEST record{name, const_cast<void*>(value), length};
        const CORVANE_STATUS status = root().control(operation, &record);
        EXPECT_EQ(uint32_t{record.length}, length);
        return status;
    }

    sim::HealthDriver& health = server.add<sim::HealthDriver>(sim::HealthDriver::kPath);
};

TEST_F(EnvironmentVariable, IsWrittenFromAConstantAndReadBack)
{
    EXPECT_EQ(request(2, "BOOT", "\1\2\3", 3), kCVSInfoNoErr);
    const sim::Control sent = lastSent();
    EXPECT_EQ(std::tuple(sent.code, sent.share, sent.flags), std::tuple(0x72214U, 3U, 0U));
    EXPECT_EQ(hex(sent.input), "42 4F 4F 54 00");
    EXPECT_EQ(hex(sent.output, 0, 11), "00 00 00 00 03 00 00 00 01 02 03");
    // The buffer always has its full 264 bytes, 8 before the value and 256 for it, with zeros
    // after a shorter value.
    EXPECT_EQ(sim::slice(sent.output, 11, 253), Bytes(253));

    for (const uint32_t operation : {0, 1, 3}) {
        Bytes value(3, 0xEE);
        // Three bytes are stored but two are asked for, so the third keeps its filling.
        EXPECT_EQ(request(operation, "BOOT", value.data(), 2), kCVSInfoNoErr);
        EXPECT_EQ(lastSent().code, 0x72210U);
        EXPECT_EQ(hex(value), "01 02 EE");
    }
}

TEST_F(EnvironmentVariable, IsCutAt256Bytes)
{
    health.variables["LONG"] = Bytes(256, 0x11);
    Bytes value(300, 0xEE);
    EXPECT_EQ(request(1, "LONG", value.data(), 300), kCVSInfoNoErr);
    EXPECT_EQ(hex(lastSent().output, 4, 4), "00 01 00 00");
    EXPECT_EQ(hex(value, 254, 4), "11 11 EE EE");
}

TEST_F(EnvironmentVariable, NeedsANameAndAValueUnlessItIsEmpty)
{
    // Both are refused before anything is sent.
    EXPECT_EQ(request(2, nullptr, "x", 1), kCVSErrRequestFailed);
    EXPECT_EQ(request(2, "BOOT", nullptr, 1), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());

    EXPECT_EQ(request(2, "", nullptr, 0), kCVSInfoNoErr);
    EXPECT_EQ(hex(lastSent().input), "00");
}

TEST_F(EnvironmentVariable, FailsWhenTheDriverRefusesOrIsMissing)
{
    Bytes value(2, 0xEE);
    EXPECT_EQ(request(1, "UNKNOWN", value.data(), 2), kCVSErrDriver);
    server.unplug(sim::HealthDriver::kPath);
    EXPECT_EQ(request(2, "BOOT", value.data(), 2), kCVSErrDriver);
    EXPECT_EQ(hex(value), "EE EE");
}

} // namespace
