// The non-array driver: finding controllers and disks through Plug and Play, and the three ways to a disk.

#include "sim/devices/non_array_disk.h"
#include "tests/support/server_test.h"

#include <utility>

using sim::Bytes;
using sim::bytes;
using sim::hex;
using sim::NonArrayDisk;

namespace {

using Texts = std::vector<std::string>;

// Sixteen bytes in task file form: the high-order registers first, then the eight current ones.
// The command register is byte 14, here EC, which is ATA IDENTIFY DEVICE.
constexpr const char* kIdentifyDevice = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 EC 00";

// A test starts with one adapter and no disks. It attaches disk models, reads them back through
// driver objects, and compares what the driver reported with what the model received. The drive
// type has to be read before a request, because the driver refuses requests to a disk of unknown
// type.
class NonArray : public ServerTest {
protected:
    NonArrayDisk& attach(NonArrayDisk::Kind kind = NonArrayDisk::kSas)
    {
        return NonArrayDisk::attach(server, adapter, kind);
    }

    // Asks for a refreshed host object on each call, so a test that has changed the device tree
    // calls this again to see the effect.
    std::vector<Object> controllers() { return refreshed(CV_OBJ_HOST_NONTX).children(CV_OBJ_NONTX_CONTROLLER); }
    Object firstDisk() { return controllers().at(0).child(CV_OBJ_NONTX_PHYSICAL_DISK); }

    // The first disk, with its drive type known.
    Object probedDisk()
    {
        // Reading the type is what makes the driver probe. The probes are then dropped from the
        // server's record of sent commands, but they stay in the model's own list, which is why
        // tests look at received.back().
        const Object disk = firstDisk();
        EXPECT_NE(driveType(disk), 0);
        server.takeSent();
        return disk;
    }

    // Not a passive read: while the type is unknown, asking for this record sends probes to the
    // disk. The values are 0 for unknown, 1 for SAS, 2 for SATA behind SAS and 3 for SATA.
    static int driveType(const Object& disk) { return disk.info<CORVANE_NONTX_PHYS_DRV_INFO>().driveType; }
    static std::string nameOf(const Object& disk)
    {
        return fieldText(disk.info<CORVANE_NONTX_PHYS_DRV_INFO>().friendlyName);
    }

    static Texts disksOf(const Object& controller)
    {
        Texts names;
        for (const Object& disk : controller.children(CV_OBJ_NONTX_PHYSICAL_DISK))
            names.push_back(nameOf(disk));
        return names;
    }

