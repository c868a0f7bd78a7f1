/*
 * Checks the header that miniport requests share, then leaves the rest to the derived class's
 * miniport(). A bus rescan succeeds without doing anything.
 */
#include "sim/devices/miniport_device.h"

#include <algorithm>

namespace sim {

void ControllerConfiguration::writeTo(Bytes& buffer) const
{
    putLittleEndian(buffer, 40, 4, boardId);
    putLittleEndian(buffer, 44, 2, slot);
    put(buffer, 46, Bytes{controllerClass, busType, pciBus, pciDevice, pciFunction});
    putLittleEndian(buffer, 52, 2, pciSegment != 0 ? 1 : 0);
    putLittleEndian(buffer, 54, 2, pciSegment);
    putText(buffer, 80, 81, serialNumber);
}

bool MiniportDevice::control(Control& control)
{
    if (control.code != 0x4D008)
        return control.code == 0x4101C;

    Bytes& buffer = control.output;
    require(control.input == buffer, "one buffer for both request and reply");
    require(littleEndian(buffer, 0, 4) == 28, "a header length of 28");
    require(littleEndian(buffer, 24, 4) == buffer.size() - 28, "a length that matches the buffer");

    // The signature field is eight bytes, and a signature that fills it has no terminator.
    const std::string signature(buffer.begin() + 4, std::find(buffer.begin() + 4, buffer.begin() + 12, 0));
    // This is set before miniport() runs, so a derived class can still put its own return code
    // there.
    putLittleEndian(buffer, 20, 4, returnCode);
    return miniport(signature, littleEndian(buffer, 16, 4), buffer);
}

} // namespace sim
