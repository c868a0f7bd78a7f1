// Logical drives as Windows disks: the match, the volumes on them, and the guard against deleting one in use.

#include "sim/devices/ciss_controller.h"
#include "sim/devices/windows_disk.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

#include <algorithm>

using sim::addVolume;
using sim::bytes;
using sim::hex;
using sim::physicalDrive;

namespace {

using Texts = std::vector<std::string>;

// Logical drives are read through the library while simulated disks and volumes stand in for
// Windows. Each test adds disks or volumes to the server, then reads a drive's record and extents
// or asks to deregister it. Records come from a scan that is remembered until the class is
// refreshed, whereas deregistration looks at the disks and volumes anew. A test that changes the
// devices after a first read must therefore use refreshedDrive() to see the change in a record.
class Disks : public ServerTest {
protected:
    Disks()
    {
        // The numbers are crossed on purpose: drive 0 is disk 12 and drive 1 is disk 0, so a match
        // by position instead of by identifier would fail.
        addDisk(0, other);
        addDisk(12, target);
    }

    void addDisk(unsigned number, sim::ScsiTarget& device)
    {
        server.add<sim::WindowsDisk>(physicalDrive(number), device);
    }

    Object drive(uint32_t index = 0) { return deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_LOGICAL_DISK, index); }

    Object refreshedDrive()
    {
        // The refresh drops what was remembered, and the drive is fetched again after it.
        refreshed(CV_OBJ_HOST_ARRAY);
        return drive();
    }

    static std::string diskOf(const Object& device) { return fieldText(device.info<CORVANE_DRIVE_INFO>().diskName); }
    static unsigned flagsOf(const Object& device) { return device.info<CORVANE_DRIVE_INFO>().flags; }
    static CORVANE_STATUS deregister(const Object& device) { return device.set<CORVANE_DEREG_NEW_DISK>(); }

    // Each as "number offset length path".
    static Texts extentsOf(const Object& device)
    {
        Texts all;
        for (const Object& extent : device.children(CV_OBJ_DISK_EXTENT)) {
            CORVANE_DISK_EXTENT_INFO info{.nameCount = 1};
            EXPECT_EQ(extent.read(&info), kCVSInfoNoErr);
            all.push_back(std::to_string(info.extentNumber) + ' ' + std::to_string(info.startingOffset) + ' ' +
                          std::to_string(info.extentLength) + ' ' + fieldText(info.names[0]));
        }
        return all;
    }

    // These initializers run before the constructor's body, which needs both drives to exist, and
    // the controller must come before the drives made from it.
    sim::CissController& ciss = server.add<sim::CissController>(sim::scsiPort(1), sim::CissController::kSas);
    sim::ScsiTarget& target = ciss.firmware.addLogicalDrive(0);
    sim::ScsiTarget& other = ciss.firmware.addLogicalDrive(1);
};

TEST_F(Disks, MatchesADriveToTheDiskWithItsIdentifier)
{
    // A copy, so that only disk 1 rejects commands. It has the same identifier as disk 12, but
    // cannot say so, and the match has to go past it.
    sim::ScsiTarget failing = target;
    failing.verdict = sim::ScsiResult::rejected();
    addDisk(1, failing);
    addVolume(server, {12, 512, 512});

    const Object device = drive();
    // Dropping the earlier traffic makes the front entry below the first control that reading the
    // record sends, which shows that the disks are asked then and not when the object is made.
    server.takeSent();
    const auto info = device.info<CORVANE_DRIVE_INFO>(0xEE);
    // All 323 bytes are compared, so those outside the two pieces put in here must come back as
    // zero.
    sim::Bytes expected(323);
    sim::putText(expected, 0, 24, R"(\\.\PhysicalDrive12)");
    sim::put(expected, 24, bytes("01 00 60 05 08 B1 10 1C 2A 3B 4C 5D 6E 7F 80 91 A2 00"));
    EXPECT_EQ(hex(sim::bytesOf(info)), hex(expected));

    const sim::Control inquiry = server.takeSent().front();
    EXPECT_EQ(inquiry.path, R"(\\.\PhysicalDrive0)");
    EXPECT_EQ(hex(inquiry.input, 2, 18), "00 00 00 00 06 00 01 00 00 00 FF 00 00 00 FF FF 00 00");
    EXPECT_EQ(hex(inquiry.input, offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb), 8), "12 01 83 00 FF 00 00 00");

    EXPECT_EQ(diskOf(drive(1)), R"(\\.\PhysicalDrive0)");
    EXPECT_EQ(flagsOf(drive(1)), 0U);
}

