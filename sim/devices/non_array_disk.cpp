/*
 * Simulates a disk that takes direct SCSI and ATA pass-through requests. attach() creates the Plug
 * and Play entry and the device under one path; control() then checks each request strictly, notes
 * it and carries it out. SCSI commands go on through passThroughDirect to ScsiTarget::execute,
 * which comes back to executeOther here for what it does not answer itself. ATA commands are
 * answered directly from `medium` and `ataRegisters`.
 */
#include "sim/devices/non_array_disk.h"

#include "sim/devices/windows_disk.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Both pass-through structures hold a pointer, which moves everything from there on in the native builds.
constexpr bool kIs32Bit = sizeof(void*) == 4;
// A 64-bit pointer must be aligned to 8, which moves it from byte 20 to byte 24.
constexpr size_t kDataPointer = kIs32Bit ? 20 : 24;
constexpr size_t kAfterPointer = kDataPointer + sizeof(void*);
// After the pointer come a 4-byte sense offset and 16 bytes of CDB: 24 + 20 = 44, or 32 + 20 = 52,
// which alignment rounds up to 56.
constexpr size_t kScsiSize = kIs32Bit ? 44 : 56;
constexpr size_t kAtaSize = kAfterPointer + 16;
constexpr size_t kSenseRoom = 32;

// The sender's own memory, which a direct control reads and writes in place.
std::span<uint8_t> directBuffer(const Bytes& request, size_t lengthOffset)
{
    uint8_t* data = nullptr;
    // The pointer is only bytes inside the request, so it is copied out rather than read through a
    // cast.
    std::memcpy(&data, slice(request, kDataPointer, sizeof data).data(), sizeof data);
    const size_t length = littleEndian(request, lengthOffset, 4);
    require(data || length == 0, "a transfer has no buffer");
    return {data, length};
}

} // namespace

NonArrayDisk::NonArrayDisk(Kind kind, PnpDevice& entry)
    : pnp(entry), vpdPageList(bytes(kind == kSas ? "00 00 00 04 00 80 83 86" : "00 00 00 04 00 80 83 89")), m_kind(kind)
{}

NonArrayDisk& NonArrayDisk::attach(Server& server, const PnpDevice& controller, Kind kind)
{
    // The lock is held until both the entry and its device exist, so nobody else who takes it
    // finds one without the other.
    const auto guard = server.lock();
    PnpDevice& entry = server.pnp.add("DiskDrive", "Disk drive");
    const std::string number = std::to_string(entry.instance);
    const std::string path =
        R"(\\?\scsi#disk&ven_vortel&prod_disk#)" + number + "#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
    entry.parent = controller.instance;
    // The device is added under this same path below, so a program that finds the interface can
    // open it.
    entry.diskInterfaces = {path};
    entry.set(SPDRP_FRIENDLYNAME, "VORTEL DISK " + number);
    entry.set(SPDRP_PHYSICAL_DEVICE_OBJECT_NAME, R"(\Device\Disk)" + number);
    entry.set(SPDRP_LOCATION_INFORMATION, "Bus Number 0, Target Id " + number + ", LUN 0");
    return server.add<NonArrayDisk>(path, kind, entry);
}

bool NonArrayDisk::control(Control& control)
{
    // The request must also stand in the output buffer at the start. The handlers check the input
    // and write their replies to the output.
    require(control.input == control.output, "a pass-through does not come back in its own buffer");
    if (control.code == 0x4D014)
        return scsiPassThrough(control);
    return control.code == 0x4D030 && ataPassThrough(control);
}

bool NonArrayDisk::scsiPassThrough(Control& control)
{
    const Bytes& request = control.input;
    // The sense area follows the structure directly, so a request is 76 bytes in a 32-bit build
    // and 88 in a 64-bit one.
    require(request.size() == kScsiSize + kSenseRoom && littleEndian(request, 0, 2) == kScsiSize, "wrong SCSI size");
    require(littleEndian(request, 2, 4) == 0, "a status or an address is set");
    require(request[6] <= 16, "the CDB is too long");
    require(request[7] == kSenseRoom && littleEndian(request, kAfterPointer, 4) == kScsiSize, "wrong sense area");

    const Bytes cdb = slice(request, kAfterPointer + 4, request[6]);
    const uint8_t direction = request[8];
    const auto buffer = directBuffer(request, 12);
    note("SCSI direction " + std::to_string(direction), buffer.size(), littleEndian(request, 16, 4), cdb);

    // Direction 1 is a read. Other data is kept before the command runs, so it is recorded even
    // when the command is then rejected.
    if (direction != 1 && !buffer.empty())
        written.assign(buffer.begin(), buffer.end());
    passThroughDirect(control, *this);
    return true;
}

bool NonArrayDisk::ataPassThrough(Control& control)
{
    const Bytes& request = control.input;
    require(request.size() == kAtaSize && littleEndian(request, 0, 2) == kAtaSize, "wrong ATA size");
    require(littleEndian(request, 4, 4) == 0 && littleEndian(request, 16, 4) == 0, "an address or a spare is set");

    const uint32_t flags = littleEndian(request, 2, 2);
    const auto buffer = directBuffer(request, 8);
    // This comes before the check of the kind, so that a refused command is noted too.
    note("ATA flags " + std::to_string(flags), buffer.size(), littleEndian(request, 12, 4),
         slice(request, kAfterPointer, 16));
    if (m_kind != kSata)
        return false;

    // Bit 1 of the flags asks for data from the disk, and bit 2 sends data to it: flags 3 is a
    // read. If `medium` is shorter than the buffer, the rest of the buffer keeps its contents.
    if ((flags & 2) != 0)
        std::copy_n(medium.begin(), std::min(medium.size(), buffer.size()), buffer.begin());
    if ((flags & 4) != 0)
        written.assign(buffer.begin(), buffer.end());
    // Only the second half of the 16-byte task file is replaced; the first eight bytes stay as
    // sent.
    put(control.output, kAfterPointer + 8, ataRegisters);
    return true;
}

ScsiResult NonArrayDisk::executeOther(const Bytes& cdb, Bytes& data)
{
    // execute() answers only page 0x83 of the vital product data, so a request for the page list,
    // page 0, arrives here.
    if (cdb.size() >= 3 && hex(cdb, 0, 3) == "12 01 00") {
        transfer(data, vpdPageList);
        return {};
    }
    // 0x85 is an ATA command wrapped in a SCSI one. Only kSataBehindSas takes it, and the base
    // class then answers it from `medium`.
    if (!cdb.empty() && cdb[0] == 0x85 && m_kind != kSataBehindSas)
        return ScsiResult::rejected();
    return ScsiTarget::executeOther(cdb, data);
}

void NonArrayDisk::note(const std::string& heading, size_t length, uint32_t timeout, const Bytes& command)
{
    // Unless the server keeps what is sent, `received` does not grow.
    if (Server::current().keepsSent)
        received.push_back(heading + ", " + std::to_string(length) + " bytes, " + std::to_string(timeout) +
                           " s: " + hex(command));
}

} // namespace sim
