/*
 * Turns a walk into a tree of XML elements. The stack holds the path from the report's root down
 * to the current object: visit hangs a new element under the top one and pushes it, and leave pops
 * it, so the two must come in pairs.
 */
#include "model/append_xml_content.h"

#include "base/text.h"
#include "model/topology_configuration.h"

#include <cinttypes>

namespace {

// An element must have a name, even where its type has none.
const char* elementName(const _CORVANE_OBJECT_INFO& info)
{
    const CORVANE_OBJECT_TYPE type = info.objectType == CV_OBJ_NONE ? info.classType : info.objectType;
    return type == CV_OBJ_HOST_NONTX ? "HostNonTolvix" : TopologyConfiguration::typeName(type);
}

} // namespace

AppendXmlContent::AppendXmlContent(CorvaneXmlTextCallback callback, const XmlElementPtr& root) : m_callback(callback)
{
    m_elements.push(root);
}

void AppendXmlContent::visit(CorvaneAPIInterface* handle, const _CORVANE_OBJECT_INFO& info, bool matches)
{
    const XmlElementPtr element(new XmlElement(elementName(info), textFor(handle, info.kind, matches)));
    m_elements.top()->addChild(element);
    m_elements.push(element);
}

std::string AppendXmlContent::textFor(CorvaneAPIInterface* handle, uint32_t kind, bool matches) const
{
    // Objects that merely lie on the way to a match do not reach the callback. They show their
    // handle and kind, a kind of 5 as 0x05.
    if (!m_callback || !matches)
        return formatText("0x%016" PRIXPTR " 0x%02X", reinterpret_cast<uintptr_t>(handle), kind);
    char text[1024] = {};
    m_callback(handle, text);
    return textOf(text);
}
