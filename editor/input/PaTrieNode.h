#pragma once

#include "platform/Variant.h"

#include <memory>
#include <string>
#include <vector>

class PaTrie;

// One node of the completion word tree: a key fragment, the children that continue it and, for a
// head such as 'Graphics' of 'Graphics.drawLine', the tree of its member words. Every match
// ignores letter case; a fragment keeps the case of the key that first stored it.
//
// Invariants: Keys[i] is the first character of SubNodes[i]'s key (empty for an empty key);
// no two children begin with the same character, letter case ignored, and at most one has an
// empty key; a node that only branches (intermediate) holds no data and has two children or
// more. Nothing is ever removed. Main thread only, no lock.
class PaTrieNode {
public:
    PaTrieNode();
    PaTrieNode(std::u32string key, Variant data);
    ~PaTrieNode();
    PaTrieNode(const PaTrieNode&) = delete;
    PaTrieNode& operator=(const PaTrieNode&) = delete;

    // Inserts key below this node and answers the node that holds the word.
    PaTrieNode* addKey(const std::u32string& key, const Variant& data);
    // The node at which prefix ends (it may end inside that node's key), or nullptr; the keys of
    // the nodes passed on the way are appended to path.
    PaTrieNode* findNode(const std::u32string& prefix, std::u32string& path);
    // Cuts this node's key after commonLength characters (0 < commonLength < its length): the
    // tail takes over everything this node stood for, and key's rest becomes a second child.
    // Answers the node of the added key.
    PaTrieNode* splitNode(const std::u32string& key, const Variant& data, int commonLength);
    // Appends this node's word and every word below it, in listing order, to paths.
    void subnodePaths(const std::u32string& prefix, std::vector<std::u32string>& paths);

    bool isIntermediate() const { return intermediateNode; }

    Variant Data;
    std::u32string Key;
    // The member words of the keys whose head ends here; made at the first such key.
    std::unique_ptr<PaTrie> KeyMembers;
    std::vector<std::unique_ptr<PaTrieNode>> SubNodes;

private:
    PaTrieNode* appendNewNode(const std::u32string& key, const Variant& data);
    // The child sharing the most leading characters with text (at least one), or -1; its count
    // goes to commonLength.
    int bestChild(const std::u32string& text, int& commonLength) const;
    // The child whose key is empty (it holds the word that ends at a split point), or nullptr.
    PaTrieNode* emptyKeyChild() const;
    void sortChildren();

    bool intermediateNode = false;
    std::vector<std::u32string> Keys;
    // Every appended child clears it; the next listing sorts once.
    bool sortedNodes = false;
};
