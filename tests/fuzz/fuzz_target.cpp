// One life of the library on a hostile server: it starts, is used in every way while the server changes, and ends.
// The library's code is linked in, and runs on this thread alone so that an input always does the same.

#include "tests/fuzz/fuzz_target.h"

#include "base/log.h"
#include "hwinterface/logical_drive_map.h"
#include "model/corvane_root.h"
#include "os/change_reporter.h"
#include "os/default_windows.h"
#include "os/itanium_windows.h"
#include "tests/fuzz/hostile_server.h"
#include "tests/support/catalogue.h"

#include <cstdio>
#include <cstdlib>

using OperatingSystem::OsInterface;

namespace {

OsInterface* s_windows = nullptr;

// The library from its start to its end, with nothing left over from the last input.
class RunningLibrary {
public:
    RunningLibrary() : m_node(s_windows = createWindowsNode())
    {
        s_windows->refresh();
        I2CV3::LogicalDriveMap::release();
        CorvaneInitStatus();
    }

    ~RunningLibrary() { CorvaneRoot::destroyInstance(); }

private:
    static OsInterface* createWindowsNode()
    {
        bool matches = false;
        auto itanium = std::make_unique<OperatingSystem::Ia64Windows>(&matches);
        return matches ? itanium.release() : new OperatingSystem::DefaultWindows(&matches);
    }

    const RequestChainNodePtr m_node;
};

template <class Request>
void send(CORVANE_HANDLE object, uint32_t code, uint32_t arg, Request request)
{
    uint32_t size = sizeof request;
    CorvaneControlObject(object, code, arg, &request, &size, 0);
}

// Every buffer is a heap block of exactly its size, so that one byte too many is caught.
void useFully(CORVANE_HANDLE device)
{
    for (uint32_t code = 1; uint32_t size : kRecordSizes) {
        sim::Bytes record(size, 1);
        CorvaneGetObjectInfo(device, code++, 0, record.data(), &size);
    }

    const sim::Bytes inquiry = sim::bytes("12 00 00 00 24 00 00 00 00 00 00 00 00 00 EC 00");
    sim::Bytes data(512);
    sim::Bytes sense(18);
    const CORVANE_SCSI_REQUEST scsi{.cdb = inquiry.data(),
                                    .cdbLength = 16,
                                    .data = data.data(),
                                    .dataLength = 512,
                                    .sense = sense.data(),
                                    .senseLength = 18};
    CORVANE_SCSI_REQUEST shortScsi = scsi;
    shortScsi.cdbLength = 6;
    send(device, CV_CTRL_SCSI, CV_DIRECTION_IN, scsi);
    send(device, CV_CTRL_SCSI, CV_DIRECTION_IN, shortScsi);
    send(device, CV_CTRL_PASSTHRU, CV_DIRECTION_IN, CORVANE_PASSTHRU_REQUEST{.request = shortScsi});
    send(device, CV_CTRL_BMIC, CV_DIRECTION_IN,
         CORVANE_BMIC_REQUEST{0x11, 0, 0, data.data(), 512, 0, sense.data(), 18});
    send(device, CV_CTRL_CSMI, 3, CORVANE_CSMI_REQUEST{data.data(), 512});

    for (const uint32_t code : {CV_SET_REG_NEW_DISK, CV_SET_DEREG_NEW_DISK}) {
        uint32_t size = 512;
        CorvaneSetObjectInfo(device, code, 0, data.data(), &size);
    }
    CorvaneOpenObject(device, 0, nullptr, 0, 0);
    CorvaneCloseObject(device);
}

void walk(uint32_t classType)
{
    // A controller may claim thousands of drives. All are discovered and reported, but only the first are used.
    constexpr uint32_t kUsedOfEachType = 12;

    CORVANE_HANDLE deviceClass = nullptr;
    CorvaneOpenObject(nullptr, classType, &deviceClass, 0, 0);
    for (uint32_t type = CV_OBJ_HOST_CONTROLLER; type <= CV_OBJ_NONTX_PHYSICAL_DISK; ++type) {
        for (uint32_t index = 0; index < kUsedOfEachType; ++index) {
            CORVANE_HANDLE device = nullptr;
            CorvaneEnumObject(deviceClass, type, index, &device, 0, 0);
            if (!device)
                break;
            useFully(device);
        }
    }

    std::vector<char> text(0x1000);
    CORVANE_XML_REPORT report{nullptr, text.data()};
    auto size = static_cast<uint32_t>(text.size());
    CorvaneGetObjectInfo(deviceClass, CV_INFO_XML_REPORT, 0, &report, &size);

    sim::Bytes value(2);
    send(nullptr, CV_CTRL_SYSTEM_EV, 1, CORVANE_SYSTEM_EV_REQUEST{"BOOT", value.data(), 2});
}

// What the poll thread does for one registration.
template <class Change>
void poll(CountedPtr<MemoryManaged>* snapshot)
{
    const CountedPtr<MemoryManaged> previous = *snapshot;
    std::list<Change> changes;
    dynamic_cast<CcChangeReporter<Change>&>(*s_windows).reportChanges(previous, snapshot, &changes);
    for (const Change& change : changes)
        CorvaneRoot::instance()->findObject(change.m_device);
}

void live(HostileServer& server)
{
    const uint32_t classType = kClasses[server.classIndex()];
    CountedPtr<MemoryManaged> topology;
    CountedPtr<MemoryManaged> firmwareEvents;
    const auto pollBoth = [&] {
        poll<ChangeReporter::TopologyChange>(&topology);
        poll<ChangeReporter::FwEventChange>(&firmwareEvents);
    };

    server.beginRound(0);
    const RunningLibrary library;
    walk(classType);
    pollBoth();

    server.beginRound(1);
    pollBoth();
    walk(classType | CV_FLAG_REFRESH);

    server.beginRound(2);
    pollBoth();
}

} // namespace

// Linked in place of the library's own, whose node would keep the first input's PCI tree for good.
OsInterface* OsInterface::instance()
{
    return s_windows;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MyLog::shutDown(); // Lines are still put together, but not written.

    HostileServer server({data, size});
    live(server);

    const std::vector<std::string> problems = server.problems();
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (!problems.empty())
        std::abort();
    return 0;
}
