// What CSMI and legacy array controllers have in common: their drives, their records and their failures.

#include "sim/devices/ciss_controller.h"
#include "tests/hwinterface/bmic_controller_test.h"

using sim::Bytes;
using sim::bytes;
using sim::hex;

namespace {

using Texts = std::vector<std::string>;

Texts addressesOf(const Object& controller, uint32_t type)
{
    Texts addresses;
    for (const Object& device : controller.children(type))
        addresses.push_back(device.infoBytes<CORVANE_SCSI_ADDRESSING_INFO>());
    return addresses;
}

// ---- Discovery is the same over both transports

using BmicDiscovery = BmicControllerTest<sim::CsmiArrayController>;

TEST_F(BmicDiscovery, ListsCissThenCsmiThenLegacyControllersByPort)
{
    server.add<sim::LegacyController>(sim::scsiPort(0));
    server.add<sim::CsmiArrayController>(sim::scsiPort(1)).returnCode = 1;
    server.add<sim::CsmiArrayController>(sim::scsiPort(2)).firmware.rejectedCommands = {0x66};
    server.add<sim::CissController>(sim::scsiPort(9));
    server.add<sim::LegacyController>(sim::scsiPort(255));
    server.add<sim::LegacyController>(sim::scsiPort(256));

    Texts ports;
    for (const Object& found : deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_HOST_CONTROLLER)) {
        found.info<CORVANE_PRESENCE_INFO>();
        ports.push_back(lastSent().path.substr(4));
    }
    EXPECT_EQ(ports, (Texts{"Scsi9:", "Scsi2:", "Scsi3:", "Scsi0:", "Scsi255:"}));
}

TEST_F(BmicDiscovery, AsksForLogicalDrivesUntilAllAreFound)
{
    const auto unitsAsked = [&] {
        Bytes units;
        for (const sim::Control& sent : server.takeSent())
            if (sent.input.at(29) == 0x10)
                units.push_back(sent.input[28]);
        return units;
    };
    EXPECT_EQ(addressesOf(controller(), CV_OBJ_LOGICAL_DISK), Texts{});
    EXPECT_EQ(hex(unitsAsked()), "");

    for (const unsigned number : {0, 2, 5})
        firmware.addLogicalDrive(number);
    EXPECT_EQ(addressesOf(controller(), CV_OBJ_LOGICAL_DISK), (Texts{"00 00 00", "00 02 00", "00 05 00"}));
    EXPECT_EQ(hex(unitsAsked()), "00 01 02 03 04 05");

    firmware.addLogicalDrive(32);
    EXPECT_EQ(addressesOf(controller(), CV_OBJ_LOGICAL_DISK).size(), 3U);
    EXPECT_EQ(unitsAsked().size(), 32U);
}

TEST_F(BmicDiscovery, ReadsEachFormOfTheDriveMaps)
{
    const struct {
        bool isSas;
        uint8_t drivesPerBus;
        Texts disks;
        Texts tapes;
        const char* tapeParameter;
    } cases[] = {
        {false, 16, {"01 01 00", "07 0F 00"}, {"01 08 00"}, "00 00 00 98"},
        {false, 14, {"01 01 00", "07 0F 00"}, {"01 08 00"}, "00 00 00 96"},
        {false, 0, {"00 00 00", "01 01 00", "03 06 00"}, {"01 02 00"}, "00 00 00 09"},
        {true, 16, {"00 11 00", "00 7F 00"}, {"01 08 00"}, "00 00 00 18"},
        {true, 0, {"00 11 00", "00 7F 00"}, {"01 02 00"}, "00 00 00 09"},
    };
    firmware.addPhysicalDrives({17, 127});
    firmware.nonDiskDevices = {{9, 1}, {22, 1}, {24, 1}};
    firmware.editIdentity = [](Bytes& identity) {
        sim::put(identity, 18, bytes("01 01 00 F8"));
        sim::put(identity, 31, bytes("00 02 00 F0"));
        sim::put(identity, 86, bytes("00 00 00 01"));
    };
    for (const auto& [isSas, drivesPerBus, disks, tapes, tapeParameter] : cases) {
        SCOPED_TRACE(testing::Message() << "SAS " << isSas << ", per bus " << +drivesPerBus);
        unload();
        firmware.isSas = isSas;
        firmware.drivesPerBus = drivesPerBus;
        const Object device = controller();
        EXPECT_EQ(addressesOf(device, CV_OBJ_PHYSICAL_DISK), disks);
        EXPECT_EQ(addressesOf(device, CV_OBJ_TAPE), tapes);
        const sim::Control inquiry = lastSent();
        EXPECT_EQ(hex(inquiry.input, 24, 8), "62 03 00 00 00 92 01 00");
        EXPECT_EQ(hex(inquiry.input, 32, 4), tapeParameter);
    }
}

