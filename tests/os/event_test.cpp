// Events, from the drivers' logs in the registry to a caller's callback.

#include "sim/devices/ciss_controller.h"
#include "sim/devices/fibre_adapter.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDriverLog = R"(System\CurrentControlSet\Services\VtlCissE\Logs)";
constexpr const char* kServiceLog = R"(System\CurrentControlSet\Services\CissWatch\Logs)";
constexpr const char* kFibreLog = R"(System\CurrentControlSet\Services\VUROZEV\Logs)";

constexpr uint32_t kTopology = 1;
constexpr uint32_t kFirmware = 2;
constexpr uint32_t kInvalid = 0xFFFFFFFF;
constexpr uint32_t kAnHour = 3600;

void moveRing(sim::Registry& key, uint32_t index, uint32_t count)
{
    key.set("CurrentFifoIndex", index).set("EventCount", count);
}

// Sets the slot of a ring to this text.
void setSlot(sim::Registry& key, uint32_t slot, const std::string& data)
{
    key.set((slot < 10 ? "EventDataBuffer0" : "EventDataBuffer") + std::to_string(slot),
            sim::Bytes(data.begin(), data.end()));
}

// A ring whose slots hold a letter and their number: "h0", "h1" and so on.
sim::Registry& makeRing(sim::Registry& key, char letter, uint32_t size, uint32_t index = 0, uint32_t count = 0)
{
    for (uint32_t slot = 0; slot < size; ++slot)
        setSlot(key, slot, letter + std::to_string(slot));
    moveRing(key, index, count);
    return key.set("WrapBoundary", size);
}

// While a test runs, the poll thread stands still in the callback of a registration of the fixture's own,
// which an adapter with a ring of one slot sets off. So the test changes the registry between two passes,
// and each poll() is exactly one pass.
class Events : public ServerTest {
protected:
    Events()
    {
        s_current = this;
        makeRing(addController(kFibreLog, "VUROZEV~", 200), '~', 1);
    }

    void TearDown() override
    {
        m_passesAllowed = SIZE_MAX;
        for (const CORVANE_DEREG_EVENT& name : m_registered)
            root().set(name);
        ServerTest::TearDown();
    }

    // How many times the log holds this text after its first `from` characters.
    static size_t timesLogged(const std::string& text, size_t from)
    {
        const std::string log = logText();
        size_t times = 0;
        for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + text.size()))
            ++times;
        return times;
    }

    sim::Registry& addController(const char* log, const std::string& name, uint32_t port)
    {
        sim::Registry& key = server.registry.key(log);
        sim::Registry& controller = key.key(name).set("ScsiPortNumber", port);
        if (log != kFibreLog)
            key.set("ArrayControllerCount", static_cast<uint32_t>(key.subkeys.size()));
        return controller;
    }

    // Discovers controllers on these ports, so that events can name them.
    void discover(std::initializer_list<unsigned> ports)
    {
        for (const unsigned port : ports)
            server.add<sim::CissController>(sim::scsiPort(port));
        const auto controllers = deviceClass(CV_OBJ_HOST_ARRAY).children(CV_OBJ_HOST_CONTROLLER);
        for (size_t i = 0; i < ports.size(); ++i)
            m_names[controllers.at(i).handle] = "port" + std::to_string(ports.begin()[i]);
    }

    CORVANE_STATUS subscribe(uint32_t kind, uint32_t context, uint32_t period, CorvaneEventCallback callback = record)
    {
        m_registered.push_back({kind, context});
        return root().set(CORVANE_REG_EVENT{kind, period, callback, context});
    }

    CORVANE_STATUS unsubscribe(uint32_t kind, uint32_t context)
    {
        return root().set(CORVANE_DEREG_EVENT{kind, context});
    }

    void watch(uint32_t kind)
    {
        ASSERT_EQ(subscribe(kind, 0, 0), kCVSInfoNoErr);
        ASSERT_EQ(subscribe(kFirmware, kInvalid, 0, standStill), kCVSInfoNoErr);
        ASSERT_EQ(poll(), "");
    }

    // The events of one pass. Each is its data, if any, and its controller, if found: "h0@port3 h1@port3".
    std::string poll()
    {
        const size_t pass = m_passesEnded;
        {
            const auto guard = server.lock();
            moveRing(server.registry.key(kFibreLog).key("VUROZEV~"), 0, static_cast<uint32_t>(pass + 1));
        }
        m_passesAllowed = pass;
        waitUntil("a pass of the poll thread", [&] { return m_passesEnded > pass; });
        return std::exchange(m_events, {});
    }

    static void CORVANE_CALL record(uint32_t kind, uint32_t, void* event, uint32_t context)
    {
        std::string text;
        CORVANE_HANDLE handle = static_cast<CORVANE_EVENT_TOPOLOGY_CHANGE*>(event)->handle;
        if (const auto* firmware = static_cast<CORVANE_EVENT_FIRMWARE_EVENT*>(event); kind == kFirmware)
            text.assign(static_cast<const char*>(firmware->data), firmware->length);
        if (text == "~0")
            return;
        if (handle || kind == kTopology)
            text += '@' + (handle ? s_current->m_names.at(handle) : "null");
        if (context != 0)
            text += '#' + std::to_string(context);
        s_current->m_events += (s_current->m_events.empty() ? "" : " ") + text;
    }

