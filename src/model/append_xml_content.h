#pragma once

#include "model/api_tree_walker.h"
#include "model/xml_element.h"

#include <stack>

// Builds the XML report: one element below `root` for each object of a walk.
class AppendXmlContent final : public ApiHandlerOperation {
public:
    AppendXmlContent(CorvaneXmlTextCallback callback, const XmlElementPtr& root);

    void visit(CorvaneAPIInterface* handle, const _CORVANE_OBJECT_INFO& info, bool matches) override;
    void leave() override { m_elements.pop(); }

private:
    std::string textFor(CorvaneAPIInterface* handle, uint32_t kind, bool matches) const;

    CorvaneXmlTextCallback m_callback;
    std::stack<XmlElementPtr> m_elements;
};
