/*
 * Requests made on a device travel from its node up through the parents until one has a matching
 * ReadOp. The nodes here give telltale answers, an id, a fixed index or an unusual status, so a
 * test can see who replied. The later tests cover what else hangs on the chain: a name that is
 * fetched once, node lifetimes under racing releases, and properties looked up from the nearest
 * node outwards.
 */
#include "chain/requesting_device.h"
#include "tests/support/waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Counts nodes of all kinds here, so that a leaked or early deleted chain shows.
std::atomic<int> s_nodesAlive{0};

struct Node : RequestChainNode {
    explicit Node(RequestChainNodePtr parent = {}, CountedPtr<MemoryManaged> property = {})
        : RequestChainNode(std::move(property), std::move(parent))
    {
        ++s_nodesAlive;
    }
    ~Node() override { --s_nodesAlive; }
};

struct Drive : Node {
    using Node::Node;
};

struct SelfReliantDrive : Drive, ReadOp<void, _CORVANE_BMIC_INFO> {
    using Drive::Drive;
    CORVANE_STATUS read(void* device, _CORVANE_BMIC_INFO* info) override
    {
        // Differs from the controllers' ids 1 and 2, so the answer shows that the drive gave it.
        info->bmicIndex = 99;
        // A handler for void is expected to be called without a device; the status turns into an
        // error if one is passed.
        return device ? kCVSErrGeneral : kCVSInfoNoErr;
    }
};

struct Controller : Node, ReadOp<Drive, _CORVANE_BMIC_INFO>, ReadOp<Drive, std::string>, ReadOp<void, ClassTypeStruct> {
    Controller(uint32_t number, RequestChainNodePtr parent) : Node(std::move(parent)), id(number) {}

    CORVANE_STATUS read(Drive* drive, _CORVANE_BMIC_INFO* info) override
    {
        lastDevice = drive;
        info->bmicIndex = id;
        // An error together with a filled answer: the status must reach the caller as it is and
        // must not send the request on to the next controller.
        return kCVSErrDriver;
    }

    CORVANE_STATUS read(Drive*, std::string* name) override
    {
        ++nameRequests;
        // Holds the first request open, so that the other threads call while the name is still
        // missing.
        Sleep(10);
        *name = "drive";
        return kCVSInfoNoErr;
    }

    CORVANE_STATUS read(void*, ClassTypeStruct* answer) override
    {
        answer->classType = id;
        return kCVSInfoNoErr;
    }

    uint32_t id;
    Drive* lastDevice = nullptr;
    std::atomic<int> nameRequests{0};
};

struct Tag : MemoryManaged {
    explicit Tag(int number) : value(number) {}
    int value;
};

class RequestChain : public testing::Test {
protected:
    // Controller 2 is the parent of the drives and controller 1 is above it. Both could answer, so
    // an answer of 2 shows that the search stopped at the nearest.
    Controller* nearest = new Controller(2, RequestChainNodePtr(new Controller(1, {})));
    // Owns the chain; the raw pointer beside it is valid as long as this handle is.
    RequestChainNodePtr nearestHandle{nearest};
};

TEST_F(RequestChain, TheNearestNodeThatAnswersDoes)
{
    auto* drive = new Drive(nearestHandle);
    RequestingDevice<Drive, CV_OBJ_TAPE> device{RequestChainNodePtr(drive)};

    _CORVANE_BMIC_INFO info{};
    EXPECT_EQ(device.readBmicInfo(&info), kCVSErrDriver);
    EXPECT_EQ(info.bmicIndex, 2U);
    EXPECT_EQ(nearest->lastDevice, drive);
    EXPECT_EQ(device.classType(), 2U);

    // No node handles this type, so the request runs off the end of the chain and the 7 must stay
    // untouched.
    _CORVANE_PRESENCE_INFO presence{7};
    EXPECT_EQ(device.readPresenceInfo(&presence), kCVSErrNotSupported);
    EXPECT_EQ(presence.absent, 7);

    // A handler for drives does not answer for a node that is no drive.
    EXPECT_EQ((nearest->dispatch<ReadOp<Drive, _CORVANE_BMIC_INFO>>(&info)), kCVSErrNotSupported);
}

TEST_F(RequestChain, ANodeAnswersForItselfFirstUnlessTheRequestIsForwarded)
{
    auto* drive = new SelfReliantDrive(nearestHandle);
    RequestingDevice<Drive, CV_OBJ_TAPE> device{RequestChainNodePtr(drive)};

    _CORVANE_BMIC_INFO info{};
    EXPECT_EQ(device.readBmicInfo(&info), kCVSInfoNoErr);
    EXPECT_EQ(info.bmicIndex, 99U);
    // Forwarding starts at the parent, so the controller answers this time, although the drive has
    // an answer of its own.
    EXPECT_EQ((drive->forward<ReadOp<Drive, _CORVANE_BMIC_INFO>>(drive, &info)), kCVSErrDriver);
}

TEST_F(RequestChain, RacingFirstCallsAskForTheNameOnce)
{
    const auto device = makeDevice<Drive, CV_OBJ_TAPE>(nearestHandle);
    {
        std::vector<TestThread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back("a first call", [&] { EXPECT_EQ(device->name(), "drive"); });
        for (TestThread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(nearest->nameRequests, 1);
}

TEST(NodeLife, AChainLivesUntilItsLastOutsideHandleGoes)
{
    for (int round = 0; round < 50; ++round) {
        // The outer node holds the handle to the inner one, so releasing the outer node has to
        // take both along.
        std::optional<RequestChainNodePtr> first(new Node(RequestChainNodePtr(new Node)));
        // A second handle to the same node and not a copy of it, which is why two nodes are alive.
        std::optional<RequestChainNodePtr> second((*first)->getSelf());
        ASSERT_EQ(s_nodesAlive, 2);
        {
            // The two last handles go at the same moment on two threads, and exactly one of them
            // must delete the chain. The rounds give the race many chances.
            const TestThread other("the other handle's release", [&] { first.reset(); });
            second.reset();
        }
        ASSERT_EQ(s_nodesAlive, 0);
    }
}

TEST(NodeProperties, TheNearestWinsAndAReplacedOneStaysReadable)
{
    const RequestChainNodePtr head(new Node({}, makeProperty<Tag>(1)));
    const RequestChainNodePtr leaf(new Node(RequestChainNodePtr(new Node(head))));
    // The tag sits two nodes up, so the local lookup finds nothing while getProperty climbs to it.
    EXPECT_EQ(leaf->findLocalProperty<Tag>(), nullptr);
    EXPECT_EQ(leaf->getProperty<Tag>()->value, 1);

    leaf->setLocalProperty(new Tag(2));
    // Kept as a raw pointer across the replacement below, then read again at the end.
    const Tag* replaced = leaf->getProperty<Tag>();
    {
        const TestThread writer("the writer", [&] { leaf->setLocalProperty(new Tag(3)); });
        // Sees tag 2 or tag 3, depending on the writer; falling back to the head's 1 would be
        // wrong.
        EXPECT_GE(leaf->getProperty<Tag>()->value, 2);
    }
    EXPECT_EQ(leaf->getLocalProperty<Tag>()->value, 3);
    EXPECT_EQ(replaced->value, 2);
}

} // namespace