private:
    static void CORVANE_CALL standStill(uint32_t, uint32_t, void* event, uint32_t)
    {
        if (*static_cast<const char*>(static_cast<CORVANE_EVENT_FIRMWARE_EVENT*>(event)->data) != '~')
            return;
        const size_t ended = ++s_current->m_passesEnded;
        eventually("the test to let the poll thread go on", [&] { return s_current->m_passesAllowed >= ended; });
    }

    static inline Events* s_current;
    std::vector<CORVANE_DEREG_EVENT> m_registered;
    std::map<CORVANE_HANDLE, std::string> m_names;
    std::string m_events;
    std::atomic<size_t> m_passesEnded{0};
    std::atomic<size_t> m_passesAllowed{0};
};

TEST_F(Events, TellOfControllersComingAndGoing)
{
    discover({1, 2, 3});
    sim::Registry& host = addController(kDriverLog, "VTLCISSE0", 1).set("FCBoxCount", 1);
    addController(kFibreLog, "VUROZEV0", 3).set("ControllerPath", sim::bytes("31 32"));
    watch(kTopology);

    sim::Registry& serviceHost = addController(kServiceLog, "CONTROLLER0", 2);
    addController(kServiceLog, "controller1", 1);
    EXPECT_EQ(poll(), "@port2");
    EXPECT_TRUE(logged("*  CONTROLLER0:   CISS device has been added    \n"));

    host.set("FCBoxCount", 2).set("ScsiPortNumber", 3);
    serviceHost.set("ExternalSASControllerCount", 1);
    EXPECT_EQ(poll(), "@port3 @port1 @port2 @port2");
    EXPECT_TRUE(logged("*      CISS device has been removed    \n"));

    addController(kDriverLog, "VTLCISSE1", 1);
    server.registry.key(kDriverLog).set("ArrayControllerCount", 1);
    EXPECT_EQ(poll(), "");

    server.registry.key(kServiceLog).deniesAccess = true;
    server.registry.key(kFibreLog).subkeys.erase("VUROZEV0");
    addController(kFibreLog, "VUROZEV1", 1).set("ControllerPath", std::string(300, 'x'));
    EXPECT_EQ(poll(), "@port2 @port1 @port3");
    EXPECT_TRUE(logged("\n   FC TOPO event - Controller added\n   FC TOPO event - Controller dropped\n"));
}

TEST_F(Events, NameOnlyTheControllerOnExactlyTheirPort)
{
    discover({0, 1, 25});
    watch(kTopology);
    for (const uint32_t port : {1, 12, 2, 25})
        addController(kDriverLog, "VTLCISSE" + std::to_string(port), port);
    addController(kDriverLog, "VTLCISSE9", 0).values.clear();
    EXPECT_EQ(poll(), "@port1 @null @null @port25 @null");
}

TEST_F(Events, NameTheControllerThatHasThePortNow)
{
    server.add<sim::FibreAdapter>(sim::scsiPort(3));
    deviceClass(CV_OBJ_FIBRE_CHANNEL).child(CV_OBJ_HOST_CONTROLLER);
    discover({3});
    refreshed(CV_OBJ_FIBRE_CHANNEL);
    watch(kTopology);
    addController(kDriverLog, "VTLCISSE0", 3);
    EXPECT_EQ(poll(), "@port3");
}

