/*
 * Keeps a list of coloured ranges free of overlaps by laying each new range over those already
 * held. AddSelection walks the list, asks each entry how the new range lies to it, and absorbs,
 * removes, trims or splits that entry before appending the new one. SelectionsForLine filters by
 * the line numbers that this walk keeps up to date.
 */
#include "textmodel/CharSelectionManager.h"

#include "platform/Exceptions.h"

#include <algorithm>

std::shared_ptr<CharSelection> CharSelectionManager::AddSelection(std::shared_ptr<CharSelection> range)
{
    if (!range)
        throw NilObjectException();
    if (range->Length() == 0)
        return nullptr;

    CharSelection& added = *range;
    // Tails split off during the walk are appended and visited too; they only touch the new range.
    std::size_t i = 0;
    while (i < Selections.size()) {
        CharSelection& existing = *Selections[i];
        const int code = existing.OverlapsSelection(added);
        if (code == 0) {
            ++i;
            continue;
        }
        if (existing.SelectionColor == added.SelectionColor) {
            // The new range grows to the union: 3 to 8 and 5 to 12 give 3 to 12. Entries already
            // passed need no second look, because they share no character with this one either.
            const int offset = std::min(added.Offset(), existing.Offset());
            const int end = std::max(added.EndOffset(), existing.EndOffset());
            added.setOffset(offset);
            added.setLength(end - offset);
            added.StartLine = std::min(added.StartLine, existing.StartLine);
            added.EndLine = std::max(added.EndLine, existing.EndLine);
            // The next entry moves to index i, so i stays. The erase may destroy the object behind
            // existing, which must not be read afterwards.
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        switch (code) {
        case 7:
        case 3:
        case 6:
        case 2:
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        case 4: {
            // The end is saved first because moving the offset would move it: 5 to 10 under a new
            // 3 to 7 becomes 7 to 10.
            const int end = existing.EndOffset();
            existing.setOffset(added.EndOffset());
            existing.setLength(end - existing.Offset());
            existing.StartLine = added.EndLine;
            break;
        }
        case 1:
            existing.setLength(added.Offset() - existing.Offset());
            existing.EndLine = added.StartLine;
            break;
        case 5: {
            // The tail is measured before existing is shortened: 0 to 10 under a new 3 to 6 leaves
            // 0 to 3 and a tail of 6 to 10.
            auto tail = std::make_shared<CharSelection>(added.EndOffset(), existing.EndOffset() - added.EndOffset());
            tail->StartLine = added.EndLine;
            tail->EndLine = existing.EndLine;
            tail->SelectionColor = existing.SelectionColor;
            tail->LosesFocus = existing.LosesFocus;
            tail->Rounded = existing.Rounded;
            existing.setLength(added.Offset() - existing.Offset());
            existing.EndLine = added.StartLine;
            Selections.push_back(std::move(tail));
            break;
        }
        default:
            break;
        }
        ++i;
    }

    Selections.push_back(range);
    // The count is stored apart from the list, so code that changes Selections must refresh it.
    mSelectioncount = static_cast<int>(Selections.size());
    return range;
}

void CharSelectionManager::Clear()
{
    Selections.clear();
    mSelectioncount = 0;
}

std::vector<std::shared_ptr<CharSelection>> CharSelectionManager::SelectionsForLine(int lineIndex) const
{
    std::vector<std::shared_ptr<CharSelection>> result;
    for (const auto& selection : Selections) {
        if (selection->IsLineIndexInRange(lineIndex))
            result.push_back(selection);
    }
    return result;
}
