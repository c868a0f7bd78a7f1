#include "model/xml_document.h"

void XmlProcessingInstruction::write(std::ostream& out, int indent) const
{
    out << std::string(indent, ' ') << "<?" << m_text << "?>\n";
}

XmlDocument::XmlDocument(const std::string& declaration, XmlElementPtr root)
    : m_declaration("xml " + declaration), m_root(std::move(root))
{}

void XmlDocument::write(std::ostream& out) const
{
    m_declaration.write(out, 0);
    m_root->write(out, 0);
    out << '\0' << std::endl;
}