TEST_F(Events, FollowTheRingOfEveryKindOfWriter)
{
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2).set("ExternalSASControllerCount", 1);
    sim::Registry* const rings[] = {
        &addController(kDriverLog, "VTLCISSE0", 1),
        &quietHost.key("ExternalSasController0"),
        &addController(kFibreLog, "VUROZEV0", 3),
    };
    for (sim::Registry* ring : rings)
        makeRing(*ring, 'e', 4, 2, 10);
    watch(kFirmware);

    const struct {
        const char* what;
        uint32_t index;
        std::optional<uint32_t> count; // none: the ring has no such value
        std::string events;
        std::optional<std::string> ofTheArray; // where the external array's differ
        uint32_t size = 4;
    } steps[] = {
        {"across the wrap", 1, 13, "e2 e3 e0"},
        {"one whole lap, but the slot that the writer fills next", 1, 17, "e2 e3 e0"},
        {"many laps and a bit", 2, 1018, "e3 e0 e1"},
        {"an index two slots ahead of its count, which no writer leaves", 0, 1018, ""},
        {"taken as it stands", 1, 1021, "e0"},
        {"a count that fell", 1, 1, ""},
        {"and grew again", 2, 2, "e1"},
        // A ring started over outside itself takes its place from the first reading inside it.
        {"a count that fell, with an index outside the ring", kInvalid, 0, ""},
        {"and back inside, elsewhere", 1, 3, ""},
        {"and one more event", 2, 4, "e1"},
        // A controller starts over on a ring of another size, and an external array reads it as it stands: here a lap
        // of it, but for the slot at the index, which the writer may already be filling.
        {"a ring that grew by two slots, and a lap of it", 2, 10, "", "e3 e4 e5 e0 e1", 6},
        // Every kind keeps its place through an index outside the ring, and looks for the same events again.
        {"an index outside the ring, while the count grows", 7, 12, "", {}, 6},
        {"and back inside, where the count says", 4, 12, "e2 e3", {}, 6},
        // Every kind keeps its place through a poll that cannot read the count.
        {"no count to be read", 0, std::nullopt, "", {}, 6},
        {"and one again", 0, 14, "e4 e5", {}, 6},
        // A controller starts over on a ring that shrank, and an external array reads it as it stands: a lap of it
        // from the index round, but the slot at the index, since the count says that the writer went round it at
        // least once.
        {"a ring that shrank by two slots, while its count grew by more than a lap of it", 1, 19, "", "e2 e3 e0"},
        {"and one more event", 2, 20, "e1"},
    };
    for (const auto& step : steps) {
        for (sim::Registry* ring : rings) {
            makeRing(*ring, 'e', step.size, step.index, step.count.value_or(0));
            if (!step.count)
                ring->values.erase("EventCount");
            EXPECT_EQ(poll(), ring == rings[1] ? step.ofTheArray.value_or(step.events) : step.events) << step.what;
        }
    }
    EXPECT_TRUE(logged("*  VTLCISSE0:   Host device has generated a FW event    \n"));
    EXPECT_TRUE(logged("*  ExternalSasController0:   Subdevice has generated a FW event    \n"));
    EXPECT_TRUE(logged("\nPolling for CISS FW events\n   Host device has generated a FC FW event\n"));
}

// A driver writes the index of a ring and its count one after the other, and a poll may come in between.
TEST_F(Events, ComeOnceWhenAPollFallsBetweenTheTwoWritesOfOne)
{
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2).set("ExternalSASControllerCount", 1);
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 4, 3, 7);
    sim::Registry& array = makeRing(quietHost.key("ExternalSasController0"), 'a', 4, 3, 7);
    sim::Registry& adapter = makeRing(addController(kFibreLog, "VUROZEV0", 3), 'f', 4, 3, 7);
    watch(kFirmware);

    const struct {
        const char* what;
        sim::Registry* ring;
        bool isIndexFirst;
        uint32_t index, count; // once the event is written
        const char* event;
    } cases[] = {
        {"a host's index first", &host, true, 0, 8, "h3"},
        {"a host's count first", &host, false, 1, 9, "h0"},
        {"an external array's index first", &array, true, 0, 8, "a3"},
        {"an external array's count first", &array, false, 1, 9, "a0"},
        {"a Fibre Channel adapter's count first", &adapter, false, 0, 8, "f3"},
    };
    for (const auto& torn : cases) {
        if (torn.isIndexFirst)
            torn.ring->set("CurrentFifoIndex", torn.index);
        else
            torn.ring->set("EventCount", torn.count);
        EXPECT_EQ(poll(), "") << torn.what;
        moveRing(*torn.ring, torn.index, torn.count);
        EXPECT_EQ(poll(), torn.event) << torn.what;
        EXPECT_EQ(poll(), "") << torn.what;
    }
}

// A ring of four fills up, and a poll finds the count of its fourth event written but not yet its index; then the
// index follows, and then a fifth event.
TEST_F(Events, ComeOnceAndOldestFirstWhenAPollFindsAFullRingHalfWritten)
{
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2).set("ExternalSASControllerCount", 1);
    const std::pair<char, sim::Registry*> rings[] = {
        {'h', &makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 4, 0, 10)},
        {'a', &makeRing(quietHost.key("ExternalSasController0"), 'a', 4, 0, 10)},
        {'f', &makeRing(addController(kFibreLog, "VUROZEV0", 3), 'f', 4, 0, 10)},
    };
    watch(kFirmware);

    for (const auto& [letter, ring] : rings) {
        const auto slots = [letter](std::initializer_list<int> numbers) {
            std::string text;
            for (const int number : numbers)
                text += (text.empty() ? "" : " ") + std::string(1, letter) + std::to_string(number);
            return text;
        };
        moveRing(*ring, 3, 14);
        EXPECT_EQ(poll(), slots({0, 1, 2})) << letter;
        ring->set("CurrentFifoIndex", 0);
        EXPECT_EQ(poll(), slots({3})) << letter;
        moveRing(*ring, 1, 15);
        EXPECT_EQ(poll(), slots({0})) << letter;
        EXPECT_EQ(poll(), "") << letter;
    }
}

