#pragma once

#include "sim/devices/array_firmware.h"
#include "sim/devices/miniport_device.h"

#include <list>
#include <memory>

namespace sim {

// A CISS array controller with its driver, and whatever is cabled to it.
class CissController : public MiniportDevice {
public:
    enum Generation { kParallelScsi, kSas };

    // Something that the controller lists at a LUN address of its own.
    struct Attachment {
        Bytes lun;
        Bytes id; // the 16 bytes that the extended lists give with it
        std::shared_ptr<ScsiTarget> target;
    };

    explicit CissController(Generation generation = kParallelScsi);

    // Addresses and ids are written as "00 00 00 41 00 00 00 00".
    ArrayFirmware& addExternalArray(std::string_view lun);
    ScsiTarget& addEnclosure(std::string_view lun, std::string_view wwid = "");
    ScsiTarget& addExternalVolume(std::string_view lun, std::string_view uniqueId = "");

    ArrayFirmware firmware;
    std::list<Attachment> physicalLuns;
    std::list<Attachment> externalVolumes;
    ScsiTarget anyDrive; // answers for every physical drive and tape

    uint32_t status = 1; // 2 locked up, 3 offline
    uint16_t failureReason = 0;

private:
    bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) override;
    void commandWithData(Bytes& buffer);
    ScsiResult execute(const Bytes& lun, const Bytes& cdb, Bytes& data);
    ScsiTarget& targetAt(const Bytes& lun);

    ScsiTarget nobody; // what an address answers that names no device
};

} // namespace sim
