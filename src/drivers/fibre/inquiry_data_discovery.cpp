#include "drivers/fibre/inquiry_data_discovery.h"

#include "base/log.h"
#include "base/text.h"

#include <set>
#include <vector>

namespace Driver {

namespace {

// The reply to IOCTL_SCSI_GET_INQUIRY_DATA. Each bus has a chain of entries, linked by offsets from the
// start of the reply, and offset 0 ends a chain.

struct [[gnu::packed]] BusData {
    uint8_t numberOfLogicalUnits;
    uint8_t initiatorBusId;
    uint8_t unused2[2];
    uint32_t inquiryDataOffset;
};
static_assert(sizeof(BusData) == 8);

struct [[gnu::packed]] AdapterBusInfo {
    uint8_t numberOfBuses;
    uint8_t unused1[3];
    BusData buses[255];
};

struct [[gnu::packed]] InquiryEntry {
    uint8_t pathId;
    uint8_t targetId;
    uint8_t lun;
    uint8_t deviceClaimed;
    uint32_t inquiryDataLength;
    uint32_t nextInquiryDataOffset;
    InquiryData inquiry;
};
static_assert(sizeof(InquiryEntry) == 48);

constexpr uint32_t kReplySize = 0x20000;

struct Totals {
    int controllers;
    int switches;
    int failedMiniportCalls;
    int failedFilterChecks;
};

void record(FibreDeviceCollector::Outcome outcome, const std::string& line, Totals* totals)
{
    using Outcome = FibreDeviceCollector::Outcome;
    switch (outcome) {
    case Outcome::kController:
        ++totals->controllers;
        CV_LOG_PLAIN("  ", line, "  ->  OK");
        break;
    case Outcome::kSwitch:
        ++totals->switches;
        break;
    case Outcome::kNoAddress:
        ++totals->failedMiniportCalls;
        CV_LOG_PLAIN("  ", line, "  ->  FAILED...SCSI miniport call");
        break;
    case Outcome::kForeignVendor:
    case Outcome::kNotAController:
        ++totals->failedFilterChecks;
        CV_LOG_PLAIN("  ", line, "  ->  FAILED... filterIn: ",
                     outcome == Outcome::kForeignVendor ? "Not QX Device" : "Not a Controller");
        break;
    }
}

} // namespace

void discoverByInquiryData(FibreDeviceCollector& collector)
{
    std::vector<uint8_t> reply(kReplySize);
    const bool answered = collector.port().control(IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, reply.data(), kReplySize);
    const auto& info = *reinterpret_cast<const AdapterBusInfo*>(reply.data());
    CV_LOG_PLAIN("\n\n ---------- Enumerating Fibre Devices via CSMI Method ----------");
    CV_LOG("Number of Buses = ", info.numberOfBuses);

    // A chain also ends where it leaves the reply, or comes to an entry that any chain has had before.
    std::set<uint32_t> taken;
    const auto take = [&](uint32_t offset) -> const InquiryEntry* {
        if (offset == 0 || offset > kReplySize - sizeof(InquiryEntry) || !taken.insert(offset).second)
            return nullptr;
        return reinterpret_cast<const InquiryEntry*>(&reply[offset]);
    };

    Totals totals{};
    for (int bus = 0; answered && bus < info.numberOfBuses; ++bus) {
        CV_LOG_PLAIN("");
        CV_LOG("Current Bus = ", bus);
        CV_LOG("Log units   = ", info.buses[bus].numberOfLogicalUnits);

        uint32_t number = 0;
        for (auto* entry = take(info.buses[bus].inquiryDataOffset); entry; entry = take(entry->nextInquiryDataOffset)) {
            const FibreTarget target{entry->pathId, entry->targetId, entry->lun, entry->inquiry};
            record(collector.offer(target), collector.describe(++number, target), &totals);
        }
    }
    CV_LOG_PLAIN(formatText(
        "\n  Totals: Controllers = %d, Switches = %d, Failed miniport calls = %d, Failed filterIn checks = %d",
        totals.controllers, totals.switches, totals.failedMiniportCalls, totals.failedFilterChecks));
}

} // namespace Driver
