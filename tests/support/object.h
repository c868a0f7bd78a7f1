#pragma once

#include "sim/core/bytes.h"
#include "sim/core/library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The request code that goes with each record.
template <class Record>
constexpr uint32_t kCodeOf = Record::hasNoCode;

// clang-format off
template <> inline constexpr uint32_t kCodeOf<CORVANE_HOST_DEVICE_INFO> = 1;
template <> inline constexpr uint32_t kCodeOf<CORVANE_FIBRE_DEVICE_INFO> = 2;
template <> inline constexpr uint32_t kCodeOf<CORVANE_VERSION_INFO> = 3;
template <> inline constexpr uint32_t kCodeOf<CORVANE_SCSI_ADDRESSING_INFO> = 4;
template <> inline constexpr uint32_t kCodeOf<CORVANE_PRESENCE_INFO> = 5;
template <> inline constexpr uint32_t kCodeOf<CORVANE_REMOTE_DEVICE_INFO> = 6;
template <> inline constexpr uint32_t kCodeOf<CORVANE_DRIVE_INFO> = 7;
template <> inline constexpr uint32_t kCodeOf<CORVANE_OBJECT_INFO> = 8;
template <> inline constexpr uint32_t kCodeOf<CORVANE_DISK_EXTENT_INFO> = 9;
template <> inline constexpr uint32_t kCodeOf<CORVANE_BMIC_INFO> = 11;
template <> inline constexpr uint32_t kCodeOf<CORVANE_SCSI_LUN_INFO> = 13;
template <> inline constexpr uint32_t kCodeOf<CORVANE_NONTX_PHYS_DRV_INFO> = 15;
template <> inline constexpr uint32_t kCodeOf<CORVANE_NONTX_HOST_DEVICE_INFO> = 16;
template <> inline constexpr uint32_t kCodeOf<CORVANE_REG_NEW_DISK> = 0x6001;
template <> inline constexpr uint32_t kCodeOf<CORVANE_DEREG_NEW_DISK> = 0x6002;
template <> inline constexpr uint32_t kCodeOf<CORVANE_REG_EVENT> = 0x6003;
template <> inline constexpr uint32_t kCodeOf<CORVANE_DEREG_EVENT> = 0x6004;
template <> inline constexpr uint32_t kCodeOf<uint32_t> = 0x6005;
template <> inline constexpr uint32_t kCodeOf<CORVANE_BMIC_REQUEST> = 0x8001;
template <> inline constexpr uint32_t kCodeOf<CORVANE_SCSI_REQUEST> = 0x8002;
template <> inline constexpr uint32_t kCodeOf<CORVANE_SYSTEM_EV_REQUEST> = 0x8003;
template <> inline constexpr uint32_t kCodeOf<CORVANE_CSMI_REQUEST> = 0x8004;
template <> inline constexpr uint32_t kCodeOf<CORVANE_PASSTHRU_REQUEST> = 0x8005;
// clang-format on

// A handle, with the exported functions as its methods. Those that return no status expect success.
struct Object {
    const sim::Library* library;
    CORVANE_HANDLE handle;

    bool operator==(const Object&) const = default;

    CORVANE_STATUS enumerate(uint32_t typeAndFlags, uint32_t index, Object* child = nullptr) const;
    // Throws, and so ends the test, when there is no such child.
    Object child(uint32_t typeAndFlags, uint32_t index = 0) const;
    // Those that have not vanished.
    std::vector<Object> children(uint32_t type) const;

    template <class Record>
    CORVANE_STATUS read(Record* record) const
    {
        uint32_t size = sizeof *record;
        return library->getObjectInfo(handle, kCodeOf<Record>, 0, record, &size);
    }

    // The record starts with `fill` in every byte, which shows the fields that nobody writes.
    template <class Record>
    Record info(uint8_t fill = 0) const
    {
        Record record;
        std::memset(&record, fill, sizeof record);
        EXPECT_EQ(read(&record), kCVSInfoNoErr) << "information code " << kCodeOf<Record>;
        return record;
    }

    // The whole record, as "01 05 00".
    template <class Record>
    std::string infoBytes(uint8_t fill = 0) const
    {
        return sim::hex(sim::bytesOf(info<Record>(fill)));
    }

    template <class Record>
    CORVANE_STATUS statusOfReading() const
    {
        Record record{};
        return read(&record);
    }

    template <class Record>
    CORVANE_STATUS set(Record record = {}) const
    {
        uint32_t size = sizeof record;
        return library->setObjectInfo(handle, kCodeOf<Record>, 0, &record, &size);
    }

    template <class Record>
    CORVANE_STATUS control(uint32_t arg, Record* request) const
    {
        uint32_t size = sizeof *request;
        return library->controlObject(handle, kCodeOf<Record>, arg, request, &size, 0);
    }

    std::string report(uint32_t filter = 0, CorvaneXmlTextCallback callback = nullptr) const;
};

// A SCSI request together with its buffers.
struct ScsiRequest {
    // The CDB is written as "28 00 00 00 00 10 00 00 01 00".
    explicit ScsiRequest(std::string_view cdbText, sim::Bytes transfer = {}, size_t senseLength = 0);
    ScsiRequest(const ScsiRequest&) = delete;

    CORVANE_STATUS sendTo(const Object& device, uint32_t direction) { return device.control(direction, &record); }

    sim::Bytes cdb;
    sim::Bytes data;
    sim::Bytes sense;
    CORVANE_SCSI_REQUEST record;
};

// The text in a record's field, which need not end in a NUL.
template <class Character, size_t N>
std::string fieldText(const Character (&field)[N])
{
    return {field, std::find(field, field + N, 0)};
}
