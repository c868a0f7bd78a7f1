// Lazy discovery, the classes' flat lists, and what a refresh does to handles.

#include "sim/core/gate.h"
#include "tests/support/array_test.h"
#include "tests/support/waiting.h"

namespace {

using Enumeration = SasArrayTest;

TEST_F(Enumeration, TheRootHasOneOfEachClass)
{
    for (const uint32_t type : {1, 2, 3, 5})
        EXPECT_EQ(deviceClass(type).info<CORVANE_OBJECT_INFO>().objectType, type);

    const auto untouched = reinterpret_cast<CORVANE_HANDLE>(this);
    CORVANE_HANDLE out = untouched;
    EXPECT_EQ(library().enumObject(nullptr, 2, 1, &out, 0, 0), kCVSInfoNoMoreObjects);
    EXPECT_EQ(library().enumObject(deviceClass(1).handle, 0x800B, 0, &out, 0, 0), kCVSErrNotSupported);
    EXPECT_EQ(library().enumObject(arrays().handle, CV_OBJ_CHASSIS, 0, &out, 0, 0), kCVSInfoNoMoreObjects);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(library().openObject(nullptr, 0x800C, &out, 0, 0), kCVSErrNotSupported);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(controller().enumerate(CV_OBJ_DISK_EXTENT, 0), kCVSErrNotSupported);
    EXPECT_EQ(controller().enumerate(CV_OBJ_TAPE, 0xFFFFFFFF), kCVSInfoNoMoreObjects);
}

TEST_F(Enumeration, AClassListsEveryDeviceOfATypeAndAsksOnlyOnce)
{
    firmware.addPhysicalDrives({0, 1});
    ciss.addExternalArray("01 00 00 41 00 00 00 00").addPhysicalDrives({2});
    const auto disks = arrays().children(CV_OBJ_PHYSICAL_DISK);

    server.takeSent();
    const Object host = controller();
    EXPECT_EQ(disks, std::vector({host.child(CV_OBJ_REMOTE_DEVICE).child(CV_OBJ_PHYSICAL_DISK),
                                  host.child(CV_OBJ_PHYSICAL_DISK, 0), host.child(CV_OBJ_PHYSICAL_DISK, 1)}));
    EXPECT_TRUE(server.takeSent().empty());
}

TEST_F(Enumeration, LocalAndExternalDisksAreListedAsAskedFor)
{
    firmware.addLogicalDrive(0);
    ciss.addExternalVolume("00 00 01 40 01 00 00 00");
    root().report();

    EXPECT_EQ(arrays().children(CV_OBJ_LOGICAL_DISK).size(), 2U);
    for (const uint32_t selection : {CV_OBJ_LOGICAL_DISK_LOCAL, CV_OBJ_LOGICAL_DISK_EXTERNAL}) {
        EXPECT_EQ(arrays().children(selection), std::vector{controller().child(selection)});
        EXPECT_EQ(controller().child(selection).info<CORVANE_OBJECT_INFO>().objectType, CV_OBJ_LOGICAL_DISK);
    }
}

TEST_F(Enumeration, AVanishedDeviceKeepsItsHandleAndItsPlace)
{
    firmware.addPhysicalDrives({4, 5});
    const auto before = arrays().children(CV_OBJ_PHYSICAL_DISK);

    firmware.physicalDrives.erase(4);
    firmware.addPhysicalDrives({1});
    EXPECT_EQ(arrays().children(CV_OBJ_PHYSICAL_DISK), before);

    const Object devices = refreshed(CV_OBJ_HOST_ARRAY);
    Object gone{};
    EXPECT_EQ(devices.enumerate(CV_OBJ_PHYSICAL_DISK, 0, &gone), kCVSErrNoDevice);
    EXPECT_EQ(gone, before[0]);
    EXPECT_EQ(gone.info<CORVANE_BMIC_INFO>().bmicIndex, 4U);
    EXPECT_EQ(devices.child(CV_OBJ_PHYSICAL_DISK, 1), before[1]);
    EXPECT_EQ(devices.child(CV_OBJ_PHYSICAL_DISK, 2).info<CORVANE_BMIC_INFO>().bmicIndex, 1U);

    firmware.addPhysicalDrives({4});
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).child(CV_OBJ_PHYSICAL_DISK, 0), before[0]);

    // The children of a vanished controller keep the status they had.
    server.unplug(sim::scsiPort(3));
    EXPECT_EQ(refreshed(CV_OBJ_HOST_ARRAY).enumerate(CV_OBJ_HOST_CONTROLLER, 0), kCVSErrNoDevice);
    EXPECT_EQ(arrays().children(CV_OBJ_PHYSICAL_DISK).size(), 3U);
}

TEST_F(Enumeration, TheRefreshFlagReachesOnlyBelowTheObjectReturned)
{
    EXPECT_TRUE(controller().children(CV_OBJ_PHYSICAL_DISK).empty());
    firmware.addPhysicalDrives({0});
    server.add<sim::CissController>(sim::scsiPort(4));

    const Object host = arrays().child(CV_OBJ_HOST_CONTROLLER | CV_FLAG_REFRESH);
    EXPECT_EQ(host.children(CV_OBJ_PHYSICAL_DISK).size(), 1U);
    EXPECT_EQ(arrays().children(CV_OBJ_HOST_CONTROLLER).size(), 1U);
}

TEST_F(Enumeration, ARefreshDuringADiscoveryIsNotLost)
{
    controller();
    sim::Gate gate;
    server.beforeControl([&](const sim::Control&) { return gate.pass(), true; });
    TestThread discovery("the discovery", [&] { arrays().enumerate(CV_OBJ_REMOTE_DEVICE, 0); });
    eventually("the discovery to reach the device", [&] { return gate.isReached(); });
    root().child(CV_OBJ_HOST_ARRAY | CV_FLAG_REFRESH);
    gate.open();
    discovery.join();

    ciss.addExternalArray("01 00 00 41 00 00 00 00");
    EXPECT_EQ(arrays().children(CV_OBJ_REMOTE_DEVICE).size(), 1U);
}

} // namespace