TEST_F(Disks, DescribesAnExternalDrive)
{
    ciss.addEnclosure("00 00 00 41 00 00 00 00", "50 01 02 03 04 05 06 07");
    addDisk(3, ciss.addExternalVolume("01 00 01 40 01 00 00 00", "60 0C 0F F0 01 02 03 04 05 06 07 08 09 0A 0B 0C"));

    const auto info = deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_LOGICAL_DISK_EXTERNAL).info<CORVANE_DRIVE_INFO>();
    EXPECT_EQ(fieldText(info.diskName), R"(\\.\PhysicalDrive3)");
    EXPECT_EQ(fieldText(info.productId), "QRT2300sa       ");
    EXPECT_EQ(hex(sim::bytesOf(info), 58, 9), "50 01 02 03 04 05 06 07 01");
}

TEST_F(Disks, AsksTheDriveItselfWhenTheControllersIdentifierStartsWithZero)
{
    // The drive object is made while the controller reports an identifier starting with zero. The
    // real one is back before the record is read, so finding it there shows that the drive was
    // asked later.
    const sim::Bytes own = std::exchange(target.uniqueId, sim::Bytes{0, 1});
    const Object device = drive();
    target.uniqueId = own;
    EXPECT_EQ(diskOf(device), R"(\\.\PhysicalDrive12)");
    EXPECT_EQ(hex(device.info<CORVANE_DRIVE_INFO>().uniqueId), hex(own));
}

TEST_F(Disks, AnIdentifierOfZerosMatchesNoDisk)
{
    target.uniqueId = sim::Bytes(16);
    addVolume(server, {12, 512, 512});
    // Although the volume lies on the disk of this very drive, an identifier of zeros matches
    // nothing: the record is all zeros, no extent is listed, and deregistration is not refused.
    EXPECT_EQ(hex(sim::bytesOf(drive().info<CORVANE_DRIVE_INFO>(0xEE))), hex(sim::Bytes(323)));
    EXPECT_EQ(extentsOf(drive()), Texts());
    EXPECT_EQ(deregister(drive()), kCVSInfoNoErr);
}

TEST_F(Disks, FindsDisksAtTheEndOfAVeryLongDeviceList)
{
    // Together these names run to over 140,000 characters, all of which the search for disks must
    // cope with.
    for (int i = 0; i < 700; ++i)
        server.add<sim::Volume>(R"(\\.\ACPI#)" + std::string(200, 'x') + std::to_string(i));
    addVolume(server, {12, 512, 512});
    EXPECT_EQ(diskOf(drive()), R"(\\.\PhysicalDrive12)");
    EXPECT_EQ(flagsOf(drive()), 1U);
}

TEST_F(Disks, ListsVolumesInTheirOrderOnTheDisk)
{
    // 3 + 258 + 1 makes 262 characters, of which the extent's name keeps the first 256.
    const std::string longFolder = R"(C:\)" + std::string(258, 'f') + '\\';
    server.mounts.driveTypes['F'] = sim::MountManager::kRemovableDrive;
    // This volume begins on disk 0 and only its second extent is on disk 12, so it is not listed
    // for this drive.
    addVolume(server, {0, 1, 1}, {R"(C:\)"}).extents.push_back({12, 7, 7});
    // The offset has its top bit set: it sorts last only if offsets are compared as unsigned
    // numbers.
    addVolume(server, {12, 0x8000000000000000, 0x100000000}, {R"(E:\)", R"(C:\mnt\e\)"});
    addVolume(server, {12, 300, 30}, {R"(C:\logs\)"});
    addVolume(server, {12, 100, 10}, {R"(F:\)"});
    addVolume(server, {12, 200, 20});
    addVolume(server, {12, 400, 40}, {longFolder});
    addVolume(server, {12, 5, 5}, {R"(B:\)"});
    addVolume(server, {12, 6, 6}).extents.clear();

    // Numbers are given after sorting by offset, so the volume added at 100 becomes 0 and the one
    // at 300 becomes 2. The removable F: and the volume without a mount point are both Unknown,
    // while the B: volume and the one without extents are left out.
    EXPECT_EQ(extentsOf(drive()),
              (Texts{"0 100 10 Unknown", "1 200 20 Unknown", R"(2 300 30 C:\logs\)",
                     "3 400 40 " + longFolder.substr(0, 256), R"(4 9223372036854775808 4294967296 E:\)"}));

    const Object extent = drive().child(CV_OBJ_DISK_EXTENT);
    EXPECT_EQ(extent.infoBytes<CORVANE_OBJECT_INFO>(), "08 80 00 00 02 00 00 00 00 00 00 00");
    EXPECT_EQ(+extent.info<CORVANE_DISK_EXTENT_INFO>(0xEE).nameCount, 1U);
    EXPECT_EQ(hex(sim::bytesOf(extent.info<CORVANE_DISK_EXTENT_INFO>()), 20, 5), "00 00 00 00 00");
    EXPECT_EQ(deregister(extent), kCVSErrNotSupported);
}

