/*
 * Answers the controls of a simulated health driver: a BIOS routing-table call, PCI configuration
 * reads, slot lookups, and reads and writes of named variables. control() picks a handler by code;
 * the handler checks the layout of the request with require and then fills the output block. The
 * answers come from public members that the owner sets up, and among the handlers only
 * writeVariable changes them. An unknown code or an unknown variable gives false.
 */
#include "sim/devices/health_driver.h"

#include <algorithm>

namespace sim {

namespace {

struct VariableRequest {
    std::string name;
    size_t length;
};

VariableRequest variableRequestIn(const Control& control)
{
    const auto end = std::find(control.input.begin(), control.input.end(), 0);
    // The first zero byte must be the last byte of the input. Without any zero the difference is
    // 0, so that fails too.
    require(control.input.end() - end == 1, "the variable's name ends with its NUL");
    // Reads and writes both carry the value in the output block: four zero bytes, a 4-byte length
    // and 256 bytes of value.
    require(control.output.size() == 264 && littleEndian(control.output, 0, 4) == 0, "the value block is 264 bytes");
    const size_t length = littleEndian(control.output, 4, 4);
    require(length <= 256, "the value fits its block");
    return {{control.input.begin(), end}, length};
}

uint8_t* memoryAt(uint32_t address)
{
    // Addresses in these requests are 32 bits wide, so they can be real pointers only in a 32-bit
    // build.
    require(sizeof(void*) == 4, "a 32-bit caller");
    return reinterpret_cast<uint8_t*>(uintptr_t{address});
}

} // namespace

bool HealthDriver::control(Control& control)
{
    switch (control.code) {
    case 0x7212C:
        return biosCall(control);
    case 0x72158:
        return readConfiguration(control);
    case 0x721F8:
        return slotNumber(control);
    case 0x72210:
        return readVariable(control);
    case 0x72214:
        return writeVariable(control);
    default:
        return false;
    }
}

Bytes& HealthDriver::addBridge(unsigned bus, unsigned device, uint8_t secondaryBus)
{
    // A header already at function 0 of this device is replaced. The reference is to the stored
    // header, so later edits show up in configuration reads.
    Bytes& header = pciHeaders[{bus, device, 0}] = bytes("2B 1A 01 00 00 00 00 00 00 00 04 06");
    header.resize(64);
    header[0x19] = secondaryBus;
    return header;
}

bool HealthDriver::biosCall(Control& control) const
{
    const uint32_t edi = littleEndian(control.input, 20, 4);
    // Comparing whole blocks also proves that every register other than the two set here is zero.
    Bytes expected(32);
    putLittleEndian(expected, 0, 4, 0xB10E);
    putLittleEndian(expected, 20, 4, edi);
    require(control.input == expected && control.output == Bytes(32), "the registers of a routing-table call");

    // EDI points to an 8-byte descriptor: the table's size in two bytes, its address in four, then
    // the selector.
    const ByteSpan descriptor(memoryAt(edi), 8);
    require(littleEndian(descriptor, 6, 2) != 0, "a segment selector");
    // The caller sets the table's size, and it must hold 16 bytes for each route. Route 1 starts
    // at byte 16 and has its slot at byte 30.
    Bytes table(littleEndian(descriptor, 0, 2));
    for (size_t index = 0; index < routes.size(); ++index) {
        put(table, index * 16, Bytes{routes[index].bus, routes[index].deviceAndFunction});
        table.at(index * 16 + 14) = routes[index].slot;
    }
    std::copy(table.begin(), table.end(), memoryAt(littleEndian(descriptor, 2, 4)));
    put(control.output, 0, Bytes{0x0E, biosStatus});
    return true;
}

bool HealthDriver::readConfiguration(Control& control) const
{
    Bytes& block = control.output;
    require(control.input.empty() && block.size() == 276, "a configuration read is 276 bytes of output");
    const PciAddress address{littleEndian(block, 0, 4), littleEndian(block, 4, 4), littleEndian(block, 8, 4)};

    const auto found = pciHeaders.find(address);
    // A device that is not there reads as all ones, as on a real PCI bus.
    Bytes header = found == pciHeaders.end() ? Bytes(256, 0xFF) : found->second;
    // The requested length can only shorten the header: asking for 256 bytes of a 64-byte header
    // gives 64, and that length is reported back.
    header.resize(std::min<size_t>(header.size(), littleEndian(block, 12, 4)));
    putLittleEndian(block, 12, 4, header.size());
    // This tells whether the bus exists, which does not depend on whether a device was found.
    putLittleEndian(block, 16, 4, address[0] < pciBuses ? 1 : 0);
    put(block, 20, header);
    return true;
}

bool HealthDriver::slotNumber(Control& control) const
{
    require(control.input.size() == 4 && control.output.size() == 4, "a slot request is 4 bytes");
    require(littleEndian(control.input, 2, 2) == 0, "a slot request ends in zeros");
    // The second byte holds the device in its upper five bits and the function in its lower three:
    // 0x1A is device 3, function 2.
    const auto found = slots.find({control.input[0], control.input[1] / 8U, control.input[1] % 8U});
    control.output = control.input;
    control.output[2] = found == slots.end() ? 255 : found->second;
    return true;
}

bool HealthDriver::readVariable(Control& control) const
{
    const auto found = variables.find(variableRequestIn(control).name);
    if (found == variables.end())
        return false;
    putLittleEndian(control.output, 4, 4, found->second.size());
    put(control.output, 8, found->second);
    return true;
}

bool HealthDriver::writeVariable(const Control& control)
{
    const VariableRequest request = variableRequestIn(control);
    variables[request.name] = slice(control.output, 8, request.length);
    return true;
}

} // namespace sim