    // Added before the devices of the test itself, so it takes number 1 in the device tree. Disk
    // names carry that running number, so the first disk attached in an otherwise unchanged
    // fixture is "VORTEL DISK 2".
    sim::PnpDevice& adapter = server.pnp.add("SCSIAdapter", "SAS adapter");
};

// ---- Discovery and records

TEST_F(NonArray, ListsTheControllersThatCarryDisksInTheOrderOfTheirDisks)
{
    // With the adapter as device 1, these five become 2 to 6 and the disks below 7 to 12. The
    // array is left out for its description and the bridge for its class, while the idle
    // controller is a candidate that is dropped for having no disk.
    const auto& ahci = server.pnp.add("hdc", "AHCI controller");
    const auto& usb = server.pnp.add("USB", "USB storage");
    server.pnp.add("hdc", "Idle controller");
    const auto& array = server.pnp.add("SCSIAdapter", "A Tolvix array");
    const auto& bridge = server.pnp.add("System", "Bridge");
    // The AHCI controller comes twice, so its second disk, number 10, must join the entry made for
    // disk 7. The as_const gives all the pointers one type, without which the braced list could
    // not be deduced.
    for (const sim::PnpDevice* parent : {&ahci, &std::as_const(adapter), &array, &ahci, &bridge, &usb})
        NonArrayDisk::attach(server, *parent, NonArrayDisk::kSata);

    const auto found = controllers();
    // Enumeration alone must not send a command to a disk.
    EXPECT_TRUE(server.takeSent().empty());
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(disksOf(found[0]), (Texts{"VORTEL DISK 7", "VORTEL DISK 10"}));
    EXPECT_EQ(disksOf(found[1]), Texts{"VORTEL DISK 8"});
    EXPECT_EQ(disksOf(found[2]), Texts{"VORTEL DISK 12"});

    // Four candidates are the adapter, AHCI, USB and idle controllers, of which three have disks.
    // Drive numbers start at 0 within a controller, so the two AHCI disks reach 1 and number 2
    // must not appear.
    const std::string rule = " " + std::string(57, '-') + "\n";
    for (const std::string& text :
         Texts{"\n\n\n ---------- Enumerating Non-Tolvix Devices ----------\n",
               "*  Adding as controller: Idle controller    \n", "*  Adding as Disk      : Disk drive    \n",
               "*  Disk drive: \\Device\\Disk10 is a child of -> AHCI controller    \n",
               "\n\n Potential Ctrls Found = 4, Actually added = 3\n" + rule, "*  Adding drive number -> 1    \n",
               "*  # of drives added = 2    \n"})
        EXPECT_TRUE(logged(text));
    EXPECT_FALSE(logged(rule + "\n"));
    EXPECT_FALSE(logged("Adding drive number -> 2"));
}

TEST_F(NonArray, FindsNothingWhereWindowsDoesNotTell)
{
    attach();
    // A failure at any of these three steps leads to an empty list, not to an error. Without
    // CM_Get_Parent the disk cannot be tied to its adapter, and a controller without disks is not
    // listed.
    for (const char* function : {"SetupDiGetClassDevsA", "SetupDiEnumDeviceInfo", "CM_Get_Parent"}) {
        server.failEvery(function);
        EXPECT_TRUE(controllers().empty()) << function;
    }
}

TEST_F(NonArray, KeepsWhatItFoundBeforeTheListBrokeOff)
{
    attach();
    attach();
    // The counter advances only on calls of this name, since the comparison comes first. Two calls
    // succeed, enough for the adapter and disk 2, and the third fails before disk 3. The count
    // lives on in the lambda, so a second enumeration would fail from its first call.
    server.failCalls(
        [listed = 0](std::string_view call) mutable { return call == "SetupDiEnumDeviceInfo" && ++listed > 2; });
    EXPECT_EQ(disksOf(controllers().at(0)), Texts{"VORTEL DISK 2"});
    // The summary line belongs to a list that was read to its end.
    EXPECT_FALSE(logged("Potential Ctrls"));
}

TEST_F(NonArray, DescribesAController)
{
    attach();
    // Longer than the 80-byte field, so the text is cut and fills the field without a terminator.
    adapter.set(SPDRP_DEVICEDESC, std::string(100, 'd'));
    adapter.set(SPDRP_LOCATION_INFORMATION, "PCI bus 3, device 31, function 2");
    const Object controller = controllers().at(0);

    // The expected record starts as zeros, so bytes not set here must come back as zero and not as
    // the 0xAA given to the read. The location yields bus 3, device 31 (1F) and function 2, and
    // the texts fill 5 to 84 and 85 to 324.
    Bytes described(325);
    sim::put(described, 0, bytes("03 1F 02"));
    sim::putText(described, 5, 80, std::string(80, 'd'));
    sim::putText(described, 85, 240, "<empty>");
    EXPECT_EQ(controller.infoBytes<CORVANE_NONTX_HOST_DEVICE_INFO>(0xAA), hex(described));

    // The general host device record is answered as well, with fixed values that do not come from
    // the description or location set above.
    Bytes placeholder(617);
    sim::put(placeholder, 0, bytes("02 00 00 00 01"));
    sim::put(placeholder, 20, bytes("0D D0 AD DE 00 80 01 00 AD DE 0D D0 00 00 FF FF FF"));
    placeholder[613] = 0xFF;
    EXPECT_EQ(controller.infoBytes<CORVANE_HOST_DEVICE_INFO>(0xAA), hex(placeholder));

    EXPECT_EQ(controller.infoBytes<CORVANE_OBJECT_INFO>(), "0C 80 00 00 05 00 00 00 00 00 00 00");
    EXPECT_EQ(controller.info<CORVANE_PRESENCE_INFO>(0xAA).absent, 0U);
    // Disks appear under the non-array object type alone, so code that walks array disks does not
    // meet them here.
    EXPECT_TRUE(controller.children(CV_OBJ_PHYSICAL_DISK).empty());

    CORVANE_BMIC_REQUEST identify{.command = 0x11};
    EXPECT_EQ(controller.control(CV_DIRECTION_IN, &identify), kCVSErrNotSupported);
    EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(controller, CV_DIRECTION_IN), kCVSErrNotSupported);
}

