#pragma once

#include "highlight/BlockMarker.h"
#include "highlight/HighlightDefinition.h"

#include <memory>
#include <optional>
#include <string>

// A block marker; one with a new state switches to it.
inline BlockMarker stateMarker(const std::u32string& pattern, double indent, std::optional<std::u32string> newState)
{
    return BlockMarker{RegexSearch(pattern), indent, newState.has_value(), newState.value_or(U"")};
}

// "Select" opens a block and enters the state "Sel", in which "Case" both ends the block before it
// and opens one, and "End Select" ends the block and the state; "Sub" opens a block, "End" ends one.
inline std::shared_ptr<HighlightDefinition> selectWithCases()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->blockStartDef().set(U"", {stateMarker(U"^Select\\b", 1, U"Sel"),
                                          stateMarker(U"^Sub\\b", 1, std::nullopt)});
    definition->blockStartDef().set(U"SEL", {stateMarker(U"^Case\\b", 1, std::nullopt)});
    definition->blockEndDef().set(U"", {stateMarker(U"^End\\b", 0, std::nullopt)});
    definition->blockEndDef().set(U"sel", {stateMarker(U"^End Select\\b", 0, U""),
                                           stateMarker(U"^Case\\b", 0, std::nullopt)});
    return definition;
}
