// Which object answers which request. docs/callers-guide.md has the same table in words.

#include "sim/machines/showcase.h"
#include "tests/support/server_test.h"
#include "tests/system/walk.h"

#include <sstream>

namespace {

using Answers = ServerTest;

// Its type and kind, and then the codes that succeed on it.
std::string answersOf(const Object& device)
{
    const auto info = device.info<CORVANE_OBJECT_INFO>();
    std::ostringstream line;
    // The closing std::dec matters because the stream keeps its base: code 11 would otherwise come
    // out as B.
    line << std::hex << std::uppercase << info.objectType << " kind " << info.kind << ':' << std::dec;
    for (const uint32_t code : readEverything(device))
        line << ' ' << code;

    const auto note = [&](const char* name, CORVANE_STATUS status) { line << (status == kCVSInfoNoErr ? name : ""); };
    ScsiRequest scsi("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", sim::Bytes(512));
    // The text holds sixteen bytes, enough for either length. This has to come before passthru is
    // built, since that takes a copy of the record.
    scsi.record.cdbLength = info.classType == CV_OBJ_HOST_NONTX ? 16 : 6;
    CORVANE_BMIC_REQUEST bmic{0x11, 0, 0, scsi.data.data(), 512};
    CORVANE_CSMI_REQUEST csmi{scsi.data.data(), 64};
    CORVANE_PASSTHRU_REQUEST passthru{.request = scsi.record};
    note(" bmic", device.control(CV_DIRECTION_IN, &bmic));
    note(" scsi", scsi.sendTo(device, CV_DIRECTION_IN));
    note(" csmi", device.control(3, &csmi));
    note(" passthru", device.control(CV_DIRECTION_IN, &passthru));
    note(" open", device.library->openObject(device.handle, 0, nullptr, 0, 0));
    // Registering comes first, so that deregistering has something to undo. The table shows
    // objects that accept the first and refuse the second.
    note(" register", device.set<CORVANE_REG_NEW_DISK>());
    note(" deregister", device.set<CORVANE_DEREG_NEW_DISK>());
    return line.str() + '\n';
}

TEST_F(Answers, ComeFromTheRightObjects)
{
    sim::buildShowcase(server);
    std::string table;
    for (const uint32_t type : kClasses) {
        // Collected for each class separately, so a line is dropped only if its own class has it
        // already: "8008 kind 0: 8 9" stands under both class 1 and class 2.
        std::string lines = "\nclass " + std::to_string(type) + '\n';
        forEachDevice(deviceClass(type), [&](const Object& device) {
            // The line's own newline takes part in the search. Without it, a line ending in
            // "register" would be found inside one that goes on with "deregister", and be lost.
            if (const std::string line = answersOf(device); lines.find(line) == std::string::npos)
                lines += line;
        });
        table += lines;
    }
    // Rows stand in the order of discovery, by type and then by index, so a change in that order
    // fails the test as well. The leading newline matches the one before each class heading.
    EXPECT_EQ(table, R"(
class 1
8000 kind 0: 1 2 4 5 8 register
8001 kind 5: 2 4 5 6 8 bmic scsi register
8001 kind 1: 8 scsi
8001 kind 0: 5 6 8 bmic scsi register
8003 kind 1: 4 5 7 8 11 scsi register
8005 kind 1: 4 5 8 11 scsi
8008 kind 0: 8 9

class 2
8000 kind 7: 1 5 8 bmic scsi csmi passthru open register
8000 kind 7: 1 4 5 8 bmic scsi passthru open register
8000 kind 4: 1 3 4 5 8 bmic scsi register deregister
8001 kind 5: 5 6 8 bmic scsi register
8001 kind 5: 4 5 6 8 bmic scsi register
8003 kind 1: 4 5 7 8 11 13 scsi register
8003 kind 1: 5 7 8 13 register deregister
8003 kind 1: 4 5 7 8 11 scsi register deregister
8003 kind 0: 3 4 5 7 8 scsi register deregister
8005 kind 1: 5 8 11 13 scsi
8005 kind 0: 3 4 5 8 scsi register deregister
8007 kind 0: 4 8 11 scsi
8008 kind 0: 8 9
8008 kind 0: 3 4 5 8 9 scsi register deregister
800B kind 0: 1 8

class 3
8000 kind 9: 1 4 5 8 csmi register
8005 kind 1: 8 scsi

class 5
800C kind 0: 1 5 8 16
800D kind 0: 8 15 scsi
)");
}

} // namespace