TEST_F(NonArray, DescribesADiskByItsLastInterface)
{
    sim::PnpDevice& entry = attach().pnp;
    // Put in front of the existing interface, so the path expected below shows that the last one
    // in the list is reported.
    entry.diskInterfaces.insert(entry.diskInterfaces.begin(), R"(\\?\earlier)");
    entry.set(SPDRP_LOCATION_INFORMATION, "Bus Number 7, Target Id 8, LUN 9");
    const Object disk = firstDisk();

    Bytes described(629);
    // Bus 7, target 8 and LUN 9 come from the location text, and the closing 01 is the SAS type
    // found by probing during this read. The path takes up all 30 bytes of its field, from 7 to
    // 36, leaving no room for a terminator.
    sim::put(described, 0, bytes("00 07 00 00 08 09 01"));
    sim::putText(described, 7, 30, R"(\\?\scsi#disk&ven_vortel&prod_)");
    sim::putText(described, 37, 256, "Disk drive");
    sim::putText(described, 293, 256, "VORTEL DISK 2");
    sim::putText(described, 549, 80, "Bus Number 7, Target Id 8, LUN 9");
    EXPECT_EQ(disk.infoBytes<CORVANE_NONTX_PHYS_DRV_INFO>(0xAA), hex(described));

    EXPECT_EQ(disk.infoBytes<CORVANE_OBJECT_INFO>(), "0D 80 00 00 05 00 00 00 00 00 00 00");
    // Unlike its controller, a disk does not answer the presence query.
    EXPECT_EQ(disk.statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNotSupported);
}

TEST_F(NonArray, ReadsTheNumbersOfALocation)
{
    // The PCI form takes the numbers in the brackets and ignores the slot. 257 is stored in one
    // byte and becomes 1. "Target ID" does not match the expected "Target Id", so reading stops
    // there and the LUN stays 0 too. A channel without target and LUN gives no numbers at all.
    const std::pair<const char*, const char*> cases[] = {
        {"PCI Slot 4 (PCI bus 5, device 6, function 7)", "05 06 07"},
        {"Channel 1, Target 2, Lun 3", "01 02 03"},
        {"Bus Number 257, Target ID 2, LUN 3", "01 00 00"},
        {"Channel 1", "00 00 00"},
        {"Port_#0001.Hub_#0002", "00 00 00"},
    };
    attach();
    for (const auto& [location, numbers] : cases) {
        adapter.set(SPDRP_LOCATION_INFORMATION, location);
        EXPECT_EQ(controllers().at(0).infoBytes<CORVANE_NONTX_HOST_DEVICE_INFO>().substr(0, 8), numbers) << location;
    }
}

// ---- Handles across a refresh

