#pragma once

#include <QString>
#include <memory>
#include <vector>

// One node of the reference help's tree: the root (no name, no parent), a category, a class, or an
// entry. An entry has text and no children; a group has children and no text, and the window
// tells them apart by whether mData is empty. Built once per opening of the help window by
// HelpModule::parseXml and not changed afterwards. Main thread only.
class HelpData {
public:
    // Takes its depth from the parent (0 without one). The caller appends the node to the
    // parent's children; the constructor does not.
    explicit HelpData(HelpData* parent);

    HelpData(const HelpData&) = delete;
    HelpData& operator=(const HelpData&) = delete;

    // The text of the node's key; "" for the root.
    QString mName;
    // An entry's text, its line ends made "\n"; "" for groups.
    QString mData;
    // The children in the order of the property list; each node owns its children.
    std::vector<std::unique_ptr<HelpData>> mChild;
    // 0 for the root, 1 for a category, 2 for a class or an entry of a category, 3 for a member.
    int mLevel = 0;
    // The node among whose children this one stands; null for the root.
    HelpData* mParent = nullptr;
};
