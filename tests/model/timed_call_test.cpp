#include "sim/core/gate.h"
#include "tests/support/array_test.h"
#include "tests/support/waiting.h"

namespace {

class TimedCalls : public SasArrayTest {
protected:
    void setTimeout(uint32_t seconds) { ASSERT_EQ(root().set(seconds), kCVSInfoNoErr); }

    // From now until the gate opens, the next control hangs.
    void hangNextControl()
    {
        server.beforeControl([this](const sim::Control&) {
            server.beforeControl(nullptr);
            gate.pass();
            return true;
        });
    }

    void TearDown() override
    {
        gate.open();
        SasArrayTest::TearDown();
    }

    sim::Gate gate;
};

TEST_F(TimedCalls, GetAThreadOnlyFrom1To999Seconds)
{
    const Object device = controller();
    for (const auto& [seconds, threads] : {std::pair{0U, 0U}, {30U, 1U}, {999U, 1U}, {1000U, 0U}, {0xFFFFFFFFU, 0U}}) {
        setTimeout(seconds);
        server.threadsStarted = 0;
        EXPECT_EQ(device.info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
        EXPECT_EQ(server.threadsStarted, threads) << seconds;
    }
}

TEST_F(TimedCalls, CommandsGoByTheirOwnTimeoutExceptCsmi)
{
    const Object device = controller();
    setTimeout(30);
    for (const uint32_t own : {0U, 30U}) {
        CORVANE_BMIC_REQUEST bmic{.timeout = own};
        CORVANE_PASSTHRU_REQUEST passthru{.request = {.timeout = own}};
        server.threadsStarted = 0;
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &bmic), kCVSInfoNoErr);
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &passthru), kCVSInfoNoErr);
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &passthru.request), kCVSInfoNoErr);
        EXPECT_EQ(server.threadsStarted, own == 0 ? 0U : 3U);
    }
    char header[28] = {};
    CORVANE_CSMI_REQUEST csmi{header, sizeof header};
    server.threadsStarted = 0;
    EXPECT_EQ(device.control(1, &csmi), kCVSInfoNoErr);
    EXPECT_EQ(server.threadsStarted, 1U);
}

TEST_F(TimedCalls, ALateCallOutlivesItsDeviceAndTheUnloadButNeverTouchesTheCaller)
{
    const Object device = controller();
    firmware.medium = sim::bytes("DE AD");
    ScsiRequest read("08 00", sim::bytes("11 22"));
    read.record.timeout = 1;
    read.record.scsiStatus = 0xEE;
    hangNextControl();
    EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSErrTimeout);
    eventually("the late call to reach the device", [&] { return gate.isReached(); });

    refreshed(CV_OBJ_HOST_ARRAY);
    library().release();
    EXPECT_TRUE(sim::Library::isLoaded());
    gate.open();
    eventually("the library to unload once the late call ends", [] { return !sim::Library::isLoaded(); });
    EXPECT_EQ(sim::hex(read.data), "11 22");
    EXPECT_EQ(read.record.scsiStatus, 0xEE);
}

TEST_F(TimedCalls, ALateDiscoveryKeepsTheChildrenAndIsNotTriedAgain)
{
    firmware.addPhysicalDrives({0});
    const Object host = controller();
    const auto disks = host.children(CV_OBJ_PHYSICAL_DISK);
    firmware.physicalDrives = {{1, {}}, {2, {}}};

    setTimeout(1);
    arrays().child(CV_OBJ_HOST_CONTROLLER | CV_FLAG_REFRESH);
    hangNextControl();
    EXPECT_EQ(host.children(CV_OBJ_PHYSICAL_DISK), disks);
    eventually("the late discovery to reach the device", [&] { return gate.isReached(); });
    setTimeout(0);

    server.takeSent();
    arrays().child(CV_OBJ_HOST_CONTROLLER | CV_FLAG_REFRESH);
    EXPECT_EQ(host.children(CV_OBJ_PHYSICAL_DISK), disks);
    EXPECT_TRUE(server.takeSent().empty());
    EXPECT_EQ(host.info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
}

TEST_F(TimedCalls, AWorkerThatCannotStartChangesNothing)
{
    const Object device = controller();
    setTimeout(30);
    server.failEvery("CreateThread");
    server.takeSent();

    CORVANE_PRESENCE_INFO presence{0xEE};
    EXPECT_EQ(device.read(&presence), kCVSErrGeneral);
    EXPECT_EQ(presence.absent, 0xEE);
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).enumerate(CV_OBJ_HOST_CONTROLLER, 0), kCVSInfoNoErr);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(TimedCalls, ConstantBuffersAreNotWrittenBack)
{
    static const uint8_t kCdb[6] = {0x0A};
    static const uint8_t kData[4] = {1, 2, 3, 4};
    CORVANE_SCSI_REQUEST request{kCdb, sizeof kCdb, const_cast<uint8_t*>(kData), sizeof kData};
    EXPECT_EQ(controller().control(CV_DIRECTION_OUT, &request), kCVSInfoNoErr);
    EXPECT_EQ(request.cdb, kCdb);
    EXPECT_EQ(request.data, kData);
}

TEST_F(TimedCalls, DataSurvivesSharingItsBufferWithTheCdb)
{
    firmware.medium = sim::bytes("DE AD");
    ScsiRequest read("", sim::bytes("08 00"));
    read.record.cdb = read.data.data();
    read.record.cdbLength = 2;
    EXPECT_EQ(read.sendTo(controller(), CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(sim::hex(read.data), "DE AD");
}

TEST_F(TimedCalls, AHugeLengthIsOutOfResources)
{
    ScsiRequest request("08 00", sim::Bytes(1));
    request.record.dataLength = 0xFFFFFFF0;
    EXPECT_EQ(request.sendTo(controller(), CV_DIRECTION_IN), kCVSErrResourceAlloc);
    EXPECT_EQ(controller().info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
}

} // namespace
