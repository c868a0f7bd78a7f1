/*
 * Plays the HBA API inside a simulated server: install() puts a table of static functions under a
 * module path, and they are called like plain exported functions. Such functions get no object, so
 * they reach the library through s_library, which the constructor sets and the destructor clears.
 * A caller starts the library, opens an adapter by name and passes the handle to the attribute,
 * mapping and inquiry calls, which turn it back into an Adapter. An inquiry must send the LUN in
 * the form that a mapping reports, since both get it from fabricLunOf.
 */
#include "sim/devices/hba_library.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sim {

namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kError = 1;
constexpr uint32_t kMoreData = 7;

struct WorldWideName {
    uint8_t bytes[8];
};

// Both halves are in use, so that a LUN cut to 32 bits finds nothing.
uint64_t fabricLunOf(const FibreAdapter::Target& target)
{
    // The LUN goes one byte above the bottom: LUN 3 becomes 0x1100000000000300, whose low 32 bits
    // are only 0x300.
    return 0x1100000000000000 | uint64_t{target.at.lun} << 8;
}

HbaLibrary* s_library = nullptr;

} // namespace

struct HbaLibrary::Calls {
    // Every call holds the server's lock, and needs the library to be in the right state.
    [[nodiscard]] static auto enter(bool needsStarted = true)
    {
        // The lock is taken before the state is read and is handed to the caller, who must keep it
        // in a local variable for as long as it uses the library.
        auto guard = s_library->m_server.lock();
        if (s_library->m_isStarted != needsStarted)
            s_library->m_server.complain(needsStarted ? "the HBA library is not started" : "the HBA library is in use");
        return guard;
    }

    // The server's handles fit 32 bits.
    static const void* serverHandle(uint32_t handle) { return reinterpret_cast<const void*>(uintptr_t{handle}); }

    static const Adapter* adapterOf(uint32_t handle)
    {
        // A handle's state is itself an Adapter pointer, so stateOf gives a pointer to a pointer.
        // Callers turn a null result into kError.
        auto* const* adapter = s_library->m_server.stateOf<Adapter*>(serverHandle(handle));
        return adapter ? *adapter : nullptr;
    }

    static uint32_t start()
    {
        const auto guard = enter(false);
        s_library->m_isStarted = true;
        return kOk;
    }

    static uint32_t stop()
    {
        const auto guard = enter();
        s_library->m_isStarted = false;
        return kOk;
    }

    static uint32_t countAdapters()
    {
        const auto guard = enter();
        return static_cast<uint32_t>(s_library->adapters.size());
    }

    static uint32_t getName(uint32_t index, char* name)
    {
        const auto guard = enter();
        if (index >= s_library->adapters.size())
            return kError;
        // A list has no random access, so this walks from the front. The check above keeps the
        // walk from running past the end.
        const Adapter& adapter = *std::next(s_library->adapters.begin(), index);
        if (!adapter.givesName)
            return kError;
        // strncpy leaves a name of 255 or more characters without a terminator, and fills up a
        // shorter one with zeros. With the line below, exactly 256 bytes are written, so the
        // caller's buffer must hold that many.
        std::strncpy(name, adapter.name.c_str(), 255);
        name[255] = '\0';
        return kOk;
    }

    static uint32_t open(const char* name)
    {
        const auto guard = enter();
        // An adapter with `opens` off is passed over, and ends in the same 0 as an unknown name.
        // The handle keeps the address of the list element, which stays valid while others are
        // added.
        for (Adapter& adapter : s_library->adapters)
            if (adapter.name == name && adapter.opens)
                return static_cast<uint32_t>(
                    reinterpret_cast<uintptr_t>(s_library->m_server.openHandle(name, &adapter)));
        return 0;
    }

    static void close(uint32_t handle)
    {
        const auto guard = enter();
        s_library->m_server.closeHandle<Adapter*>(serverHandle(handle));
    }

    static uint32_t getAttributes(uint32_t handle, uint8_t* attributes)
    {
        const auto guard = enter();
        const Adapter* adapter = adapterOf(handle);
        if (!adapter || !adapter->givesAttributes)
            return kError;

        // The block is built aside and copied whole, so the caller's buffer must have room for
        // 2192 bytes, and fields that are not set here arrive as zeros.
        Bytes reply(2192);
        putText(reply, 0, 64, "Dravon");
        putText(reply, 128, 256, "DV200");
        putText(reply, 384, 256, "Fibre Channel adapter");
        putText(reply, 648, 256, "node of " + adapter->name);
        putLittleEndian(reply, 1932, 4, 1);
        std::copy(reply.begin(), reply.end(), attributes);
        return kOk;
    }