TEST_F(BmicDiscovery, CountsOnlyTapesAndOpticalDrivesThatAnswer)
{
    firmware.nonDiskDevices = {{1, 0x81}, {2, 0x00}, {3, 0x05}, {4, 0x0D}, {5, 0x05}};
    server.afterControl([](sim::Control& control) {
        if (control.input.size() == 92 + 802 && control.input[35] == 0x85)
            control.output[60] = 1;
    });
    EXPECT_EQ(addressesOf(controller(), CV_OBJ_TAPE), (Texts{"00 01 00", "00 03 00"}));
}

TEST_F(BmicDiscovery, TellsAReplacedControllerByItsSerialNumber)
{
    for (const uint32_t status : {0, 2}) {
        unload();
        board.bmicStatus = status;
        controller();
        firmware.serialNumber += "+";
        const Object arrays = refreshed(CV_OBJ_HOST_ARRAY);
        EXPECT_EQ(arrays.enumerate(CV_OBJ_HOST_CONTROLLER, 0), kCVSErrNoDevice) << status;
        EXPECT_EQ(arrays.enumerate(CV_OBJ_HOST_CONTROLLER, 1), kCVSInfoNoErr) << status;
    }
}

TEST_F(BmicDiscovery, NeverPassesAHandleToAnotherDrive)
{
    // The first id, up to its zero, is the second with that drive's number after it.
    firmware.addLogicalDrive(0, bytes("60 05 01 00"));
    firmware.addLogicalDrive(1, bytes("60 05 00 00"));
    firmware.addLogicalDrive(2);
    firmware.addLogicalDrive(3);
    firmware.addPhysicalDrives({0, 1, 2, 3});
    // The serial number and the last two ids run to the very end of their replies.
    server.afterControl([](sim::Control& control) {
        Bytes& reply = control.output;
        if (reply.size() == 92 + 512 && (reply[29] == 0x66 || (reply[29] == 0x10 && reply[28] >= 2)))
            std::fill(reply.begin() + 92 + 44, reply.end(), ' ');
    });
    controller().children(CV_OBJ_LOGICAL_DISK);
    controller().children(CV_OBJ_PHYSICAL_DISK);

    for (const unsigned gone : {0, 2}) {
        firmware.logicalDrives.erase(gone);
        firmware.physicalDrives.erase(gone);
    }
    const Object device = controller();
    for (const uint32_t type : {CV_OBJ_LOGICAL_DISK, CV_OBJ_PHYSICAL_DISK})
        for (const uint32_t index : {0, 1, 2, 3})
            EXPECT_EQ(device.enumerate(type, index), index % 2 == 0 ? kCVSErrNoDevice : kCVSInfoNoErr)
                << type << ' ' << index;
}

