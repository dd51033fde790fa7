#pragma once

#include "platform/Variant.h"

#include <memory>
#include <string>
#include <vector>

class PaTrieNode;

// The vocabulary of word completion: a compressed trie of words in which every match ignores
// letter case. A key 'Head.member' is kept on two levels: the head is a word of this tree and
// the member part goes into the member tree of the head's node, so that the prefix 'Head.m'
// lists the head's members. The owner adds all its words, then lists any number of times;
// adding after a listing is fine. Main thread only, no lock; nothing raises.
class PaTrie {
public:
    PaTrie();
    ~PaTrie();
    PaTrie(const PaTrie&) = delete;
    PaTrie& operator=(const PaTrie&) = delete;

    // Adds a word and answers the node that holds it (for a key with a dot, the node in the member
    // tree); an empty key, or an empty member part, adds no word and answers nullptr.
    PaTrieNode* addKey(const std::u32string& key, const Variant& data);
    // The words below prefix in listing order: a word before the words that extend it, siblings
    // by their first character with letter case ignored, an empty fragment first. When a node is
    // found, longestCommonPrefix becomes its full key as stored; otherwise it is left alone.
    // After a dot the words are the head's members alone, without the head and the dot.
    std::vector<std::u32string> wordsForPrefix(const std::u32string& prefix, std::u32string& longestCommonPrefix);

private:
    // The node where head ends exactly, or nullptr.
    PaTrieNode* headNode(const std::u32string& head);

    std::unique_ptr<PaTrieNode> Root;
};
