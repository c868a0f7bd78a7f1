#pragma once

#include "base/counted_pointer.h"
#include "chain/memory_managed.h"

#include <corvane/corvane.h>

#include <array>
#include <cstdint>
#include <list>
#include <string>

class ChangeReporter {
public:
    // `m_device` begins with the device name of the controller's SCSI port.
    struct TopologyChange {
        std::string m_device;
    };

    struct FwEventChange {
        std::string m_device;
        std::array<uint8_t, 512> m_data;
        uint32_t m_length;
    };

    virtual ~ChangeReporter() = default;
};

// Says what has changed since a snapshot. The reporter keeps nothing: whoever polls holds the snapshot.
template <class C>
class CcChangeReporter : public ChangeReporter {
public:
    // `previous` is what the last call stored in `*next`, or null the first time.
    virtual CORVANE_STATUS reportChanges(const CountedPtr<MemoryManaged>& /*previous*/,
                                         CountedPtr<MemoryManaged>* /*next*/, std::list<C>* /*changes*/)
    {
        return kCVSErrNotSupported;
    }
};
