// Fibre Channel: adapters, what goes over the wire to the devices behind them, and both ways of finding those.

#include "sim/core/gate.h"
#include "sim/devices/fibre_adapter.h"
#include "sim/devices/hba_library.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

using sim::bytes;
using sim::FibreAdapter;
using sim::hex;

namespace {

// The Windows control codes IOCTL_SCSI_RESCAN_BUS and IOCTL_SCSI_GET_INQUIRY_DATA, both sent to
// the adapter's port.
constexpr DWORD kRescanBus = 0x4101C;
constexpr DWORD kGetInquiryData = 0x4100C;

class Fibre : public ServerTest {
protected:
    Object adapter(uint32_t index = 0)
    {
        return deviceClass(CV_OBJ_FIBRE_CHANNEL).child(CV_OBJ_HOST_CONTROLLER, index);
    }

    // Discovered, with the requests that took already forgotten.
    Object remote(uint32_t index = 0)
    {
        const Object found = adapter().child(CV_OBJ_REMOTE_DEVICE, index);
        server.takeSent();
        return found;
    }

    // Where a command to each of an adapter's devices goes, as "bus target lun".
    std::string devicesOf(const Object& host)
    {
        std::string locations;
        for (const Object& device : host.children(CV_OBJ_REMOTE_DEVICE)) {
            // Which command is sent hardly matters. It serves to leave a request behind, whose
            // bytes 29 to 31 show the address in use.
            EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
            locations += (locations.empty() ? "" : ", ") + hex(lastSent().input, 29, 3);
        }
        return locations;
    }

    // Discovers one adapter's devices again, without an adapter discovery.
    std::string devicesAfterRefresh(uint32_t index = 0)
    {
        return devicesOf(deviceClass(CV_OBJ_FIBRE_CHANNEL).child(CV_OBJ_HOST_CONTROLLER | CV_FLAG_REFRESH, index));
    }