TEST_F(NonArray, HandlesKeepTheirDevicesWhenEarlierOnesAreUnplugged)
{
    const auto& second = server.pnp.add("SCSIAdapter", "Second adapter");
    NonArrayDisk& onFirst = attach();
    NonArrayDisk& leaving = NonArrayDisk::attach(server, second, NonArrayDisk::kSas);
    NonArrayDisk& staying = NonArrayDisk::attach(server, second, NonArrayDisk::kSas);
    const auto before = controllers();
    // The children are fetched before anything is unplugged, because these older handles are what
    // the test follows.
    const auto disks = before.at(1).children(CV_OBJ_NONTX_PHYSICAL_DISK);
    ASSERT_EQ(disks.size(), 2U);

    // Both the path and the device entry go, so the disk can be neither opened nor enumerated.
    // With the first adapter gone as well, the second controller moves from index 1 to 0, and its
    // remaining disk does the same.
    for (const NonArrayDisk* disk : {&onFirst, &leaving}) {
        server.unplug(disk->pnp.diskInterfaces[0]);
        server.pnp.remove(disk->pnp.instance);
    }
    server.pnp.remove(adapter.instance);
    EXPECT_EQ(controllers(), std::vector{before[1]});
    EXPECT_EQ(before[1].children(CV_OBJ_NONTX_PHYSICAL_DISK), std::vector{disks[1]});

    ScsiRequest write("2A 00 00 00 00 00 00 00 01 00", bytes("C0 DE"));
    // The departed disk's old index now belongs to the staying one. A handle resolved by index
    // would send this write to the wrong disk, so the staying model must have received nothing.
    // That check has to precede the next type read, which probes it.
    EXPECT_EQ(driveType(disks[0]), 0);
    EXPECT_EQ(write.sendTo(disks[0], 0), kCVSErrGeneral);
    EXPECT_TRUE(staying.received.empty());
    EXPECT_EQ(driveType(disks[1]), 1);
    EXPECT_EQ(write.sendTo(disks[1], 0), kCVSInfoNoErr);
    EXPECT_EQ(hex(staying.written), "C0 DE");
}

TEST_F(NonArray, DisksWithoutAPathAreToldApartButTakeNoCommands)
{
    const DEVINST leaving = attach().pnp.instance;
    attach();
    // With no path to go by, the two disks can still be told apart by their device entries, so the
    // surviving handle stays equal after the first disk is removed.
    server.failEvery("SetupDiGetDeviceInterfaceDetailA");
    const auto disks = controllers().at(0).children(CV_OBJ_NONTX_PHYSICAL_DISK);
    ASSERT_EQ(disks.size(), 2U);

    server.pnp.remove(leaving);
    EXPECT_EQ(controllers().at(0).children(CV_OBJ_NONTX_PHYSICAL_DISK), std::vector{disks[1]});
    // The handle of the removed disk still answers with the record from when it was last seen.
    EXPECT_EQ(nameOf(disks[0]), "VORTEL DISK 2");

    const auto info = disks[1].info<CORVANE_NONTX_PHYS_DRV_INFO>();
    EXPECT_EQ(fieldText(info.devicePath), "<empty>");
    EXPECT_EQ(info.driveType, 0);
    EXPECT_EQ(ScsiRequest(kIdentifyDevice).sendTo(disks[1], CV_DIRECTION_IN), kCVSErrGeneral);
    EXPECT_TRUE(logged("*  DftNonTolvix::write: Invalid handle encountered    \n"));
}

// ---- The drive type

