#pragma once

#include "sim/core/library.h"
#include "sim/core/server.h"

#include <optional>

namespace bench {

// Throws unless the status is success.
void check(CORVANE_STATUS status);

// The library on a server with one SAS array controller, which it has found. It has not yet looked for drives.
class ArrayServer {
public:
    explicit ArrayServer(uint32_t drives);
    ~ArrayServer();

    // Enumerates every drive, under its controller and again under its class.
    void discoverDrives() const;

    CORVANE_HANDLE firstDrive() const;
    void readPresence(CORVANE_HANDLE drive) const;
    void setTimeout(uint32_t seconds) const;

    sim::Server server;

private:
    CORVANE_HANDLE child(CORVANE_HANDLE parent, uint32_t type, uint32_t index) const;

    const uint32_t m_drives;
    std::optional<sim::Library> m_library;
    CORVANE_HANDLE m_class;
    CORVANE_HANDLE m_controller;
};

} // namespace bench
