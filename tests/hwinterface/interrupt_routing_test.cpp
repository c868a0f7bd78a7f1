// Slots from the BIOS's interrupt-routing table. The BIOS takes 32-bit addresses, so this runs on Windows only.

#include "sim/devices/health_driver.h"
#include "tests/hwinterface/bmic_controller_test.h"

using sim::hex;

namespace {

class InterruptRouting : public BmicControllerTest<sim::LegacyController> {
protected:
    InterruptRouting()
    {
        board.configuration.pciBus = 5;
        health.pciBuses = 2;
        health.addBridge(0, 2, 4);
        health.routes = {{0, 2 << 3, 8}, {0, 3 << 3, 9}, {1, 3 << 3 | 5, 4}, {5, 0, 7}};
    }

    // Loaded afresh, since the library scans the buses only once.
    uint16_t slotAfterReload()
    {
        unload();
        return slot();
    }

    sim::Bytes& bridge() { return health.addBridge(1, 3, 5); }

    sim::HealthDriver& health = server.add<sim::HealthDriver>(sim::HealthDriver::kPath);
};

TEST_F(InterruptRouting, GivesTheSlotOfTheBridgeInFrontOfTheController)
{
    bridge();
    server.add<sim::CsmiArrayController>(sim::scsiPort(4)).configuration.pciBus = 4;
    const auto controllers = deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_HOST_CONTROLLER);

    std::map<DWORD, std::vector<sim::Control>> sent;
    for (const sim::Control& control : server.takeSent())
        sent[control.code].push_back(control);
    EXPECT_EQ(sent[0x7212C].size(), 2U);
    ASSERT_EQ(sent[0x72158].size(), 2U * 32 + 1);
    EXPECT_EQ(hex(sent[0x72158][35].output, 0, 16), "01 00 00 00 03 00 00 00 00 00 00 00 30 00 00 00");
    for (const DWORD code : {0x7212C, 0x72158}) {
        EXPECT_EQ(sent[code].at(0).share, 1U);
        EXPECT_EQ(sent[code].at(0).flags, 0xA0000000U);
    }

    EXPECT_EQ(controllers.at(0).info<CORVANE_HOST_DEVICE_INFO>().slotNumber, 8);
    EXPECT_EQ(controllers.at(1).info<CORVANE_HOST_DEVICE_INFO>().slotNumber, 4);
}

TEST_F(InterruptRouting, NeedsARealBridge)
{
    EXPECT_EQ(slotAfterReload(), 255) << "no bridge";
    bridge()[0] = 0xFF;
    EXPECT_EQ(slotAfterReload(), 255) << "an empty slot";
    bridge()[9] = 0x01;
    EXPECT_EQ(slotAfterReload(), 255) << "another class";
    bridge().resize(0x19);
    EXPECT_EQ(slotAfterReload(), 255) << "a header that ends before the secondary bus";
    bridge().resize(0x1A);
    EXPECT_EQ(slotAfterReload(), 4);
}

TEST_F(InterruptRouting, SkipsAFailedReadButGivesUpWithTheBios)
{
    bridge();
    server.beforeControl([](const sim::Control& control) { return control.code != 0x72158 || control.output[0] != 0; });
    EXPECT_EQ(slot(), 4);
    health.biosStatus = 0x81;
    EXPECT_EQ(slot(), 255);
    health.biosStatus = 0;
    server.unplug(sim::HealthDriver::kPath);
    EXPECT_EQ(slot(), 255);
}

} // namespace