TEST_F(NonArray, ProbesEachTransportInTurnAndOnlyOnce)
{
    // The order is a query for the list of vital product data pages, then IDENTIFY DEVICE by ATA
    // pass-through, then the same command wrapped in a SCSI CDB. The driver stops at the first one
    // that settles the type.
    const Texts probes = {"SCSI direction 1, 128 bytes, 30 s: 12 01 00 00 80 00",
                          "ATA flags 3, 512 bytes, 2 s: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EC 00",
                          "SCSI direction 1, 512 bytes, 2 s: 85 08 0E 00 00 00 00 00 00 00 00 00 00 00 EC 00"};
    // Braced initializers are evaluated from left to right, so the position in this table is also
    // the index of the disk under the controller. The models are references and can be changed
    // although the array is const.
    const struct {
        NonArrayDisk& model;
        int type;
        int probesSent;
    } cases[] = {
        {attach(NonArrayDisk::kSas), 1, 1},           {attach(NonArrayDisk::kSata), 3, 2},
        {attach(NonArrayDisk::kSataBehindSas), 2, 3}, {attach(NonArrayDisk::kSas), 0, 3},
        {attach(NonArrayDisk::kSataBehindSas), 2, 3},
    };
    // The length field says one page, so only page 00 counts and the 86 after it must be ignored.
    // The disk is then not taken for SAS, and as the other two probes fail as well, its type
    // remains 0.
    cases[3].model.vpdPageList = bytes("00 00 00 01 00 86"); // past the end of the list
    // A stated length of 255 exceeds the 128 bytes requested. The search has to stay inside the
    // reply, find nothing, and go on to the later probes.
    cases[4].model.vpdPageList = bytes("00 00 00 FF");       // longer than its buffer

    const Object controller = controllers().at(0);
    uint32_t index = 0;
    for (const auto& [model, type, probesSent] : cases) {
        SCOPED_TRACE(index);
        const Object disk = controller.child(CV_OBJ_NONTX_PHYSICAL_DISK, index++);
        EXPECT_EQ(driveType(disk), type);
        // Taking the list also empties it, so what is there after the second read was sent by that
        // read. A known type is remembered, while an unknown one is probed for again.
        EXPECT_EQ(std::exchange(model.received, {}), Texts(probes.begin(), probes.begin() + probesSent));
        EXPECT_EQ(driveType(disk), type);
        EXPECT_EQ(model.received.empty(), type != 0);
    }
}

TEST_F(NonArray, RequestsNeedAKnownTypeWhichAFailureForgets)
{
    attach(NonArrayDisk::kSata);
    const Object disk = firstDisk();
    ScsiRequest identify(kIdentifyDevice, Bytes(512));
    // The type has not been read yet. The request is refused without sending anything, and it does
    // not start the probes by itself.
    EXPECT_EQ(identify.sendTo(disk, CV_DIRECTION_IN), kCVSErrGeneral);
    EXPECT_TRUE(server.takeSent().empty());
    EXPECT_FALSE(logged("...drive type"));

    driveType(disk);
    // A failed transfer resets the type to unknown. Once the failure is lifted, the next request
    // is still refused until the type has been read again.
    server.failEvery("DeviceIoControl");
    EXPECT_EQ(identify.sendTo(disk, CV_DIRECTION_IN), kCVSErrGeneral);
    EXPECT_EQ(identify.record.scsiStatus, 1);
    EXPECT_TRUE(logged("*  ...drive type = UNKNOWN    \n"));

    server.failCalls(nullptr);
    EXPECT_EQ(identify.sendTo(disk, CV_DIRECTION_IN), kCVSErrGeneral);
    EXPECT_EQ(driveType(disk), 3);
    EXPECT_EQ(identify.sendTo(disk, CV_DIRECTION_IN), kCVSInfoNoErr);
}

TEST_F(NonArray, ARefusedCommandSendsNothingAndKeepsTheType)
{
    attach(NonArrayDisk::kSas);
    attach(NonArrayDisk::kSataBehindSas);
    attach(NonArrayDisk::kSata);
    const auto disks = controllers().at(0).children(CV_OBJ_NONTX_PHYSICAL_DISK);
    ASSERT_EQ(disks.size(), 3U);

    for (const Object& disk : disks) {
        const bool takesTaskFile = driveType(disk) != 1;
        // Seventeen bytes exceed the longest CDB of 16 for all three types. Fifteen are accepted
        // for SAS, but the two SATA types need a full task file of 16. The last send succeeds
        // without another type read, which shows that a refusal, unlike a failed transfer, leaves
        // the type alone.
        const auto sendWithLength = [&](size_t length) {
            return ScsiRequest(hex(Bytes(length))).sendTo(disk, CV_DIRECTION_NONE);
        };
        server.takeSent();
        EXPECT_EQ(sendWithLength(17), kCVSErrRequestFailed);
        EXPECT_EQ(sendWithLength(15), takesTaskFile ? kCVSErrRequestFailed : kCVSInfoNoErr);
        EXPECT_EQ(server.takeSent().empty(), takesTaskFile);
        EXPECT_EQ(sendWithLength(16), kCVSInfoNoErr);
    }
}

