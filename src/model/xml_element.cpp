#include "model/xml_element.h"

#include <string_view>

namespace {

std::string protect(std::string text)
{
    if (text.find_first_of("<&>'\"") == std::string::npos)
        return text;

    // A section cannot hold its own terminator, so each one is cut before its '>'.
    constexpr std::string_view kCut = "]]><![CDATA[";
    for (size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", at + 2 + kCut.size()))
        text.insert(at + 2, kCut);
    return "<![CDATA[" + text + "]]>";
}

} // namespace

XmlElement::XmlElement(std::string name, std::string text) : m_name(std::move(name)), m_text(protect(std::move(text)))
{}

void XmlElement::write(std::ostream& out, int indent) const
{
    const std::string margin(indent, ' ');
    out << margin << '<' << m_name << '>';
    if (m_children.empty()) {
        out << m_text;
    } else {
        out << '\n';
        for (const XmlElementPtr& child : m_children)
            child->write(out, indent + 3);
        out << margin;
        if (!m_text.empty())
            out << m_text << '\n' << margin;
    }
    out << "</" << m_name << ">\n";
}
