// An event through the registry of Windows itself, which shows that the simulated one does not flatter us.

#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

#include <atomic>
#include <ctime>

namespace {

constexpr const char* kService = R"(System\CurrentControlSet\Services\VtlCissE)";

struct Delivery {
    uint32_t kind, source, context, seconds;
    std::string data;
};
Delivery g_delivery;
std::atomic<int> g_deliveries{0};

void CORVANE_CALL onEvent(uint32_t kind, uint32_t source, void* record, uint32_t context)
{
    const auto& event = *static_cast<CORVANE_EVENT_FIRMWARE_EVENT*>(record);
    g_delivery = {kind, source, context, event.time.seconds,
                  sim::hex({static_cast<const uint8_t*>(event.data), event.length})};
    ++g_deliveries;
}

class RealRegistry : public ServerTest {
protected:
    void SetUp() override
    {
        scope = sim::Simulate::kAllButTheRegistry;
        DWORD disposition = 0;
        const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kService, 0, nullptr, REG_OPTION_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &m_service, &disposition);
        m_isOurs = result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
        if (!m_isOurs)
            GTEST_SKIP() << "the driver's key cannot be made, or belongs to a real driver";
    }

    void TearDown() override
    {
        ServerTest::TearDown();
        RegCloseKey(m_service);
        if (m_isOurs)
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, kService);
    }

    void set(const char* path, const char* name, DWORD type, sim::ByteSpan data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(m_service, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, data.data(), data.size()), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    void set(const char* path, const char* name, uint32_t number) { set(path, name, REG_DWORD, sim::bytesOf(number)); }

private:
    HKEY m_service = nullptr;
    bool m_isOurs = false;
};

TEST_F(RealRegistry, CarriesAFirmwareEvent)
{
    // With one slot, a single value announces the event, and no poll can see half of the change.
    constexpr const char* kHost = R"(Logs\VTLCISSE0)";
    set("Logs", "ArrayControllerCount", 1);
    set(kHost, "ScsiPortNumber", 3);
    set(kHost, "WrapBoundary", 1);
    set(kHost, "CurrentFifoIndex", 0);
    set(kHost, "EventCount", 0);
    ASSERT_EQ(root().set(CORVANE_REG_EVENT{CV_EVENT_FIRMWARE_EVENT, 1, onEvent, 42}), kCVSInfoNoErr);

    const time_t before = std::time(nullptr);
    set(kHost, "EventDataBuffer00", REG_BINARY, sim::bytes("DE AD 00 01"));
    set(kHost, "EventCount", 1);
    eventually("the event to be delivered", [] { return g_deliveries > 0; });
    ASSERT_EQ(root().set(CORVANE_DEREG_EVENT{CV_EVENT_FIRMWARE_EVENT, 42}), kCVSInfoNoErr);

    EXPECT_EQ(g_deliveries, 1);
    EXPECT_EQ(std::tuple(g_delivery.kind, g_delivery.source, g_delivery.context), std::tuple(2U, 0U, 42U));
    EXPECT_EQ(g_delivery.data, "DE AD 00 01");
    EXPECT_GE(g_delivery.seconds, before);
    EXPECT_LE(g_delivery.seconds, std::time(nullptr));
}

} // namespace
