#include "hardware/host_device_info.h"

#include "base/log.h"
#include "base/text.h"
#include "hardware/bmic_commands.h"

#include <bit>
#include <cstdio>

namespace HostDeviceInfo {

void setPciBoard(_CORVANE_HOST_DEVICE_INFO* info, uint32_t boardId)
{
    info->busType = kBusPci;
    info->boardId = boardId;
    info->boardIdSwapped = std::rotl(boardId, 16);
}

_CORVANE_HOST_DEVICE_INFO placeholder(uint16_t slot, uint32_t boardId)
{
    _CORVANE_HOST_DEVICE_INFO info{.slotInfoKind = kPlainSlot,
                                   .slotNumber = slot,
                                   .pciClassCode = kMassStorageClass,
                                   .pciBus = kNoPciNumber,
                                   .pciDevice = kNoPciNumber,
                                   .pciFunction = kNoPciNumber,
                                   .bladeSlot = kNoSlot};
    setPciBoard(&info, boardId);
    return info;
}

bool readFromFirmware(BmicDevice& controller, const char* reader, _CORVANE_HOST_DEVICE_INFO* info)
{
    CV_LOG_PLAIN("---- [", reader, "::read HOST_DEVICE_INFO] ----");
    const IdentifyController identity(controller);
    if (!identity.ok())
        return false;

    const auto& rom = identity->romRevision;
    std::snprintf(info->romVersion, sizeof info->romVersion, "%d %d %d %d", rom[0], rom[1], rom[2], rom[3]);
    info->busType = kBusPci;
    info->pciClassCode = kMassStorageClass;

    const bool isSoftwareRaid = (identity->flags & ID_CTLR_BUF::kSoftwareRaid) != 0;
    info->slotNumber = isSoftwareRaid ? 0 : identity->optionRomSlot;
    if (isSoftwareRaid)
        CV_LOG_PLAIN(reader, "::read: SW Raid Controller set to slot 0");
    else if (identity->optionRomSlot != kNoSlot)
        CV_LOG(reader, "::read: PCI Option ROM Field says slot = ", identity->optionRomSlot);
    else
        CV_LOG_PLAIN(reader, "::read: Option ROM failed to return value, default of 255 used.");
    return true;
}

} // namespace HostDeviceInfo
