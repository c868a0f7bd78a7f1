/*
 * Visits an object and what lies below it, depth first, by enumerating children through the same
 * interface a caller uses. walk calls itself on each child and hands every object to the
 * operation, while leadsTo, backed by the topology table, prunes the types that cannot lead to the
 * filter.
 */
#include "model/api_tree_walker.h"

#include "model/corvane_api_interface.h"
#include "model/topology_configuration.h"

namespace {

bool leadsTo(CORVANE_OBJECT_TYPE parent, CORVANE_OBJECT_TYPE child, CORVANE_OBJECT_TYPE wanted)
{
    // A driver comes across the failed controllers while it looks for the working ones, and lists them together.
    if (parent == CV_OBJ_NONE && child == CV_OBJ_HOST_CONTROLLER && wanted == CV_OBJ_FAILED_HOST_CONTROLLER)
        return true;
    return TopologyConfiguration::isDescendantType(child, wanted);
}

} // namespace

void ApiTreeWalker::walk(CorvaneAPIInterface* root, CORVANE_OBJECT_TYPE filter, ApiHandlerOperation* op)
{
    CV_ASSERT(root);

    _CORVANE_OBJECT_INFO info{};
    uint32_t size = sizeof info;
    CORVANE_STATUS status = root->getObjectInfo(CV_INFO_OBJECT, 0, &info, &size);
    CV_ASSERT(status == kCVSInfoNoErr);

    const auto matches = [&](CORVANE_OBJECT_TYPE type) { return filter == 0 || type == filter; };
    if (op)
        op->visit(root, info, matches(info.objectType));

    for (const CORVANE_OBJECT_TYPE type : TopologyConfiguration::children(info.objectType)) {
        if (!matches(type) && !leadsTo(info.objectType, type, filter))
            continue;
        // kCVSErrNoDevice marks a gap in the numbering and not its end, so the index goes on: if
        // object 1 is missing, object 2 is still visited. Another failure ends this type only.
        for (uint32_t index = 0;; ++index) {
            CorvaneAPIInterface* child = nullptr;
            status = root->enumObject(type, index, &child);
            if (status == kCVSInfoNoErr)
                walk(child, filter, op);
            else if (status != kCVSErrNoDevice)
                break;
        }
    }

    // Paired with the visit above even for an object that did not match, which an operation that
    // keeps a stack relies on.
    if (op)
        op->leave();
}
