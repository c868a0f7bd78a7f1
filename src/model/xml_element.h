#pragma once

#include "base/counted_pointer.h"

#include <list>
#include <ostream>
#include <string>

class XmlElement;
using XmlElementPtr = CountedPtr<XmlElement>;

class XmlElement {
public:
    // A text that holds markup characters is kept as CDATA.
    XmlElement(std::string name, std::string text);

    void addChild(const XmlElementPtr& child) { m_children.push_back(child); }

    // An element with children has its own text after them.
    void write(std::ostream& out, int indent) const;

private:
    std::string m_name;
    std::string m_text;
    std::list<XmlElementPtr> m_children;
};
