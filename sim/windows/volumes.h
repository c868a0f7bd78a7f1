#pragma once

#include "sim/core/device.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

class Server;

struct Volume : Device {
    struct Extent {
        uint32_t disk;
        uint64_t offset;
        uint64_t length;
    };

    bool control(Control& control) override;

    std::string name; // as Windows lists it; it opens without the last backslash
    std::vector<Extent> extents;
    std::vector<std::string> mountPaths; // roots and folders, each ending in a backslash
};

struct MountManager {
    static constexpr UINT kRemovableDrive = 2;

    std::vector<Volume*> volumes;    // in the order they are listed
    std::map<char, UINT> driveTypes; // by letter; any other is a fixed drive
};

Volume& addVolume(Server& server, const Volume::Extent& extent, std::vector<std::string> mountPaths = {});
void removeVolume(Server& server, Volume& volume);

} // namespace sim
