#pragma once

#include "platform/Object.h"

#include <string>
#include <utility>

// One symbol found in the text. In a line's symbol table Offset counts from the start of the
// line; in the lists the editor control hands out, from the start of the document. A record is
// never changed: the control makes new ones with document offsets.
class DocumentSymbol : public Object {
public:
    DocumentSymbol(std::u32string name, int offset, std::u32string type)
        : Name(std::move(name)), Offset(offset), Type(std::move(type))
    {
    }

    const std::u32string Name; // the matched text without surrounding white space
    const int Offset = 0;
    const std::u32string Type; // the name of the symbol kind that found it
};
