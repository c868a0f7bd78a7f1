#pragma once

#include <corvane/corvane.h>

// A node answers a request by deriving from its interface. S is the record, and Dev says for whom:
//
//   void             for the node itself; the device is then null
//   a node class     for its descendants of that class, which arrive as the device
//   anything else    for whoever forwards a request with such a device

template <class Dev, class S>
class ReadOp {
public:
    virtual CORVANE_STATUS read(Dev* device, S* record) = 0;
    virtual ~ReadOp() = default;

    using Device = Dev;
    using ForSelf = ReadOp<void, S>;
    static CORVANE_STATUS invoke(ReadOp& handler, Dev* device, S* record) { return handler.read(device, record); }
};

template <class Dev, class S>
class WriteOp {
public:
    virtual CORVANE_STATUS write(Dev* device, S* record) = 0;
    virtual ~WriteOp() = default;

    using Device = Dev;
    using ForSelf = WriteOp<void, S>;
    static CORVANE_STATUS invoke(WriteOp& handler, Dev* device, S* record) { return handler.write(device, record); }
};

template <class Dev, class L>
class DiscoveryOp {
public:
    // Appends newly made children, which the list's owner then owns.
    virtual CORVANE_STATUS discover(Dev* device, CORVANE_OBJECT_TYPE childType, L* list) = 0;
    virtual ~DiscoveryOp() = default;

    using Device = Dev;
    using ForSelf = DiscoveryOp<void, L>;
    static CORVANE_STATUS invoke(DiscoveryOp& handler, Dev* device, CORVANE_OBJECT_TYPE childType, L* list)
    {
        return handler.discover(device, childType, list);
    }
};
