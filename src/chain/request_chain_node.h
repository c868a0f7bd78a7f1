#pragma once

#include "base/assertion.h"
#include "base/counted_pointer.h"
#include "base/locked_counted_pointer.h"
#include "chain/memory_managed.h"
#include "chain/request_interfaces.h"
#include "platform/critical_section.h"

#include <list>
#include <mutex>
#include <type_traits>

class RequestChainNode;

// The handle of a node. A node keeps one to itself, to give to its children, and still dies with the
// last handle held outside it.
class RequestChainNodePtr : public LockedCountedPtr<RequestChainNode> {
public:
    RequestChainNodePtr() = default;
    // Takes over a new node. Every node is wrapped exactly once.
    explicit RequestChainNodePtr(RequestChainNode* node);
    RequestChainNodePtr(const RequestChainNodePtr&) = default;
    RequestChainNodePtr(RequestChainNodePtr&&) = default;
    RequestChainNodePtr& operator=(const RequestChainNodePtr&) = default;
    ~RequestChainNodePtr();

private:
    friend RequestChainNode;
};

// Keeps the operating-system node alive. It is the first global to be built and the last to go.
extern RequestChainNodePtr s_chainHead;

// One node in the tree that has the operating system at its head, then drivers, controllers and drives.
// A request travels from the node it is about toward the head until a node answers it.
//
// The parent link never changes and a node keeps its ancestors alive, so whoever holds a node can walk
// from it without a lock. No lock is held while a handler runs.
class RequestChainNode {
public:
    RequestChainNode(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent);
    virtual ~RequestChainNode();

    RequestChainNodePtr getParent() const { return m_parent; }
    RequestChainNodePtr getSelf() const;

    // The nearest node that is a T, starting with this one.
    template <class T>
    T* findInChain()
    {
        for (RequestChainNode* node = this; node; node = node->m_parent.get())
            if (auto* result = dynamic_cast<T*>(node))
                return result;
        return nullptr;
    }

    template <class T>
    T* getInChain()
    {
        T* result = findInChain<T>();
        CV_ASSERT(result);
        return result;
    }

    // A request about this node. The node answers for itself if it can; otherwise the nearest node that
    // answers for devices of its class does.
    template <class Op, class... Arguments>
    CORVANE_STATUS dispatch(Arguments... arguments)
    {
        if (auto* own = dynamic_cast<typename Op::ForSelf*>(this))
            return Op::ForSelf::invoke(*own, nullptr, arguments...);
        auto* device = dynamic_cast<typename Op::Device*>(this);
        return device ? forward<Op>(device, arguments...) : kCVSErrNotSupported;
    }

    // Passes a request about any device to the nearest node that answers it, starting with this one.
    template <class Op, class... Arguments>
    CORVANE_STATUS forward(typename Op::Device* device, Arguments... arguments)
    {
        Op* handler = findInChain<Op>();
        return handler ? Op::invoke(*handler, device, arguments...) : kCVSErrNotSupported;
    }

    // Properties are what a node's creator knows about the device, found again by type: in this node
    // alone (local), or in the nearest node that has one. The find forms may give null; the get forms
    // assert. A property that was found stays valid for as long as the node.

    template <class P>
    P* findLocalProperty() const
    {
        const std::lock_guard guard(m_propertiesLock);
        for (const auto& property : m_properties)
            if (auto* result = dynamic_cast<P*>(property.get()))
                return result;
        return nullptr;
    }

    template <class P>
    P* getLocalProperty() const
    {
        P* result = findLocalProperty<P>();
        CV_ASSERT(result);
        return result;
    }

    template <class P>
    P* findProperty() const
    {
        for (const RequestChainNode* node = this; node; node = node->m_parent.get())
            if (P* result = node->findLocalProperty<P>())
                return result;
        return nullptr;
    }

    template <class P>
    P* getProperty() const
    {
        P* result = findProperty<P>();
        if (!result)
            CV_ASSERT(false);
        return result;
    }

    // Takes over a new property, in place of the first P if there is one.
    template <class P>
    void setLocalProperty(P* property)
    {
        const std::lock_guard guard(m_propertiesLock);
        const CountedPtr<MemoryManaged> counted(property);
        for (auto& element : m_properties) {
            if (dynamic_cast<P*>(element.get())) {
                m_replacedProperties.push_back(element);
                element = counted;
                return;
            }
        }
        m_properties.push_back(counted);
    }

private:
    friend RequestChainNodePtr;

    void setSelf(const RequestChainNodePtr& self);
    void clearSelf();

    const RequestChainNodePtr m_parent;
    RequestChainNodePtr m_self;

    mutable CriticalSection m_propertiesLock;
    std::list<CountedPtr<MemoryManaged>> m_properties;
    std::list<CountedPtr<MemoryManaged>> m_replacedProperties; // another thread may still be reading these
};

// A new property, ready for a node's constructor.
template <class P, class... Arguments>
CountedPtr<MemoryManaged> makeProperty(const Arguments&... arguments)
{
    return CountedPtr<MemoryManaged>(new P(arguments...));
}

inline CountedPtr<MemoryManaged> noProperty()
{
    return {};
}