// A poll that cannot read one of a ring's numbers leaves the ring where it was, and a later poll takes up from there.
// The driver writes each event's count before its index, and every ring begins with sixteen slots at event 5.
TEST_F(Events, KeepTheirPlaceThroughAPollThatCannotReadANumber)
{
    struct Step {
        uint32_t count;
        uint32_t index;
        const char* missing; // a value that this poll cannot read, if any
        std::vector<int> slots;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"events 6 to 8 without a count, then event 9's count, its index and event 10",
         {{8, 8, "EventCount", {}}, {9, 8, nullptr, {5, 6, 7}}, {9, 9, nullptr, {8}}, {10, 10, nullptr, {9}}}},
        {"events 6 to 8 without a count, then 9 to 25 and event 26's slot, and then its numbers",
         {{8, 8, "EventCount", {}},
          {25, 9, nullptr, {10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
          {26, 10, nullptr, {9}}}},
        {"event 6 without an index, then the index, and event 7",
         {{6, 6, "CurrentFifoIndex", {}}, {6, 6, nullptr, {5}}, {7, 7, nullptr, {6}}}},
        {"event 6 without a wrap boundary, then the wrap boundary, and event 7",
         {{6, 6, "WrapBoundary", {}}, {6, 6, nullptr, {5}}, {7, 7, nullptr, {6}}}},
    };
    // Each case has a host, an external array and an adapter of its own.
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2);
    quietHost.set("ExternalSASControllerCount", static_cast<uint32_t>(std::size(cases)));
    std::vector<std::pair<char, sim::Registry*>> rings;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string number = std::to_string(i);
        rings.emplace_back('h', &makeRing(addController(kDriverLog, "VTLCISSE" + number, 1), 'h', 16, 5, 5));
        rings.emplace_back('a', &makeRing(quietHost.key("ExternalSasController" + number), 'a', 16, 5, 5));
        rings.emplace_back('f', &makeRing(addController(kFibreLog, "VUROZEV" + number, 3), 'f', 16, 5, 5));
    }
    watch(kFirmware);

    for (size_t i = 0; i < rings.size(); ++i) {
        const auto& [letter, ring] = rings[i];
        const auto& course = cases[i / 3];
        for (const Step& step : course.steps) {
            makeRing(*ring, letter, 16, step.index, step.count);
            if (step.missing)
                ring->values.erase(step.missing);
            std::string slots;
            for (const int slot : step.slots)
                slots += (slots.empty() ? "" : " ") + (letter + std::to_string(slot));
            EXPECT_EQ(poll(), slots) << letter << ": " << course.what << ", at event " << step.count;
        }
    }
}

// A driver's ring that writes each event's slot, then its count, then its index. Event N lies in slot N - 1 round the
// ring and holds its letter and N, and the count is `m_firstCount` + N. A slot that no event filled holds the letter
// and "-".
class CountFirstRing {
public:
    CountFirstRing(sim::Registry& key, char letter, uint32_t size, uint32_t firstCount)
        : m_key(key), m_letter(letter), m_size(size), m_firstCount(firstCount)
    {
        for (uint32_t slot = 0; slot < size; ++slot)
            setSlot(key, slot, {letter, '-'});
        moveRing(key.set("WrapBoundary", size), 0, firstCount);
    }

    sim::Registry& key() { return m_key; }

    void slot(uint32_t event) { setSlot(m_key, (event - 1) % m_size, m_letter + std::to_string(event)); }
    void count(uint32_t event) { m_key.set("EventCount", m_firstCount + event); }
    void index(uint32_t event) { m_key.set("CurrentFifoIndex", event % m_size); }

    CountFirstRing& write(uint32_t first, uint32_t last)
    {
        for (uint32_t event = first; event <= last; ++event) {
            slot(event);
            count(event);
            index(event);
        }
        return *this;
    }

private:
    sim::Registry& m_key;
    char m_letter;
    uint32_t m_size;
    uint32_t m_firstCount;
};

