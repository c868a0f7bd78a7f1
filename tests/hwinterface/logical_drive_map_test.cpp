// Matching the logical drives of CSMI and legacy array controllers to Windows disks and volumes.

#include "sim/core/gate.h"
#include "sim/devices/windows_disk.h"
#include "tests/hwinterface/bmic_controller_test.h"
#include "tests/support/waiting.h"

using sim::Bytes;
using sim::bytes;
using sim::hex;

namespace {

const std::string kId = "60 05 08 B1 00 1C 2A 3B 4C 5D 6E 7F 80 91 A2 B3";

// A disk that answers every INQUIRY with the same bytes.
struct CannedPage : sim::ScsiTarget {
    sim::ScsiResult executeOther(const Bytes&, Bytes& data) override
    {
        sim::transfer(data, medium);
        return {};
    }
};

class LogicalDriveMap : public BmicControllerTest<sim::LegacyController> {
protected:
    sim::WindowsDisk& addDisk(unsigned number, sim::ScsiTarget& device)
    {
        return server.add<sim::WindowsDisk>(sim::physicalDrive(number), device);
    }

    Object drive() { return controller().child(CV_OBJ_LOGICAL_DISK); }
    std::string diskName() { return fieldText(drive().info<CORVANE_DRIVE_INFO>().diskName); }

    sim::ScsiTarget& logicalDrive = firmware.addLogicalDrive(2, bytes(kId));
};

TEST_F(LogicalDriveMap, NamesTheFirstDiskThatHasTheDrivesIdAndAnAddress)
{
    sim::ScsiTarget other;
    other.uniqueId = Bytes(16, 0x60);
    addDisk(0, other);
    addDisk(1, logicalDrive).address.reset();
    EXPECT_EQ(drive().infoBytes<CORVANE_DRIVE_INFO>(0xEE), hex(Bytes(323)));

    addDisk(12, logicalDrive).address = bytes("03 04 05 06");
    const auto info = drive().info<CORVANE_DRIVE_INFO>(0xEE);
    EXPECT_EQ(fieldText(info.diskName), R"(\\.\PhysicalDrive12)");
    EXPECT_EQ(hex(sim::bytesOf(info), 24, 299), hex(Bytes(299)));

    const sim::Control inquiry = lastSent();
    EXPECT_EQ(inquiry.share, 3U);
    EXPECT_EQ(inquiry.flags, 0xA0000000U);
    EXPECT_EQ(hex(inquiry.input, 3, 17), "04 05 06 06 00 01 00 00 00 9D 00 00 00 C8 00 00 00");
    EXPECT_EQ(hex(inquiry.input, offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb), 6), "12 01 83 00 9D 00");

    addDisk(13, logicalDrive);
    EXPECT_EQ(diskName(), R"(\\.\PhysicalDrive12)");
}

TEST_F(LogicalDriveMap, ReadsTheIdentificationPageWithinItsBounds)
{
    const std::string naa = " 01 03 00 10 " + kId;
    const std::string other = " 01 03 00 10 6F " + hex(Bytes(15));
    const auto filler = [](uint8_t length) { return " 01 01 00 " + hex(Bytes{length}) + " " + hex(Bytes(length)); };
    const struct {
        const char* what;
        std::string page;
        bool matches;
    } cases[] = {
        {"shortest page", "00 83 00 1C" + naa, true},
        {"too short", "00 83 00 1B" + naa, false},
        {"another page", "00 80 00 1C" + naa, false},
        {"EUI-64", "00 83 00 1C 01 02 00 10 " + kId, false},
        {"association bits", "00 83 00 1C 01 93 00 10 " + kId, true},
        {"NAA 5 after it", "00 83 00 28" + naa + " 01 03 00 10 50", true},
        {"the last wins", "00 83 00 28" + other + naa, true},
        {"past the page length", "00 83 00 1C" + filler(24) + naa, false},
        {"ends with the buffer", "00 83 00 FF" + filler(129) + naa, true},
        {"identifier cut off", "00 83 00 FF" + naa + filler(110) + other, true},
        {"header cut off", "00 83 00 FF" + naa + filler(127) + other, true},
    };
    CannedPage disk;
    addDisk(0, disk);
    for (const auto& [what, page, matches] : cases) {
        disk.medium = bytes(page);
        EXPECT_EQ(!diskName().empty(), matches) << what;
    }
}

