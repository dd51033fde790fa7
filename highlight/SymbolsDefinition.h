#pragma once

#include "platform/Object.h"

#include <string>
#include <utility>

class XmlNode;

// One kind of document symbol: its type name and the pattern that finds a symbol of the kind.
class SymbolsDefinition : public Object {
public:
    const std::u32string& EntryRegex() const { return mRegex; }
    void setEntryRegex(std::u32string pattern) { mRegex = std::move(pattern); }
    const std::u32string& Type() const { return mType; }
    void setType(std::u32string type) { mType = std::move(type); }

    // Syntax-definition file: read this kind from its "symbol" element, and write it back.
    void loadFromXmlNode(const XmlNode& node);
    void appendToXMLNode(XmlNode& node, int level) const;

private:
    std::u32string mRegex;
    std::u32string mType;
};
