#include "tests/support/array_test.h"

#include <tuple>

using Texts = std::vector<std::string>;

namespace {

class SasArray : public SasArrayTest {
protected:
    // The address that the device reports, which must be the one its commands go to.
    std::string reportedLunOf(const Object& device)
    {
        EXPECT_EQ(device.infoBytes<CORVANE_SCSI_LUN_INFO>(), lunOf(device));
        return lunOf(device);
    }

    std::vector<size_t> transfersOfIdentify()
    {
        const Object host = controller();
        server.takeSent();
        host.info<CORVANE_PRESENCE_INFO>();
        std::vector<size_t> sizes;
        for (const sim::Control& sent : server.takeSent())
            sizes.push_back(sent.input.size() - 148);
        return sizes;
    }
};

TEST_F(SasArray, AddressesItsOwnDrivesAndThoseOfAnExternalArray)
{
    firmware.addPhysicalDrives({0x105});
    firmware.addLogicalDrive(3);
    firmware.nonDiskDevices = {{7, 1}};
    auto& array = ciss.addExternalArray("01 00 00 41 09 00 00 00");
    array.addPhysicalDrives({2});
    array.addLogicalDrive(0);
    array.nonDiskDevices = {{4, 5}};

    const Object host = controller();
    const Object remote = host.child(CV_OBJ_REMOTE_DEVICE);
    EXPECT_EQ(reportedLunOf(host.child(CV_OBJ_PHYSICAL_DISK)), "00 00 00 C0 00 00 05 02");
    EXPECT_EQ(reportedLunOf(host.child(CV_OBJ_LOGICAL_DISK)), "03 00 00 40 00 00 00 00");
    EXPECT_EQ(reportedLunOf(host.child(CV_OBJ_TAPE)), "00 00 00 00 00 00 07 01");
    EXPECT_EQ(reportedLunOf(remote.child(CV_OBJ_PHYSICAL_DISK)), "01 00 00 C1 09 00 02 01");
    EXPECT_EQ(reportedLunOf(remote.child(CV_OBJ_LOGICAL_DISK)), "01 00 01 40 09 00 00 00");
    EXPECT_EQ(reportedLunOf(remote.child(CV_OBJ_TAPE)), "01 00 00 41 09 00 04 01");
    EXPECT_EQ(remote.info<CORVANE_REMOTE_DEVICE_INFO>(0xEE).controllerIndex, 0);

    server.takeSent();
    EXPECT_EQ(host.child(CV_OBJ_PHYSICAL_DISK).info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);
    EXPECT_EQ(cdbsSent(), Texts({"26 05 05 00 00 00 15 07 00 01"}));
}

TEST_F(SasArray, FallsBackToTheShortMapWhenTheLongOneIsOutsideTheReply)
{
    firmware.addPhysicalDrives({0, 127, 200});
    firmware.editIdentity = [](sim::Bytes& reply) { sim::putLittleEndian(reply, 0xA2, 2, 513); };
    EXPECT_EQ(controller().children(CV_OBJ_PHYSICAL_DISK).size(), 2U);
    EXPECT_TRUE(logged("Is extended buffer size OK?  No    \n"));
    EXPECT_TRUE(logged("0..127:   1" + std::string(126, '0') + "1    \n"));
}

TEST_F(SasArray, TrustsTheSizeOfTheIdentifyReplyOnlySoFar)
{
    for (const auto& [claimed, transfers] :
         {std::pair{512U, std::vector<size_t>{512}}, {0x400U, {512, 0x400}}, {0xFFFFFFFFU, {512, 0xFFFF}}}) {
        firmware.editIdentity = [size = claimed](sim::Bytes& reply) { sim::putLittleEndian(reply, 0xC4, 4, size); };
        EXPECT_EQ(transfersOfIdentify(), transfers);
    }
    server.afterControl([](sim::Control& control) { control.output.at(76) = 2; });
    EXPECT_EQ(transfersOfIdentify(), std::vector<size_t>{512});
}

TEST_F(SasArray, HasMoreLogicalDrivesThanAnAddressCanName)
{
    for (unsigned number = 0; number <= 256; ++number)
        firmware.addLogicalDrive(number);
    const auto drives = controller().children(CV_OBJ_LOGICAL_DISK_LOCAL);
    ASSERT_EQ(drives.size(), 257U);
    EXPECT_EQ(drives[255].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(), "00 FF 00");
    EXPECT_EQ(drives[256].statusOfReading<CORVANE_SCSI_ADDRESSING_INFO>(), kCVSErrRequestFailed);
    EXPECT_EQ(lunOf(drives[256]), "00 01 00 40 00 00 00 00");
}

TEST_F(SasArray, FindsExternalArraysByTheirAddressOrByTheFirmwaresWord)
{
    ciss.addExternalArray("01 00 00 41 00 00 00 00");
    ciss.addExternalArray("00 00 00 42 00 00 00 00"); // its address does not look like a controller's
    ciss.addExternalArray("01 00 00 43 00 00 00 00").product = "QRT7730xb2";

    const auto reportsAfterRefresh = [&](size_t arraysExpected) {
        refreshed(CV_OBJ_HOST_ARRAY);
        server.takeSent();
        EXPECT_EQ(controller().children(CV_OBJ_REMOTE_DEVICE).size(), arraysExpected);
        Texts reports = cdbsSent();
        std::erase_if(reports, [](const std::string& cdb) { return !cdb.starts_with("C3"); });
        return reports;
    };
    const std::string plain = "C3 00 00 00 00 00 00 00 1F 48 00 00";
    const std::string flagged = "C3 40 00 00 00 00 00 00 1F 48 00 00";
    EXPECT_EQ(reportsAfterRefresh(1), Texts({plain}));

    firmware.flags = 0x10000000;
    EXPECT_EQ(reportsAfterRefresh(2), Texts({flagged}));

    server.afterControl([](sim::Control& control) {
        if (control.output.size() > 8000 && control.output[41] == 0x40)
            control.output[92] = 0x70; // sense data
    });
    EXPECT_EQ(reportsAfterRefresh(1), Texts({flagged, plain}));
}

TEST_F(SasArray, ListsExternalVolumesOnTheHostAlone)
{
    firmware.editIdentity = [](sim::Bytes& reply) { sim::putLittleEndian(reply, 0x1A, 4, 0x5E1A7C3B); };
    ciss.addExternalArray("01 00 00 41 00 00 00 00");
    ciss.addEnclosure("00 00 00 C7 00 00 00 00", "50 01 02 03 04 05 06 07");
    ciss.addExternalVolume("00 00 07 40 02 00 00 00");
    ciss.addExternalVolume("01 00 07 40 01 00 00 00").product = "LOGICAL VOLUME";
    ciss.addExternalVolume("02 00 07 40 01 40 00 00", "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");

    EXPECT_TRUE(controller().child(CV_OBJ_REMOTE_DEVICE).children(CV_OBJ_LOGICAL_DISK).empty());
    const auto volumes = controller().children(CV_OBJ_LOGICAL_DISK_EXTERNAL);
    ASSERT_EQ(volumes.size(), 1U);
    EXPECT_EQ(volumes[0].infoBytes<CORVANE_SCSI_LUN_INFO>(), "02 00 07 40 01 40 00 00");
    EXPECT_EQ(ScsiRequest("00").sendTo(volumes[0], CV_DIRECTION_NONE), kCVSErrNotSupported);

    const auto info = volumes[0].info<CORVANE_DRIVE_INFO>();
    EXPECT_EQ(sim::hex(info.uniqueId), "03 02 01 00 07 06 05 04 0B 0A 09 08 0F 0E 0D 0C");
    EXPECT_EQ(sim::hex(info.enclosureWwid), "50 01 02 03 04 05 06 07");
    EXPECT_EQ(fieldText(info.productId), "QRT2300sa       ");
    EXPECT_EQ(info.isExternal, 1);
}

TEST_F(SasArray, AsksAnExternalVolumeAtItsOwnAddressWhetherItIsThere)
{
    firmware.addLogicalDrive(0);
    ciss.addExternalVolume("00 00 07 40 01 00 00 00");
    ciss.addExternalVolume("01 00 07 40 01 00 00 00");
    const Object local = controller().child(CV_OBJ_LOGICAL_DISK_LOCAL);
    const auto volumes = controller().children(CV_OBJ_LOGICAL_DISK_EXTERNAL);
    ASSERT_EQ(volumes.size(), 2U);

    // Each request that one presence read sends, as its LUN and then its command block.
    const auto presenceRead = [&](const Object& drive) {
        server.takeSent();
        drive.info<CORVANE_PRESENCE_INFO>();
        Texts sent;
        for (const sim::Control& control : server.takeSent())
            sent.push_back(sim::hex(control.input, 28, 8) + " | " + sim::hex(control.input, 40, control.input[38]));
        return sent;
    };
    EXPECT_EQ(presenceRead(local), Texts({"00 00 00 00 00 00 00 00 | 26 00 00 00 00 00 12 04 00 00"}));
    EXPECT_EQ(presenceRead(volumes[0]), Texts({"00 00 07 40 01 00 00 00 | 12 00 00 00 24 00"}));
    EXPECT_EQ(presenceRead(volumes[1]), Texts({"01 00 07 40 01 00 00 00 | 12 00 00 00 24 00"}));

    // What the first volume's address answers with: the volume's own product text, the text by which the
    // controller's own volumes show among the external ones, or nothing, since the volume has gone.
    const char* const asItself = "QRT2300sa";
    const char* const asTheControllersOwn = "LOGICAL VOLUME";
    const char* const gone = nullptr;
    const auto attached = ciss.externalVolumes;
    for (const auto& [localDriveThere, firstVolume, absent] : {std::tuple{true, asItself, "0 0 0"},
                                                               {false, asItself, "1 0 0"},
                                                               {true, gone, "0 1 0"},
                                                               {false, gone, "1 1 0"},
                                                               {true, asTheControllersOwn, "0 1 0"}}) {
        firmware.logicalDrives.clear();
        if (localDriveThere)
            firmware.addLogicalDrive(0);
        ciss.externalVolumes = attached;
        if (firstVolume)
            attached.front().target->product = firstVolume;
        else
            ciss.externalVolumes.pop_front();
        std::string seen;
        for (const Object& drive : {local, volumes[0], volumes[1]})
            seen += (seen.empty() ? "" : " ") + std::to_string(drive.info<CORVANE_PRESENCE_INFO>(0xEE).absent);
        EXPECT_EQ(seen, absent) << "local drive there: " << localDriveThere
                                << ", first volume answering: " << (firstVolume ? firstVolume : "nothing");
        EXPECT_EQ(presenceRead(volumes[0]), Texts({"00 00 07 40 01 00 00 00 | 12 00 00 00 24 00"}));
    }
}

TEST_F(SasArray, GivesAnExternalVolumeNoBmicIndexNorScsiAddress)
{
    firmware.addLogicalDrive(0);
    ciss.addExternalVolume("00 00 07 40 01 00 00 00");
    const auto drives = controller().children(CV_OBJ_LOGICAL_DISK);
    ASSERT_EQ(drives.size(), 2U);

    server.takeSent();
    EXPECT_EQ(drives[1].statusOfReading<CORVANE_BMIC_INFO>(), kCVSErrNotSupported);
    EXPECT_EQ(drives[1].statusOfReading<CORVANE_SCSI_ADDRESSING_INFO>(), kCVSErrNotSupported);
    EXPECT_TRUE(server.takeSent().empty());
    EXPECT_EQ(drives[0].infoBytes<CORVANE_BMIC_INFO>(0xEE), "00 00 00 00");
    EXPECT_EQ(drives[0].infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(0xEE), "00 00 00");
}

TEST_F(SasArray, AnExternalVolumeKeepsItsHandleWhenAnEarlierOneGoes)
{
    ciss.addExternalVolume("00 00 07 40 01 00 00 00");
    ciss.addExternalVolume("01 00 07 40 01 00 00 00");
    const auto volumes = controller().children(CV_OBJ_LOGICAL_DISK_EXTERNAL);
    ASSERT_EQ(volumes.size(), 2U);

    ciss.externalVolumes.pop_front();
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).children(CV_OBJ_LOGICAL_DISK_EXTERNAL), std::vector{volumes[1]});
    EXPECT_EQ(volumes[1].infoBytes<CORVANE_SCSI_LUN_INFO>(), "01 00 07 40 01 00 00 00");
}

