// What every export does with its handle, its sizes and its pointers.

#include "tests/support/array_test.h"
#include "tests/support/catalogue.h"
#include "tests/support/waiting.h"

#include <filesystem>
#include <latch>
#include <sstream>

namespace {

using Exports = SasArrayTest;

TEST_F(Exports, GiveTheVersionOnlyWhenItFits)
{
    char text[9] = "????????";
    EXPECT_EQ(library().getVersion(text, 7), 0);
    EXPECT_EQ(library().getVersion(nullptr, 8), 0);
    EXPECT_STREQ(text, "????????");
    EXPECT_EQ(library().getVersion(text, 8), 1);
    EXPECT_STREQ(text, "6.0.2.0");
}

TEST_F(Exports, LoadingAloneTouchesNothing)
{
    std::filesystem::remove("corvanelog.txt");
    server.failCalls([](std::string_view function) {
        ADD_FAILURE() << function << " was called";
        return false;
    });
    EXPECT_EQ(sim::Library().option(), kCVSErrNotSupported);
    EXPECT_FALSE(std::filesystem::exists("corvanelog.txt"));
}

TEST_F(Exports, RacingFirstCallsStartTheLibraryOnce)
{

    root();
    const size_t setsOfOneStart = server.openHandles().size();
    unload();
    {
        const sim::Library fresh;
        std::latch start(4);
        std::vector<TestThread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back("a first call", [&] {
                start.arrive_and_wait();
                EXPECT_EQ(fresh.initStatus(), kCVSInfoNoErr);
            });
        for (TestThread& thread : threads)
            thread.join();
        EXPECT_EQ(server.openHandles().size(), setsOfOneStart);
    }

    std::string modules;
    std::istringstream log(logText());
    for (std::string line; std::getline(log, line);)
        if (const size_t at = line.find("*     Module: "); at != std::string::npos)
            modules += line.substr(at + 14);
    EXPECT_EQ(modules, "DefaultWindowsCissDriver    Win Dravon driver    DefaultPellixDriver    "
                       "DefaultWindowsNonTolvix    ");
    EXPECT_TRUE(logged("*     Result: Successful    \n\n\nCVLOG*"));
    EXPECT_TRUE(logged("\n\n----- CVLOG Ended: "));
}

TEST_F(Exports, WorkWithoutALog)
{
    std::filesystem::remove("corvanelog.txt");
    std::filesystem::create_directory("corvanelog.txt");
    EXPECT_EQ(controller().info<CORVANE_PRESENCE_INFO>(1).absent, 0);
    unload();
    std::filesystem::remove("corvanelog.txt");
}

TEST_F(Exports, RefuseAHandleTheyNeverGave)
{
    const sim::Library& dll = library();
    CORVANE_HANDLE out = nullptr;
    uint32_t size = 64;
    char buffer[64] = {};
    const auto bogus = reinterpret_cast<CORVANE_HANDLE>(buffer);
    for (const CORVANE_STATUS status :
         {dll.openObject(bogus, 2, &out, 0, 0), dll.closeObject(bogus), dll.enumObject(bogus, 2, 0, &out, 0, 0),
          dll.getObjectInfo(bogus, 8, 0, buffer, &size), dll.setObjectInfo(bogus, 0x6005, 0, buffer, &size),
          dll.controlObject(bogus, 0x8001, 1, buffer, &size, 0), dll.lockObject(bogus, 0, 0),
          dll.unlockObject(bogus, 0, 0), dll.registerObject(bogus, 0, 0, 0), dll.unregisterObject(bogus)})
        EXPECT_EQ(status, kCVSErrInvalidHandle);
}

TEST_F(Exports, DoNotSupportWhatAnObjectDoesNotTake)
{
    const sim::Library& dll = library();
    for (const Object& object : {root(), arrays(), controller()})
        for (const CORVANE_STATUS status :
             {dll.lockObject(object.handle, 0, 0), dll.unlockObject(object.handle, 0, 0),
              dll.registerObject(object.handle, 0, 0, 0), dll.unregisterObject(object.handle),
              dll.getObjectInfo(object.handle, 0, 0, nullptr, nullptr),
              dll.getObjectInfo(object.handle, 17, 0, nullptr, nullptr)})
            EXPECT_EQ(status, kCVSErrNotSupported);

    CORVANE_SYSTEM_EV_REQUEST variable{"name"};
    EXPECT_EQ(controller().control(1, &variable), kCVSErrNotSupported);
    EXPECT_EQ(controller().set<uint32_t>(5), kCVSErrNotSupported);
    EXPECT_EQ(ScsiRequest("00").sendTo(root(), 1), kCVSErrNotSupported);
    EXPECT_EQ(ScsiRequest("00").sendTo(arrays(), 1), kCVSErrNotSupported);
    EXPECT_EQ(arrays().statusOfReading<CORVANE_PRESENCE_INFO>(), kCVSErrNotSupported);
    EXPECT_EQ(dll.closeObject(arrays().handle), kCVSInfoNoErr);

    CORVANE_VERSION_INFO version{};
    EXPECT_EQ(controller().read(&version), kCVSErrNotSupported);
    EXPECT_EQ(sim::hex(sim::bytesOf(version), 0, 5), "00 52 32 03 00");
}

TEST_F(Exports, CheckTheSizeOfEveryRecord)
{
    for (uint32_t code = 1; code <= 16; ++code) {
        if (code == CV_INFO_XML_REPORT)
            continue;
        sim::Bytes buffer(kRecordSizes[code - 1]);
        uint32_t size = kRecordSizes[code - 1] - 1;
        EXPECT_EQ(library().getObjectInfo(controller().handle, code, 0, buffer.data(), &size), kCVSInfoBufferTooSmall);
        EXPECT_EQ(buffer, sim::Bytes(++size));
        EXPECT_NE(library().getObjectInfo(controller().handle, code, 0, buffer.data(), &size), kCVSInfoBufferTooSmall);
    }

    const struct {
        Object object;
        CORVANE_STATUS status;
        const char* record;
    } larger[] = {
        {root(), kCVSInfoBufferTooLarge, "00 00 00 00 00 00 00 00 00 00 00 00 EE"},
        {arrays(), kCVSInfoBufferTooLarge, "02 00 00 00 02 00 00 00 00 00 00 00 EE"},
        {controller(), kCVSInfoNoErr, "00 80 00 00 02 00 00 00 07 00 00 00 EE"},
    };
    for (const auto& c : larger) {
        sim::Bytes buffer(13, 0xEE);
        uint32_t size = 13;
        EXPECT_EQ(library().getObjectInfo(c.object.handle, CV_INFO_OBJECT, 0, buffer.data(), &size), c.status);
        EXPECT_EQ(sim::hex(buffer), c.record);
        EXPECT_EQ(size, 13U);
    }
}

TEST_F(Exports, RefuseNullPointersWithNothingSent)
{
    const sim::Library& dll = library();
    const Object device = controller();
    server.takeSent();

    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    CORVANE_BMIC_REQUEST bmic{.bufferLength = 1};
    CORVANE_SCSI_REQUEST noData{.cdb = buffer, .cdbLength = 6, .dataLength = 1};
    CORVANE_PASSTHRU_REQUEST noCdb{.request = {.cdbLength = 6}};
    CORVANE_CSMI_REQUEST csmi{nullptr, 64};
    for (const CORVANE_STATUS status : {
             dll.openObject(nullptr, 2, nullptr, 0, 0),
             dll.enumObject(nullptr, 2, 0, nullptr, 0, 0),
             dll.enumObject(arrays().handle, CV_OBJ_TAPE, 0, nullptr, 0, 0),
             dll.enumObject(device.handle, CV_OBJ_TAPE, 0, nullptr, 0, 0),
             dll.getObjectInfo(device.handle, CV_INFO_PRESENCE, 0, nullptr, &size),
             dll.getObjectInfo(device.handle, CV_INFO_PRESENCE, 0, buffer, nullptr),
             dll.getObjectInfo(nullptr, CV_INFO_XML_REPORT, 0, buffer, &size),
             dll.setObjectInfo(nullptr, CV_SET_REQUEST_TIMEOUT, 0, nullptr, &size),
             dll.controlObject(device.handle, CV_CTRL_SCSI, 1, buffer, nullptr, 0),
             device.control(1, &bmic),
             device.control(1, &noData),
             device.control(1, &noCdb),
             device.control(2, &csmi),
         })
        EXPECT_EQ(status, kCVSErrRequestFailed);
    EXPECT_TRUE(server.takeSent().empty());

    firmware.verdict = sim::ScsiResult::rejected();
    CORVANE_SCSI_REQUEST noSense{.cdb = buffer, .cdbLength = 6, .senseLength = 0xFFFFFFFF};
    EXPECT_EQ(device.control(CV_DIRECTION_NONE, &noSense), kCVSInfoNoErr);
    EXPECT_EQ(noSense.scsiStatus, 2);
}

} // namespace
