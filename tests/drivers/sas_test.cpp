// The SAS adapter driver: finding adapters and their disks, and what goes over the wire to them.

#include "sim/devices/ciss_controller.h"
#include "sim/devices/sas_adapter.h"
#include "tests/support/server_test.h"

using sim::bytes;
using sim::hex;
using sim::SasAdapter;

namespace {

// Each test gets a new server with one adapter on SCSI port 2 and one disk on phy 3. adapter() and
// disk() empty the record of sent requests, so a later lastSent() or takeSent() shows what the
// test itself caused.
class SasDriver : public ServerTest {
protected:
    // Discovered, with the requests that took already forgotten.
    Object adapter()
    {
        const Object found = deviceClass(CV_OBJ_HOST_SCSI).child(CV_OBJ_HOST_CONTROLLER);
        server.takeSent();
        return found;
    }

    Object disk()
    {
        const Object found = adapter().child(CV_OBJ_PHYSICAL_DISK);
        server.takeSent();
        return found;
    }

    // The port and the SAS address to which a command for the disk goes.
    std::string destinationOf(const Object& device)
    {
        EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
        const sim::Control sent = lastSent();
        // The header takes 28 bytes, so 29 is the second byte of the body, the port, and 32 starts
        // the address. FF 03 00 00 50 00 C5 00 and so on gives "03: 50 00 C5 00 ...".
        return hex(sent.input, 29, 1) + ": " + hex(sent.input, 32, 8);
    }

