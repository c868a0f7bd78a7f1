#pragma once

#include "chain/manageable_device.h"
#include "hardware/bmic_replies.h"

#include <span>
#include <vector>

// Constructing a command sends it. Its reply starts zeroed, and is read through the object.

struct BmicCommandStatus {
    CORVANE_STATUS result;
    uint8_t scsiStatus;
    uint16_t commandStatus;

    bool ok() const { return result == kCVSInfoNoErr && scsiStatus == 0 && commandStatus == 0; }
};

BmicCommandStatus sendBmicRead(BmicDevice& device, BmicCommandCode command, uint16_t unit, uint32_t parameter,
                               void* reply, uint32_t replySize);

template <BmicCommandCode Command, class Reply>
class BmicStructAdaptor {
public:
    explicit BmicStructAdaptor(BmicDevice& device, uint16_t unit = 0, uint32_t parameter = 0)
        : m_status(sendBmicRead(device, Command, unit, parameter, &m_reply, sizeof m_reply))
    {}

    bool ok() const { return m_status.ok(); }
    const Reply* operator->() const { return &m_reply; }

private:
    Reply m_reply{};
    BmicCommandStatus m_status;
};

// The unit of these two is the logical drive's number.
using IdentifyLogicalDrive = BmicStructAdaptor<kBmicIdentifyLogicalDrive, LogicalDriveIdentity>;
using SenseLogicalDrive = BmicStructAdaptor<kBmicSenseLogicalDrive, LogicalDriveStatus>;

using SenseSubsystemInfo = BmicStructAdaptor<kBmicSenseSubsystemInfo, SubsystemInfo>;

struct IdentifyPhysicalDrive : BmicStructAdaptor<kBmicIdentifyPhysicalDrive, PhysicalDriveIdentity> {
    // A few external arrays want the index in the parameter's low byte, where all others want it in the top one.
    IdentifyPhysicalDrive(BmicDevice& device, uint16_t index, bool indexInLowByte = false)
        : BmicStructAdaptor(device, index, indexInLowByte ? index : uint32_t{index} << 24)
    {}
};

struct TapeInquiry : BmicStructAdaptor<kBmicTapeInquiry, TapeInquiryReply> {
    TapeInquiry(BmicDevice& device, uint16_t index) : BmicStructAdaptor(device, index & 0xFF00, uint32_t{index} << 24)
    {}

    // An optical drive counts as a tape, and does so even when the command reports an error.
    bool foundTape() const { return (ok() && (*this)->isTape()) || (*this)->isOptical(); }
};

// Sent a second time, with more room, when the controller says that its reply is longer.
class IdentifyController {
public:
    explicit IdentifyController(BmicDevice& device);

    bool ok() const { return m_status.ok(); }
    const ID_CTLR_BUF* operator->() const { return reinterpret_cast<const ID_CTLR_BUF*>(m_reply.data()); }
    std::span<const uint8_t> bytes() const { return m_reply; }

private:
    void send(BmicDevice& device, uint32_t replySize);

    std::vector<uint8_t> m_reply;
    BmicCommandStatus m_status{};
};
