#pragma once

#include "sim/devices/csmi_array_controller.h"
#include "sim/devices/legacy_controller.h"
#include "tests/support/server_test.h"

// A server with one CSMI or legacy array controller, on port 3.
template <class Controller>
class BmicControllerTest : public ServerTest {
protected:
    // Freshly discovered, with the requests that took already forgotten.
    Object controller()
    {
        const Object found = refreshed(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER);
        server.takeSent();
        return found;
    }

    // The controller's drive at bus 1, target 2.
    Object physicalDrive()
    {
        firmware.addPhysicalDrives({18});
        const Object found = controller().child(CV_OBJ_PHYSICAL_DISK);
        server.takeSent();
        return found;
    }

    uint16_t slot() { return controller().template info<CORVANE_HOST_DEVICE_INFO>().slotNumber; }

    Controller& board = server.add<Controller>(sim::scsiPort(3));
    sim::ArrayFirmware& firmware = board.firmware;
};

// Command 0x51 for unit 7, which the firmware answers from its medium.
inline CORVANE_BMIC_REQUEST bmicRequest(sim::Bytes& data)
{
    return {.command = 0x51,
            .parameter = 0x11223344,
            .unit = 7,
            .buffer = data.data(),
            .bufferLength = static_cast<uint32_t>(data.size())};
}
