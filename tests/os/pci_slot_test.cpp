// The slot that a controller reports, from each of the sources that can know it.

#include "sim/devices/ciss_controller.h"
#include "sim/devices/health_driver.h"
#include "tests/support/server_test.h"

#include <regex>

using sim::hex;

namespace {

constexpr const char* kHere = "PCI bus 2, device 1, function 0";
constexpr const char* kNewerForm = R"(@system32\drivers\pci.sys,#65536;PCI bus %1, device %2, function %3;)";
constexpr uint8_t kFirmwareSlot = 9;

class PciSlot : public ServerTest {
protected:
    PciSlot() { ciss.firmware.optionRomSlot = kFirmwareSlot; }

    sim::PnpDevice& addAdapter(const std::string& location)
    {
        return server.pnp.add("SCSIAdapter").set(SPDRP_LOCATION_INFORMATION, location);
    }

    sim::Registry& addPciKey(const std::string& instance, const std::string& location)
    {
        return server.registry.key(R"(SYSTEM\CurrentControlSet\Enum\PCI\VEN_1A2B&DEV_3225\)" + instance)
            .set("Class", "SCSIAdapter")
            .set("Mfg", "The Zentar-Oldane Company")
            .set("LocationInformation", location);
    }

    void placeController(uint16_t segment, uint8_t bus, uint8_t device, uint8_t function)
    {
        ciss.configuration.pciSegment = segment;
        ciss.configuration.pciBus = bus;
        ciss.configuration.pciDevice = device;
        ciss.configuration.pciFunction = function;
    }

    // From a fresh library, since it reads the registry and lists the adapters only when it starts.
    CORVANE_HOST_DEVICE_INFO info()
    {
        unload();
        return deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER).info<CORVANE_HOST_DEVICE_INFO>();
    }

    unsigned slot() { return info().slotNumber; }

    std::pair<unsigned, unsigned> slotAndBlade()
    {
        const auto record = info();
        return {unsigned{record.slotNumber}, unsigned{record.bladeSlot}};
    }

    // The slot's kind, its number and the rest of its position.
    std::string slotBytes() { return hex(sim::bytesOf(info()), 4, 16); }

    sim::CissController& ciss = server.add<sim::CissController>(sim::scsiPort(3));
    sim::HealthDriver& health = server.add<sim::HealthDriver>(sim::HealthDriver::kPath);
};

TEST_F(PciSlot, ComesFromTheFirstSourceThatKnowsIt)
{
    sim::PnpDevice& adapter = addAdapter(kHere).set(SPDRP_UI_NUMBER, 4);
    health.slots[{2, 1, 0}] = 5;
    sim::Registry& key = addPciKey("1", kHere).set("UINumber", 6);
    EXPECT_EQ(slot(), 4U);
    adapter.set(SPDRP_UI_NUMBER, 255);
    EXPECT_EQ(slot(), 5U);
    health.slots.clear();
    EXPECT_EQ(slot(), 6U);
    key.values.erase("UINumber");
    EXPECT_EQ(slot(), kFirmwareSlot);
}

TEST_F(PciSlot, StaysTheDriversWhenNoSourceAnswers)
{
    server.unplug(sim::HealthDriver::kPath);
    server.failEvery("SetupDiGetClassDevsA");
    EXPECT_EQ(slot(), kFirmwareSlot);
    EXPECT_NE(std::regex_replace(logText(), std::regex(R"(CVLOG\*\d+\*  )"), ">")
                  .find(">Slot value prior to performing check functions -> 9    \n"
                        ">isPCISlotNumFromDiFunctions        = No    \n"
                        ">isPCISlotNumberFromHealthDriver    = No    \n"
                        "Verify that the Option ROM value should have been used for the slot value\n"
                        ">isPCISlotNumberFoundInRegistry     = No    \n"
                        ">Checks complete. Slot will be set to --> 9    \n"),
              std::string::npos);
}

