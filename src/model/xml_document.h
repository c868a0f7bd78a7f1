#pragma once

#include "model/xml_element.h"

#include <ostream>
#include <string>

class XmlProcessingInstruction {
public:
    explicit XmlProcessingInstruction(std::string text) : m_text(std::move(text)) {}

    void write(std::ostream& out, int indent) const;

private:
    std::string m_text;
};

class XmlDocument {
public:
    XmlDocument(const std::string& declaration, XmlElementPtr root);

    // Ends with a NUL and a line end, both of which count toward the size a caller is told.
    void write(std::ostream& out) const;

private:
    XmlProcessingInstruction m_declaration;
    XmlElementPtr m_root;
};
