#pragma once

#include "base/counted_pointer.h"
#include "base/signature.h"
#include "chain/operating_system_services.h"

#include <corvane/corvane.h>

#include <atomic>
#include <map>
#include <mutex>
#include <span>

// Remembers which child types have been discovered since the last refresh.
//
// A record holds the refresh that its discovery began under, not a flag, so a refresh that arrives
// during a discovery leaves that discovery out of date.
class DeviceRecords {
public:
    explicit DeviceRecords(std::span<const CORVANE_OBJECT_TYPE> types);

    bool hasRecord(CORVANE_OBJECT_TYPE type) const { return m_record.contains(type); }

    // Runs `discover` under the type's lock unless the type is up to date. True when it was not, though
    // another thread may then have done the work.
    template <class Discover>
    bool ensureRecorded(CORVANE_OBJECT_TYPE type, const Discover& discover)
    {
        Record& record = recordOf(type);
        if (isRecorded(record))
            return false;

        const std::lock_guard guard(*record.lock);
        if (!isRecorded(record)) {
            const uint32_t startedUnder = m_refresh;
            discover();
            record.refresh = startedUnder;
        }
        return true;
    }

    void forgetAll() { ++m_refresh; }

private:
    struct Record {
        std::atomic<uint32_t> refresh{0};
        CountedPtr<OperatingSystem::Mutex> lock;
    };

    bool isInvariant() const { return m_signature.isSigned(); }
    bool isRecorded(const Record& record) const { return record.refresh == m_refresh; }
    Record& recordOf(CORVANE_OBJECT_TYPE type);

    CSign m_signature;
    std::atomic<uint32_t> m_refresh{1};
    std::map<CORVANE_OBJECT_TYPE, Record> m_record;
};
