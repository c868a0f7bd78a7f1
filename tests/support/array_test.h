#pragma once

#include "sim/devices/ciss_controller.h"
#include "tests/support/server_test.h"

// A server with one array controller, on port 3.
template <sim::CissController::Generation Generation>
class ArrayTest : public ServerTest {
protected:
    Object arrays() { return deviceClass(CV_OBJ_HOST_ARRAY); }
    Object controller() { return arrays().child(CV_OBJ_HOST_CONTROLLER); }

    // The LUN address that a SCSI command for the device goes out with.
    std::string lunOf(const Object& device)
    {
        EXPECT_EQ(ScsiRequest("00 00 00 00 00 00").sendTo(device, CV_DIRECTION_NONE), kCVSInfoNoErr);
        return sim::hex(lastSent().input, 28, 8);
    }

    // The command blocks sent since sent requests were last taken.
    std::vector<std::string> cdbsSent()
    {
        std::vector<std::string> cdbs;
        for (const sim::Control& sent : server.takeSent())
            cdbs.push_back(sim::hex(sent.input, 40, sent.input.at(38)));
        return cdbs;
    }

    sim::CissController& ciss = server.add<sim::CissController>(sim::scsiPort(3), Generation);
    sim::ArrayFirmware& firmware = ciss.firmware;
};

using ParallelScsiArrayTest = ArrayTest<sim::CissController::kParallelScsi>;
using SasArrayTest = ArrayTest<sim::CissController::kSas>;
