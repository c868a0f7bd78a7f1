#include "sim/devices/array_firmware.h"

#include <algorithm>

namespace sim {

namespace {

template <class Devices>
void putMap(Bytes& reply, size_t offset, unsigned positions, const Devices& devices)
{
    for (const auto& [position, device] : devices)
        if (position < positions)
            reply.at(offset + position / 8) |= static_cast<uint8_t>(1 << position % 8);
}

} // namespace

ArrayFirmware::ArrayFirmware()
{
    deviceType = 0x0C;
    product = "ARRAY";
}

ScsiTarget& ArrayFirmware::addLogicalDrive(unsigned number, Bytes id)
{
    if (id.empty()) {
        id = bytes("60 05 08 B1 10 1C 2A 3B 4C 5D 6E 7F 80 91 00 00");
        putBigEndian(id, 14, 2, 0xA200 + number);
    }
    ScsiTarget& drive = logicalDrives[number];
    drive.product = "LOGICAL VOLUME";
    drive.uniqueId = std::move(id);
    return drive;
}

void ArrayFirmware::addPhysicalDrives(std::initializer_list<unsigned> positions)
{
    for (const unsigned position : positions)
        physicalDrives[position];
}

Bytes ArrayFirmware::identity() const
{
    const unsigned positions = physicalDrives.empty() ? 0 : (physicalDrives.rbegin()->first / 128 + 1) * 128;
    const bool isLarge = positions > 128;

    Bytes reply(512 + (isLarge ? positions / 8 : 0));
    reply[0x00] = static_cast<uint8_t>(std::min<size_t>(logicalDrives.size(), 0xFF));
    put(reply, 0x09, bytes("02 22 00 07"));
    reply[0x35] = drivesPerBus;
    putMap(reply, 0x36, 128, physicalDrives);
    putMap(reply, 0x56, 128, nonDiskDevices);
    reply[0x91] = isSas ? 0x20 : 0;
    putLittleEndian(reply, 0x98, 2, logicalDrives.empty() ? 0 : logicalDrives.rbegin()->first + 1);
    putLittleEndian(reply, 0x9A, 2, logicalDrives.size());
    putLittleEndian(reply, 0x9C, 2, positions);
    putLittleEndian(reply, 0xB8, 4, flags);
    reply[0xBD] = optionRomSlot;
    if (isLarge) {
        putLittleEndian(reply, 0xA2, 2, 512);
        putLittleEndian(reply, 0xC4, 4, reply.size());
        putMap(reply, 512, positions, physicalDrives);
    }
    if (editIdentity)
        editIdentity(reply);
    return reply;
}

bool ArrayFirmware::bmic(uint8_t command, unsigned unit, unsigned index, Bytes& data) const
{
    if (rejectedCommands.contains(command))
        return false;

    const auto positionOf = [&](unsigned bmicIndex) { return isSas ? bmicIndex : bmicIndex & 0x7F; };
    Bytes reply(1792);
    switch (command) {
    case 0x10:
        if (logicalDrives.contains(unit)) {
            putLittleEndian(reply, 2, 4, 0x01000000);
            put(reply, 0x66, logicalDrives.at(unit).uniqueId);
        }
        break;
    case 0x11:
        reply = identity();
        break;
    case 0x12:
        return logicalDrives.contains(unit);
    case 0x15:
        if (!physicalDrives.contains(positionOf(unit)))
            return false;
        for (const auto& [offset, value] : physicalDrives.at(positionOf(unit)).identity)
            reply.at(offset) = value;
        break;
    case 0x66:
        putText(reply, 44, 32, serialNumber);
        break;
    case 0x92:
        if (!nonDiskDevices.contains(positionOf(index)))
            return false;
        reply[0x118] = nonDiskDevices.at(positionOf(index));
        break;
    default:
        reply = medium;
    }
    transfer(data, reply);
    return true;
}

ScsiResult ArrayFirmware::executeOther(const Bytes& cdb, Bytes& data)
{
    if (cdb.size() < 10 || (cdb[0] != 0x26 && cdb[0] != 0x27))
        return ScsiTarget::executeOther(cdb, data);
    return bmic(cdb[6], cdb[1] | cdb[9] << 8, cdb[2], data) ? ScsiResult{} : ScsiResult::rejected();
}

} // namespace sim