// A driver writes 0xFFFFFFFF for a number that it does not have, or an index outside the ring, and later has it
// again. The ring stays where it was meanwhile, and so does the port that names the host's events and its array's.
TEST_F(Events, KeepTheirPlaceAndTheirHostThroughANumberThatIsNotHad)
{
    struct Rings {
        CountFirstRing& host;  // of four slots, on port 12, at index 0 and count 10
        CountFirstRing& array; // of five, at index 0 and count 0
    };
    using Change = std::function<void(Rings&)>;
    struct Step {
        Change change;
        const char* events;
    };
    struct Course {
        const char* what;
        std::vector<Step> steps;
        Change atTheRegistration = [](Rings&) {};
    };
    // The driver starts over after a poll in which the host's value of this name was not had, and which kept the ring.
    // The count of that poll is the one that the driver's next count fell below.
    const auto startOverAfterAPollKeptFor = [](const char* what, const char* value, uint32_t notHad) {
        return Course{what,
                      {{[](Rings& r) { r.host.write(1, 2); }, "h1@port12 h2@port12"},
                       {[=](Rings& r) { r.host.write(3, 8).key().set(value, notHad); }, ""},
                       {[](Rings& r) {
                            r.host.count(3);
                            r.host.key().set("ScsiPortNumber", 12).set("CurrentFifoIndex", 1);
                        },
                        ""},
                       {[](Rings& r) {
                            r.host.slot(10);
                            r.host.count(4);
                            r.host.key().set("CurrentFifoIndex", 2);
                        },
                        "h10@port12"}}};
    };
    const Course cases[] = {
        {"an index outside the ring for a while",
         {{[](Rings& r) { r.host.write(1, 1); }, "h1@port12"},
          {[](Rings& r) { r.host.key().set("CurrentFifoIndex", 1000); }, ""},
          {[](Rings&) {}, ""},
          {[](Rings& r) {
               r.host.index(1);
               r.host.slot(2);
               r.host.count(2);
           },
           ""},
          {[](Rings& r) { r.host.index(2); }, "h2@port12"},
          {[](Rings& r) { r.host.write(3, 4); }, "h3@port12 h4@port12"}}},
        {"a count that the driver does not have",
         {{[](Rings& r) {
               r.host.write(1, 2);
               r.host.key().set("EventCount", kInvalid);
           },
           ""},
          {[](Rings& r) { r.host.count(2); }, "h1@port12 h2@port12"},
          {[](Rings& r) { r.host.write(3, 3); }, "h3@port12"}}},
        {"a wrap boundary that the driver does not have",
         {{[](Rings& r) { r.host.write(1, 1).key().set("WrapBoundary", kInvalid); }, ""},
          {[](Rings& r) { r.host.key().set("WrapBoundary", 4); }, "h1@port12"}}},
        {"a port that the driver does not have",
         {{[](Rings& r) { r.host.write(1, 1).key().set("ScsiPortNumber", kInvalid); }, ""},
          {[](Rings& r) { r.host.write(2, 2).key().set("ScsiPortNumber", 12); }, "h1@port12 h2@port12"}}},
        {"a port that the driver does not have, while the array's events come",
         {{[](Rings& r) {
               r.host.key().set("ScsiPortNumber", kInvalid);
               r.array.write(1, 1);
           },
           "a1@port12"},
          {[](Rings& r) { r.array.write(2, 2); }, "a2@port12"},
          {[](Rings& r) {
               r.host.key().values.erase("ScsiPortNumber");
               r.array.write(3, 3);
           },
           "a3@port12"}}},
        // The reading that first finds the array inside its ring gives it its place, and fell between event 2's count
        // and its index. So the array's count stays one off, and each later event waits for the next.
        {"an external array first seen outside its ring",
         {{[](Rings& r) {
               r.array.slot(2);
               r.array.count(2);
               r.array.index(1);
           },
           ""},
          {[](Rings& r) { r.array.index(2); }, ""},
          {[](Rings& r) { r.array.write(3, 4); }, "a2@port12 a3@port12"},
          {[](Rings& r) { r.array.write(5, 5); }, "a4@port12"}},
         [](Rings& r) { r.array.write(1, 1).key().set("CurrentFifoIndex", kInvalid); }},
        {"a host first seen without a port",
         {{[](Rings& r) { r.host.write(1, 1).key().set("ScsiPortNumber", 12); }, "h1@port12"}},
         [](Rings& r) { r.host.key().set("ScsiPortNumber", kInvalid); }},
        startOverAfterAPollKeptFor("a start-over after a poll kept for its index", "CurrentFifoIndex", 1000),
        startOverAfterAPollKeptFor("a start-over after a poll kept for its port", "ScsiPortNumber", kInvalid),
    };

    // Each case has a host and an array of its own, all on port 12.
    std::vector<std::unique_ptr<CountFirstRing>> rings;
    std::vector<Rings> courses;
    for (size_t i = 0; i < std::size(cases); ++i) {
        sim::Registry& host = addController(kDriverLog, "VTLCISSE" + std::to_string(i), 12).set("FCBoxCount", 1);
        rings.push_back(std::make_unique<CountFirstRing>(host, 'h', 4, 10));
        rings.push_back(std::make_unique<CountFirstRing>(host.key("VTLFC0"), 'a', 5, 0));
        courses.push_back({*rings[2 * i], *rings[2 * i + 1]});
        cases[i].atTheRegistration(courses.back());
    }
    discover({12});
    watch(kFirmware);

    for (size_t i = 0; i < std::size(cases); ++i) {
        for (size_t step = 0; step < cases[i].steps.size(); ++step) {
            cases[i].steps[step].change(courses[i]);
            EXPECT_EQ(poll(), cases[i].steps[step].events) << cases[i].what << ", step " << step + 1;
        }
    }
}

// An external array's ring of four starts over on six slots, and the driver has written the next event's slot, at
// the index, but not yet its numbers. Of the lap, all but that slot is read, and the event comes once its numbers are
// written.
TEST_F(Events, ComeOnceFromAnExternalArrayThatStartsOverOnAnotherSize)
{
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2).set("ExternalSASControllerCount", 1);
    sim::Registry& array = makeRing(quietHost.key("ExternalSasController0"), 'a', 4, 2, 10);
    watch(kFirmware);

    makeRing(array, 'a', 6, 2, 18);
    EXPECT_EQ(poll(), "a3 a4 a5 a0 a1");
    moveRing(array, 3, 19);
    EXPECT_EQ(poll(), "a2");
    EXPECT_EQ(poll(), "");
}