TEST_F(BmicDiscovery, AnswersForEachKindOfObject)
{
    const Object drive = physicalDrive();
    const Object device = controller();
    EXPECT_EQ(device.infoBytes<CORVANE_OBJECT_INFO>(), "00 80 00 00 02 00 00 00 04 00 00 00");
    EXPECT_EQ(drive.infoBytes<CORVANE_OBJECT_INFO>(), "05 80 00 00 02 00 00 00 00 00 00 00");
    EXPECT_EQ(drive.infoBytes<CORVANE_VERSION_INFO>(0xEE), "00 52 32 03 02 00 00 00 EE EE EE EE EE EE EE EE EE");
    EXPECT_EQ(device.statusOfReading<CORVANE_FIBRE_DEVICE_INFO>(), kCVSErrUnspecified);
    EXPECT_EQ(device.statusOfReading<CORVANE_REMOTE_DEVICE_INFO>(), kCVSErrUnspecified);
    EXPECT_EQ(drive.statusOfReading<CORVANE_DRIVE_INFO>(), kCVSErrGeneral);
    EXPECT_EQ(drive.statusOfReading<CORVANE_DISK_EXTENT_INFO>(), kCVSErrGeneral);
    EXPECT_EQ(drive.statusOfReading<CORVANE_BMIC_INFO>(), kCVSErrNotSupported);

    CORVANE_BMIC_REQUEST request{.command = 0x11};
    EXPECT_EQ(drive.control(CV_DIRECTION_IN, &request), kCVSErrNotSupported);
    EXPECT_TRUE(server.takeSent().empty());
}

// ---- What each transport does for itself

template <class Controller>
using EitherGroup = BmicControllerTest<Controller>;
using Controllers = testing::Types<sim::CsmiArrayController, sim::LegacyController>;
TYPED_TEST_SUITE(EitherGroup, Controllers, );

