// The object model on devices made for the purpose, for what no real driver can be made to do.

#include "model/corvane_root.h"

#include "tests/support/failing_allocation.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

class TestDevice : public ManageableDevice {
public:
    using Discover = std::function<void(CORVANE_OBJECT_TYPE, DeviceList*)>;

    TestDevice(CORVANE_OBJECT_TYPE type, std::string name, Discover discover = {})
        : m_type(type), m_name(std::move(name)), m_discover(std::move(discover))
    {
        ++alive;
    }
    ~TestDevice() override { --alive; }

    static inline int alive = 0;

    CORVANE_OBJECT_TYPE objectType() override { return m_type; }
    CORVANE_OBJECT_TYPE classType() override { return CV_OBJ_HOST_ARRAY; }
    std::string name() override { return m_name; }

    CORVANE_STATUS discover(CORVANE_OBJECT_TYPE type, DeviceList* list) override
    {
        if (m_discover)
            m_discover(type, list);
        return kCVSInfoNoErr;
    }

private:
    CORVANE_OBJECT_TYPE m_type;
    std::string m_name;
    Discover m_discover;
};

// One controller, "ctrl", whose disks have the names in `disks`. No device may outlive the tree.
class Tree : public testing::Test {
protected:
    OwnedDeviceList driver()
    {
        const auto findDisks = [this](CORVANE_OBJECT_TYPE type, DeviceList* list) {
            if (type != CV_OBJ_PHYSICAL_DISK)
                return;
            for (const std::string& name : disks)
                list->push_back(new TestDevice(type, name));
            if (throws)
                throw std::bad_alloc();
            failAllocation(failingAllocation);
        };
        OwnedDeviceList list;
        list.push_back(new TestDevice(CV_OBJ_NONE, "driver", [=](CORVANE_OBJECT_TYPE type, DeviceList* found) {
            if (type == CV_OBJ_HOST_CONTROLLER)
                found->push_back(new TestDevice(type, "ctrl", findDisks));
        }));
        return list;
    }

    CorvaneAPIInterface* enumerate(CORVANE_OBJECT_TYPE type, uint32_t index, uint32_t flags = 0)
    {
        CorvaneAPIInterface* devices = nullptr;
        CorvaneAPIInterface* found = nullptr;
        root.openObject(CV_OBJ_HOST_ARRAY | flags, &devices);
        status = devices->enumObject(type, index, &found);
        return found;
    }

    struct LeakCheck {
        ~LeakCheck() { EXPECT_EQ(std::exchange(TestDevice::alive, 0), 0) << "devices left behind"; }
    } leakCheck; // before the root, so that it looks once the root is gone

    std::vector<std::string> disks;
    bool throws = false;
    int failingAllocation = 0; // counted from the end of a discovery of disks; 0 for none
    CORVANE_STATUS status = kCVSErrGeneral;
    CorvaneRoot root{driver()};
};

TEST_F(Tree, FindsTheDeepestObjectWhoseNameBeginsTheText)
{
    disks = {"", "ctrl disk", R"(\\)"};
    CorvaneAPIInterface* disk = enumerate(CV_OBJ_PHYSICAL_DISK, 1);
    EXPECT_EQ(root.findObject("ctrl disk 7"), disk);
    EXPECT_EQ(root.findObject("ctrl tape"), enumerate(CV_OBJ_HOST_CONTROLLER, 0));
    EXPECT_EQ(root.findObject("ctr"), nullptr);
    EXPECT_EQ(root.findObject(R"(\\.\Scsi1:)"), nullptr);
}

TEST_F(Tree, PairsChildrenOfOneNameInOrder)
{
    disks = {"twin", "twin", "twin"};
    CorvaneAPIInterface* second = enumerate(CV_OBJ_PHYSICAL_DISK, 1);
    disks = {"new", "twin", "twin"};
    EXPECT_EQ(enumerate(CV_OBJ_PHYSICAL_DISK, 1, CV_FLAG_REFRESH), second);

    for (const auto& [index, expected] :
         {std::pair{1, kCVSInfoNoErr}, {2, kCVSErrNoDevice}, {3, kCVSInfoNoErr}, {4, kCVSInfoNoMoreObjects}}) {
        enumerate(CV_OBJ_PHYSICAL_DISK, index);
        EXPECT_EQ(status, expected) << index;
    }
}

TEST_F(Tree, TriesAgainAfterADiscoveryRanOutOfMemory)
{
    disks = {"a", "b"};
    enumerate(CV_OBJ_PHYSICAL_DISK, 0);
    disks = {"a"};
    throws = true;
    EXPECT_THROW(enumerate(CV_OBJ_PHYSICAL_DISK, 1, CV_FLAG_REFRESH), std::bad_alloc);

    throws = false;
    enumerate(CV_OBJ_PHYSICAL_DISK, 1);
    EXPECT_EQ(status, kCVSErrNoDevice);
}

TEST_F(Tree, LosesNoDeviceWhenMemoryRunsOutInARediscovery)
{
    disks = {"a", "b"};
    auto* controller = static_cast<CorvaneSchemaObject*>(enumerate(CV_OBJ_HOST_CONTROLLER, 0));
    CorvaneAPIInterface* disk = nullptr;
    controller->enumObject(CV_OBJ_PHYSICAL_DISK, 0, &disk);

    // Two disks are found again and one is new, while each allocation after the discovery fails in its turn.
    disks = {"a", "b", "c"};
    for (failingAllocation = 1;; ++failingAllocation) {
        controller->invalidate();
        try {
            controller->enumObject(CV_OBJ_PHYSICAL_DISK, 0, &disk);
        } catch (const std::bad_alloc&) {
        }
        if (cancelAllocationFailure())
            break;
    }
    EXPECT_GT(failingAllocation, 5); // at the least a count for each of the three, and the third's object
    failingAllocation = 0;

    for (const auto& [index, expected] :
         {std::pair{0U, kCVSInfoNoErr}, {1U, kCVSInfoNoErr}, {2U, kCVSInfoNoErr}, {3U, kCVSInfoNoMoreObjects}})
        EXPECT_EQ(controller->enumObject(CV_OBJ_PHYSICAL_DISK, index, &disk), expected) << index;
}

} // namespace
