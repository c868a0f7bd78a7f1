#pragma once

#include "sim/core/server.h"
#include "sim/devices/fibre_adapter.h"

#include <functional>
#include <list>
#include <optional>
#include <string>

namespace sim {

// The HBA API library. Like the real one it has a single state, and it complains to the server when it is
// started twice or used while it is not started. There can be one at a time.
class HbaLibrary {
public:
    struct Adapter {
        std::string name;
        const FibreAdapter* hardware;
        bool givesName = true;
        bool opens = true;
        bool givesAttributes = true;
    };

    // What the library says about a target mapping, in place of the truth.
    struct MappingAnswer {
        uint32_t status;
        uint32_t count;
    };

    explicit HbaLibrary(Server& server);
    ~HbaLibrary();
    HbaLibrary(const HbaLibrary&) = delete;
    HbaLibrary& operator=(const HbaLibrary&) = delete;

    // Makes it loadable by this path.
    Server::EntryPoints& install(const std::string& path = R"(C:\Windows\System32\HBAAPI.DLL)");

    Adapter& add(const FibreAdapter& hardware);

    std::list<Adapter> adapters;
    std::optional<MappingAnswer> mappingAnswer;
    std::function<void()> beforeMapping; // runs with no lock held, so it may hang

private:
    struct Calls;

    Server& m_server;
    bool m_isStarted = false;
};

} // namespace sim