TEST_F(Disks, ListsOnlyTheFirst32Volumes)
{
    // Offsets are added from 40 down to 1. The last extent kept is at 32, so the limit applies
    // after sorting; cutting in the order added would have kept 9 to 40.
    for (uint64_t offset = 40; offset > 0; --offset)
        addVolume(server, {12, offset, 1});
    const Texts extents = extentsOf(drive());
    ASSERT_EQ(extents.size(), 32U);
    EXPECT_EQ(extents.back(), "31 32 1 Unknown");
}

TEST_F(Disks, HasNoVolumesWithoutTheVolumeFunctions)
{
    addVolume(server, {12, 512, 512});
    server.windowsVersion = 4;
    EXPECT_EQ(diskOf(drive()), R"(\\.\PhysicalDrive12)");
    EXPECT_EQ(flagsOf(drive()), 0U);

    server.windowsVersion = 5;
    // Each pass fails just one lookup, counted from 0. Any of the first nine leaves the drive
    // without volumes; with missing at 9 all nine succeed and the flag returns.
    for (int missing = 0; missing <= 9; ++missing) {
        server.failCalls(
            [left = missing](std::string_view call) mutable { return call == "GetProcAddress" && left-- == 0; });
        EXPECT_EQ(flagsOf(refreshedDrive()), missing < 9 ? 0U : 1U) << missing;
    }
}

TEST_F(Disks, RemembersUntilTheClassIsRefreshed)
{
    EXPECT_EQ(flagsOf(drive()), 0U);
    addVolume(server, {12, 512, 1024}, {R"(D:\)"});
    server.takeSent();
    EXPECT_EQ(flagsOf(drive()), 0U);
    EXPECT_EQ(extentsOf(drive()), Texts());
    EXPECT_TRUE(server.takeSent().empty());

    EXPECT_EQ(flagsOf(refreshedDrive()), 1U);
    EXPECT_EQ(extentsOf(drive()), Texts{R"(0 512 1024 D:\)"});
}

TEST_F(Disks, ScansOnceWhenThreadsRaceForTheFirstUse)
{
    addVolume(server, {12, 512, 512});
    std::vector<TestThread> readers;
    // The objects are made before any thread starts, so the threads race only for the scan. Using
    // two drives shows that they share it.
    for (const Object& device : {drive(0), drive(1), drive(0), drive(1)})
        readers.emplace_back("a reader of a drive's flags", [device] { flagsOf(device); });
    for (TestThread& reader : readers)
        reader.join();

    const auto sent = server.takeSent();
    // There is one volume, so a second scan would send this control again.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& control) { return control.code == 0x560000; }), 1);
    EXPECT_EQ(flagsOf(drive()), 1U);
}

TEST_F(Disks, DeregistrationSeesVolumesComeAndGo)
{
    addVolume(server, {0, 512, 512});
    EXPECT_EQ(flagsOf(drive()), 0U);
    EXPECT_EQ(deregister(drive()), kCVSInfoNoErr);

    sim::Volume& volume = addVolume(server, {12, 512, 512});
    EXPECT_EQ(deregister(drive()), kCVSErrDriver);
    // Deregistration saw the new volume, but the remembered flags stay as they were until the
    // refresh.
    EXPECT_EQ(flagsOf(drive()), 0U);

    EXPECT_EQ(flagsOf(refreshedDrive()), 1U);
    sim::removeVolume(server, volume);
    EXPECT_EQ(deregister(drive()), kCVSInfoNoErr);
}

TEST_F(Disks, DeregistrationFollowsTheDriveToAnyDiskNumber)
{
    // This read makes the library remember disk 12, which then becomes the other drive's.
    // Deregistration must go by the identifier, now at disk 4, and not by the remembered number.
    EXPECT_EQ(diskOf(drive()), R"(\\.\PhysicalDrive12)");
    addDisk(12, other);
    addVolume(server, {12, 512, 512});
    addDisk(4, target);
    EXPECT_EQ(deregister(drive()), kCVSInfoNoErr);

    addDisk(5, target); // a second path
    // The drive now answers as disks 4 and 5, and a volume on either one is enough to refuse.
    addVolume(server, {5, 512, 512});
    EXPECT_EQ(deregister(drive()), kCVSErrDriver);
}

TEST_F(Disks, DeregistrationIsNotClearedByAFailedScanOrASilentDisk)
{
    addVolume(server, {12, 512, 512});
    EXPECT_EQ(deregister(drive()), kCVSErrDriver);
    // A scan that cannot be completed must not pass for one that found no volumes.
    for (const char* function : {"QueryDosDeviceA", "GetVersionExA", "FindFirstVolumeA"}) {
        server.failEvery(function);
        EXPECT_EQ(deregister(drive()), kCVSErrDriver) << function;
    }
    server.failCalls(nullptr);

    target.verdict = sim::ScsiResult::rejected();
    EXPECT_EQ(deregister(drive()), kCVSErrDriver);
    // The other drive still answers as disk 0, so the silent disk does not hold it back.
    EXPECT_EQ(deregister(drive(1)), kCVSInfoNoErr);
}

} // namespace
