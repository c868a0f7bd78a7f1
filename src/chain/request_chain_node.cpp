#include "chain/request_chain_node.h"

[[gnu::init_priority(200)]] RequestChainNodePtr s_chainHead;

RequestChainNodePtr::RequestChainNodePtr(RequestChainNode* node) : LockedCountedPtr(node)
{
    if (node)
        node->setSelf(*this);
}

RequestChainNodePtr::~RequestChainNodePtr()
{
    if (m_pointer.isMovedFrom())
        return;
    // One step, or two threads that drop the last two outside handles could both miss the node's own.
    const std::lock_guard guard(s_mutex);
    if (get() && m_pointer.useCount() == 2)
        get()->clearSelf();
    release();
}

RequestChainNode::RequestChainNode(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent)
    : m_parent(std::move(parent))
{
    if (property.get())
        m_properties.push_back(std::move(property));
}

RequestChainNode::~RequestChainNode() = default;

RequestChainNodePtr RequestChainNode::getSelf() const
{
    CV_ASSERT(m_self.get() != 0);
    return m_self;
}

void RequestChainNode::setSelf(const RequestChainNodePtr& self)
{
    CV_ASSERT(m_self.get() == 0);
    m_self = self;
}

void RequestChainNode::clearSelf()
{
    m_self.release();
}
