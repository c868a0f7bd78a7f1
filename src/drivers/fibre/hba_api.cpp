#include "drivers/fibre/hba_api.h"

#include "base/open_end_struct.h"
#include "base/text.h"

#include <algorithm>

namespace Driver {

HbaApi::HbaApi()
{
    m_loaded = findEntryPoints();
    if (m_loaded)
        m_loadLibrary(); // If this fails, the library simply has no adapters.
}

HbaApi::~HbaApi()
{
    if (m_loaded)
        m_freeLibrary();
}

bool HbaApi::findEntryPoints()
{
    return m_module.find("HBA_LoadLibrary", &m_loadLibrary) && m_module.find("HBA_FreeLibrary", &m_freeLibrary) &&
           m_module.find("HBA_GetNumberOfAdapters", &m_getNumberOfAdapters) &&
           m_module.find("HBA_GetAdapterName", &m_getAdapterName) && m_module.find("HBA_OpenAdapter", &m_openAdapter) &&
           m_module.find("HBA_CloseAdapter", &m_closeAdapter) &&
           m_module.find("HBA_GetAdapterAttributes", &m_getAdapterAttributes) &&
           m_module.find("HBA_SendScsiInquiry", &m_sendScsiInquiry) &&
           m_module.find("HBA_GetFcpTargetMapping", &m_getFcpTargetMapping);
}

std::optional<std::string> HbaApi::adapterName(uint32_t index) const
{
    char name[256]{};
    if (m_getAdapterName(index, name) != HBA_STATUS_OK)
        return std::nullopt;
    return textOf(name);
}

HbaApi::Adapter::~Adapter()
{
    if (isOpen())
        m_api.m_closeAdapter(m_handle);
}

std::optional<HBA_ADAPTERATTRIBUTES> HbaApi::Adapter::attributes() const
{
    alignas(uint32_t) HBA_ADAPTERATTRIBUTES reply{};
    if (m_api.m_getAdapterAttributes(m_handle, &reply) != HBA_STATUS_OK)
        return std::nullopt;
    return reply;
}

std::optional<std::vector<HBA_FCPSCSIENTRY>> HbaApi::Adapter::targetMapping() const
{
    constexpr uint32_t kFirstRoom = 50;
    constexpr uint32_t kLargestRoom = 0x10000; // 19 MiB, whatever count the library claims
    constexpr int kTries = 2;

    uint32_t room = kFirstRoom;
    for (int tries = 0; tries < kTries; ++tries) {
        const OpenEndStruct<HBA_FCPTARGETMAPPING> mapping(room * uint32_t{sizeof(HBA_FCPSCSIENTRY)});
        mapping->NumberOfEntries = room;
        const HBA_STATUS status = m_api.m_getFcpTargetMapping(m_handle, mapping.get());
        const uint32_t count = mapping->NumberOfEntries;
        if (status == HBA_STATUS_OK) {
            const auto* entries = reinterpret_cast<const HBA_FCPSCSIENTRY*>(mapping.tail());
            return std::vector(entries, entries + std::min(count, room));
        }
        if (status != HBA_STATUS_ERROR_MORE_DATA)
            break;
        room = std::min(count, kLargestRoom);
    }
    return std::nullopt;
}

bool HbaApi::Adapter::inquire(const HBA_FCPSCSIENTRY& target, InquiryData* reply) const
{
    uint8_t sense[256]{};
    return m_api.m_sendScsiInquiry(m_handle, target.PortWWN, target.FcpLun, 0, 0, reply, sizeof *reply, sense,
                                   sizeof sense) == HBA_STATUS_OK;
}

} // namespace Driver
