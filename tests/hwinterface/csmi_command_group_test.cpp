// What goes over the wire to a CSMI array controller.

#include "tests/hwinterface/bmic_controller_test.h"

using sim::Bytes;
using sim::bytes;
using sim::hex;

namespace {

using CsmiGroup = BmicControllerTest<sim::CsmiArrayController>;

TEST_F(CsmiGroup, SendsBmicCommands)
{
    const Object device = controller();
    firmware.medium = bytes("DE AD BE EF");

    Bytes data = bytes("01 02 03");
    CORVANE_BMIC_REQUEST request = bmicRequest(data);
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &request), kCVSInfoNoErr);
    EXPECT_EQ(hex(data), "01 02 03");
    const sim::Control sent = lastSent();
    EXPECT_EQ(hex(sent.input, 0, 36), "1C 00 00 00 56 54 4C 42 4D 49 43 00 FF FF FF FF 01 00 00 00 00 00 00 00 "
                                      "43 00 00 00 07 51 03 00 44 33 22 11");
    EXPECT_EQ(sim::slice(sent.input, 36, 56), Bytes(56));
    EXPECT_EQ(hex(sent.input, 92, 3), "01 02 03");

    for (const auto& [direction, after] : {std::pair{CV_DIRECTION_NONE, "01 02 03"}, {CV_DIRECTION_IN, "DE AD BE"}}) {
        EXPECT_EQ(device.control(direction, &request), kCVSInfoNoErr);
        EXPECT_EQ(hex(lastSent().input, 92, 3), "00 00 00");
        EXPECT_EQ(hex(data), after);
    }
}

TEST_F(CsmiGroup, RefusesWhatTheControllerWouldMisread)
{
    const Object device = controller();
    CORVANE_BMIC_REQUEST highUnit{.command = 0x51, .unit = 0x100};
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &highUnit), kCVSErrRequestFailed);

    Bytes tooManyBlocks(0x10000 * 512);
    CORVANE_BMIC_REQUEST request = bmicRequest(tooManyBlocks);
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &request), kCVSErrRequestFailed);

    EXPECT_EQ(ScsiRequest("2A 00", Bytes(512, 1)).sendTo(device, 0), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(CsmiGroup, CountsBytesBelowOneBlockAndWholeBlocksAbove)
{
    const Object device = controller();
    const struct {
        size_t length;
        const char* lengthToCount;
    } cases[] = {
        {0, "40 02 00 00 07 51 01 00"},
        {511, "3F 02 00 00 07 51 FF 01"},
        {1000, "28 04 00 00 07 51 01 00"},
        {0x20000, "40 00 02 00 07 51 00 01"},
    };
    for (const auto& [length, lengthToCount] : cases) {
        Bytes data(length);
        CORVANE_BMIC_REQUEST request = bmicRequest(data);
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &request), kCVSInfoNoErr);
        EXPECT_EQ(hex(lastSent().input, 24, 8), lengthToCount);
    }
}

TEST_F(CsmiGroup, ReportsABmicStatusAndWithholdsBadData)
{
    const Object device = controller();
    firmware.medium = bytes("AA");
    for (const auto& [status, after] : {std::pair{2U, "AA"}, {3U, "11"}, {0x0104U, "11"}}) {
        board.bmicStatus = status;
        Bytes data = bytes("11");
        CORVANE_BMIC_REQUEST request = bmicRequest(data);
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &request), kCVSInfoNoErr);
        EXPECT_EQ(request.commandStatus, status);
        EXPECT_EQ(request.scsiStatus, status & 0xFF);
        EXPECT_EQ(hex(data), after);
    }
}

TEST_F(CsmiGroup, KeepsBmicSenseInsideTheCallersRoom)
{
    const Object device = controller();
    board.bmicStatus = 5;
    const struct {
        bool hasBuffer;
        uint32_t room;
        uint32_t delivered;
        const char* start;
    } cases[] = {{true, 40, 17, "05 EE"}, {true, 1, 1, "05 EE"}, {true, 0, 0, "EE EE"}, {false, 40, 0, "EE EE"}};
    for (const auto& [hasBuffer, room, delivered, start] : cases) {
        Bytes sense(40, 0xEE);
        CORVANE_BMIC_REQUEST request{.command = 0x51, .sense = hasBuffer ? sense.data() : nullptr, .senseLength = room};
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &request), kCVSInfoNoErr);
        EXPECT_EQ(request.senseLength, delivered);
        EXPECT_EQ(hex(sense, 0, 2), start);
    }
}