    SasAdapter& hba = server.add<SasAdapter>(sim::scsiPort(2));
    sim::ScsiTarget& target = hba.addDisk(3, "50 00 C5 00 01 02 03 04");
};

TEST_F(SasDriver, FindsItsOwnAdaptersOnEveryPort)
{
    // Two ports must be passed over: port 0 holds another kind of controller, and the adapter on
    // port 1 refuses requests. Ports 2 and 255 are left, in that order.
    server.add<sim::CissController>(sim::scsiPort(0), sim::CissController::kSas);
    server.add<SasAdapter>(sim::scsiPort(1)).returnCode = 1;
    server.add<SasAdapter>(sim::scsiPort(255));

    const auto adapters = deviceClass(CV_OBJ_HOST_SCSI).children(CV_OBJ_HOST_CONTROLLER);
    const sim::Control query = lastSent();
    // The header holds its own size 1C (28), a signature, the timeout 3C (60), control code 2, a
    // return code and the body length B4 (180).
    EXPECT_EQ(hex(query.input, 0, 28),
              "1C 00 00 00 43 53 4D 49 41 4C 4C 00 3C 00 00 00 02 00 00 00 00 00 00 00 B4 00 00 00");
    EXPECT_EQ(sim::slice(query.input, 28, 180), sim::Bytes(180));
    EXPECT_TRUE(logged("Module: DefaultPellixDriver "));

    ASSERT_EQ(adapters.size(), 2U);
    EXPECT_EQ(adapters[1].infoBytes<CORVANE_OBJECT_INFO>(), "00 80 00 00 03 00 00 00 09 00 00 00");
    EXPECT_EQ(adapters[1].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(0xEE), "00 00 00");
    // Registering for new disks sends IOCTL_SCSI_RESCAN_BUS (0x4101C), which has to go to this
    // handle's own port, 255.
    EXPECT_EQ(adapters[1].set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
    const sim::Control rescan = lastSent();
    EXPECT_EQ(rescan.path, R"(\\.\Scsi255:)");
    EXPECT_EQ(rescan.code, 0x4101CU);
}

TEST_F(SasDriver, DescribesTheAdapterAsItIsNow)
{
    const Object device = adapter();
    // Set after discovery, so the read has to ask again. The serial number ends after 64 letters,
    // and the text behind them must not show.
    hba.configuration = {5, 0x32281A2B, 7, 3, 0x0B, 8, 1, 4, std::string(64, 'S') + "beyond"};
    hba.revisions = {1, 23, 4, 65535, 6, 12, 0, 5};

    // EE marks bytes that the driver leaves alone. 0x32281A2B appears twice, whole as 2B 1A 28 32
    // and with its halves exchanged as 28 32 2B 1A.
    const auto info = device.info<CORVANE_HOST_DEVICE_INFO>(0xEE);
    EXPECT_EQ(hex(sim::bytesOf(info), 0, 37), "02 00 00 00 EE EE EE EE 07 00 EE EE EE EE EE EE EE EE EE EE "
                                              "2B 1A 28 32 EE EE EE EE 28 32 2B 1A FF FF 0B 08 01");
    EXPECT_EQ(fieldText(info.serialNumber), std::string(64, 'S'));
    EXPECT_EQ(fieldText(info.firmwareVersion), "1.23-4.65535");
    EXPECT_EQ(fieldText(info.romVersion), "6.12-0.5");
    EXPECT_TRUE(logged("  \"---- [DefaultPellixDriver:read has reassigned slot] ----\" = "
                       "---- [DefaultPellixDriver:read has reassigned slot] ----"));

    EXPECT_EQ(device.infoBytes<CORVANE_PRESENCE_INFO>(0xEE), "00");
    EXPECT_EQ(hex(lastSent().input, 16, 12), "03 00 00 00 00 00 00 00 24 00 00 00");
    hba.status = 1;
    EXPECT_EQ(device.infoBytes<CORVANE_PRESENCE_INFO>(), "01");
}

TEST_F(SasDriver, NeverTakesARefusalForAnAnswer)
{
    const Object host = adapter();
    const Object device = disk();
    // A presence question turns a failure into the answer absent, while a record or a command
    // reports kCVSErrDriver. A failed refresh must not list disks.
    const auto expectFailures = [&] {
        EXPECT_EQ(host.infoBytes<CORVANE_PRESENCE_INFO>(), "01");
        EXPECT_EQ(host.statusOfReading<CORVANE_HOST_DEVICE_INFO>(), kCVSErrDriver);
        EXPECT_EQ(ScsiRequest("2A 00", bytes("01")).sendTo(device, CV_DIRECTION_OUT), kCVSErrDriver);
        EXPECT_TRUE(deviceClass(CV_OBJ_HOST_SCSI)
                        .child(CV_OBJ_HOST_CONTROLLER | CV_FLAG_REFRESH)
                        .children(CV_OBJ_PHYSICAL_DISK)
                        .empty());
    };
    // First the adapter answers, but with a refusal. Then the code is cleared, so the second round
    // can fail only because the port is gone.
    hba.returnCode = 1;
    expectFailures();
    hba.returnCode = 0;
    server.unplug(sim::scsiPort(2));
    expectFailures();
}

TEST_F(SasDriver, ListsTheDisksAmongWhatIsAttached)
{
    // Only phys 3 and 7 may be listed at first: type 0x20 is an expander, the STP target is not
    // taken, and phys 8 and 31 lie beyond the adapter's phy count.
    hba.addDisk(0, "50 00 00 00 00 00 00 E0").attachedType = 0x20;
    hba.addDisk(1, "50 00 00 00 00 00 00 E1", SasAdapter::kStp);
    hba.addDisk(7, "50 00 00 00 00 00 00 07", SasAdapter::kSata).port = 1;
    hba.addDisk(8, "50 00 00 00 00 00 00 08");
    hba.addDisk(31, "50 00 00 00 00 00 00 1F");

    const auto disks = adapter().children(CV_OBJ_PHYSICAL_DISK);
    EXPECT_EQ(hex(lastSent().input, 4, 24), "43 53 4D 49 53 41 53 00 3C 00 00 00 14 00 00 00 00 00 00 00 04 08 00 00");
    ASSERT_EQ(disks.size(), 2U);
    EXPECT_EQ(destinationOf(disks[0]), "03: 50 00 C5 00 01 02 03 04");
    EXPECT_EQ(destinationOf(disks[1]), "01: 50 00 00 00 00 00 00 07");
    EXPECT_EQ(disks[0].infoBytes<CORVANE_OBJECT_INFO>(), "05 80 00 00 03 00 00 00 01 00 00 00");
    EXPECT_EQ(disks[0].statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNotSupported);
    EXPECT_EQ(disks[0].statusOfReading<CORVANE_SCSI_ADDRESSING_INFO>(), kCVSErrNotSupported);

    // 255 is more phys than the reply has entries for. Phys 8 and 31 now join 3 and 7, and reading
    // stops at the last entry.
    hba.phyCount = 255;
    EXPECT_EQ(refreshed(CV_OBJ_HOST_SCSI).children(CV_OBJ_PHYSICAL_DISK).size(), 4U);
}

TEST_F(SasDriver, AHandleFollowsItsDiskAndNotItsPhy)
{
    const Object original = disk();
    // The new disk takes over phy 3 and the known address moves to phy 6, so a handle matched by
    // phy would reach the wrong disk.
    hba.addDisk(3, "50 00 C5 00 01 02 03 05");
    hba.addDisk(6, "50 00 C5 00 01 02 03 04");

    const auto disks = refreshed(CV_OBJ_HOST_SCSI).children(CV_OBJ_PHYSICAL_DISK);
    ASSERT_EQ(disks.size(), 2U);
    EXPECT_EQ(destinationOf(original), "06: 50 00 C5 00 01 02 03 04");
    // The known disk keeps its place in the list, so the new one comes second though its phy is
    // lower.
    EXPECT_EQ(destinationOf(disks[1]), "03: 50 00 C5 00 01 02 03 05");
}

TEST_F(SasDriver, CarriesDataBothWays)
{
    const Object device = disk();
    EXPECT_EQ(ScsiRequest("2A 00 00 00 00 10 00 00 01 00", bytes("01 02 03")).sendTo(device, CV_DIRECTION_OUT),
              kCVSInfoNoErr);
    sim::Bytes expected(379);
    sim::put(expected, 0,
             bytes("1C 00 00 00 43 53 4D 49 53 41 53 00 3C 00 00 00 18 00 00 00 00 00 00 00 5F 01 00 00 "
                   "FF 03 00 00 50 00 C5 00 01 02 03 04"));
    // Byte 48 is the command's length, 0A for ten, and the command starts at 52. Byte 68 gives the
    // direction, 96 the data length, and 368 starts the data.
    sim::put(expected, 48, bytes("0A 00 00 00 2A 00 00 00 00 10 00 00 01 00"));
    expected[68] = 2;
    expected[96] = 3;
    sim::put(expected, 368, bytes("01 02 03"));
    EXPECT_EQ(hex(lastSent().input), hex(expected));

    // The count in the reply says how much of the data is real, up to what was asked for.
    target.medium = bytes("DE AD BE EF");
    const struct {
        uint32_t reported, length;
        const char* data;
    } cases[] = {{4, 4, "DE AD BE EF"}, {2, 2, "DE AD 11 11"}, {0, 0, "11 11 11 11"}, {0xFFFFFFFF, 4, "DE AD BE EF"}};
    for (const auto& row : cases) {
        // The count is changed after the disk has answered. With 2 reported, only DE AD is copied
        // and the caller's 11 11 stays.
        server.afterControl([row](sim::Control& reply) { sim::putLittleEndian(reply.output, 364, 4, row.reported); });
        ScsiRequest read("28 00", bytes("11 11 11 11"));
        EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSInfoNoErr);
        EXPECT_EQ(hex(read.data), row.data);
        EXPECT_EQ(+read.record.dataLength, row.length);
    }
}

TEST_F(SasDriver, GivesAsMuchSenseAsBothSidesHold)
{
    const Object device = disk();
    target.verdict = sim::ScsiResult{.scsiStatus = 2, .sense = sim::Bytes(256, 0x70)};
    const struct {
        uint32_t reported, room, given;
    } cases[] = {{18, 8, 8}, {18, 32, 18}, {0xFFFF, 1000, 256}};
    // The smallest size wins: the reported length, the caller's room, or the 256 bytes from 108 up
    // to the data count at 364. So 0xFFFF with room for 1000 gives 256.
    for (const auto& row : cases) {
        server.afterControl([row](sim::Control& reply) { sim::putBigEndian(reply.output, 106, 2, row.reported); });
        ScsiRequest request("00 00 00 00 00 00", {}, row.room);
        EXPECT_EQ(request.sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
        EXPECT_EQ(request.record.scsiStatus, 2);
        EXPECT_EQ(+request.record.senseLength, row.given);
        sim::Bytes expected(row.given, 0x70);
        expected.resize(row.room);
        EXPECT_EQ(request.sense, expected);
    }

    // Response data is no sense data.
    server.afterControl([](sim::Control& reply) { reply.output[104] = 1; });
    // The disk still answers with its 256 bytes of 70, but byte 104 is now 1, so none may be
    // copied.
    ScsiRequest request("00 00 00 00 00 00", {}, 4);
    EXPECT_EQ(request.sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
    EXPECT_EQ(hex(request.sense), "00 00 00 00");
}

TEST_F(SasDriver, SendsNothingForARequestThatDoesNotFit)
{
    const Object host = adapter();
    const Object device = disk();
    // The command field runs from byte 52 to 67, so 17 bytes are one too many.
    EXPECT_EQ(ScsiRequest(hex(sim::Bytes(17))).sendTo(device, CV_DIRECTION_NONE), kCVSErrDriver);
    EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(device, 0), kCVSErrDriver);

    sim::Bytes buffer(27);
    CORVANE_CSMI_REQUEST request{buffer.data(), 27};
    EXPECT_EQ(host.control(1, &request), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(SasDriver, PassesACallersCsmiRequestAndItsVerdict)
{
    const Object host = adapter();
    // Set after discovery, because an adapter that refuses is not found.
    hba.returnCode = 2001;
    sim::Bytes buffer(32, 0x55);
    CORVANE_CSMI_REQUEST request{buffer.data(), 32};
    // Unlike in the driver's own requests, a refusal counts as success here, since the caller gets
    // the verdict, D1 07 for 2001.
    EXPECT_EQ(host.control(15, &request), kCVSInfoNoErr);
    EXPECT_EQ(+request.returnCode, 2001U);
    EXPECT_EQ(hex(buffer),
              "1C 00 00 00 43 53 4D 49 41 52 59 00 3C 00 00 00 0F 00 00 00 D1 07 00 00 04 00 00 00 55 55 55 55");

    server.unplug(sim::scsiPort(2));
    EXPECT_EQ(host.control(15, &request), kCVSErrDriver);
}

} // namespace
