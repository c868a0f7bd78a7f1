#pragma once

#include <corvane/corvane.h>

// What a walk does at each object: `visit` on the way down, `leave` once its children are done.
class ApiHandlerOperation {
public:
    virtual void visit(CorvaneAPIInterface* handle, const _CORVANE_OBJECT_INFO& info, bool matches) = 0;
    virtual void leave() {}

protected:
    ~ApiHandlerOperation() = default;
};

// Walks the tree with the operations a caller would use, and so discovers it as it goes.
class ApiTreeWalker {
public:
    // Takes only the paths that can lead to the type `filter`, or every path for 0. `op` may be null.
    static void walk(CorvaneAPIInterface* root, CORVANE_OBJECT_TYPE filter, ApiHandlerOperation* op);
};
