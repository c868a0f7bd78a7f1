#pragma once

#include "base/signature.h"

#include <corvane/corvane.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace I2CV3 {

// All that it takes to reach a discovered object again. Physical drives and tapes need no more than this.
class SchemaObjectEssentialData {
public:
    SchemaObjectEssentialData(CORVANE_OBJECT_TYPE objectType, std::string identifier, uint32_t portNumber,
                              _CORVANE_SCSI_ADDRESSING_INFO address = {})
        : m_objectType(objectType), m_identifier(std::move(identifier)), m_portNumber(portNumber), m_address(address)
    {}
    virtual ~SchemaObjectEssentialData() = default;

    bool isInvariant() const { return m_signature.isSigned(); }

    const CORVANE_OBJECT_TYPE m_objectType;
    const std::string m_identifier; // never shortened: it is the end that tells siblings apart
    const uint32_t m_portNumber;
    const _CORVANE_SCSI_ADDRESSING_INFO m_address;

private:
    CSign m_signature;
};

struct ArrayControllerEssentialData final : SchemaObjectEssentialData {
    ArrayControllerEssentialData(std::string identifier, uint32_t portNumber, uint8_t slotNumber)
        : SchemaObjectEssentialData(CV_OBJ_HOST_CONTROLLER, std::move(identifier), portNumber), m_slotNumber(slotNumber)
    {}

    const uint8_t m_slotNumber;
};

struct LogicalDriveEssentialData final : SchemaObjectEssentialData {
    LogicalDriveEssentialData(std::string identifier, uint32_t portNumber, uint8_t driveNumber,
                              const _CORVANE_DRIVE_INFO& driveInfo)
        : SchemaObjectEssentialData(CV_OBJ_LOGICAL_DISK, std::move(identifier), portNumber, {.target = driveNumber}),
          m_driveInfo(driveInfo)
    {}

    const _CORVANE_DRIVE_INFO m_driveInfo;
};

// An extent is addressed as its logical drive is.
struct DriveExtentEssentialData final : SchemaObjectEssentialData {
    DriveExtentEssentialData(std::string identifier, const SchemaObjectEssentialData& drive,
                             const _CORVANE_DISK_EXTENT_INFO& extentInfo)
        : SchemaObjectEssentialData(CV_OBJ_DISK_EXTENT, std::move(identifier), drive.m_portNumber, drive.m_address),
          m_extentInfo(extentInfo)
    {}

    const _CORVANE_DISK_EXTENT_INFO m_extentInfo;
};

using EssentialDataPtr = std::unique_ptr<const SchemaObjectEssentialData>;
using EssentialDataList = std::vector<EssentialDataPtr>;

} // namespace I2CV3
