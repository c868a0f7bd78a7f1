#pragma once

#include "base/bytes.h"
#include "chain/manageable_device.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

// Constructing a command sends it. Its reply starts zeroed, and is read through the object.

using LunAddress = std::array<uint8_t, 8>;

struct ScsiCommandStatus {
    CORVANE_STATUS result;
    uint8_t scsiStatus;
    uint16_t commandStatus;
    uint8_t sense[17];

    bool ok() const;
    // A list that is shorter than the room made for it comes back as a data underrun.
    bool okOrUnderrun() const;
};

ScsiCommandStatus sendScsiRead(ScsiDevice& device, std::initializer_list<uint8_t> cdb, void* reply, uint32_t replySize);

template <class Reply>
class ScsiCommand {
public:
    ScsiCommand(ScsiDevice& device, std::initializer_list<uint8_t> cdb)
        : m_status(sendScsiRead(device, cdb, &m_reply, sizeof m_reply))
    {}

    bool ok() const { return m_status.ok(); }
    bool okOrUnderrun() const { return m_status.okOrUnderrun(); }
    const Reply* operator->() const { return &m_reply; }

private:
    Reply m_reply{};
    ScsiCommandStatus m_status;
};

struct InquiryData {
    static constexpr uint8_t kArrayController = 0x0C;
    static constexpr uint8_t kEnclosureServices = 0x0D;

    uint8_t peripheral;
    uint8_t unused[7];
    char vendorId[8];
    char productId[16];
    char revision[4];

    uint8_t deviceType() const { return peripheral & 0x1F; }
    // All 16 characters count, padding included.
    bool productIsOneOf(std::initializer_list<std::string_view> products) const;
};
static_assert(sizeof(InquiryData) == 36);

struct ScsiInquiry : ScsiCommand<InquiryData> {
    explicit ScsiInquiry(ScsiDevice& device) : ScsiCommand(device, {0x12, 0, 0, 0, sizeof(InquiryData), 0}) {}
};

template <class Entry>
struct [[gnu::packed]] LunList {
    static constexpr size_t kRoom = 1000;

    uint32_t bigEndianLength;
    uint8_t flag;
    uint8_t unused[3];
    Entry room[kRoom];

    // The controller may know of more than there was room for.
    uint32_t reportedCount() const { return swapBytes32(bigEndianLength) / uint32_t{sizeof(Entry)}; }
    std::span<const Entry> entries() const { return {room, std::min<size_t>(reportedCount(), kRoom)}; }
};

struct ExtendedLunEntry {
    LunAddress lun;
    std::array<uint8_t, 16> id; // a volume's unique id, or a device's world-wide id in the first 8 bytes
};

template <uint8_t Opcode, uint8_t Flag, class Entry>
struct ReportLuns : ScsiCommand<LunList<Entry>> {
    static constexpr uint8_t kFlag = Flag;
    static constexpr uint32_t kSize = sizeof(LunList<Entry>);

    explicit ReportLuns(ScsiDevice& device)
        : ScsiCommand<LunList<Entry>>(device,
                                      {Opcode, Flag, 0, 0, 0, 0, 0, 0, byteOf(kSize, 1), byteOf(kSize, 0), 0, 0})
    {}
};

using ReportPhysLuns = ReportLuns<0xC3, 0x00, LunAddress>;
using ReportControllerLuns = ReportLuns<0xC3, 0x40, LunAddress>;
using ReportPhysLunsEx = ReportLuns<0xC3, 0x02, ExtendedLunEntry>;
using ReportLogicalLuns = ReportLuns<0xC2, 0x01, ExtendedLunEntry>;
static_assert(ReportPhysLuns::kSize == 8008 && ReportLogicalLuns::kSize == 24008);

// Gives the request as much of the device's sense data as its buffer holds, and says how much that was.
// A request without a sense buffer is left alone.
void deliverSense(_CORVANE_SCSI_REQUEST* request, std::span<const uint8_t> sense);