    // Must be declared before the array, which is added to it.
    FibreAdapter& hba = server.add<FibreAdapter>(sim::scsiPort(4));
    // The address 1, 2, 3 has three different numbers, so bytes swapped on the wire would show.
    sim::FibreArray& array = hba.addArray({1, 2, 3});
};

TEST_F(Fibre, FindsAndDescribesItsOwnAdapters)
{
    // Two adapters that must not be listed, one for its controller class and one for its return
    // code.
    server.add<FibreAdapter>(sim::scsiPort(0)).configuration.controllerClass = 5;
    server.add<FibreAdapter>(sim::scsiPort(1)).returnCode = 1;
    hba.configuration.slot = 6;
    hba.configuration.pciSegment = 9;
    hba.configuration.pciFunction = 3;
    ASSERT_EQ(deviceClass(CV_OBJ_FIBRE_CHANNEL).children(CV_OBJ_HOST_CONTROLLER).size(), 1U);

    const auto info = adapter().info<CORVANE_HOST_DEVICE_INFO>();
    EXPECT_EQ(hex(sim::bytesOf(info), 0, 10), "02 00 00 00 01 00 00 00 06 00");
    EXPECT_EQ(hex(sim::bytesOf(info), 20, 12), "2B 1A 25 32 00 04 0C 00 25 32 2B 1A");
    // Segment 9 and function 3 are at the two ends of these bytes, just as slot 6 is at offset 8
    // above. They come from the configuration set in this test.
    EXPECT_EQ(hex(sim::bytesOf(info), 32, 5), "09 00 02 01 03");
    EXPECT_EQ(fieldText(info.serialNumber), "CONTROLLER-SERIAL");
    EXPECT_EQ(adapter().infoBytes<CORVANE_OBJECT_INFO>(), "00 80 00 00 01 00 00 00 00 00 00 00");
    EXPECT_EQ(adapter().infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(0xEE), "00 00 00");
    EXPECT_EQ(adapter().infoBytes<CORVANE_PRESENCE_INFO>(0xEE), "00");
    EXPECT_TRUE(logged("Module: Win Dravon driver"));
}

TEST_F(Fibre, ReadsWorldWideNames)
{
    // Of these flags just the 02 reaches the caller, at offset 16 behind the two names.
    hba.nameFlags = 0xFE;
    EXPECT_EQ(adapter().infoBytes<CORVANE_FIBRE_DEVICE_INFO>(0xEE),
              "20 00 1A 2B 3C FF FF FF 21 00 1A 2B 3C FF FF FF 02 00 00 00 00 00 00 00");
    const sim::Control sent = lastSent();
    // The request is 28 + 20 (hex) = 60 bytes long. FF FF FF stands where a device's bus, target
    // and lun would be, because the adapter asks for itself.
    EXPECT_EQ(hex(sent.input, 0, 31),
              "1C 00 00 00 56 54 4C 46 43 00 00 00 FF FF FF FF 03 00 00 00 00 00 00 00 20 00 00 00 FF FF FF");
    EXPECT_EQ(sim::slice(sent.input, 31, 29), sim::Bytes(29));
    EXPECT_EQ(hex(remote().info<CORVANE_FIBRE_DEVICE_INFO>().wwn2), "21 00 1A 2B 3C 01 02 03");

    hba.returnCode = 1;
    // After a failed read the caller's structure must still hold what it held before, here the 7.
    CORVANE_FIBRE_DEVICE_INFO untouched{.flags = 7};
    EXPECT_EQ(remote().read(&untouched), kCVSErrDriver);
    EXPECT_EQ(hex(sim::bytesOf(untouched), 12, 8), "00 00 00 00 07 00 00 00");
}

TEST_F(Fibre, DescribesAnArrayWithItsNamesOverTheSerialNumber)
{
    // Twenty-two letters and ten digits, chosen so that the part that survives can be told from
    // the part that does not.
    array.serialNumber = "abcdefghijklmnopqrstuv0123456789";
    const auto info = remote().info<CORVANE_REMOTE_DEVICE_INFO>(0xEE);
    EXPECT_EQ(hex(sim::bytesOf(info), 0, 3), "0C 00 04");
    // The names and flags fill offsets 30 to 53 and the serial number would start at 32. So its
    // first 54 - 32 = 22 characters, the letters, are covered and the ten digits remain. The EE
    // bytes on both sides show that nothing else was written.
    EXPECT_EQ(fieldText(info.vendorId) + fieldText(info.productId), "VORTEL  QRT4100         ");
    EXPECT_EQ(hex(sim::bytesOf(info), 27, 45),
              "EE EE EE 20 00 1A 2B 3C 01 02 03 21 00 1A 2B 3C 01 02 03 01 00 00 00 00 00 00 00 "
              "30 31 32 33 34 35 36 37 38 39 EE EE EE EE EE EE EE EE");
    EXPECT_EQ(remote().info<CORVANE_OBJECT_INFO>().kind, 5U);
    EXPECT_EQ(remote().infoBytes<CORVANE_SCSI_ADDRESSING_INFO>(0xEE), "00 00 00");

    // Stops the 60-byte requests, which are the ones for names. Without names there is nothing to
    // lay over the serial number, and it comes back whole.
    server.beforeControl([](const sim::Control& control) { return control.input.size() != 60; });
    EXPECT_EQ(fieldText(remote().info<CORVANE_REMOTE_DEVICE_INFO>().serialNumber), array.serialNumber);

    array.rejectedCommands = {0x66};
    EXPECT_EQ(remote().statusOfReading<CORVANE_REMOTE_DEVICE_INFO>(), kCVSErrDriver);
}

TEST_F(Fibre, ReadsDataAndSense)
{
    const Object device = remote();
    array.medium = bytes("DE AD BE EF");
    ScsiRequest read("08 00 00 10 01 00", bytes("11 11 11 11"));
    // A leftover value that a successful command has to reset to 0.
    read.record.commandStatus = 9;
    EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(hex(read.data), "DE AD BE EF");
    EXPECT_EQ(read.record.commandStatus, 0);

    const sim::Control sent = lastSent();
    EXPECT_EQ(sent.path, R"(\\.\Scsi4:)");
    EXPECT_EQ(hex(sent.input, 0, 28),
              "1C 00 00 00 56 54 4C 46 43 00 00 00 FF FF FF FF 02 00 00 00 00 00 00 00 7C 00 00 00");
    // The address is followed by 40 03, with the lun repeated in it. The command starts at offset
    // 44, and the direction, 01 for reading, is at 60.
    EXPECT_EQ(hex(sent.input, 28, 36), "A0 01 02 03 40 03 00 00 00 00 00 00 10 01 02 00 "
                                       "08 00 00 10 01 00 00 00 00 00 00 00 FF 00 00 06 01 00 00 00");
    // Reaches to the end at 64 + 88 = 152 and so includes the data area: the 11s of the read
    // buffer are not sent.
    EXPECT_EQ(sim::slice(sent.input, 64, 88), sim::Bytes(88));

    array.verdict = sim::ScsiResult::rejected();
    ScsiRequest rejected("08 00 00 10 01 00", sim::Bytes(4), 96);
    EXPECT_EQ(rejected.sendTo(device, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(rejected.record.scsiStatus, 2);
    EXPECT_EQ(rejected.record.senseLength, 40U);
    EXPECT_EQ(hex(rejected.sense, 0, 3), "70 00 05");
}

TEST_F(Fibre, SendsDataOnlyWhenWriting)
{
    const Object device = remote();
    const struct {
        uint32_t direction;
        const char* flags;
        const char* data;
    } cases[] = {
        {2, "02", "AA BB"}, {0x52, "02", "AA BB"}, {3, "04", "00 00"}, {0x40, "00", "00 00"}, {7, "00", "00 00"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.direction);
        // Fills all sixteen command bytes, leaving no place for the FF 00 00 06 that stands at
        // their end after a six-byte command.
        const char* cdb = "8A 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
        EXPECT_EQ(ScsiRequest(cdb, bytes("AA BB")).sendTo(device, row.direction), kCVSInfoNoErr);
        const sim::Control sent = lastSent();
        EXPECT_EQ(hex(sent.input, 44, 16), cdb);
        EXPECT_EQ(hex(sent.input, 60, 1), row.flags);
        EXPECT_EQ(hex(sent.input, 148, 2), row.data);
    }
}

TEST_F(Fibre, ReportsCommandsThatDidNotGetThrough)
{
    const Object device = remote();
    // Seventeen bytes do not fit the command field, and the refusal has to come before anything is
    // sent.
    EXPECT_EQ(ScsiRequest(hex(sim::Bytes(17))).sendTo(device, CV_DIRECTION_NONE), kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());

    ScsiRequest read("08 00 00 10 01 00", bytes("11"));
    for (const char* function : {"CreateFileA", "DeviceIoControl"}) {
        server.failEvery(function);
        EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSErrDriver) << function;
    }
    server.failCalls(nullptr);
    // This driver reports return code 5 as the general driver error, whereas the CISS driver has a
    // separate status for it.
    hba.returnCode = 5;
    EXPECT_EQ(read.sendTo(device, CV_DIRECTION_IN), kCVSErrDriver);
    // The buffer must come through all the failures above unchanged.
    EXPECT_EQ(hex(read.data), "11");
}

TEST_F(Fibre, AddressesEachDriveAsAUnitOfItsArray)
{
    // The drive number plus one goes into a single byte: 0 becomes 01 and 254 becomes FF. For 255
    // the result would be 0x100, so that drive cannot be addressed.
    for (const unsigned number : {0, 254, 255})
        array.addLogicalDrive(number);
    array.addPhysicalDrives({0x05});
    array.nonDiskDevices[0x26] = 1;
    const Object device = remote();

    device.info<CORVANE_PRESENCE_INFO>();
    // The presence check carries zeros after the address, unlike a caller's command to the array
    // itself, which has 40 03 there.
    EXPECT_EQ(hex(lastSent().input, 28, 12), "A0 01 02 03 00 00 00 00 00 00 00 00");

    const std::pair<Object, const char*> cases[] = {
        {device.child(CV_OBJ_LOGICAL_DISK, 0), "A0 01 02 03 00 01 00 00 00 00 00 00"},
        {device.child(CV_OBJ_LOGICAL_DISK, 1), "A0 01 02 03 00 FF 00 00 00 00 00 00"},
        {device.child(CV_OBJ_PHYSICAL_DISK), "A0 01 02 03 01 05 00 00 00 00 00 00"},
        {device.child(CV_OBJ_TAPE), "A0 01 02 03 03 06 00 00 00 00 00 00"},
    };
    for (const auto& [drive, address] : cases) {
        EXPECT_EQ(ScsiRequest("2A 00", bytes("01")).sendTo(drive, CV_DIRECTION_OUT), kCVSInfoNoErr);
        EXPECT_EQ(hex(lastSent().input, 28, 12), address);
    }
    // This is drive 255. It is still listed as a child, but a command to it is refused without
    // sending anything.
    EXPECT_EQ(ScsiRequest("2A 00", bytes("01")).sendTo(device.child(CV_OBJ_LOGICAL_DISK, 2), CV_DIRECTION_OUT),
              kCVSErrNotSupported);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(Fibre, FindsEnclosuresOfKnownModelsInArraysOfKnownModels)
{
    // The first and the third enclosure are to be found; the second has an unknown product name.
    array.addEnclosure(1, 0).serialNumber = "FIRST";
    array.addEnclosure(2, 0).product = "SOMETHING ELSE";
    array.addEnclosure(3, 1).product = "KESTORIN 7Q";
    auto& other = hba.addArray({1, 5, 0});
    // One letter more than a known model. The array itself is still listed, but its enclosure must
    // not be.
    other.product = "QRT4100X";
    other.addEnclosure(0, 0);
    EXPECT_TRUE(remote(1).children(CV_OBJ_REMOTE_DEVICE).empty());

    const auto enclosures = remote().children(CV_OBJ_REMOTE_DEVICE);
    ASSERT_EQ(enclosures.size(), 2U);
    EXPECT_EQ(fieldText(enclosures[0].info<CORVANE_REMOTE_DEVICE_INFO>().serialNumber), "FIRST");

    // Another product name under which enclosures are looked for.
    array.product = "QRT CONTROLLER";
    array.enclosures.erase({1, 0});
    // With the first enclosure gone, the remaining one moves to the front of the list and must
    // still have the handle it had before.
    EXPECT_EQ(adapter().child(CV_OBJ_REMOTE_DEVICE | CV_FLAG_REFRESH).children(CV_OBJ_REMOTE_DEVICE),
              std::vector{enclosures[1]});
}

TEST_F(Fibre, TunnelsCommandsToAnEnclosureButNotToItsDrives)
{
    auto& shelf = array.addEnclosure(2, 1);
    shelf.medium = bytes("C0 DE");
    shelf.addLogicalDrive(0);
    shelf.addPhysicalDrives({1});
    const Object enclosure = remote().child(CV_OBJ_REMOTE_DEVICE);
    const Object drives[] = {enclosure.child(CV_OBJ_LOGICAL_DISK), enclosure.child(CV_OBJ_PHYSICAL_DISK)};

    // Offers room for three sense bytes; the rejected command below may fill these and no more.
    ScsiRequest read("A8 01 02 03 04 05 06 07 08 09 0A 0B", sim::Bytes(2), 3);
    EXPECT_EQ(read.sendTo(enclosure, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(hex(read.data), "C0 DE");
    // The enclosure's command travels inside one to the array: C5 D0 00 comes first, then the
    // twelve bytes of the caller, then a zero to fill the sixteen.
    EXPECT_EQ(hex(lastSent().input, 32, 28),
              "00 00 00 00 00 00 00 00 10 01 02 00 C5 D0 00 A8 01 02 03 04 05 06 07 08 09 0A 0B 00");

    shelf.verdict = sim::ScsiResult::rejected();
    EXPECT_EQ(read.sendTo(enclosure, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(read.record.scsiStatus, 2);
    EXPECT_EQ(hex(read.sense), "70 00 05");

    server.takeSent();
    // Thirteen bytes are one more than the tunnel takes, although a command straight to the array
    // may have sixteen.
    EXPECT_EQ(ScsiRequest(hex(sim::Bytes(13))).sendTo(enclosure, CV_DIRECTION_NONE), kCVSErrRequestFailed);
    // The drives were found through the enclosure, but commands to them are refused with nothing
    // sent.
    for (const Object& drive : drives)
        EXPECT_EQ(read.sendTo(drive, CV_DIRECTION_IN), kCVSErrNotSupported);
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(Fibre, RescansTheAdaptersPortForANewDisk)
{
    array.addLogicalDrive(0);
    array.addEnclosure(0, 0);
    hba.addSwitch({1, 9, 0});
    // Whatever the device, the request has to end up at the port of the adapter it hangs on.
    for (const Object& device :
         {adapter(), remote(), remote().child(CV_OBJ_REMOTE_DEVICE), remote().child(CV_OBJ_LOGICAL_DISK)}) {
        server.takeSent();
        EXPECT_EQ(device.set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
        const sim::Control sent = lastSent();
        EXPECT_EQ(sent.code, kRescanBus);
        EXPECT_EQ(sent.path, R"(\\.\Scsi4:)");
    }
    // The second device is the switch, which does not pass the request on.
    EXPECT_EQ(remote(1).set<CORVANE_REG_NEW_DISK>(), kCVSErrNotSupported);
}

// ---- Finding the devices

class FibreDiscovery : public Fibre {
protected:
    // After `array`: two more devices that count, and three that do not.
    void addMixedFabric()
    {
        // The two that count are this array and the switch at the end. The others fail on a vendor
        // name one letter too long, on being a disk, and on being unknown to the driver.
        hba.addArray({1, 2, 4}).vendor = "QX";
        hba.addArray({1, 3, 0}).vendor = "VORTELX";
        hba.addDisk({1, 4, 0});
        hba.addArray({1, 5, 0});
        // Refers to the array added just before, so the two lines must stay together.
        hba.targets.back().isKnownToDriver = false;
        hba.addSwitch({2, 0x1F, 0});
    }

    // On the next port, with one array at bus 0, target 7.
    FibreAdapter& addSecondAdapter()
    {
        auto& second = server.add<FibreAdapter>(sim::scsiPort(5));
        second.addArray({0, 7, 0});
        return second;
    }

    // Constructed but not installed, so a test that does not call install sees a machine without
    // the library.
    sim::HbaLibrary hbaApi{server};
};

TEST_F(FibreDiscovery, UsesThePortsInquiryDataWithoutTheLibrary)
{
    addMixedFabric();
    const Object host = adapter();
    server.takeSent();
    host.enumerate(CV_OBJ_REMOTE_DEVICE, 0);
    const auto sent = server.takeSent();
    // One rescan, one query for the inquiry data and four address queries. Of the six targets, the
    // one with the wrong vendor and the disk are dropped on their inquiry data alone and are not
    // asked.
    ASSERT_EQ(sent.size(), 6U);
    EXPECT_EQ(sent[0].code, kRescanBus);
    EXPECT_EQ(sent[1].output.size(), 0x20000U);
    // The query for the first array, 28 + 10 (hex) = 44 bytes long, with its bus, target and lun
    // right behind the header.
    EXPECT_EQ(hex(sent[2].input), "1C 00 00 00 56 54 4C 46 43 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 10 00 00 00 "
                                  "01 02 03 00 00 00 00 00 00 00 00 00 00 00 00 00");

    EXPECT_EQ(devicesOf(host), "01 02 03, 01 02 04, 02 1F 00");
    EXPECT_EQ(remote(2).info<CORVANE_OBJECT_INFO>().kind, 1U);
    // The switch is listed, but unlike an array it has no presence to ask for.
    EXPECT_EQ(remote(2).statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNotSupported);
    for (const char* text : {
             "\n\n ---------- Enumerating Fibre Devices via CSMI Method ----------\n",
             "*  Number of Buses = 3    \n\n",
             "*  Log units   = 5    \n"
             "  (  1) VendorId: VORTEL   ProductId: QRT4100          Rev: 1.00 SCSI port:  4 BTL: <01:02:03>  ->  OK\n",
             "<01:03:00>  ->  FAILED... filterIn: Not QX Device\n",
             "<01:04:00>  ->  FAILED... filterIn: Not a Controller\n",
             "<01:05:00>  ->  FAILED...SCSI miniport call\n",
             "\n  Totals: Controllers = 2, Switches = 1, Failed miniport calls = 1, Failed filterIn checks = 2\n",
         })
        EXPECT_TRUE(logged(text));
}

TEST_F(FibreDiscovery, AHandleKeepsItsDeviceWhenAnotherGoes)
{
    addMixedFabric();
    hba.addSwitch({2, 0x20, 0});
    const auto before = adapter().children(CV_OBJ_REMOTE_DEVICE);
    // Takes away the first and the third of the four devices. The other two change their places in
    // the list, which must not change their handles.
    hba.targets.remove_if([](const auto& target) { return target.at.lun == 3 || target.at.target == 0x1F; });
    EXPECT_EQ(refreshed(CV_OBJ_FIBRE_CHANNEL).children(CV_OBJ_REMOTE_DEVICE),
              (std::vector{before.at(1), before.at(3)}));
}

TEST_F(FibreDiscovery, EndsAChainOfInquiryDataThatLoopsOrLeavesTheReply)
{
    hba.addArray({1, 2, 4}); // the two entries are at 20 and 68
    const struct {
        size_t link;
        uint32_t offset;
    } cases[] = {{76, 20}, {76, 68}, {8, 20}, {76, 0x20000 - 47}, {76, 0xFFFFFFF0}};
    for (const auto& row : cases) {
        server.afterControl([row](sim::Control& control) {
            if (control.code == kGetInquiryData)
                sim::putLittleEndian(control.output, row.link, 4, row.offset);
        });
        EXPECT_EQ(devicesAfterRefresh(), "01 02 03, 01 02 04") << row.link << " to " << row.offset;
    }
    // No entry was turned down for its contents, so the bad links were not followed into bytes
    // that are no entry.
    EXPECT_FALSE(logged("filterIn: "));
}

TEST_F(FibreDiscovery, UsesTheLibraryWhenItIsInstalled)
{
    addMixedFabric();
    // The library reports this one too, which makes the seven mappings in the log, but it rejects
    // its commands and is left out of the list.
    hba.addArray({2, 0x20, 0}).verdict = sim::ScsiResult::rejected();
    hbaApi.install();
    hbaApi.add(hba);

    const Object host = adapter();
    // Taken after the adapter was found, so that the comparison covers the device discovery alone.
    const auto openBefore = server.openHandles();
    EXPECT_EQ(devicesOf(host), "01 02 03, 01 02 04, 02 1F 00");
    EXPECT_EQ(server.openHandles(), openBefore) << "nothing of the library outlasts a discovery";
    EXPECT_FALSE(logged("CSMI Method"));
    for (const char* text : {
             "\n\n ---------- Enumerating Fibre Devices via HBAAPI Method ----------\n",
             "*  Adapter Scsi Port:  4    \n",
             "*  Manufacturer:       Dravon    \n",
             "*  Model:              DV200    \n",
             "*  Description:        Fibre Channel adapter    \n",
             "*  NodeSymbolicName:   node of adapter-0    \n",
             "*  NumberOfPorts:      1    \n",
             "*  NumberOfMappings:   7    \n",
             "*     (  5) VendorId: VORTEL   ProductId: QRT4100          Rev: 1.00 SCSI port:  4 BTL: <01:05:00>    \n"
             "Failed miniport initialization\n",
         })
        EXPECT_TRUE(logged(text));
}

TEST_F(FibreDiscovery, LoadsOnlyACompleteLibraryFromATrustedDirectory)
{
    // The library knows of no adapter, so whether it was used shows in whether anything is found.
    for (const char* path : {"HBAAPI.DLL", R"(\HBAAPI.DLL)"})
        hbaApi.install(path);
    // The array can come just from the port's inquiry data here, so neither of the two paths was
    // loaded.
    EXPECT_EQ(devicesAfterRefresh(), "01 02 03");

    hbaApi.install(R"(C:\Windows\System32\HBAAPI.DLL)");
    // An empty list means that the library was used, this time from the system directory.
    EXPECT_EQ(devicesAfterRefresh(), "");

    const char* besideProgram = R"(C:\Tools\HBAAPI.DLL)";
    server.programPath = R"(C:\Tools\manager.exe)";
    // Walks a copy of the entry points, because the loop installs the library again in each round
    // and erases one name from it.
    for (const auto& [name, function] : sim::Server::EntryPoints(hbaApi.install(besideProgram))) {
        hbaApi.install(besideProgram).erase(name);
        EXPECT_EQ(devicesAfterRefresh(), "01 02 03") << "without " << name;
    }

    // Cut to fit, this path would seem to be that of a program in C:\Tools.
    server.programPath = R"(C:\Tools\)" + std::string(300, 'x') + R"(\manager.exe)";
    // The copy left in C:\Tools lacks an entry point and would lead back to 01 02 03. An empty
    // list shows that the complete one in the system directory was used.
    EXPECT_EQ(devicesAfterRefresh(), "");

    // With neither directory known there is nowhere to load from, and discovery goes on with the
    // inquiry data.
    server.failCalls([](auto call) { return call == "GetModuleFileNameA" || call == "GetSystemDirectoryA"; });
    EXPECT_EQ(devicesAfterRefresh(), "01 02 03");
}

TEST_F(FibreDiscovery, PairsAdaptersByOrderHoweverTheyAreAsked)
{
    const FibreAdapter& second = addSecondAdapter();
    // A third adapter, with no partner left in the library. It has an array of its own, so a wrong
    // pairing would show as a device found.
    server.add<FibreAdapter>(sim::scsiPort(6)).addArray({0, 7, 0});
    hbaApi.install();
    // Of the five library entries, those without a name, without attributes or that do not open
    // are skipped. The third and the fifth remain, and they pair with the adapters on ports 4 and
    // 5 in that order.
    hbaApi.add(second).givesName = false;
    hbaApi.add(second).opens = false;
    auto& first = hbaApi.add(hba);
    hbaApi.add(hba).givesAttributes = false;
    hbaApi.add(second);

    // Asking out of order and twice shows that the pairing depends on neither the order nor the
    // number of the questions.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(devicesAfterRefresh(1), "00 07 00");
        EXPECT_EQ(devicesAfterRefresh(2), "");
        EXPECT_EQ(devicesAfterRefresh(0), "01 02 03");
    }
    EXPECT_TRUE(logged("*  adapter-3 is invalid. Skipping to next HBA --\n    \n"));

    // An adapter whose partner fails does not take its neighbour's.
    hba.addArray({0, 7, 0});
    first.opens = false;
    // The array just added has the same address as the neighbour's, so taking the neighbour's
    // mapping would find 00 07 00 here. The list must be empty instead.
    EXPECT_EQ(devicesAfterRefresh(0), "");
    EXPECT_EQ(devicesAfterRefresh(1), "00 07 00");

    // The next adapter discovery pairs them anew.
    first.opens = true;
    // A new name must not matter, since the pairing is made again from the beginning.
    first.name = "renamed";
    refreshed(CV_OBJ_FIBRE_CHANNEL);
    EXPECT_EQ(devicesOf(adapter()), "01 02 03, 00 07 00");
}

TEST_F(FibreDiscovery, MakesRoomForALongMappingAndTrustsNoCount)
{
    // Sixty-nine switches and the fixture's array make the 70 devices expected below.
    for (uint8_t target = 1; target < 70; ++target)
        hba.addSwitch({0, target, 0});
    hbaApi.install();
    hbaApi.add(hba);
    EXPECT_EQ(adapter().children(CV_OBJ_REMOTE_DEVICE).size(), 70U);

    const struct {
        sim::HbaLibrary::MappingAnswer answer;
        size_t devices;
    } cases[] = {{{0, 70}, 50}, {{0, 0xFFFFFFFF}, 50}, {{7, 70}, 0}, {{7, 0x10000001}, 0}, {{1, 70}, 0}};
    for (const auto& row : cases) {
        hbaApi.mappingAnswer = row.answer;
        EXPECT_EQ(refreshed(CV_OBJ_FIBRE_CHANNEL).children(CV_OBJ_REMOTE_DEVICE).size(), row.devices)
            << "status " << row.answer.status << ", count " << row.answer.count;
    }
}

TEST_F(FibreDiscovery, OneDiscoveryAtATimeHasTheLibrary)
{
    hbaApi.install();
    hbaApi.add(hba);
    hbaApi.add(addSecondAdapter());
    // Found before the gate is set, so that the threads below have just the devices left to
    // discover.
    const Object hosts[] = {adapter(0), adapter(1)};

    sim::Gate insideLibrary;
    hbaApi.beforeMapping = [&] { insideLibrary.pass(); };
    TestThread first("the first discovery", [&] { EXPECT_EQ(hosts[0].children(CV_OBJ_REMOTE_DEVICE).size(), 1U); });
    // Without this wait the second discovery could be the one that gets into the library first.
    eventually("the first discovery to reach the HBA library", [&] { return insideLibrary.isReached(); });

    // Forgets what was sent so far, so that the next request seen must come from the second
    // discovery.
    server.takeSent();
    TestThread second("the second discovery", [&] { EXPECT_EQ(hosts[1].children(CV_OBJ_REMOTE_DEVICE).size(), 1U); });
    eventually("the second discovery to send a request", [&] { return !server.takeSent().empty(); });
    Sleep(50); // room for the second to barge in, which the library would complain of
    // Has to come before the joins, because the first discovery stands at the gate and the second
    // one waits for the first.
    insideLibrary.open();
    first.join();
    second.join();
}

} // namespace
