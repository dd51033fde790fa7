#pragma once

#include "highlight/DocumentSymbol.h"
#include "platform/CaseInsensitiveDictionary.h"
#include "platform/Object.h"

#include <memory>
#include <string>

// The symbols of one line, keyed by name (letter case ignored), in the order they were first
// found. A line without symbols holds no table at all, never an empty one.
class SymbolTable : public Object, public CaseInsensitiveDictionary<std::u32string, std::shared_ptr<DocumentSymbol>> {
};
