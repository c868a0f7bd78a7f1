// The CISS driver: finding controllers, and what goes over the wire to them.

#include "sim/devices/ciss_controller.h"
#include "tests/support/server_test.h"

using sim::bytes;
using sim::CissController;
using sim::hex;

namespace {

class CissDriver : public ServerTest {
protected:
    // Discovered, with the requests that took already forgotten.
    Object controller()
    {
        // Finding the controller sends requests of its own. They are dropped afterwards, so that
        // lastSent and takeSent show just what a test causes.
        const Object found = deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER);
        server.takeSent();
        return found;
    }

    CissController& ciss = server.add<CissController>(sim::scsiPort(3), CissController::kSas);
};

TEST_F(CissDriver, FindsItsOwnControllersOnEveryPort)
{
    // Four of these are to be passed over: one for its controller class, one for its return code,
    // one for its device type and the last for its port, since the search ends at 255.
    server.add<CissController>(sim::scsiPort(0)).configuration.controllerClass = 6;
    server.add<CissController>(sim::scsiPort(1)).returnCode = 1;
    server.add<CissController>(sim::scsiPort(2)).firmware.deviceType = 0x00;
    server.add<CissController>(sim::scsiPort(255)).firmware.deviceType = 0x2C;
    server.add<CissController>(sim::scsiPort(256));

    const auto controllers = deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_HOST_CONTROLLER);
    // The first request of the discovery. Its header is 28 bytes (1C) and announces A8 = 168 more,
    // which makes the 196 bytes checked here.
    const sim::Control query = server.takeSent().front();
    EXPECT_EQ(query.input.size(), 196U);
    EXPECT_EQ(query.share, 3U);
    EXPECT_EQ(hex(query.input, 0, 28),
              "1C 00 00 00 56 54 4C 43 53 4D 49 00 B4 00 00 00 02 00 00 00 00 00 00 00 A8 00 00 00");

    // The fixture's controller on port 3 and the one on port 255, in the order of their ports.
    ASSERT_EQ(controllers.size(), 2U);
    EXPECT_EQ(controllers[1].infoBytes<CORVANE_OBJECT_INFO>(), "00 80 00 00 02 00 00 00 07 00 00 00");
    controllers[1].info<CORVANE_PRESENCE_INFO>();
    EXPECT_EQ(lastSent().path, R"(\\.\Scsi255:)");
}