TYPED_TEST(EitherGroup, FindsItsDrivesWithOneHandleOpenAtATime)
{
    this->firmware.addLogicalDrive(1);
    this->firmware.addPhysicalDrives({18});
    this->firmware.nonDiskDevices[21] = 1;
    this->server.beforeControl([this](const sim::Control& control) {
        const Texts open = this->server.openHandles();
        EXPECT_EQ(std::count(open.begin(), open.end(), control.path), 1);
        return true;
    });

    const Object device = this->controller();
    const std::string log = logText();
    EXPECT_EQ(addressesOf(device, CV_OBJ_LOGICAL_DISK), Texts{"00 01 00"});
    EXPECT_EQ(addressesOf(device, CV_OBJ_PHYSICAL_DISK), Texts{"01 02 00"});
    EXPECT_EQ(addressesOf(device, CV_OBJ_TAPE), Texts{"01 05 00"});
    EXPECT_EQ(device.set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
    for (const sim::Control& sent : this->server.takeSent()) {
        EXPECT_EQ(sent.share, 1U);
        EXPECT_EQ(sent.flags, 0xA0000000U);
    }
    EXPECT_EQ(logText(), log);
}

// The request by which either group, and no driver, sees whether its kind of controller is on a port.
bool findsController(const sim::Control& control)
{
    if (control.code != 0x4D008 || control.input.size() < 28)
        return false;
    const std::string signatureTimeoutAndCode = hex(control.input, 4, 16);
    return signatureTimeoutAndCode == "56 54 4C 43 53 4D 49 00 FF FF FF FF 02 00 00 00" ||
           signatureTimeoutAndCode == "51 52 56 4D 26 50 00 00 B4 00 00 00 05 00 00 00";
}

// Every controller, logical disk, physical disk and tape of the class, with the status of its enumeration.
std::vector<std::pair<CORVANE_HANDLE, CORVANE_STATUS>> everyDeviceOf(const Object& arrays)
{
    std::vector<std::pair<CORVANE_HANDLE, CORVANE_STATUS>> devices;
    for (const uint32_t type : {CV_OBJ_HOST_CONTROLLER, CV_OBJ_LOGICAL_DISK, CV_OBJ_PHYSICAL_DISK, CV_OBJ_TAPE}) {
        Object device{};
        for (uint32_t index = 0;; ++index) {
            const CORVANE_STATUS status = arrays.enumerate(type, index, &device);
            if (!device.handle)
                break;
            devices.emplace_back(device.handle, status);
        }
    }
    return devices;
}

TYPED_TEST(EitherGroup, KeepsItsNameWhenItMissesTheRequestForItsSerialNumber)
{
    this->firmware.addLogicalDrive(1);
    this->firmware.addPhysicalDrives({18});
    this->firmware.nonDiskDevices[21] = 1;
    const auto everyDevice = [this] { return everyDeviceOf(this->refreshed(CV_OBJ_HOST_ARRAY)); };

    sim::Server& simulated = this->server;
    const struct {
        const char* way;
        std::function<void()> miss;
    } cases[] = {
        {"rejected", [this] { this->firmware.rejectedCommands = {0x66}; }},
        // Both groups send the BMIC command in byte 29.
        {"failed control",
         [&] {
             simulated.beforeControl(
                 [](const sim::Control& control) { return control.input.size() <= 29 || control.input[29] != 0x66; });
         }},
        // The port opens for the group's question whether the controller is there, and not for the command after.
        {"port that will not open",
         [&] {
             const auto queried = std::make_shared<bool>(false);
             simulated.afterControl([queried](sim::Control& control) { *queried = findsController(control); });
             simulated.failCalls([queried](std::string_view function) {
                 return function == "CreateFileA" && std::exchange(*queried, false);
             });
         }},
    };
    for (const auto& [way, miss] : cases) {
        SCOPED_TRACE(way);
        this->firmware.rejectedCommands.clear();
        simulated.beforeControl(nullptr);
        simulated.afterControl(nullptr);
        simulated.failCalls(nullptr);
        this->unload();

        const auto before = everyDevice();
        ASSERT_EQ(before.size(), 4U);
        for (const auto& [handle, status] : before)
            EXPECT_EQ(status, kCVSInfoNoErr);
        miss();
        EXPECT_EQ(everyDevice(), before);
    }
}

TYPED_TEST(EitherGroup, ControllersOnTwoPortsEachKeepTheirOwnNameWhenTheyMissTheRequest)
{
    sim::ArrayFirmware& first = this->firmware;
    sim::ArrayFirmware& second = this->server.template add<TypeParam>(sim::scsiPort(5)).firmware;
    second.serialNumber = "OTHER-SERIAL"; // with the same serial number, one text kept for both would do
    for (sim::ArrayFirmware* each : {&first, &second}) {
        each->addLogicalDrive(1);
        each->addPhysicalDrives({18});
        each->nonDiskDevices[21] = 1;
    }
    const auto before = everyDeviceOf(this->refreshed(CV_OBJ_HOST_ARRAY));
    ASSERT_EQ(before.size(), 8U);
    for (const auto& [handle, status] : before)
        EXPECT_EQ(status, kCVSInfoNoErr);

    // One misses and then the other, so that whichever port is asked first, each must be named by its own
    // port's last answer and not by the one that came last.
    for (sim::ArrayFirmware* missing : {&first, &second}) {
        SCOPED_TRACE("missed by " + missing->serialNumber);
        first.rejectedCommands.clear();
        second.rejectedCommands.clear();
        missing->rejectedCommands = {0x66};
        EXPECT_EQ(everyDeviceOf(this->refreshed(CV_OBJ_HOST_ARRAY)), before);
    }
}

TYPED_TEST(EitherGroup, DescribesTheBoardByItsBus)
{
    const Object drive = this->physicalDrive();
    const Object device = this->controller();
    const auto described = [](const Object& object, CORVANE_STATUS expected) {
        CORVANE_HOST_DEVICE_INFO info;
        std::memset(&info, 0xEE, sizeof info);
        EXPECT_EQ(object.read(&info), expected);
        EXPECT_EQ(hex(sim::bytesOf(info), 32, 5), "FF FF FF FF FF");
        return hex(sim::bytesOf(info), 0, 32);
    };
    const std::string noSlot = " 01 00 00 00 FF 00 00 00 00 00 00 00 00 00 00 00 ";
    EXPECT_EQ(described(device, kCVSInfoNoErr), "02 00 00 00" + noSlot + "2B 1A 25 32 00 80 01 00 25 32 2B 1A");
    EXPECT_EQ(described(drive, kCVSErrGeneral), hex(Bytes(32, 0xEE)));

    this->board.configuration.busType = 2;
    const std::string eisa = described(device, kCVSInfoNoErr);
    EXPECT_TRUE(eisa.starts_with("01 00 00 00") && eisa.ends_with("2B 1A 25 32 EE EE EE EE EE EE EE EE")) << eisa;

    this->board.configuration.busType = 1;
    EXPECT_EQ(described(device, kCVSErrGeneral), "EE EE EE EE" + noSlot + hex(Bytes(12, 0xEE)));
    this->server.unplug(sim::scsiPort(3));
    EXPECT_EQ(described(device, kCVSErrNoDevice), hex(Bytes(32, 0xEE)));
}

TYPED_TEST(EitherGroup, NeverCallsAnUndeliveredCommandASuccess)
{
    const Object drive = this->physicalDrive();
    const Object device = this->controller();
    EXPECT_EQ(drive.info<CORVANE_PRESENCE_INFO>(0xEE).absent, 0);

    const auto expectAll = [&](CORVANE_STATUS status) {
        CORVANE_BMIC_REQUEST request{.command = 0x51};
        EXPECT_EQ(device.control(CV_DIRECTION_OUT, &request), status);
        EXPECT_EQ(ScsiRequest("2A 00", bytes("01")).sendTo(drive, CV_DIRECTION_OUT), status);
        CORVANE_PRESENCE_INFO presence{};
        EXPECT_NE(drive.read(&presence), kCVSInfoNoErr);
        EXPECT_EQ(presence.absent, 1);
    };
    this->board.returnCode = 5;
    expectAll(kCVSErrDriver);
    this->board.returnCode = 0;
    this->server.failEvery("DeviceIoControl");
    expectAll(kCVSErrDriver);
    this->server.failEvery("CreateFileA");
    expectAll(kCVSErrNoDevice);
}

TYPED_TEST(EitherGroup, RefusesAnUndefinedBmicDirection)
{
    const Object device = this->controller();
    CORVANE_BMIC_REQUEST request{.command = 0x51};
    for (const uint32_t direction : {0, 4, 0x11})
        EXPECT_EQ(device.control(direction, &request), kCVSErrRequestFailed) << direction;
    EXPECT_TRUE(this->server.takeSent().empty());
}

TYPED_TEST(EitherGroup, RescansThePortForControllersAndLogicalDrives)
{
    this->firmware.addLogicalDrive(0);
    EXPECT_EQ(this->physicalDrive().template set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
    EXPECT_TRUE(this->server.takeSent().empty());

    const Object device = this->controller();
    for (const Object& object : {device, device.child(CV_OBJ_LOGICAL_DISK)}) {
        EXPECT_EQ(object.set<CORVANE_REG_NEW_DISK>(), kCVSInfoNoErr);
        EXPECT_EQ(this->lastSent().code, 0x4101CU);
        EXPECT_EQ(object.set<CORVANE_DEREG_NEW_DISK>(), kCVSInfoNoErr);
        EXPECT_EQ(this->lastSent().code, 0x4101CU);
    }

    this->server.afterControl([](sim::Control& control) { control.output.at(20) = 1; });
    EXPECT_EQ(device.set<CORVANE_REG_NEW_DISK>(), kCVSErrGeneral);
    this->server.unplug(sim::scsiPort(3));
    EXPECT_EQ(device.set<CORVANE_REG_NEW_DISK>(), kCVSErrNoDevice);
}

} // namespace
