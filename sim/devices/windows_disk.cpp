/*
 * Gives a Windows disk its device path and its controls: a direct SCSI pass-through and a query
 * for its SCSI address. passThroughDirect does the work for any ScsiTarget: it checks the request,
 * runs the command on a copy of the caller's data and writes status and sense back into the block.
 */
#include "sim/devices/windows_disk.h"

#include <algorithm>
#include <cstring>

namespace sim {

std::string physicalDrive(unsigned number)
{
    return R"(\\.\PhysicalDrive)" + std::to_string(number);
}

bool WindowsDisk::control(Control& control)
{
    if (control.code == 0x4D014) {
        passThroughDirect(control, m_device);
        return true;
    }
    // A disk without an address refuses the query just like an unknown code.
    if (control.code != 0x41018 || !address)
        return false;
    putLittleEndian(control.output, 0, 4, 8);
    put(control.output, 4, *address);
    return true;
}

void passThroughDirect(Control& control, ScsiTarget& device)
{
    // The data pointer, and all that follows it, moves with the width of a pointer.
    constexpr bool kIs32Bit = sizeof(void*) == 4;
    constexpr size_t kLength = kIs32Bit ? 44 : 56;
    constexpr size_t kPointerAt = kIs32Bit ? 20 : 24;
    constexpr size_t kSenseOffsetAt = kPointerAt + sizeof(void*);

    Bytes& block = control.output;
    require(control.input == block, "one buffer for both request and reply");
    require(block.size() >= kLength && littleEndian(block, 0, 2) == kLength, "the length of a direct pass-through");
    require(block[6] <= 16, "a CDB of at most 16 bytes");
    const size_t senseOffset = littleEndian(block, kSenseOffsetAt, 4);
    // The sense area may lie anywhere after the structure, but must end within the block.
    require(senseOffset >= kLength && senseOffset + block[7] <= block.size(), "a sense area inside the buffer");

    uint8_t* memory = nullptr;
    std::memcpy(&memory, &block[kPointerAt], sizeof memory);
    require(reinterpret_cast<uintptr_t>(memory) % 8 == 0, "an aligned data buffer");
    // The device works on a copy, so the caller's memory changes only for a read, direction 1.
    Bytes data(memory, memory + littleEndian(block, 12, 4));
    ScsiResult result = device.execute(slice(block, kSenseOffsetAt + 4, block[6]), data);
    if (block[8] == 1)
        std::copy(data.begin(), data.end(), memory);

    // Byte 7 is the room for sense data on the way in and the length written on the way out, so it
    // must be read here before it is overwritten. With 14 bytes of sense and room for 8, 8 are
    // kept and reported.
    result.sense.resize(std::min<size_t>(result.sense.size(), block[7]));
    block[2] = result.scsiStatus;
    block[7] = static_cast<uint8_t>(result.sense.size());
    put(block, senseOffset, result.sense);
}

} // namespace sim