TEST_F(CissDriver, ReadsDataAndSense)
{
    const Object device = controller();
    ciss.firmware.medium = bytes("DE AD BE EF");
    // The buffer starts with 11s for two reasons: they must be overwritten by the reply, and they
    // must not go out with a read.
    ScsiRequest read("28 00 00 00 00 10 00 00 01 00", bytes("11 11 11 11"));
    EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(hex(read.data), "DE AD BE EF");

    const sim::Control sent = lastSent();
    EXPECT_EQ(hex(sent.input, 0, 28),
              "1C 00 00 00 56 54 4C 43 49 53 53 00 B4 00 00 00 02 00 00 00 00 00 00 00 7C 00 00 00");
    // Eight bytes of address, two unchanging bytes, the command length 0A 00, the command in a
    // field of sixteen bytes, and the direction as 01 at offset 56.
    EXPECT_EQ(hex(sent.input, 28, 32), "00 00 00 00 00 00 00 00 B4 00 0A 00 "
                                       "28 00 00 00 00 10 00 00 01 00 00 00 00 00 00 00 01 00 00 00");
    // From offset 60 to the end of the request, 60 + 92 = 152 = 28 + 7C. The last four are the
    // data area, so this also shows that the 11s stayed behind.
    EXPECT_EQ(sim::slice(sent.input, 60, 92), sim::Bytes(92));

    ciss.firmware.verdict = sim::ScsiResult::rejected();
    ScsiRequest rejected("28 00 00 00 00 10 07 00 01 00", sim::Bytes(4), 96);
    // The call succeeds because the command was delivered; that the device rejected it is told by
    // the record and the sense bytes.
    EXPECT_EQ(rejected.sendTo(device, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(rejected.record.scsiStatus, 2);
    EXPECT_EQ(rejected.record.commandStatus, 1);
    EXPECT_EQ(rejected.record.senseLength, 40U);
    EXPECT_EQ(hex(rejected.sense, 0, 3), "70 00 05");
    EXPECT_TRUE(logged("\n\nCISS Passthru Cmd = 0x28, IOCTL called = 0x07, Passed\n"
                       "SCSI Status = 2, Command Status = 1, Sense Code = 0x24, ASCQ = 0x00\n\n"));
}

TEST_F(CissDriver, WritesDataOrABlankStandIn)
{
    const Object device = controller();
    EXPECT_EQ(ScsiRequest("2A 00", bytes("01 02 03")).sendTo(device, CV_DIRECTION_OUT), kCVSInfoNoErr);
    sim::Control sent = lastSent();
    // The direction field, now 02 for a write. The data follows at offset 148.
    EXPECT_EQ(hex(sent.input, 56, 4), "02 00 00 00");
    EXPECT_EQ(hex(sent.input, 148, 3), "01 02 03");

    EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
    sent = lastSent();
    EXPECT_EQ(hex(sent.input, 56, 4), "04 00 00 00");
    // A command without data still goes out with a block of 512 zero bytes, and with 04 as its
    // direction.
    EXPECT_EQ(sim::Bytes(sent.input.begin() + 148, sent.input.end()), sim::Bytes(512));
}

TEST_F(CissDriver, SendsACommandWithoutADataPhase)
{
    const Object device = controller();
    ciss.firmware.verdict = sim::ScsiResult{.commandStatus = 7};
    // These directions use another form of request: code 04 instead of 02, and a length of 78 =
    // 120, so it ends at 148 with no data area.
    for (const uint32_t direction : {0x12U, 0x40U}) {
        ScsiRequest request("1B 00 00 00 01 00");
        // Filled beforehand, so that the 0 expected below must have been written by the driver.
        request.record.scsiStatus = 0xEE;
        EXPECT_EQ(request.sendTo(device, direction), kCVSInfoNoErr);
        EXPECT_EQ(request.record.scsiStatus, 0);
        EXPECT_EQ(request.record.commandStatus, 7);
        // In this form the command stands right behind the eight address bytes, at offset 36, with
        // no length in front of it.
        EXPECT_EQ(hex(lastSent().input, 16, 28),
                  "04 00 00 00 00 00 00 00 78 00 00 00 00 00 00 00 00 00 00 00 1B 00 00 00 01 00 00 00");
    }
}

TEST_F(CissDriver, NeverCallsAnUndeliveredCommandASuccess)
{
    const Object device = controller();
    for (const uint32_t direction : {CV_DIRECTION_OUT, 0x10U}) {
        const auto send = [&] { return ScsiRequest("2A 00", bytes("01")).sendTo(device, direction); };
        // Return code 5 has a status of its own, while 1 becomes the general driver error. Neither
        // may pass for success, although the API call itself worked.
        ciss.returnCode = 5;
        EXPECT_EQ(send(), kCVSErrResourceAlloc);
        ciss.returnCode = 1;
        EXPECT_EQ(send(), kCVSErrDriver);
        ciss.returnCode = 0;
        // Failing to open the port and failing to send through it must look the same to the
        // caller.
        for (const char* function : {"CreateFileA", "DeviceIoControl"}) {
            server.failEvery(function);
            EXPECT_EQ(send(), kCVSErrDriver) << function;
        }
        // Ends the forced failures, or the next direction would meet them before its return codes
        // are tried.
        server.failCalls(nullptr);
    }
    EXPECT_TRUE(logged("*  kCVSErrResourceAlloc returned    \n"));
    EXPECT_TRUE(logged("*  kCVSErrDriver returned    \n"));

    // The 0xEE fill shows that the 0 was really written. Once the port is gone, the same query
    // reports absence as an answer and not as an error.
    EXPECT_EQ(device.info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
    server.unplug(sim::scsiPort(3));
    EXPECT_EQ(device.info<CORVANE_PRESENCE_INFO>().absent, 1);
}

TEST_F(CissDriver, RefusesWhatItCannotSendWhole)
{
    const Object device = controller();
    // Seventeen bytes, one more than the command field holds.
    const char* tooLong = "7F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01";
    EXPECT_EQ(ScsiRequest(tooLong).sendTo(device, CV_DIRECTION_IN), kCVSErrRequestFailed);
    EXPECT_EQ(ScsiRequest(tooLong).sendTo(device, 0x10), kCVSErrRequestFailed);
    // Neither value is accepted as a direction, whether for a SCSI or for a BMIC command.
    for (const uint32_t direction : {0U, 4U}) {
        EXPECT_EQ(ScsiRequest("00").sendTo(device, direction), kCVSErrRequestFailed);
        CORVANE_BMIC_REQUEST bmic{.command = 0x11};
        EXPECT_EQ(device.control(direction, &bmic), kCVSErrRequestFailed);
    }
    // One byte short of the 28 that the request header takes.
    uint8_t almostAHeader[27] = {};
    CORVANE_CSMI_REQUEST csmi{almostAHeader, sizeof almostAHeader};
    EXPECT_EQ(device.control(2, &csmi), kCVSErrRequestFailed);
    // All refusals above must come before anything is sent.
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(CissDriver, WrapsBmicCommands)
{
    const Object device = controller();
    // More than 16 bits can express, which the length field of the command has to cope with.
    sim::Bytes data(0x12345);
    const struct {
        uint32_t direction;
        uint32_t transferLength;
        const char* cdb;
    } cases[] = {
        {CV_DIRECTION_IN, 0, "26 02 11 22 33 44 C9 23 45 01"},
        {CV_DIRECTION_OUT, 0x10200, "27 02 11 22 33 44 C9 02 00 01"},
        {CV_DIRECTION_NONE, 1, "27 02 11 22 33 44 C9 00 01 01"},
    };
    // Rejected on purpose, so that the two status fields of the request have something to report
    // while the call itself succeeds.
    ciss.firmware.rejectedCommands = {0xC9};
    for (const auto& c : cases) {
        CORVANE_BMIC_REQUEST request{0xC9, 0x11223344, 0x0102, data.data(), 0x12345};
        request.transferLength = c.transferLength;
        EXPECT_EQ(device.control(c.direction, &request), kCVSInfoNoErr);
        EXPECT_EQ(hex(lastSent().input, 38, 12), std::string("0A 00 ") + c.cdb);
        EXPECT_EQ(request.scsiStatus, 2);
        EXPECT_EQ(request.commandStatus, 1);
    }
}

TEST_F(CissDriver, PassesThroughToAnyLun)
{
    ciss.anyDrive.medium = bytes("AB");
    ScsiRequest read("08 00", sim::Bytes(1));
    // The caller's eight address bytes must reach offset 28 unchanged, in place of the zeros that
    // a command to the controller itself carries.
    CORVANE_PASSTHRU_REQUEST request{{1, 2, 3, 0xC4, 5, 6, 7, 8}, read.record};
    EXPECT_EQ(controller().control(CV_DIRECTION_IN, &request), kCVSInfoNoErr);
    EXPECT_EQ(hex(lastSent().input, 28, 14), "01 02 03 C4 05 06 07 08 B4 00 02 00 08 00");
    EXPECT_EQ(hex(read.data), "AB");
}

TEST_F(CissDriver, SignsCsmiRequestsByTheirCode)
{
    server.add<CissController>(sim::scsiPort(4));
    const Object device = controller();
    sim::Bytes buffer(32);
    CORVANE_CSMI_REQUEST request{buffer.data(), 32};
    ciss.returnCode = 2000;
    // The signature follows from the code alone. 10 and 19 are tried at one end and just below the
    // next family, where 20 starts.
    for (const auto& [code, family] :
         {std::pair{9U, "CSMIALL"}, {10U, "CSMIARY"}, {19U, "CSMIARY"}, {20U, "CSMISAS"}}) {
        // The reply leaves 2000 = 0x07D0 in these two bytes of the caller's buffer, so both are
        // set anew for each code.
        buffer[20] = 0x77;
        buffer[21] = 0;
        EXPECT_EQ(device.control(code, &request), kCVSInfoNoErr);
        EXPECT_EQ(request.returnCode, 2000U);
        const sim::Bytes sent = lastSent().input;
        EXPECT_STREQ(reinterpret_cast<const char*>(&sent[4]), family);
        // The caller's 77 passes through, and the length is what the buffer holds beyond its
        // header: 32 - 28 = 4.
        EXPECT_EQ(hex(sent, 12, 16), "3C 00 00 00 " + hex(sim::bytesOf(code)) + " 77 00 00 00 04 00 00 00");
    }

    // The controller on port 4 was added without kSas, and it refuses a code that the other one
    // takes.
    const Object parallelScsi = deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER, 1);
    EXPECT_EQ(parallelScsi.control(20, &request), kCVSErrNotSupported);
    server.unplug(sim::scsiPort(3));
    EXPECT_EQ(device.control(20, &request), kCVSErrDriver);
}

TEST_F(CissDriver, HoldsThePortFromOpenToClose)
{
    const Object device = controller();
    const size_t before = server.openHandles().size();
    EXPECT_EQ(library().openObject(device.handle, 0, nullptr, 0, 0), kCVSInfoNoErr);
    // A second open succeeds but takes no second handle, so the single close below releases the
    // port.
    EXPECT_EQ(library().openObject(device.handle, 0, nullptr, 0, 0), kCVSInfoNoErr);
    EXPECT_EQ(server.openHandles().size(), before + 1);
    EXPECT_EQ(library().closeObject(device.handle), kCVSInfoNoErr);
    EXPECT_EQ(server.openHandles().size(), before);

    EXPECT_EQ(library().openObject(device.handle, 4, nullptr, 0, 0), kCVSErrNotSupported);
    server.unplug(sim::scsiPort(3));
    EXPECT_EQ(library().openObject(device.handle, 0, nullptr, 0, 0), kCVSErrDriver);
}

TEST_F(CissDriver, RescansThePortForANewDisk)
{
    ciss.firmware.addLogicalDrive(0);
    ciss.firmware.addPhysicalDrives({0});
    const Object device = controller();
    // A logical disk hands the request on to its controller's port; a physical disk, tried after
    // the loop, does not.
    for (const Object& target : {device, device.child(CV_OBJ_LOGICAL_DISK)}) {
        EXPECT_EQ(target.set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
        const sim::Control sent = lastSent();
        EXPECT_EQ(sent.path, R"(\\.\Scsi3:)");
        EXPECT_EQ(sent.code, 0x4101CU);
    }
    EXPECT_EQ(device.child(CV_OBJ_PHYSICAL_DISK).set<CORVANE_REG_NEW_DISK>(), kCVSErrNotSupported);
    server.unplug(sim::scsiPort(3));
    EXPECT_EQ(device.set<CORVANE_REG_NEW_DISK>(), kCVSErrDriver);
}

TEST_F(CissDriver, DescribesTheController)
{
    const struct {
        uint32_t flags;
        uint8_t optionRomSlot;
        uint16_t configuredSlot;
        uint16_t slot;
    } cases[] = {{0, 3, 0xFFFF, 3}, {0, 3, 5, 5}, {0, 3, 2, 3}, {0, 255, 4, 255}, {0x04000000, 3, 0xFFFF, 0}};
    for (const auto& c : cases) {
        ciss.firmware.flags = c.flags;
        ciss.firmware.optionRomSlot = c.optionRomSlot;
        ciss.configuration.slot = c.configuredSlot;
        // The controller's values were read by an earlier discovery, so a changed row needs a new
        // one.
        refreshed(CV_OBJ_HOST_ARRAY);
        EXPECT_EQ(controller().info<CORVANE_HOST_DEVICE_INFO>().slotNumber, c.slot);
    }

    // Filling with '?' shows which fields the driver leaves alone; the firmware version below is
    // one of them.
    const auto info = controller().info<CORVANE_HOST_DEVICE_INFO>('?');
    EXPECT_EQ(hex(sim::bytesOf(info), 0, 8), "02 00 00 00 01 00 00 00");
    EXPECT_EQ(hex(sim::bytesOf(info), 20, 12), "2B 1A 25 32 00 80 01 00 25 32 2B 1A");
    EXPECT_EQ(fieldText(info.serialNumber), "CONTROLLER-SERIAL");
    EXPECT_EQ(fieldText(info.romVersion), "2 34 0 7");
    EXPECT_EQ(info.firmwareVersion[0], '?');

    ciss.firmware.rejectedCommands = {0x11};
    EXPECT_EQ(controller().statusOfReading<CORVANE_HOST_DEVICE_INFO>(), kCVSErrDriver);
}

TEST_F(CissDriver, ShowsALockedUpControllerAndOnlyLogsAnOfflineOne)
{
    auto& offline = server.add<CissController>(sim::scsiPort(4));
    // Both reject commands, so what is reported about them has to come from their configuration
    // and status.
    ciss.firmware.verdict = offline.firmware.verdict = sim::ScsiResult::rejected();
    ciss.status = 2;
    ciss.failureReason = 5;
    ciss.configuration.slot = 3;
    // Status 3 leads to a line in the log and to no object at all, while status 2 gives an object
    // of the failed kind.
    offline.status = 3;
    offline.configuration.slot = 4;

    const auto failed = deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_FAILED_HOST_CONTROLLER);
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_TRUE(deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_HOST_CONTROLLER).empty());

    EXPECT_NE(deviceClass(CV_OBJ_HOST_ARRAY).report(CV_OBJ_FAILED_HOST_CONTROLLER).find("<FailedHostController>"),
              std::string::npos);

    // The failure reason 5 must show up both in this structure, at offset 615, and in the log.
    const auto info = failed[0].info<CORVANE_HOST_DEVICE_INFO>(0xEE);
    EXPECT_EQ(hex(sim::bytesOf(info), 0, 38), "02 00 00 00 01 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 "
                                              "2B 1A 25 32 00 80 01 00 25 32 2B 1A 00 00 02 FF FF 00");
    EXPECT_EQ(hex(sim::bytesOf(info), 612, 5), "00 FF 00 05 00");
    EXPECT_EQ(ScsiRequest("00").sendTo(failed[0], CV_DIRECTION_NONE), kCVSErrNotSupported);
    EXPECT_TRUE(logged("Controller in Slot 3, Board id = 32251A2B is in a LOCKED-UP state. Reason Code: 5"));
    EXPECT_TRUE(logged("Controller in Slot 4, Board id = 32251A2B is OFFLINE. Reason Code: 0"));
}

} // namespace