TEST_F(LogicalDriveMap, FlagsVolumesAndMountsAfreshAfterEachRead)
{
    addDisk(1, logicalDrive);
    const auto flags = [&] { return drive().info<CORVANE_DRIVE_INFO>().flags; };
    sim::addVolume(server, {0, 0x7E00, 0x1000}, {R"(C:\)"});
    EXPECT_EQ(flags(), 0);
    sim::addVolume(server, {1, 0x7E00, 0x1000});
    EXPECT_EQ(flags(), 2);
    sim::addVolume(server, {1, 0x100000, 0x1000}, {R"(F:\)"});
    server.mounts.driveTypes['F'] = sim::MountManager::kRemovableDrive;
    EXPECT_EQ(flags(), 3);
}

TEST_F(LogicalDriveMap, IsNotCarriedAcrossARefresh)
{
    addDisk(1, logicalDrive);
    EXPECT_TRUE(drive().children(CV_OBJ_DISK_EXTENT).empty());
    sim::addVolume(server, {1, 0x7E00, 0x1000});
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).children(CV_OBJ_DISK_EXTENT).size(), 1U);
}

TEST_F(LogicalDriveMap, ListsExtentsInDiskOrder)
{
    addDisk(1, logicalDrive);
    sim::addVolume(server, {1, 0x200000000, 0x300000000}, {R"(E:\)"});
    sim::addVolume(server, {1, 0x7E00, 0x1000});
    const auto extents = drive().children(CV_OBJ_DISK_EXTENT);
    const sim::Control inquiry = lastSent();
    EXPECT_EQ(hex(inquiry.input, 24, 7), "D7 00 00 00 02 00 00");
    EXPECT_EQ(hex(inquiry.input, 58, 6), "12 01 83 00 9D 00");
    ASSERT_EQ(extents.size(), 2U);

    EXPECT_EQ(extents[0].infoBytes<CORVANE_DISK_EXTENT_INFO>(), hex(Bytes(280)));
    EXPECT_EQ(fieldText(extents[0].info<CORVANE_DISK_EXTENT_INFO>(0xEE).names[0]), "Unknown");
    const auto second = extents[1].info<CORVANE_DISK_EXTENT_INFO>(0xEE);
    EXPECT_EQ(hex(sim::bytesOf(second), 0, 28),
              "00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 01 00 00 00 45 3A 5C 00");
    EXPECT_EQ(extents[1].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), "00 02 00");

    sim::addVolume(server, {1, 0x10000, 0x1000});
    EXPECT_EQ(drive().children(CV_OBJ_DISK_EXTENT).size(), 3U);

    // The page arrives, but under a bad status.
    const Object rejecting = drive();
    server.afterControl([](sim::Control& control) { control.output.at(82) = 1; });
    EXPECT_EQ(rejecting.children(CV_OBJ_DISK_EXTENT).size(), 0U);
}

TEST_F(LogicalDriveMap, OutlivesAReleaseWhileADiscoveryUsesIt)
{
    addDisk(1, logicalDrive);
    sim::addVolume(server, {1, 0x7E00, 0x1000});
    const Object device = drive();

    sim::Gate gate;
    server.beforeControl([&](const sim::Control&) {
        gate.pass();
        return true;
    });
    TestThread discovery("the discovery", [&] { EXPECT_EQ(device.children(CV_OBJ_DISK_EXTENT).size(), 1U); });
    eventually("the discovery to reach the device", [&] { return gate.isReached(); });
    device.info<CORVANE_DRIVE_INFO>();
    gate.open();
    discovery.join();
}

} // namespace
