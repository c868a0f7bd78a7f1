#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The array firmware's commands and its replies to them, as far as the library reads them.

enum BmicCommandCode : uint8_t {
    kBmicIdentifyLogicalDrive = 0x10,
    kBmicIdentifyController = 0x11,
    kBmicSenseLogicalDrive = 0x12,
    kBmicIdentifyPhysicalDrive = 0x15,
    kBmicSenseSubsystemInfo = 0x66,
    kBmicTapeInquiry = 0x92,
};

// Parallel-SCSI controllers mark a drive's position in their maps with this to make its BMIC index.
constexpr uint8_t kBmicIndexFlag = 0x80;

using UniqueId = std::array<uint8_t, 16>;

struct [[gnu::packed]] ID_CTLR_BUF {
    static constexpr uint8_t kSasGeneration = 0x20;
    static constexpr uint32_t kSoftwareRaid = 0x04000000;
    static constexpr uint32_t kExtendedReportFlags = 0x10000000;

    uint8_t logicalDriveCount; // 0xFF: see extendedLogicalDriveCount
    uint8_t unused01[8];
    uint8_t romRevision[4];
    uint8_t unused0D[5];
    uint8_t shortDriveMap[4]; // the oldest firmware: 4 buses of 7 targets
    uint8_t unused16[4];
    uint32_t boardId;
    uint8_t unused1E;
    uint8_t shortNonDiskMap[4];
    uint8_t unused23[18];
    uint8_t drivesPerBus;
    uint8_t driveMap[16];
    uint8_t unused46[16];
    uint8_t nonDiskMap[16];
    uint8_t unused66[43];
    uint8_t generation;
    uint8_t unused92[6];
    uint16_t maxLogicalDrives;
    uint16_t extendedLogicalDriveCount;
    uint16_t maxPhysicalDevices;
    uint8_t unused9E[4];
    uint16_t extendedDriveMapOffset;
    uint8_t unusedA4[20];
    uint32_t flags;
    uint8_t unusedBC;
    uint8_t optionRomSlot; // 255: none
    uint8_t unusedBE[6];
    uint32_t replySize; // of the whole reply, which may go on past this structure
    uint8_t unusedC8[312];

    bool isSas() const { return (generation & kSasGeneration) != 0; }
};
static_assert(sizeof(ID_CTLR_BUF) == 512);
static_assert(offsetof(ID_CTLR_BUF, shortDriveMap) == 0x12 && offsetof(ID_CTLR_BUF, boardId) == 0x1A);
static_assert(offsetof(ID_CTLR_BUF, driveMap) == 0x36 && offsetof(ID_CTLR_BUF, nonDiskMap) == 0x56);
static_assert(offsetof(ID_CTLR_BUF, generation) == 0x91 && offsetof(ID_CTLR_BUF, extendedDriveMapOffset) == 0xA2);
static_assert(offsetof(ID_CTLR_BUF, flags) == 0xB8 && offsetof(ID_CTLR_BUF, replySize) == 0xC4);

struct [[gnu::packed]] LogicalDriveIdentity {
    uint8_t unused00[2];
    uint32_t blockCount; // 0: no such drive
    uint8_t unused06[96];
    UniqueId uniqueId;
    uint8_t unused76[394];
};
static_assert(sizeof(LogicalDriveIdentity) == 512 && offsetof(LogicalDriveIdentity, uniqueId) == 0x66);

struct LogicalDriveStatus {
    uint8_t unused[1024];
};

struct PhysicalDriveIdentity {
    uint8_t unused000;
    uint8_t target;
    uint8_t unused002[103];
    uint8_t lun;
    uint8_t unused106[14];
    uint8_t driveKind;
    uint8_t unused121[1671];
};
static_assert(sizeof(PhysicalDriveIdentity) == 1792);
static_assert(offsetof(PhysicalDriveIdentity, lun) == 105 && offsetof(PhysicalDriveIdentity, driveKind) == 120);

struct TapeInquiryReply {
    uint8_t unused000[0x118];
    uint8_t peripheral;
    uint8_t unused119[521];

    bool isTape() const { return (peripheral & 0x7F) == 1; }
    bool isOptical() const { return (peripheral & 0x7F) == 5; }
};
static_assert(sizeof(TapeInquiryReply) == 802);

struct SubsystemInfo {
    uint8_t unused00[44];
    char serialNumber[32];
    uint8_t unused4C[436];
};
static_assert(sizeof(SubsystemInfo) == 512);

// The positions whose bits are set in a drive map, in ascending order. Position 0 is the lowest bit of byte 0.
inline std::vector<uint32_t> positionsIn(std::span<const uint8_t> map)
{
    std::vector<uint32_t> positions;
    for (uint32_t position = 0; position < map.size() * 8; ++position)
        if ((map[position / 8] >> position % 8 & 1) != 0)
            positions.push_back(position);
    return positions;
}