TEST_F(SasArray, OneUnansweredProbeDoesNotMoveHandlesToOtherDisks)
{
    auto& array = ciss.addExternalArray("01 00 00 41 00 00 00 00");
    array.addLogicalDrive(1);
    const Object drive = arrays().child(CV_OBJ_LOGICAL_DISK);

    firmware.rejectedCommands = {0x11};
    const Object devices = refreshed(CV_OBJ_HOST_ARRAY);
    firmware.rejectedCommands = {};
    EXPECT_TRUE(controller().children(CV_OBJ_REMOTE_DEVICE).empty());
    devices.children(CV_OBJ_LOGICAL_DISK);
    EXPECT_EQ(lunOf(drive), "02 00 01 40 00 00 00 00");
}

TEST_F(SasArray, ALocalDrivesHandleNeverPassesToAnExternalOne)
{
    firmware.addLogicalDrive(0);
    ciss.addExternalVolume("00 00 07 40 01 00 00 00");
    const auto drives = controller().children(CV_OBJ_LOGICAL_DISK);

    firmware.logicalDrives.clear();
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).children(CV_OBJ_LOGICAL_DISK), std::vector{drives.at(1)});
    EXPECT_EQ(drives[0].infoBytes<CORVANE_SCSI_LUN_INFO>(), "00 00 00 40 00 00 00 00");
}

} // namespace
