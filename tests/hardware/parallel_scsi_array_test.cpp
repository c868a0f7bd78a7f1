/*
 * Checks how drives, tapes and external arrays behind a parallel SCSI array controller are found
 * and addressed. A test sets up the simulated controller, opens objects through controller(), and
 * compares their records, their LUNs and the commands sent. An expected list of commands covers
 * only what was sent since the last check, so the order of reads in a test matters.
 */
#include "tests/support/array_test.h"

using Texts = std::vector<std::string>;

namespace {

using ParallelScsiArray = ParallelScsiArrayTest;

TEST_F(ParallelScsiArray, StopsLookingForLogicalDrivesOnceItHasThemAll)
{
    firmware.addLogicalDrive(0);
    firmware.addLogicalDrive(2);
    const Object host = controller();
    server.takeSent();
    const auto drives = host.children(CV_OBJ_LOGICAL_DISK);
    // The first command learns how many drives there are, two. Numbers 0, 1 and 2 are then tried,
    // and the search ends once the second drive is found.
    EXPECT_EQ(cdbsSent(), Texts({"26 00 00 00 00 00 11 02 00 00", "26 00 00 00 00 00 10 02 00 00",
                                 "26 01 00 00 00 00 10 02 00 00", "26 02 00 00 00 00 10 02 00 00"}));

    ASSERT_EQ(drives.size(), 2U);
    // Number 1 is vacant, so this drive's address, index and LUN carry its number 2 and not its
    // place in the list.
    EXPECT_EQ(drives[1].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), "00 02 00");
    EXPECT_EQ(drives[1].info<CORVANE_BMIC_INFO>().bmicIndex, 2U);
    EXPECT_EQ(lunOf(drives[1]), "02 00 00 40 00 00 00 00");
    firmware.logicalDrives.erase(2);
    EXPECT_EQ(drives[1].info<CORVANE_PRESENCE_INFO>().absent, 1);
    EXPECT_EQ(cdbsSent(), Texts({"26 02 00 00 00 00 12 04 00 00"}));

    // The identity now claims three drives while one is left, so the search goes on through all
    // 256 numbers.
    firmware.editIdentity = [](sim::Bytes& reply) { reply[0] = 3; };
    EXPECT_EQ(host.children(CV_OBJ_LOGICAL_DISK_LOCAL).size(), 1U);
    EXPECT_EQ(cdbsSent().size(), 1U + 256);
}

TEST_F(ParallelScsiArray, AddressesAPhysicalDriveByTheKindOfItsShelf)
{
    // The high digit of a position is the bus and the low one the target: 0x15 gives 01 05, and
    // its LUN ends in target and bus plus one, 05 02. In the third case the whole 0x37 is a target
    // on bus 0.
    const struct {
        unsigned position;
        std::map<size_t, uint8_t> identity;
        const char* address;
        const char* lun;
        const char* logged;
    } cases[] = {
        {0x15, {}, "01 05 00", "00 00 00 C0 00 00 05 02", "0x95,  BTL = 1:5:0 \n"},
        {0x26, {{120, 3}, {1, 4}}, "02 06 00", "00 00 00 C0 00 00 06 03", "0xA6,  BTL = 2:0:6 \n"},
        {0x37, {{120, 1}, {1, 3}, {105, 1}}, "00 37 00", "00 00 00 C0 00 00 37 01", "0xB7,  BTL = 1:1:7 \n"},
    };
    for (const auto& c : cases)
        firmware.physicalDrives[c.position] = {c.identity};

    for (uint32_t index = 0; const auto& c : cases) {
        const Object drive = controller().child(CV_OBJ_PHYSICAL_DISK, index++);
        EXPECT_EQ(drive.infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), c.address);
        EXPECT_EQ(drive.info<CORVANE_BMIC_INFO>().bmicIndex, c.position | 0x80);
        EXPECT_EQ(drive.info<CORVANE_OBJECT_INFO>().kind, 1U);
        EXPECT_EQ(lunOf(drive), c.lun);
        EXPECT_TRUE(logged(std::string("\nDrive found! -> Index = ") + c.logged));
    }
}