// An external array that has no wrap boundary has no size, and its events wait until it has one again.
TEST_F(Events, OfAnExternalArrayWithoutASizeWaitForIt)
{
    sim::Registry& quietHost = addController(kServiceLog, "CONTROLLER0", 2).set("ExternalSASControllerCount", 1);
    sim::Registry& array = makeRing(quietHost.key("ExternalSasController0"), 'a', 8, 1, 1);
    watch(kFirmware);

    array.values.erase("WrapBoundary");
    moveRing(array, 3, 3);
    EXPECT_EQ(poll(), "");
    moveRing(array, 4, 4);
    EXPECT_EQ(poll(), "");
    array.set("WrapBoundary", 8);
    EXPECT_EQ(poll(), "a1 a2 a3");
    EXPECT_EQ(poll(), "");
}

TEST_F(Events, AreNotReadFromARingThatCannotBeTrusted)
{
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 16, 5, 5);
    host.values.erase("EventCount");
    watch(kFirmware);

    moveRing(host, 6, 100);
    EXPECT_EQ(poll(), "") << "its count was not known";
    moveRing(host.set("ScsiPortNumber", kInvalid), 7, 101);
    EXPECT_EQ(poll(), "") << "it has no port";
    moveRing(host.set("ScsiPortNumber", 1).set("WrapBoundary", 15), 8, 102);
    EXPECT_EQ(poll(), "") << "its size changed";

    host.values.erase("EventDataBuffer09");
    host.set("EventDataBuffer10", sim::Bytes(513, 'x')).set("EventDataBuffer11", sim::Bytes(512, 'y'));
    moveRing(host, 12, 106);
    size_t logSize = logText().size();
    EXPECT_EQ(poll(), "h8 " + std::string(512, 'y'));
    // Each of the pass's two registrations logs every slot it walked, those it could not read too.
    constexpr const char* kSlotLine = "VTLCISSE0:   Host device has generated a FW event";
    EXPECT_EQ(timesLogged(kSlotLine, logSize), 2 * 4U);

    // A ring may claim far more slots than any has. Of a lap of this one, of which the registry holds only the first
    // seventeen, the newest 65,536 slots are read: from slot 16 round to slot 11, the last written, and not 13 to 15.
    constexpr uint32_t kHugeRing = 0x10000 + 4;
    makeRing(host, 'h', 17, 12, 106).set("WrapBoundary", kHugeRing);
    EXPECT_EQ(poll(), "") << "its size changed";
    moveRing(host, 12, 106 + kHugeRing);
    logSize = logText().size();
    EXPECT_EQ(poll(), "h16 h0 h1 h2 h3 h4 h5 h6 h7 h8 h9 h10 h11");
    EXPECT_EQ(timesLogged(kSlotLine, logSize), 2 * 0x10000U);
}

TEST_F(Events, OfAnExternalArrayWaitForAQuietHost)
{
    discover({1, 2});
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 4).set("FCBoxCount", 2);
    sim::Registry& array = makeRing(host.key("VTLFC0"), 'a', 8);
    sim::Registry& uncounted = makeRing(host.key("VTLFC2"), 'u', 4);
    watch(kFirmware);

    moveRing(host, 1, 1);
    moveRing(array, 1, 1);
    makeRing(host.key("VTLFC1"), 'n', 4, 2, 2);
    EXPECT_EQ(poll(), "h0@port1");
    EXPECT_EQ(poll(), "a0@port1");

    moveRing(array, 8, 2);
    moveRing(uncounted, 1, 1);
    EXPECT_EQ(poll(), "");
    moveRing(array, 6, 6);
    EXPECT_EQ(poll(), "a1@port1 a2@port1 a3@port1 a4@port1 a5@port1");

    moveRing(array, 6, 14);
    poll();
    array.deniesAccess = true;
    EXPECT_EQ(poll(), "");
    array.deniesAccess = false;
    EXPECT_EQ(poll(), "") << "one unreadable poll replays nothing";

    // A host whose index never moves, and whose count grows every other poll.
    host.set("EventCount", 2);
    moveRing(array, 7, 15);
    EXPECT_EQ(poll(), "") << "the host's count grew";
    EXPECT_EQ(poll(), "a6@port1") << "and then stood still";
    host.set("EventCount", 3);
    moveRing(array, 0, 16);
    EXPECT_EQ(poll(), "") << "the host's count grew again";
    EXPECT_EQ(poll(), "a7@port1") << "and stood still again";

    host.values.erase("ScsiPortNumber");
    moveRing(host, 2, 4);
    moveRing(array, 1, 17);
    EXPECT_EQ(poll(), "a0@port1") << "a host whose port cannot be read keeps its place and the port it had";

    host.set("ScsiPortNumber", 2).set("CurrentFifoIndex", 3).values.erase("EventCount");
    moveRing(array, 2, 18);
    EXPECT_EQ(poll(), "a1@port2") << "a host whose count cannot be read does not walk, but its port is read";
    moveRing(host, 0, 6);
    moveRing(array, 3, 19);
    EXPECT_EQ(poll(), "h1@port2 h2@port2 h3@port2") << "and has kept its place";
    EXPECT_EQ(poll(), "a2@port2");

    host.set("WrapBoundary", 8);
    moveRing(host, 1, 7);
    moveRing(array, 4, 20);
    EXPECT_EQ(poll(), "a3@port2") << "a host that starts over on another size has no new events";

    makeRing(array, 'a', 2, 1, 1);
    EXPECT_EQ(poll(), "") << "it shrank and started over";
}

