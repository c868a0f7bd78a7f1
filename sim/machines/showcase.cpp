/*
 * Builds a sample machine in a server: controllers on SCSI ports 0 to 6, the Windows disks and
 * volumes on three of them, plain SAS and SATA disks, and one empty event log. buildShowcase calls
 * a helper for each group, and the helpers spread one piece of hardware over several places, such
 * as the device itself, Plug and Play, the registry and the health driver. Port, bus and disk
 * numbers therefore have to agree between those places whenever one of them is changed.
 */
#include "sim/machines/showcase.h"

#include "sim/devices/ciss_controller.h"
#include "sim/devices/csmi_array_controller.h"
#include "sim/devices/fibre_adapter.h"
#include "sim/devices/health_driver.h"
#include "sim/devices/legacy_controller.h"
#include "sim/devices/non_array_disk.h"
#include "sim/devices/sas_adapter.h"
#include "sim/devices/windows_disk.h"

namespace sim {

namespace {

// Held in 64 bits because the sizes below do not fit in 32: 40960 * kMiB is 42949672960.
constexpr uint64_t kMiB = 1 << 20;

// A logical drive that Windows knows as a disk.
void addSystemDisk(Server& server, ArrayFirmware& array, unsigned disk)
{
    Bytes id = bytes("60 05 08 B1 10 1C 2A 3B 4C 5D 6E 7F 80 91 D0 00");
    // The last byte tells the disks apart, so the id of disk 2 ends in 02. One byte has room for
    // disk numbers up to 255.
    id.back() = static_cast<uint8_t>(disk);
    server.add<WindowsDisk>(physicalDrive(disk), array.addLogicalDrive(0, id));
}

// Its slot comes from SetupAPI.
void addSasArray(Server& server)
{
    auto& controller = server.add<CissController>(scsiPort(0), CissController::kSas);
    controller.firmware.product = "ARRAY S400";
    controller.firmware.addPhysicalDrives({0, 1});
    // The location text below names the same bus, so the two are changed together.
    controller.configuration.pciBus = 2;
    server.pnp.add("SCSIAdapter", "Tolvix array controller")
        .set(SPDRP_LOCATION_INFORMATION, "PCI Slot 1 (PCI bus 2, device 1, function 0)")
        .set(SPDRP_UI_NUMBER, 1U);

    addSystemDisk(server, controller.firmware, 0);
    addVolume(server, {0, kMiB, 40960 * kMiB}, {R"(C:\)"});
    // Begins where the volume before it ends on disk 0: an offset of 1 MiB plus a length of 40960
    // MiB gives 40961 MiB.
    addVolume(server, {0, 40961 * kMiB, 8192 * kMiB}, {R"(C:\logs\)"});

    controller.addExternalArray("01 00 00 41 00 00 00 00").addPhysicalDrives({4});
    controller.addExternalVolume("00 00 02 40 01 00 00 00", "60 0C 0F F0 00 D5 00 00 00 00 00 00 00 00 00 01");
}

// Its slot comes from the health driver.
void addParallelScsiArray(Server& server, HealthDriver& health)
{
    auto& controller = server.add<CissController>(scsiPort(1));
    controller.firmware.product = "ARRAY U320";
    controller.firmware.nonDiskDevices = {{0x16, 1}};
    controller.configuration.boardId = 0x40911A2B;
    controller.configuration.pciBus = 3;
    controller.anyDrive.product = "TAPE";
    // The key starts with the bus number given above, 3, and the value, 2, is the slot.
    health.slots[{3, 1, 0}] = 2;
    controller.addExternalArray("00 00 00 41 00 00 03 01").addLogicalDrive(1);
}

// Adds a controller without drives whose firmware is given a rejected result as its verdict. Its
// slot is set directly in the configuration, so no other source has to supply it.
void addFailedArray(Server& server)
{
    auto& controller = server.add<CissController>(scsiPort(2));
    controller.firmware.verdict = ScsiResult::rejected();
    controller.configuration.slot = 3;
    controller.status = 2;
    controller.failureReason = 19;
}

// Its slot comes from the registry.
void addFibreChannel(Server& server)
{
    auto& adapter = server.add<FibreAdapter>(scsiPort(3));
    adapter.configuration.boardId = 0x70001A2B;
    adapter.configuration.pciBus = 4;
    // The location repeats bus 4 from the adapter's configuration. No Plug and Play device is
    // added in this helper, which leaves UINumber in the registry to give the slot.
    server.registry.key(R"(SYSTEM\CurrentControlSet\Enum\PCI\VEN_1A2B&DEV_7000\0)")
        .set("Class", "SCSIAdapter")
        .set("Mfg", "Zentar-Oldane")
        .set("LocationInformation", "PCI bus 4, device 1, function 0")
        .set("UINumber", 4U);

    auto& array = adapter.addArray({0, 1, 0});
    array.product = "QRT4100";
    array.addPhysicalDrives({5});
    array.addEnclosure(1, 0);
    addSystemDisk(server, array, 1);
    addVolume(server, {1, kMiB, 512000 * kMiB}, {R"(D:\)"});
    adapter.addSwitch({0, 2, 0}).product = "FABRIC SWITCH";
}

void addSasAdapter(Server& server)
{
    auto& adapter = server.add<SasAdapter>(scsiPort(4));
    adapter.configuration.boardId = 0x32281A2B;
    adapter.configuration.slot = 5;
    adapter.addDisk(0, "50 00 C5 00 00 00 00 01").product = "SAS DISK";
}

void addCsmiArray(Server& server, HealthDriver& health)
{
    auto& controller = server.add<CsmiArrayController>(scsiPort(5));
    controller.configuration.boardId = 0x40301A2B;
    controller.configuration.pciBus = 7;
    controller.firmware.addPhysicalDrives({0x11});
    // The 7 in the key is the bus, as in the configuration above, and the 7 assigned to it is the
    // slot.
    health.slots[{7, 1, 0}] = 7;

    addSystemDisk(server, controller.firmware, 2);
    addVolume(server, {2, kMiB, 17408 * kMiB}, {R"(E:\)"});
}

// An EISA board, whose slot follows from its I/O address.
void addLegacyArray(Server& server)
{
    auto& controller = server.add<LegacyController>(scsiPort(6));
    controller.configuration.boardId = 0x40101A2B;
    controller.configuration.busType = 2;
    controller.ioAddress = 0x8000;
    controller.firmware.addPhysicalDrives({0x12});
}

void addNonArrayControllers(Server& server)
{
    // Plug and Play keeps its devices in a std::list, so this reference stays valid while more are
    // added.
    auto& sas = server.pnp.add("SCSIAdapter", "Eight-port SAS adapter")
                    .set(SPDRP_LOCATION_INFORMATION, "PCI Slot 6 (PCI bus 6, device 0, function 0)");
    NonArrayDisk::attach(server, sas, NonArrayDisk::kSas).pnp.set(SPDRP_FRIENDLYNAME, "SAS disk");
    NonArrayDisk::attach(server, sas, NonArrayDisk::kSataBehindSas).pnp.set(SPDRP_FRIENDLYNAME, "SATA disk");

    auto& ahci =
        server.pnp.add("hdc", "AHCI controller").set(SPDRP_LOCATION_INFORMATION, "PCI bus 0, device 31, function 2");
    NonArrayDisk::attach(server, ahci, NonArrayDisk::kSata).pnp.set(SPDRP_FRIENDLYNAME, "Boot disk");
}

// One controller's log, with an empty ring of events.
void addEventLog(Server& server)
{
    // set returns the key it wrote to, while key returns the subkey. The controller count
    // therefore lands on Logs, and the values after it on VTLCISSE0.
    server.registry.key(R"(System\CurrentControlSet\Services\VtlCissE\Logs)")
        .set("ArrayControllerCount", 1U)
        .key("VTLCISSE0")
        .set("ScsiPortNumber", 0U)
        .set("CurrentFifoIndex", 0U)
        .set("EventCount", 0U)
        .set("WrapBoundary", 4U)
        .set("FCBoxCount", 0U);
}

} // namespace

void buildShowcase(Server& server)
{
    // Added before the arrays because two of the helpers enter slots into it.
    auto& health = server.add<HealthDriver>(HealthDriver::kPath);
    health.variables["BOOT"] = bytes("01 02");

    addSasArray(server);
    addParallelScsiArray(server, health);
    addFailedArray(server);
    addFibreChannel(server);
    addSasAdapter(server);
    addCsmiArray(server, health);
    addLegacyArray(server);
    addNonArrayControllers(server);
    addEventLog(server);
}

} // namespace sim