TEST_F(ParallelScsiArray, SomeProductsTakeTheIndexInTheLowByteWhileBeingSearched)
{
    firmware.product = "QRT CONTROLLER";
    firmware.addPhysicalDrives({2});
    const Object drive = controller().child(CV_OBJ_PHYSICAL_DISK);
    // Position 2 is index 82. The search sends it in the sixth byte, but the presence check below
    // in the third.
    EXPECT_EQ(sim::hex(lastSent().input, 40, 10), "26 82 00 00 00 82 15 07 00 00");
    EXPECT_EQ(drive.info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
    EXPECT_EQ(cdbsSent(), Texts({"26 82 82 00 00 00 15 07 00 00"}));
}

TEST_F(ParallelScsiArray, TakesTapesAndOpticalDrivesButNotChangers)
{
    // The low bits are the SCSI device type: 1 is a tape, 5 an optical drive and 8 a changer. The
    // high bit in 0x81 must not hide the tape.
    firmware.nonDiskDevices = {{2, 0x81}, {3, 8}, {0x14, 5}};
    const auto tapes = controller().children(CV_OBJ_TAPE);
    EXPECT_EQ(sim::hex(lastSent().input, 40, 10), "26 00 94 00 00 00 92 03 22 00");
    ASSERT_EQ(tapes.size(), 2U);
    EXPECT_EQ(tapes[0].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), "00 02 82");
    EXPECT_EQ(tapes[1].info<CORVANE_BMIC_INFO>().bmicIndex, 0x94U);
    EXPECT_EQ(lunOf(tapes[1]), "00 00 00 00 00 00 04 02");
    EXPECT_EQ(tapes[1].statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNotSupported);
}

TEST_F(ParallelScsiArray, FindsNoDrivesOnAControllerWithoutBuses)
{
    // Both devices exist, so only this zero can keep them from being listed.
    firmware.drivesPerBus = 0;
    firmware.addPhysicalDrives({0});
    firmware.nonDiskDevices = {{1, 1}};
    EXPECT_TRUE(controller().children(CV_OBJ_PHYSICAL_DISK).empty());
    EXPECT_TRUE(controller().children(CV_OBJ_TAPE).empty());
    EXPECT_TRUE(logged("\nController returned 0 in IdController::drives_per_scsi_bus field\n"));
}

TEST_F(ParallelScsiArray, ReachesAnExternalArrayAndItsDrives)
{
    ciss.addEnclosure("00 00 00 43 00 00 00 00");
    auto& array = ciss.addExternalArray("00 00 00 42 09 00 05 02");
    array.addLogicalDrive(2);
    array.addPhysicalDrives({0x13});

    const auto remotes = controller().children(CV_OBJ_REMOTE_DEVICE);
    ASSERT_EQ(remotes.size(), 1U);
    const Object& remote = remotes[0];
    EXPECT_EQ(remote.info<CORVANE_OBJECT_INFO>().kind, 5U);
    EXPECT_EQ(remote.infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), "00 05 01");
    EXPECT_EQ(lunOf(remote), "00 00 00 42 09 00 05 02");
    // A drive behind an array carries part of the array's address: the logical drive its last four
    // bytes, 09 00 05 02, the physical one only 09 00 before its own 03 02.
    EXPECT_EQ(lunOf(remote.child(CV_OBJ_LOGICAL_DISK)), "02 00 02 40 09 00 05 02");
    EXPECT_EQ(lunOf(remote.child(CV_OBJ_PHYSICAL_DISK)), "00 00 00 C2 09 00 03 02");

    const auto info = remote.info<CORVANE_REMOTE_DEVICE_INFO>(0xEE);
    EXPECT_EQ(sim::hex(sim::bytesOf(info), 0, 3), "0C 00 03");
    EXPECT_EQ(fieldText(info.vendorId) + fieldText(info.productId), "VORTEL  QRT500          ");
    EXPECT_EQ(sim::hex(sim::bytesOf(info), 27, 5), "EE EE EE 01 00");
    EXPECT_EQ(fieldText(info.serialNumber), "ARRAY-SERIAL");
    EXPECT_EQ(sim::hex(info.lunAddress), "00 00 00 42 09 00 05 02");

    array.rejectedCommands = {0x66};
    server.takeSent();
    EXPECT_EQ(remote.statusOfReading<CORVANE_REMOTE_DEVICE_INFO>(), kCVSErrDriver);
    // A refused command is tried three times before the read fails.
    EXPECT_EQ(cdbsSent(), Texts(3, "26 00 00 00 00 00 66 02 00 00"));
}

TEST_F(ParallelScsiArray, AHandleKeepsItsArrayWhenTwoShareHalfAnAddress)
{
    ciss.addExternalArray("00 00 00 41 01 00 00 00");
    ciss.addExternalArray("00 00 00 41 02 00 00 00");
    const auto remotes = controller().children(CV_OBJ_REMOTE_DEVICE);

    ciss.physicalLuns.pop_front();
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).children(CV_OBJ_REMOTE_DEVICE), std::vector{remotes.at(1)});
    // The removed array's handle must not slip over to the one that is left, though their first
    // four bytes are equal.
    EXPECT_EQ(lunOf(remotes[0]), "00 00 00 41 01 00 00 00");
}

} // namespace