// A poll reads a host's ring again when its numbers moved, and goes by the last reading, the one it takes. Here the
// first reading finds a new event, and before it reads the count again, the count goes missing and the port changes.
TEST_F(Events, OfAnExternalArrayGoByTheHostsLastReading)
{
    discover({1, 2});
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 4).set("FCBoxCount", 1);
    sim::Registry& array = makeRing(host.key("VTLFC0"), 'a', 4);
    watch(kFirmware);

    moveRing(host, 1, 1);
    moveRing(array, 1, 1);
    const auto countsRead = std::make_shared<int>(0);
    server.beforeValueRead([this, &host, countsRead](const std::string& path, const std::string& name) {
        if (path.ends_with("\\VTLCISSE0") && name == "EventCount" && ++*countsRead == 2) {
            host.set("ScsiPortNumber", 2).values.erase("EventCount");
            server.beforeValueRead(nullptr);
        }
    });
    EXPECT_EQ(poll(), "a0@port2") << "the reading taken has no count, so the host does not walk";
    host.set("EventCount", 1);
    EXPECT_EQ(poll(), "h0@port2") << "and its ring has kept its place";
    EXPECT_EQ(poll(), "");
}

// A ring whose numbers move each time a poll reads its index, as a busy driver's do, and the reading in which they
// move: a later poll's, or the registration's first, which delivers nothing and only finds where the ring stands.
struct MovingRing {
    const char* what;
    const char* key; // of the ring
    char letter;     // of its slots
    const char* slotLine;
    size_t linesOfTheFixture; // of the slot lines of each pass, those of the fixture's own adapter
    bool isFirstReading;
};

void PrintTo(const MovingRing& row, std::ostream* out)
{
    *out << row.what;
}

class EventsOfAMovingRing : public Events, public testing::WithParamInterface<MovingRing> {
protected:
    // Each time the poll reads the index of this ring, the driver writes an event, until the poll goes on to another
    // key. Gives the count written, shared with the hook, which a test that ends early leaves to the poll thread.
    std::shared_ptr<uint32_t> moveOnEachReadOfTheIndex(sim::Registry& ring, const std::string& key)
    {
        const auto written = std::make_shared<uint32_t>(0);
        server.beforeValueRead([this, &ring, key, written](const std::string& path, const std::string& name) {
            if (!path.ends_with('\\' + key)) {
                if (*written > 0)
                    server.beforeValueRead(nullptr);
            } else if (name == "CurrentFifoIndex") {
                ++*written;
                moveRing(ring, *written % 16, *written);
            }
        });
        return written;
    }
};

TEST_P(EventsOfAMovingRing, ComeOnlyFromAReadingInWhichItsNumbersStoodStill)
{
    const MovingRing& moving = GetParam();
    SCOPED_TRACE(moving.what);
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 16).set("FCBoxCount", 1);
    sim::Registry& array = makeRing(host.key("VTLFC0"), 'a', 16);
    sim::Registry& adapter = makeRing(addController(kFibreLog, "VUROZEV0", 3), 'f', 16);
    const std::map<std::string, sim::Registry*> rings{{"VTLCISSE0", &host}, {"VTLFC0", &array}, {"VUROZEV0", &adapter}};
    sim::Registry& ring = *rings.at(moving.key);
    // "h0 h1" for slots 0 to 1 of the host.
    const auto slots = [&](uint32_t first, uint32_t last) {
        std::string text;
        for (uint32_t number = first; number <= last; ++number)
            text += (text.empty() ? "" : " ") + (moving.letter + std::to_string(number));
        return text;
    };

    if (moving.isFirstReading) {
        // The moving reading gives no baseline, and the registration's next poll takes one. A moving reading taken
        // would hold the index of the first event written but not its count, and deliver that event later.
        const auto written = moveOnEachReadOfTheIndex(ring, moving.key);
        watch(kFirmware);
        EXPECT_EQ(*written, 8U) << "four readings, each of which read the index twice";
        moveRing(ring, 9, 9);
        EXPECT_EQ(poll(), slots(8, 8)) << "the first event after the baseline, alone";
        EXPECT_EQ(poll(), "");
        return;
    }

    watch(kFirmware);
    const auto written = moveOnEachReadOfTheIndex(ring, moving.key);
    const bool isHost = &ring == &host;
    if (isHost)
        moveRing(array, 1, 1);
    const size_t movingLog = logText().size();
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(*written, 8U) << "four readings, each of which read the index twice";
    // Of the pass, this registration's poll comes first and logs only the fixture's adapter. The fixture's own
    // registration polls after it, and finds the ring standing still.
    EXPECT_TRUE(logText().substr(movingLog).starts_with(
        "Polling for CISS FW events\nPolling for CISS FW events\n   Host device has generated a FC FW event\n"))
        << "no slot of the readings that were not taken is logged";

    const size_t quietLog = logText().size();
    EXPECT_EQ(poll(), slots(0, 7));
    EXPECT_EQ(timesLogged(moving.slotLine, quietLog), 8 + moving.linesOfTheFixture) << "each slot once";
    if (isHost) {
        EXPECT_EQ(poll(), "a0") << "the host had new events in the last poll";
    }
    EXPECT_EQ(poll(), "");
}

