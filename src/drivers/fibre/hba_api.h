#pragma once

#include "drivers/fibre/hba_api_records.h"
#include "hardware/scsi_commands.h"
#include "platform/loaded_module.h"

#include <optional>
#include <string>
#include <vector>

namespace Driver {

// The HBA API library, loaded and started for as long as this object lives. The library keeps one state
// for the whole process and does not count its users, so there must never be two of these at once.
class HbaApi {
public:
    class Adapter;

    HbaApi();
    ~HbaApi();

    // False when the library is not installed or lacks an entry point. Nothing else may then be called.
    bool isLoaded() const { return m_loaded; }

    uint32_t adapterCount() const { return m_getNumberOfAdapters(); }
    std::optional<std::string> adapterName(uint32_t index) const;

private:
    bool findEntryPoints();

    LoadedModule m_module{"HBAAPI.DLL"};
    bool m_loaded = false;

    // Unlike those of Windows itself, these are all cdecl.
    HBA_STATUS (*m_loadLibrary)() = nullptr;
    HBA_STATUS (*m_freeLibrary)() = nullptr;
    uint32_t (*m_getNumberOfAdapters)() = nullptr;
    HBA_STATUS (*m_getAdapterName)(uint32_t index, char* name) = nullptr;
    HBA_HANDLE (*m_openAdapter)(char* name) = nullptr;
    void (*m_closeAdapter)(HBA_HANDLE) = nullptr;
    HBA_STATUS (*m_getAdapterAttributes)(HBA_HANDLE, HBA_ADAPTERATTRIBUTES*) = nullptr;
    HBA_STATUS (*m_getFcpTargetMapping)(HBA_HANDLE, HBA_FCPTARGETMAPPING*) = nullptr;
    using SendScsiInquiry = HBA_STATUS(HBA_HANDLE, HBA_WWN port, uint64_t lun, uint8_t evpd, uint32_t page, void* reply,
                                       uint32_t replySize, void* sense, uint32_t senseSize);
    SendScsiInquiry* m_sendScsiInquiry = nullptr;
};

// One of the library's adapters, open for as long as this object lives.
class HbaApi::Adapter {
public:
    Adapter(const HbaApi& api, std::string name) : m_api(api), m_handle(api.m_openAdapter(name.data())) {}
    ~Adapter();
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    bool isOpen() const { return m_handle != 0; }

    std::optional<HBA_ADAPTERATTRIBUTES> attributes() const;
    std::optional<std::vector<HBA_FCPSCSIENTRY>> targetMapping() const;
    bool inquire(const HBA_FCPSCSIENTRY& target, InquiryData* reply) const;

private:
    const HbaApi& m_api;
    const HBA_HANDLE m_handle;
};

} // namespace Driver
