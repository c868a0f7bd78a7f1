#pragma once

// The base of node properties and of event-poll snapshots: anything held by count and found again by its type.
class MemoryManaged {
public:
    virtual ~MemoryManaged() = default;
};