    static uint32_t getMapping(uint32_t handle, uint8_t* mapping)
    {
        // The hook runs before enter(), so other calls can go on while it blocks, and what it
        // changes is seen by the state check and the handle lookup below.
        if (s_library->beforeMapping)
            s_library->beforeMapping();
        const auto guard = enter();
        const Adapter* adapter = adapterOf(handle);
        if (!adapter)
            return kError;

        const auto& targets = adapter->hardware->targets;
        // The caller's first four bytes say how many entries of 304 bytes it has room for after
        // the 8-byte head.
        const size_t room = littleEndian({mapping, 4}, 0, 4);
        // The reply has space for every target even when the caller has not, so the loop needs no
        // limit. With room for 1 and 3 targets, 920 bytes are built, 312 are copied, the count is
        // 3 and the status is kMoreData.
        Bytes reply(8 + std::max(room, targets.size()) * 304);
        size_t offset = 8;
        for (const FibreAdapter::Target& target : targets) {
            putLittleEndian(reply, offset + 256, 4, target.at.bus);
            putLittleEndian(reply, offset + 260, 4, target.at.target);
            putLittleEndian(reply, offset + 264, 4, target.at.lun);
            put(reply, offset + 276, target.nodeName());
            put(reply, offset + 284, target.portName());
            putLittleEndian(reply, offset + 296, 8, fabricLunOf(target));
            offset += 304;
        }
        // A set mappingAnswer replaces the status and the count only; the entries still describe
        // the real targets.
        const MappingAnswer answer = s_library->mappingAnswer.value_or(
            MappingAnswer{targets.size() > room ? kMoreData : kOk, static_cast<uint32_t>(targets.size())});
        putLittleEndian(reply, 0, 4, answer.count);
        std::copy_n(reply.begin(), 8 + room * 304, mapping);
        return answer.status;
    }

    static uint32_t sendInquiry(uint32_t handle, WorldWideName port, uint64_t lun, uint8_t evpd, uint32_t page,
                                uint8_t* reply, uint32_t replySize, uint8_t* sense, uint32_t senseSize)
    {
        const auto guard = enter();
        const Adapter* adapter = adapterOf(handle);
        if (!adapter)
            return kError;

        for (const FibreAdapter::Target& target : adapter->hardware->targets) {
            // Port name and full 64-bit LUN must both match. When no target does, both of the
            // caller's buffers stay as they were.
            if (target.portName() != slice(port.bytes, 0, 8) || fabricLunOf(target) != lun)
                continue;
            Bytes data(replySize);
            ScsiResult result = target.device->execute({0x12, evpd, static_cast<uint8_t>(page), 0, 36, 0}, data);
            // Resizing cuts long sense data and fills up short data with zeros, so exactly
            // senseSize bytes are written, also when the inquiry succeeds.
            result.sense.resize(senseSize);
            std::copy(data.begin(), data.end(), reply);
            std::copy(result.sense.begin(), result.sense.end(), sense);
            return result.scsiStatus == 0 ? kOk : kError;
        }
        return kError;
    }
};

HbaLibrary::HbaLibrary(Server& server) : m_server(server)
{
    // The entry points serve the library constructed last, and must not be called after it is
    // destroyed.
    s_library = this;
}

HbaLibrary::~HbaLibrary()
{
    s_library = nullptr;
}

Server::EntryPoints& HbaLibrary::install(const std::string& path)
{
    // This replaces any table already at the path. The returned reference is to the installed
    // table, so changes to it take effect.
    return m_server.modules[path] = {
               {"HBA_LoadLibrary", entryPoint(Calls::start)},
               {"HBA_FreeLibrary", entryPoint(Calls::stop)},
               {"HBA_GetNumberOfAdapters", entryPoint(Calls::countAdapters)},
               {"HBA_GetAdapterName", entryPoint(Calls::getName)},
               {"HBA_OpenAdapter", entryPoint(Calls::open)},
               {"HBA_CloseAdapter", entryPoint(Calls::close)},
               {"HBA_GetAdapterAttributes", entryPoint(Calls::getAttributes)},
               {"HBA_GetFcpTargetMapping", entryPoint(Calls::getMapping)},
               {"HBA_SendScsiInquiry", entryPoint(Calls::sendInquiry)},
           };
}

HbaLibrary::Adapter& HbaLibrary::add(const FibreAdapter& hardware)
{
    // The number is the count before the addition, so the first is "adapter-0". Only a pointer to
    // the hardware is kept, so the hardware must outlive its use here.
    return adapters.emplace_back(Adapter{"adapter-" + std::to_string(adapters.size()), &hardware});
}

} // namespace sim