TEST_F(CsmiGroup, SendsScsiCommands)
{
    const Object drive = physicalDrive();
    board.anyDrive.medium = bytes("DE AD");

    ScsiRequest request("8A 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", bytes("01 02"));
    request.record.senseLength = 9;
    EXPECT_EQ(request.sendTo(drive, CV_DIRECTION_OUT), kCVSInfoNoErr);
    EXPECT_EQ(hex(request.data), "01 02");
    EXPECT_EQ(request.record.senseLength, 0U);
    const sim::Control sent = lastSent();
    EXPECT_EQ(hex(sent.input, 0, 52), "1C 00 00 00 56 54 4C 42 4D 49 43 00 FF FF FF FF 02 00 00 00 00 00 00 00 "
                                      "62 00 00 00 01 02 00 10 8A 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                                      "FF FF FF FF");
    EXPECT_EQ(sim::slice(sent.input, 52, 72), Bytes(72));
    EXPECT_EQ(hex(sent.input, 124, 2), "01 02");

    EXPECT_EQ(request.sendTo(drive, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(hex(request.data), "DE AD");

    EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(drive, CV_DIRECTION_NONE), kCVSInfoNoErr);
    EXPECT_EQ(lastSent().input.size(), 124U);
    EXPECT_EQ(ScsiRequest(hex(Bytes(17))).sendTo(drive, CV_DIRECTION_NONE), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(CsmiGroup, GivesTheReplyAreaAsSense)
{
    const Object drive = physicalDrive();
    board.anyDrive.verdict = sim::ScsiResult{.scsiStatus = 2, .commandStatus = 3};
    for (const auto& [room, delivered] : {std::pair{40U, 32U}, {14U, 14U}}) {
        ScsiRequest request("28 00", bytes("11"), room);
        EXPECT_EQ(request.sendTo(drive, CV_DIRECTION_IN), kCVSInfoNoErr);
        EXPECT_EQ(request.record.scsiStatus, 2);
        EXPECT_EQ(request.record.commandStatus, 3);
        EXPECT_EQ(request.record.senseLength, delivered);
        EXPECT_EQ(hex(request.sense, 0, 14), "03 00 00 00 00 00 00 00 00 00 00 00 00 02");
        EXPECT_EQ(hex(request.data), "11");
    }
}

TEST_F(CsmiGroup, AsksForTheConfigurationAndRescansWithTheSameBuffer)
{
    const Object device = controller();
    EXPECT_EQ(fieldText(device.info<CORVANE_HOST_DEVICE_INFO>().serialNumber), "CONTROLLER-SERIAL");
    Bytes query = bytes("1C 00 00 00 56 54 4C 43 53 4D 49 00 FF FF FF FF 02 00 00 00 00 00 00 00 A8 00 00 00");
    query.resize(196);
    EXPECT_EQ(lastSent().input, query);
    device.set<CORVANE_REG_NEW_DISK>();
    EXPECT_EQ(lastSent().input, query);

    board.configuration.controllerClass = 6;
    EXPECT_EQ(device.statusOfReading<CORVANE_HOST_DEVICE_INFO>(), kCVSErrRequestFailed);
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).enumerate(CV_OBJ_HOST_CONTROLLER, 0), kCVSErrNoDevice);
}

TEST_F(CsmiGroup, IsPresentWhileItsFirmwareAnswers)
{
    const Object drive = physicalDrive();
    CORVANE_PRESENCE_INFO presence{};
    firmware.rejectedCommands = {0x11};
    EXPECT_EQ(drive.read(&presence), kCVSErrNoDevice);
    EXPECT_EQ(presence.absent, 1);
    board.returnCode = 1;
    EXPECT_EQ(drive.read(&presence), kCVSErrDriver);
}

} // namespace
