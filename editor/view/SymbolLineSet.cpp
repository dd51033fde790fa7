/*
 * Pairs a list, which keeps the order, with a map from each line's address to its list position;
 * both change together.
 */
#include "editor/view/SymbolLineSet.h"

bool SymbolLineSet::add(const std::shared_ptr<TextLine>& line)
{
    if (!line || mPlaces.contains(line.get()))
        return false;
    mLines.push_back(line);
    mPlaces.emplace(line.get(), std::prev(mLines.end()));
    return true;
}

bool SymbolLineSet::remove(const TextLine* line)
{
    const auto place = mPlaces.find(line);
    if (place == mPlaces.end())
        return false;
    // The list goes first, since the map entry holds the iterator this needs.
    mLines.erase(place->second);
    mPlaces.erase(place);
    return true;
}

void SymbolLineSet::clear()
{
    mLines.clear();
    mPlaces.clear();
}
