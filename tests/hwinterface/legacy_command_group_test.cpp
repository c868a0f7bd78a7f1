// What goes over the wire to a legacy array controller.

#include "tests/hwinterface/bmic_controller_test.h"

using sim::Bytes;
using sim::bytes;
using sim::hex;

namespace {

using LegacyGroup = BmicControllerTest<sim::LegacyController>;

TEST_F(LegacyGroup, SendsBmicCommands)
{
    const Object device = controller();
    firmware.medium = bytes("DE AD BE EF");

    Bytes data = bytes("01 02 03");
    CORVANE_BMIC_REQUEST request = bmicRequest(data);
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &request), kCVSInfoNoErr);
    EXPECT_EQ(hex(data), "01 02 03");
    EXPECT_EQ(hex(lastSent().input), "1C 00 00 00 51 52 56 4D 26 50 00 00 B4 00 00 00 03 00 00 00 00 00 00 00 "
                                     "13 00 00 00 07 51 44 33 22 11 03 00 00 00 03 00 01 02 03 00 00 00 00");

    request.transferLength = 0x10234;
    for (const auto& [direction, after] : {std::pair{CV_DIRECTION_NONE, "01 02 03"}, {CV_DIRECTION_IN, "DE AD BE"}}) {
        EXPECT_EQ(device.control(direction, &request), kCVSInfoNoErr);
        EXPECT_EQ(hex(lastSent().input, 34, 9), "03 00 00 00 34 02 00 00 00");
        EXPECT_EQ(hex(data), after);
        EXPECT_EQ(request.scsiStatus, 0);
    }
}

TEST_F(LegacyGroup, ReportsARejectedBmicCommandInTheScsiStatusAlone)
{
    const Object device = controller();
    firmware.medium = bytes("AA");
    board.bmicStatus = 1;
    for (const size_t length : {0, 1, 65535}) {
        Bytes data(length);
        CORVANE_BMIC_REQUEST request = bmicRequest(data);
        request.commandStatus = 0xEEEE;
        EXPECT_EQ(device.control(CV_DIRECTION_IN, &request), kCVSInfoNoErr);
        EXPECT_EQ(request.scsiStatus, 4);
        EXPECT_EQ(request.commandStatus, 0xEEEE);
        if (length == 0)
            EXPECT_EQ(hex(lastSent().input, 24, 20), "10 00 00 00 07 51 44 33 22 11 00 02 00 00 00 02 00 00 00 00");
        else
            EXPECT_EQ(data[0], 0xAA);
    }
}

TEST_F(LegacyGroup, SendsScsiCommands)
{
    const Object drive = physicalDrive();
    board.anyDrive.medium = bytes("DE AD");

    const std::string cdb = "7F 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17";
    ScsiRequest request(cdb, bytes("01 02"));
    request.record.controlFlags = 0xA1B2C3D4;
    EXPECT_EQ(request.sendTo(drive, CV_DIRECTION_OUT), kCVSInfoNoErr);
    EXPECT_EQ(hex(request.data), "01 02");
    EXPECT_EQ(hex(lastSent().input), "1C 00 00 00 51 52 56 4D 26 50 00 00 B4 00 00 00 04 00 00 00 00 00 00 00 "
                                     "3C 00 00 00 02 01 00 2C 01 00 00 D4 C3 B2 A1 00 00 18 " +
                                         hex(Bytes(16)) + " " + cdb + " 00 00 00 00 01 02");

    EXPECT_EQ(request.sendTo(drive, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(hex(request.data), "DE AD");

    board.anyDrive.verdict = sim::ScsiResult{.commandStatus = 1};
    ScsiRequest rejected("00 00 00 00 00 00", {}, 8);
    EXPECT_EQ(rejected.sendTo(drive, CV_DIRECTION_NONE), kCVSInfoNoErr);
    EXPECT_EQ(lastSent().input.size(), 86U + 512);
    EXPECT_EQ(rejected.record.scsiStatus, 4);
    EXPECT_EQ(rejected.record.commandStatus, 0);
    EXPECT_EQ(rejected.record.senseLength, 8U);
}

TEST_F(LegacyGroup, RefusesWhatItCannotSendWhole)
{
    const Object device = controller();
    Bytes tooMuch(65536);
    CORVANE_BMIC_REQUEST request = bmicRequest(tooMuch);
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &request), kCVSErrRequestFailed);
    EXPECT_EQ(ScsiRequest("2A 00", tooMuch).sendTo(device, CV_DIRECTION_OUT), kCVSErrRequestFailed);
    EXPECT_EQ(ScsiRequest(hex(Bytes(25))).sendTo(device, CV_DIRECTION_NONE), kCVSErrRequestFailed);
    EXPECT_EQ(ScsiRequest("2A 00", Bytes(512, 1)).sendTo(device, 0), kCVSErrRequestFailed);
    CORVANE_BMIC_REQUEST highUnit{.command = 0x51, .unit = 0x100};
    EXPECT_EQ(device.control(CV_DIRECTION_OUT, &highUnit), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());
    EXPECT_EQ(ScsiRequest("2A 00", Bytes(65535)).sendTo(device, CV_DIRECTION_OUT), kCVSInfoNoErr);
}

TEST_F(LegacyGroup, AsksForInformationAndRescansWithTheSameBuffer)
{
    const Object device = controller();
    EXPECT_EQ(hex(sim::bytesOf(device.info<CORVANE_HOST_DEVICE_INFO>(0xEE).serialNumber)), hex(Bytes(64)));
    Bytes query = bytes("1C 00 00 00 51 52 56 4D 26 50 00 00 B4 00 00 00 05 00 00 00 00 00 00 00 11 00 00 00");
    query.resize(45);
    EXPECT_EQ(lastSent().input, query);
    device.set<CORVANE_REG_NEW_DISK>();
    EXPECT_EQ(lastSent().input, query);
    device.info<CORVANE_PRESENCE_INFO>();
    EXPECT_EQ(lastSent().input, query);

    board.returnCode = 1;
    EXPECT_EQ(device.statusOfReading<CORVANE_HOST_DEVICE_INFO>(), kCVSErrRequestFailed);
    EXPECT_EQ(device.statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNoDevice);
}

TEST_F(LegacyGroup, TakesAnEisaSlotFromTheAddress)
{
    board.configuration.busType = 2;
    board.ioAddress = 0xF13C80;
    EXPECT_EQ(slot(), 0x13);
}

// The reply looks good, and only the status says that it is not.
TEST_F(LegacyGroup, DiscoversNothingFromARejectedReply)
{
    firmware.addLogicalDrive(0);
    firmware.addPhysicalDrives({1});
    firmware.nonDiskDevices[2] = 1;
    const Object device = controller();
    board.bmicStatus = 1;
    for (const uint32_t type : {CV_OBJ_LOGICAL_DISK, CV_OBJ_PHYSICAL_DISK, CV_OBJ_TAPE})
        EXPECT_EQ(device.enumerate(type, 0), kCVSInfoNoMoreObjects) << type;
}

} // namespace