constexpr const char* kHostLine = "VTLCISSE0:   Host device has generated a FW event";
constexpr const char* kArrayLine = "VTLFC0:   Subdevice has generated a FW event";
constexpr const char* kAdapterLine = "   Host device has generated a FC FW event";

const MovingRing kMovingRings[] = {
    {"a host, and its arrays wait", "VTLCISSE0", 'h', kHostLine, 0, false},
    {"an external array", "VTLFC0", 'a', kArrayLine, 0, false},
    {"a Fibre Channel adapter", "VUROZEV0", 'f', kAdapterLine, 2, false},
    {"a host's first reading", "VTLCISSE0", 'h', kHostLine, 0, true},
    {"an external array's first reading", "VTLFC0", 'a', kArrayLine, 0, true},
    {"a Fibre Channel adapter's first reading", "VUROZEV0", 'f', kAdapterLine, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Each, EventsOfAMovingRing, testing::ValuesIn(kMovingRings),
                         [](const testing::TestParamInfo<MovingRing>& row) {
                             return std::string(row.param.isFirstReading ? "FirstReadingOf" : "PollOf") + row.param.key;
                         });

TEST_F(Events, ReachEveryRegistrationInTurnOnOneThread)
{
    sim::Registry& host = makeRing(addController(kDriverLog, "VTLCISSE0", 1), 'h', 4);
    library();
    const size_t threads = server.threadsStarted;
    EXPECT_EQ(subscribe(kFirmware, 7, 0), kCVSInfoNoErr);
    EXPECT_EQ(subscribe(kFirmware, 8, 0), kCVSInfoNoErr);
    EXPECT_EQ(subscribe(kFirmware, 9, kAnHour), kCVSInfoNoErr);
    EXPECT_EQ(subscribe(kTopology, 7, 0), kCVSInfoNoErr);
    EXPECT_EQ(unsubscribe(kFirmware, 8), kCVSInfoNoErr);
    watch(kFirmware);

    moveRing(host, 2, 2);
    addController(kDriverLog, "VTLCISSE1", 2);
    EXPECT_EQ(poll(), "h0#7 h1#7 @null#7 h0 h1");
    EXPECT_EQ(server.threadsStarted - threads, 1U);
}

TEST_F(Events, RefuseARegistrationThatCannotWork)
{
    EXPECT_EQ(subscribe(0, 1, kAnHour), kCVSErrRequestFailed);
    EXPECT_EQ(subscribe(3, 1, kAnHour), kCVSErrRequestFailed);
    EXPECT_EQ(subscribe(kTopology, 1, kAnHour, nullptr), kCVSErrRequestFailed);
    server.failEvery("CreateThread");
    EXPECT_EQ(subscribe(kTopology, 1, kAnHour), kCVSErrGeneral);
    EXPECT_EQ(unsubscribe(kTopology, 1), kCVSErrRequestFailed);

    server.failCalls(nullptr);
    EXPECT_EQ(subscribe(kTopology, 1, kAnHour), kCVSInfoNoErr);
    EXPECT_EQ(subscribe(kTopology, 1, 5), kCVSErrRequestFailed);
    EXPECT_EQ(unsubscribe(kFirmware, 1), kCVSErrRequestFailed);
    EXPECT_EQ(unsubscribe(kTopology, 1), kCVSInfoNoErr);
    EXPECT_EQ(unsubscribe(kTopology, 1), kCVSErrRequestFailed);
}

// The thread keeps the library loaded, so one that slept out its hour would fail the unloading.
TEST_F(Events, LetTheLibraryUnloadOnceTheLastIsRemoved)
{
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(subscribe(kTopology, 1, kAnHour), kCVSInfoNoErr);
        ASSERT_EQ(unsubscribe(kTopology, 1), kCVSInfoNoErr);
    }
    unload();

    ASSERT_EQ(subscribe(kTopology, 1, kAnHour), kCVSInfoNoErr);
    waitUntil("a poll", [] { return bool(logged("Polling for CISS Topo events")); });
    ASSERT_EQ(unsubscribe(kTopology, 1), kCVSInfoNoErr);
    unload();
}

} // namespace
