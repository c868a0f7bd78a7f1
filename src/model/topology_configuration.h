#pragma once

#include <corvane/corvane.h>

#include <map>
#include <span>
#include <vector>

class CorvaneSchemaObject;

using ObjectsByType = std::map<CORVANE_OBJECT_TYPE, std::vector<CorvaneSchemaObject*>>;

// The fixed shape of the tree: what each type is called, and which types can be its children.
class TopologyConfiguration {
public:
    // Empty for a type that has no name.
    static const char* typeName(CORVANE_OBJECT_TYPE type);

    // In the order of a walk. For a class, every type that can occur anywhere below it.
    static std::span<const CORVANE_OBJECT_TYPE> children(CORVANE_OBJECT_TYPE parent);

    static bool isChildType(CORVANE_OBJECT_TYPE parent, CORVANE_OBJECT_TYPE child);
    static bool isDescendantType(CORVANE_OBJECT_TYPE parent, CORVANE_OBJECT_TYPE type);

    // Gives the map an empty list for each child type.
    static void initChildMap(CORVANE_OBJECT_TYPE parent, ObjectsByType* map);
};
