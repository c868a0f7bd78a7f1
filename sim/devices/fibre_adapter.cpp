#include "sim/devices/fibre_adapter.h"

namespace sim {

FibreArray::FibreArray()
{
    product = "QRT4100";
}

ArrayFirmware& FibreArray::addEnclosure(unsigned bus, unsigned target)
{
    ArrayFirmware& enclosure = enclosures[{bus, target}];
    enclosure.product = "U320/SATA SHELF9";
    enclosure.serialNumber = "SHELF-SERIAL";
    return enclosure;
}

ScsiTarget& FibreArray::driveAt(const Bytes& lun)
{
    const auto drive = logicalDrives.find(lun[1] - 1);
    return lun[0] == 0 && drive != logicalDrives.end() ? drive->second : anyDrive;
}

ScsiResult FibreArray::executeOther(const Bytes& cdb, Bytes& data)
{
    if (cdb.empty() || cdb[0] != 0xC5)
        return ArrayFirmware::executeOther(cdb, data);
    require(cdb.size() == 16 && (cdb[1] & 0x8F) == 0x80, "a 16-byte tunnel command for LUN 0");
    const auto enclosure = enclosures.find({cdb[1] >> 5 & 3, cdb[1] >> 4 & 1});
    return enclosure == enclosures.end() ? ScsiResult::rejected() : enclosure->second.execute(slice(cdb, 3, 12), data);
}

Bytes FibreAdapter::Target::address() const
{
    return {at.bus, at.target, at.lun, 0x5A, 0xA0, at.bus, at.target, at.lun, 0x40, at.lun, 0, 0, 0, 0, 0, 0};
}

Bytes FibreAdapter::Target::nodeName() const
{
    return {0x20, 0x00, 0x1A, 0x2B, 0x3C, at.bus, at.target, at.lun};
}

Bytes FibreAdapter::Target::portName() const
{
    return {0x21, 0x00, 0x1A, 0x2B, 0x3C, at.bus, at.target, at.lun};
}

FibreAdapter::FibreAdapter()
{
    configuration.controllerClass = 3;
}

template <class D>
D& FibreAdapter::add(Location at)
{
    const auto device = std::make_shared<D>();
    targets.push_back({at, device});
    return *device;
}

FibreArray& FibreAdapter::addArray(Location at)
{
    return add<FibreArray>(at);
}

ScsiTarget& FibreAdapter::addSwitch(Location at)
{
    auto& fibreSwitch = add<ScsiTarget>(at);
    fibreSwitch.deviceType = 0x0D;
    fibreSwitch.vendor = "OTHER";
    fibreSwitch.product = "SWITCH";
    return fibreSwitch;
}

ScsiTarget& FibreAdapter::addDisk(Location at)
{
    return add<ScsiTarget>(at);
}

bool FibreAdapter::control(Control& control)
{
    if (control.code != 0x4100C)
        return MiniportDevice::control(control);
    giveInquiryData(control.output);
    return true;
}

// The entries are 48 bytes each, and follow the table of buses in the order of `targets`.
void FibreAdapter::giveInquiryData(Bytes& reply) const
{
    std::map<size_t, size_t> linkToFill; // by bus: where the offset of its next entry goes
    for (const Target& target : targets)
        linkToFill[target.at.bus] = 8 + target.at.bus * size_t{8};
    const size_t buses = linkToFill.empty() ? 1 : linkToFill.rbegin()->first + 1;
    reply.at(0) = static_cast<uint8_t>(buses);

    size_t offset = 4 + buses * 8;
    for (const Target& target : targets) {
        ++reply.at(4 + target.at.bus * size_t{8});
        putLittleEndian(reply, std::exchange(linkToFill[target.at.bus], offset + 8), 4, offset);
        put(reply, offset, Bytes{target.at.bus, target.at.target, target.at.lun, 0, 36});
        put(reply, offset + 12, target.device->inquiryData());
        offset += 48;
    }
}

bool FibreAdapter::miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer)
{
    if (signature == "VTLCSMI" && controlCode == 2) {
        configuration.writeTo(buffer);
        return true;
    }
    if (signature != "VTLFC")
        return false;

    require(controlCode >= 1 && controlCode <= 3, "a known control code");
    const bool found = controlCode == 1   ? giveAddress(buffer)
                       : controlCode == 2 ? passThrough(buffer)
                                          : giveNames(buffer);
    if (!found)
        putLittleEndian(buffer, 20, 4, 1);
    return true;
}

bool FibreAdapter::giveAddress(Bytes& buffer) const
{
    require(buffer.size() == 44, "44 bytes for an address request");
    const Target* target = find(0, slice(buffer, 28, 3));
    if (target)
        put(buffer, 28, target->address());
    return target != nullptr;
}

bool FibreAdapter::giveNames(Bytes& buffer) const
{
    require(buffer.size() == 60, "60 bytes for a name request");
    const Target itself{{0xFF, 0xFF, 0xFF}};
    const Bytes location = slice(buffer, 28, 3);
    const Target* target = location == bytes("FF FF FF") ? &itself : find(0, location);
    if (!target)
        return false;
    put(buffer, 32, target->nodeName());
    put(buffer, 40, target->portName());
    putLittleEndian(buffer, 52, 4, nameFlags);
    return true;
}

bool FibreAdapter::passThrough(Bytes& buffer) const
{
    require(buffer.size() >= 148 && buffer[40] == 16, "a whole request with a CDB length of 16");
    const Target* target = find(4, slice(buffer, 28, 4));
    if (!target)
        return false;
    require(buffer[41] == target->at.bus && buffer[42] == target->at.target, "the bus and target of the address");

    const Bytes lun = slice(buffer, 32, 8);
    ScsiTarget* unit = target->device.get();
    if (auto* array = dynamic_cast<FibreArray*>(unit);
        array && lun != Bytes(8) && lun != slice(target->address(), 8, 8))
        unit = &array->driveAt(lun);

    const bool isShortCdb = buffer[56] == 0xFF && buffer[59] < 16;
    Bytes data = slice(buffer, 148, buffer.size() - 148);
    const ScsiResult result = unit->execute(slice(buffer, 44, isShortCdb ? buffer[59] : 16), data);
    buffer[84] = result.scsiStatus;
    put(buffer, 88, result.sense);
    if (littleEndian(buffer, 60, 4) == 1)
        put(buffer, 148, data);
    return true;
}

const FibreAdapter::Target* FibreAdapter::find(size_t offset, const Bytes& part) const
{
    for (const Target& target : targets)
        if (target.isKnownToDriver && slice(target.address(), offset, part.size()) == part)
            return &target;
    return nullptr;
}

} // namespace sim