// ---- The transports

TEST_F(NonArray, SasDiskGetsTheCdbAndTheDirectionUnchanged)
{
    NonArrayDisk& model = attach();
    model.medium = bytes("DE AD BE EF");
    const Object disk = probedDisk();

    ScsiRequest read("28 00 00 00 00 10 00 00 01 00", Bytes(4));
    // A leftover value that the driver has to clear.
    read.record.commandStatus = 7;
    EXPECT_EQ(read.sendTo(disk, 1), kCVSInfoNoErr);
    // No timeout was set in the record, and the driver then uses one second. The 30 set for the
    // write below is passed on as it is.
    EXPECT_EQ(model.received.back(), "SCSI direction 1, 4 bytes, 1 s: 28 00 00 00 00 10 00 00 01 00");
    // Opened with both read and write sharing (1 + 2), so other users of the disk are not shut
    // out.
    EXPECT_EQ(lastSent().share, 3U);
    EXPECT_EQ(hex(read.data), "DE AD BE EF");
    EXPECT_EQ(+read.record.commandStatus, 0);
    EXPECT_TRUE(logged("*  ...drive type = SAS    \n"));

    ScsiRequest write("0A 00 00 10 01 00", bytes("C0 DE"));
    write.record.timeout = 30;
    EXPECT_EQ(write.sendTo(disk, 2), kCVSInfoNoErr);
    EXPECT_EQ(model.received.back(), "SCSI direction 2, 2 bytes, 30 s: 0A 00 00 10 01 00");
}

TEST_F(NonArray, SenseDataStaysWithinBothBuffers)
{
    NonArrayDisk& model = attach();
    const auto senseDelivered = [&](size_t room) {
        // The verdict of the previous round must go first: it would also apply to the probe, and
        // since the failure made the driver forget the type, the disk has to be probed again.
        model.verdict.reset();
        const Object disk = probedDisk();
        model.verdict = {2, 0, bytes("70 00 05")};
        ScsiRequest request("00 00 00 00 00 00", {}, room);
        // Marks the bytes that the driver did not write. Three bytes of sense fill a room of two
        // completely and leave the last byte of a room of four at AA.
        std::fill(request.sense.begin(), request.sense.end(), 0xAA);
        EXPECT_EQ(request.sendTo(disk, 2), kCVSErrGeneral);
        EXPECT_EQ(request.record.scsiStatus, 2);
        EXPECT_EQ(+request.record.senseLength, room);
        return request.sense;
    };
    EXPECT_EQ(hex(senseDelivered(2)), "70 00");
    EXPECT_EQ(hex(senseDelivered(4)), "70 00 05 AA");

    // Byte 7 of the pass-through header is the sense length, here made to claim 255 bytes. The
    // driver must still copy no more than its own 32: byte 31 is the last one copied and byte 32
    // keeps its mark.
    server.afterControl([](sim::Control& reply) { reply.output[7] = 0xFF; });
    EXPECT_EQ(hex(senseDelivered(300), 31, 2), "00 AA");
}

