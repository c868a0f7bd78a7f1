// A CSMI array controller's slot, from the health driver, SetupAPI and the registry.

#include "sim/devices/health_driver.h"
#include "tests/hwinterface/bmic_controller_test.h"

namespace {

const std::string kLocation = "PCI bus 2, device 1, function 0";

class ControllerSlot : public BmicControllerTest<sim::CsmiArrayController> {
protected:
    sim::PnpDevice& addAdapter(const std::string& location)
    {
        return server.pnp.add("SCSIAdapter").set(SPDRP_LOCATION_INFORMATION, location);
    }

    sim::Registry& addKey(const std::string& path, const std::string& location)
    {
        return server.registry.key(R"(SYSTEM\CurrentControlSet\Enum\PCI\)" + path).set("LocationInformation", location);
    }

    sim::HealthDriver& health = server.add<sim::HealthDriver>(sim::HealthDriver::kPath);
};

TEST_F(ControllerSlot, ComesFromTheFirstSourceThatKnows)
{
    board.configuration.slot = 9; // never believed
    health.slots[{2, 1, 0}] = 3;
    addAdapter("PCI bus 2, device 1, function 1").set(SPDRP_UI_NUMBER, 4U);
    auto& adapter = addAdapter(kLocation).set(SPDRP_UI_NUMBER, 5U);
    addKey(R"(A\1)", kLocation).set("UINumber", 255U);
    auto& key = addKey(R"(B\1\2)", kLocation).set("UINumber", 7U);

    deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER);
    const auto sent = server.takeSent();
    const auto asked = std::find_if(sent.begin(), sent.end(), [](const auto& each) { return each.code == 0x721F8; });
    ASSERT_NE(asked, sent.end());
    EXPECT_EQ(asked->share, 1U);
    EXPECT_EQ(asked->flags, 0xA0000000U);
    EXPECT_EQ(slot(), 3);

    health.slots.clear();
    EXPECT_EQ(slot(), 5);
    server.unplug(sim::HealthDriver::kPath);
    adapter.properties.erase(SPDRP_UI_NUMBER);
    EXPECT_EQ(slot(), 0);
    adapter.set(SPDRP_UI_NUMBER, 255U);
    EXPECT_EQ(slot(), 7);
    key.values.erase("UINumber");
    EXPECT_EQ(slot(), 0);
    key.deniesAccess = true;
    EXPECT_EQ(slot(), 255);
}

TEST_F(ControllerSlot, UsesOnlyTheSourcesThatTheWindowsVersionHas)
{
    addAdapter(kLocation).set(SPDRP_UI_NUMBER, 5U);
    server.windowsVersion = 4;
    EXPECT_EQ(slot(), 255);
    health.slots[{2, 1, 0}] = 3;
    EXPECT_EQ(slot(), 3);
    server.windowsVersion = 3;
    EXPECT_EQ(slot(), 255);
    server.windowsVersion = 5;
    server.failEvery("GetVersionExA");
    EXPECT_EQ(slot(), 255);
}

TEST_F(ControllerSlot, MatchesLocationTexts)
{
    const auto padded = [](size_t length) { return kLocation + std::string(length - kLocation.size(), ' '); };
    const std::pair<std::string, bool> cases[] = {
        {"PCI Slot 6 (" + kLocation + ")", true},
        {"PCI Slot 2 (PCI bus 1, device 0, function 0)", false},
        {"Bus PCI 2, unite 1, fonction 0", true},
        {"PCI bus 2, device 1", false},
        {"", false},
        {padded(257), true},
        {padded(258), false},
    };
    auto& adapter = addAdapter("").set(SPDRP_UI_NUMBER, 6U);
    for (const auto& [text, matches] : cases) {
        adapter.set(SPDRP_LOCATION_INFORMATION, text);
        EXPECT_EQ(slot(), matches ? 6 : 255) << text;
    }
}

} // namespace