TEST_F(PciSlot, MatchesEachFormOfLocationText)
{
    const std::string newer = kNewerForm;
    const struct {
        std::string text;
        uint8_t segment, bus, device, function;
        bool matches;
    } cases[] = {
        {newer + "(2,3,1)", 0, 2, 3, 1, true},
        {newer + "(2,3,1)", 0, 2, 3, 0, false},
        {newer + "(1,2,3,4)", 1, 2, 3, 4, true},
        {newer + "(1,2,3,4)", 0, 2, 3, 4, false},
        {newer, 0, 1, 2, 0, false},
        {"PCI bus 12, device 3, function 1", 0, 12, 3, 0, true},
        {"PCI bus 12, device 3, function 1", 0, 12, 3, 1, false},
        {"PCI-Bus 2, Geraet 3" + std::string(400, '.'), 0, 2, 3, 0, true},
        {"PCI Slot 3 (PCI bus 2, device 1, function 0)", 0, 2, 1, 0, true},
        {"PCI Slot 3 (PCI bus 2, device 1, function 0)", 0, 3, 2, 0, false},
        {kHere, 0, 255, 255, 0, false},
        {"On the system board", 0, 255, 255, 0, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        server.pnp.devices.clear();
        addAdapter("PCI bus 77, device 1, function 0").set(SPDRP_UI_NUMBER, 1);
        addAdapter(row.text).set(SPDRP_UI_NUMBER, 4);
        addPciKey("1", row.text).set("UINumber", 6);
        placeController(row.segment, row.bus, row.device, row.function);

        const auto record = info();
        EXPECT_EQ(record.slotNumber, row.matches ? 4 : kFirmwareSlot);
        EXPECT_EQ(sim::slice(sim::bytesOf(record), 32, 5),
                  (sim::Bytes{row.segment, 0, row.bus, row.device, row.function}));
    }
}

TEST_F(PciSlot, IsZeroWithoutAUiNumberUnlessTheDriverKnowsBetter)
{
    addAdapter(kHere);
    EXPECT_EQ(slot(), kFirmwareSlot);
    server.processor = PROCESSOR_ARCHITECTURE_IA64;
    EXPECT_EQ(slot(), 0U);
    server.processor = PROCESSOR_ARCHITECTURE_INTEL;
    ciss.firmware.optionRomSlot = 255;
    EXPECT_EQ(slot(), 0U);
}

TEST_F(PciSlot, TakesOnlyTheMakersAdaptersFromTheRegistry)
{
    const auto unterminated = [](std::string_view text) { return sim::Bytes(text.begin(), text.end()); };
    addPciKey("0", kHere).set("UINumber", 1).deniesAccess = true;
    addPciKey(R"(1\deeper)", "")
        .set("Class", unterminated("SCSIAdapter"))
        .set("Mfg", unterminated("Zentar-Oldane"))
        .set("LocationInformation", unterminated("PCI bus 2, device 1"))
        .set("UINumber", 6);
    addPciKey("2", kHere).set("UINumber", 2).set("Mfg", "Somebody Else");
    addPciKey("3", kHere).set("UINumber", 3).set("Class", "SCSIAdapters");
    addPciKey("4", kHere);
    EXPECT_EQ(slot(), 6U);
}

TEST_F(PciSlot, HoldsABladeOnlyOnItanium)
{
    addPciKey("1", kHere).set("UINumber", 0x050302);
    EXPECT_EQ(slotAndBlade(), std::pair(0x0302U, 0U)); // The blade is left as the caller had it.
    server.processor = PROCESSOR_ARCHITECTURE_IA64;
    EXPECT_EQ(slotAndBlade(), std::pair(5U, 3U));

    addAdapter(kHere).set(SPDRP_UI_NUMBER, 0x080706);
    EXPECT_EQ(slotAndBlade(), std::pair(8U, 7U));
    server.processor = PROCESSOR_ARCHITECTURE_INTEL;
    EXPECT_EQ(slotAndBlade(), std::pair(6U, 255U));
}

TEST_F(PciSlot, IsAPositionOnACellBasedServer)
{
    server.processor = PROCESSOR_ARCHITECTURE_IA64;
    health.slots[{2, 1, 0}] = 5;
    sim::Registry& key = addPciKey("1", kHere).set("UINumber", 912345);
    server.registry.key(R"(HARDWARE\ACPI\DSDT\QX\Cel)");
    EXPECT_EQ(slotBytes(), "01 00 00 00 05 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_TRUE(logged("\nItanium but not CELL-based\n"));

    server.registry.key(R"(HARDWARE\ACPI\DSDT\QX\Cell0001)");
    EXPECT_EQ(slotBytes(), "00 00 00 00 2D 00 00 00 00 00 01 00 02 00 03 00");
    EXPECT_TRUE(logged("\nCELL-based Itanium system detected\n"));
    EXPECT_TRUE(logged("*  isPCISlotNumberFromCellBasedSystem = YES    \n"));

    key.values.erase("UINumber");
    EXPECT_EQ(slotBytes(), "00 00 00 00 05 00 00 00 00 00 00 00 00 00 00 00");
    server.processor = PROCESSOR_ARCHITECTURE_INTEL;
    EXPECT_EQ(info().slotInfoKind, 1U);
}

TEST_F(PciSlot, ComesOnlyFromTheHealthDriverOnWindows4AndFromNobodyBefore)
{
    placeController(0, 7, 0x23, 0x0A);
    addAdapter(std::string(kNewerForm) + "(7,35,10)").set(SPDRP_UI_NUMBER, 4);
    server.windowsVersion = 4;
    EXPECT_EQ(slot(), kFirmwareSlot);
    const sim::Control sent = lastSent();
    EXPECT_EQ(std::tuple(sent.code, sent.share, sent.flags, hex(sent.input)),
              std::tuple(0x721F8U, 3U, 0U, "07 1A 00 00"));

    health.slots[{7, 3, 2}] = 5;
    EXPECT_EQ(slot(), 5U);
    EXPECT_FALSE(logged("isPCISlot"));

    server.windowsVersion = 3;
    EXPECT_EQ(slot(), kFirmwareSlot);
    server.windowsVersion = 5;
    server.failEvery("GetVersionExA");
    EXPECT_EQ(slot(), kFirmwareSlot);
}

} // namespace