TEST_F(NonArray, SataDiskGetsTheTaskFile)
{
    NonArrayDisk& model = attach(NonArrayDisk::kSata);
    model.medium = bytes("DE AD");
    const Object disk = probedDisk();

    // All sixteen registers have different values, so a swapped or lost one would show. The flags
    // are a sum: 1 is set throughout, 2 means data in, 4 data out and 8 a 48-bit command, which
    // gives 13 here and 11 for the read.
    const std::string taskFile = "01 02 03 04 05 06 07 08 11 12 13 14 15 16 17 18";
    ScsiRequest request(taskFile, bytes("C0 DE"));
    EXPECT_EQ(request.sendTo(disk, CV_DIRECTION_OUT), kCVSInfoNoErr);
    EXPECT_EQ(model.received.back(), "ATA flags 13, 2 bytes, 1 s: " + taskFile);
    EXPECT_EQ(hex(model.written), "C0 DE");

    request.record.timeout = 30;
    EXPECT_EQ(request.sendTo(disk, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(model.received.back(), "ATA flags 11, 2 bytes, 30 s: " + taskFile);
    EXPECT_EQ(hex(request.data), "DE AD");
    EXPECT_EQ(request.record.scsiStatus, 0);

    // Without high-order registers it is not marked as a 48-bit command.
    const std::string shortForm = "00 00 00 00 00 00 00 00 11 12 13 14 15 16 17 18";
    EXPECT_EQ(ScsiRequest(shortForm).sendTo(disk, CV_DIRECTION_NONE), kCVSInfoNoErr);
    EXPECT_EQ(model.received.back(), "ATA flags 1, 0 bytes, 1 s: " + shortForm);
    EXPECT_TRUE(logged("*  ...drive type = SATA    \n"));
}

TEST_F(NonArray, AnAtaErrorShowsInTheScsiStatusAlone)
{
    // The error register is 04 and the status register 51, whose lowest bit reports an error. The
    // probe accepts the disk as SATA all the same.
    attach(NonArrayDisk::kSata).ataRegisters = bytes("04 01 02 03 04 40 51 00");
    const Object disk = firstDisk();
    EXPECT_EQ(driveType(disk), 3);

    ScsiRequest request(kIdentifyDevice, Bytes(512), 9);
    // The second round would be refused if the ATA error had made the driver forget the type. The
    // caller learns of the error from SCSI status 1 and finds the registers in the sense buffer.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(request.sendTo(disk, CV_DIRECTION_IN), kCVSInfoNoErr);
    EXPECT_EQ(request.record.scsiStatus, 1);
    EXPECT_EQ(hex(request.sense), "04 01 02 03 04 40 51 00 00");
}

TEST_F(NonArray, TranslatesTheTaskFileForADiskBehindASasAdapter)
{
    // A translated CDB starts with 85, then holds the protocol (08 in, 0A out, 06 without data),
    // plus 1 for 48 bits. From byte 3 on, features, count and the three address registers follow
    // as pairs, high-order byte first, then device and command. The last task file byte is
    // dropped, as the FF in the first case shows.
    const struct {
        const char* taskFile;
        uint32_t direction;
        size_t length;
        const char* sent;
    } cases[] = {
        // With data, the count follows the buffer.
        {"00 00 00 00 00 00 00 00 D0 09 03 4F C2 A0 B0 FF", 1, 512,
         "SCSI direction 1, 512 bytes, 1 s: 85 08 0E 00 D0 00 01 00 03 00 4F 00 C2 A0 B0 00"},
        {"00 00 00 00 00 40 30 FF 00 00 01 02 03 40 30 00", 2, 1024,
         "SCSI direction 2, 1024 bytes, 1 s: 85 0A 06 00 00 00 02 00 01 00 02 00 03 40 30 00"},
        // Without, it is the command's own.
        {"00 00 00 00 00 00 00 00 03 46 00 00 00 00 EF 00", 3, 0,
         "SCSI direction 3, 0 bytes, 1 s: 85 06 06 00 03 00 46 00 00 00 00 00 00 00 EF 00"},
        // 48 bits.
        {"00 00 00 00 01 00 00 00 00 01 13 14 15 40 34 00", 2, 512,
         "SCSI direction 2, 512 bytes, 1 s: 85 0B 06 00 00 00 01 00 13 00 14 01 15 40 34 00"},
        {"00 00 00 00 01 00 00 00 00 00 13 14 15 40 34 00", 2, 256 * 512,
         "SCSI direction 2, 131072 bytes, 1 s: 85 0B 06 00 00 01 00 00 13 00 14 01 15 40 34 00"},
        {"0A 01 03 04 05 00 00 00 11 02 13 14 15 40 24 00", 1, 258 * 512,
         "SCSI direction 1, 132096 bytes, 1 s: 85 09 0E 0A 11 01 02 03 13 04 14 05 15 40 24 00"},
    };
    NonArrayDisk& model = attach(NonArrayDisk::kSataBehindSas);
    const Object disk = probedDisk();
    for (const auto& [taskFile, direction, length, sent] : cases) {
        EXPECT_EQ(ScsiRequest(taskFile, Bytes(length)).sendTo(disk, direction), kCVSInfoNoErr);
        EXPECT_EQ(model.received.back(), sent);
    }
    EXPECT_TRUE(logged("*  ...drive type = SATA behind SAS    \n"));
}

TEST_F(NonArray, JudgesATranslatedCommandByItsSenseData)
{
    // Codes 70 and 71 are the fixed format, with the ATA error in byte 3 and the status in byte 4.
    // Codes 72 and 73 hold descriptors from byte 8, which puts the error at 11 and the status at
    // 21. Status 50 passes, while 51 and 61 have the error bit set. A wrong descriptor type, a
    // wrong length, an empty descriptor list or an unknown code counts as failure.
    const std::pair<const char*, bool> cases[] = {
        {"70 00 00 00 50", true},
        {"71 00 00 10 61", false},
        {"73 00 00 00 00 00 00 0E 09 0C 00 00 00 00 00 00 00 00 00 00 00 50", true},
        {"72 00 00 00 00 00 00 0E 09 0C 00 04 00 00 00 00 00 00 00 00 00 51", false},
        {"72 00 00 00 00 00 00 0E 02 0C", false},
        {"72 00 00 00 00 00 00 0E 09 06", false},
        {"72 00 00 00 00 00 00 00 09 0C", false},
        {"7F", false},
    };
    NonArrayDisk& translated = attach(NonArrayDisk::kSataBehindSas);
    NonArrayDisk& sas = attach(NonArrayDisk::kSas);
    const auto disks = controllers().at(0).children(CV_OBJ_NONTX_PHYSICAL_DISK);

    for (const auto& [sense, good] : cases) {
        SCOPED_TRACE(sense);
        // Both verdicts are lifted while the types are read, since a failure in the previous case
        // left them unknown and the probes need good replies.
        translated.verdict = sas.verdict = std::nullopt;
        for (const Object& disk : disks)
            driveType(disk);
        // The SCSI status is 0, so the sense data alone decides the outcome.
        translated.verdict = sas.verdict = {{0, 0, bytes(sense)}};

        const CORVANE_STATUS expected = good ? kCVSInfoNoErr : kCVSErrGeneral;
        EXPECT_EQ(ScsiRequest(kIdentifyDevice).sendTo(disks.at(0), CV_DIRECTION_NONE), expected);
        // To a SAS disk, only a command that the caller has wrapped itself is judged so.
        EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(disks.at(1), 2), kCVSInfoNoErr);
        // This has to come after the plain command: when it fails, the type is forgotten and the
        // plain command would be refused.
        EXPECT_EQ(ScsiRequest("85 06 00 00 00 00 00 00 00 00 00 00 00 00 E5 00").sendTo(disks.at(1), 2), expected);
    }
    // The values come from the second and fourth cases, one for each sense format.
    for (const char* text :
         {"*  isSenseIndicatingSuccess: Sense data contained ATA status errors (fixed)    \n",
          "*   ERROR  = 0x10    \n", "*   STATUS = 0x61    \n", "ATA status errors (descriptor)    \n",
          "*   ERROR  = 0x04    \n", "*   STATUS = 0x51    \n"})
        EXPECT_TRUE(logged(text));
}

} // namespace
