#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

class TextLine;

// The editor's set of lines that hold document symbols, in the order the lines were first
// added. Adding, removing and looking up cost a logarithm of the lines the set holds. A tree,
// not a hash table: the highlighter adds lines one by one while the window waits for it, and a
// hash table's growth would now and then rehash every line in one step (tens of milliseconds
// on a large document).
//
// No lock: the highlighter thread adds lines while it holds the lines lock, the main thread
// removes and reads them; the baton keeps the two apart. A walk that yields between two lines
// takes lines() first, a copy that a line added at the yield cannot invalidate.
class SymbolLineSet {
public:
    // Answers whether the line was new; a line added again keeps its place.
    bool add(const std::shared_ptr<TextLine>& line);
    // Answers whether the line was there.
    bool remove(const TextLine* line);
    bool contains(const TextLine* line) const { return mPlaces.contains(line); }
    void clear();
    int count() const { return static_cast<int>(mLines.size()); }
    // A copy of the lines, oldest first.
    std::vector<std::shared_ptr<TextLine>> lines() const { return {mLines.begin(), mLines.end()}; }

private:
    std::list<std::shared_ptr<TextLine>> mLines;
    std::map<const TextLine*, std::list<std::shared_ptr<TextLine>>::iterator> mPlaces;
};
