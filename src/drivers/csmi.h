#pragma once

#include "drivers/miniport.h"
#include "os/windows_pci_info.h"

#include <corvane/corvane.h>

#include <cstddef>
#include <optional>

// CSMI: the requests by which any of the controllers says what it is and how it is doing.
namespace Driver {

constexpr uint32_t CC_CSMI_SAS_GET_CNTLR_CONFIG = 2;
constexpr uint32_t CC_CSMI_SAS_GET_CNTLR_STATUS = 3;

// Which driver a port's controller belongs to.
enum class ControllerClass : uint8_t { CsmiArray = 1, FibreChannel = 3, CissArray = 4, SasAdapter = 5 };

struct [[gnu::packed]] CsmiRevision {
    uint16_t majorNumber, minorNumber, build, release;
};

struct [[gnu::packed]] CsmiControllerConfig {
    static constexpr uint16_t kNoSlot = 0xFFFF;

    uint8_t unused00[12];
    uint32_t uBoardID;
    uint16_t usSlotNumber;
    ControllerClass bControllerClass;
    uint8_t bIoBusType;
    uint8_t pciBus;
    uint8_t pciDevice;
    uint8_t pciFunction;
    uint8_t unused23;
    uint16_t hasPciSegment;
    uint16_t pciSegment;
    uint8_t unused28[24];
    char szSerialNumber[64]; // the part of it that callers are given
    uint8_t unused116[18];
    CsmiRevision firmwareRevision;
    CsmiRevision biosRevision;
    uint8_t unused150[18];

    OperatingSystem::WindowsPciInfo pciLocation() const;

    // The bus type, the board id and the serial number.
    void describeBoard(_CORVANE_HOST_DEVICE_INFO* info) const;
    // The same, and the slot and PCI location as an adapter gives them.
    void describeAdapter(_CORVANE_HOST_DEVICE_INFO* info) const;
};
static_assert(sizeof(CsmiControllerConfig) == 168);
static_assert(offsetof(CsmiControllerConfig, szSerialNumber) == 52);
static_assert(offsetof(CsmiControllerConfig, firmwareRevision) == 134);

struct [[gnu::packed]] _CSMI_SAS_CNTLR_CONFIG_BUFFER {
    SRB_IO_CONTROL header;
    CsmiControllerConfig configuration;
};
static_assert(sizeof(_CSMI_SAS_CNTLR_CONFIG_BUFFER) == 196);

struct [[gnu::packed]] _CSMI_SAS_CNTLR_STATUS_BUFFER {
    SRB_IO_CONTROL header;
    uint32_t status;
    uint32_t unused32;
    uint16_t reason;
    uint8_t unused38[26];
};
static_assert(sizeof(_CSMI_SAS_CNTLR_STATUS_BUFFER) == 64);

// The header of a request under the array drivers' own signature, "VTLCSMI".
SRB_IO_CONTROL makerCsmiHeader(uint32_t controlCode, uint32_t requestSize, uint32_t timeout = kControllerTimeout);

// The header of a standard CSMI request, whose signature follows from its control code.
SRB_IO_CONTROL standardCsmiHeader(uint32_t controlCode, uint32_t requestSize);

// The configuration of the port's controller, if it answers and is of that class.
std::optional<CsmiControllerConfig> queryConfiguration(const OperatingSystem::WinHandle& port, ControllerClass wanted,
                                                       uint32_t timeout = kControllerTimeout);

// Fills in the header of a standard request and sends it. The status says whether it reached the driver;
// the driver's own verdict goes to `returnCode`. A buffer with no room for the header is refused.
CORVANE_STATUS sendCsmiRequest(uint32_t port, uint32_t controlCode, _CORVANE_CSMI_REQUEST* request);

} // namespace Driver
