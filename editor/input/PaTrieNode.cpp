/*
 * Stores words as a compressed trie: a node holds a fragment of text, its children the
 * continuations. addKey walks down by the longest shared beginning and, where a new word parts
 * from a stored fragment midway, has splitNode cut that fragment in two. findNode takes the same
 * walk without changing the tree, and subnodePaths lists the words from a node down. SubNodes and
 * Keys run in parallel, Keys holding each child's first character, so both must change together.
 */
#include "editor/input/PaTrieNode.h"

#include "editor/input/PaTrie.h"
#include "platform/CaseFold.h"
#include "textmodel/EditorGlobals.h"

#include <algorithm>
#include <numeric>

PaTrieNode::PaTrieNode() = default;

PaTrieNode::PaTrieNode(std::u32string key, Variant data) : Data(std::move(data)), Key(std::move(key)) {}

PaTrieNode::~PaTrieNode() = default;

PaTrieNode* PaTrieNode::addKey(const std::u32string& key, const Variant& data)
{
    if (key.empty()) {
        // A word that ends at a split point lives in the empty-key child the split made; making
        // this node a word as well would list the word twice.
        if (PaTrieNode* holder = emptyKeyChild()) {
            holder->Data = data;
            return holder;
        }
        Data = data;
        intermediateNode = false;
        return this;
    }
    int common = 0;
    const int best = bestChild(key, common);
    if (best < 0)
        return appendNewNode(key, data);
    PaTrieNode& child = *SubNodes[static_cast<std::size_t>(best)];
    // The whole fragment matched, so the rest goes below it: with 'foo' stored, 'foobar' passes on
    // 'bar', while a second 'foo' passes on an empty key, which replaces the data.
    if (common == static_cast<int>(child.Key.size()))
        return child.addKey(key.substr(static_cast<std::size_t>(common)), data);
    return child.splitNode(key, data, common);
}

// path gathers the fragments above the node returned, not that node's own, which the caller adds.
// A prefix may end inside a fragment: 'fo' finds the node 'foobar'.
PaTrieNode* PaTrieNode::findNode(const std::u32string& prefix, std::u32string& path)
{
    if (prefix.empty())
        return this;
    int common = 0;
    const int best = bestChild(prefix, common);
    if (best < 0)
        return nullptr;
    PaTrieNode& child = *SubNodes[static_cast<std::size_t>(best)];
    // One of the two must begin with the other.
    const int shorter = static_cast<int>(std::min(prefix.size(), child.Key.size()));
    if (common < shorter)
        return nullptr;
    path += Key;
    return child.findNode(prefix.substr(static_cast<std::size_t>(common)), path);
}

// Splitting 'foobar' for 'food' at 3 leaves this node as 'foo' with the children 'bar' and 'd';
// for 'foo' the second child's key is empty. The tail takes over the old data, children and member
// tree, so a pointer to this node taken earlier now means the shared beginning alone.
PaTrieNode* PaTrieNode::splitNode(const std::u32string& key, const Variant& data, int commonLength)
{
    const auto cut = static_cast<std::size_t>(commonLength);
    std::vector<std::unique_ptr<PaTrieNode>> children = std::move(SubNodes);
    std::vector<std::u32string> firstCharacters = std::move(Keys);
    SubNodes.clear();
    Keys.clear();

    PaTrieNode* tail = appendNewNode(Key.substr(cut), Data);
    tail->SubNodes = std::move(children);
    tail->Keys = std::move(firstCharacters);
    tail->intermediateNode = intermediateNode;
    tail->sortedNodes = sortedNodes;
    tail->KeyMembers = std::move(KeyMembers);

    PaTrieNode* rest = appendNewNode(key.substr(cut), data);
    Key.resize(cut);
    Data = Variant();
    intermediateNode = true;
    return rest;
}

void PaTrieNode::subnodePaths(const std::u32string& prefix, std::vector<std::u32string>& paths)
{
    if (!sortedNodes)
        sortChildren();
    const std::u32string word = prefix + Key;
    // An empty-key child repeats its parent's word, but the split made that parent intermediate,
    // so the word is listed once.
    if (!intermediateNode && !word.empty())
        paths.push_back(word);
    for (const std::unique_ptr<PaTrieNode>& child : SubNodes)
        child->subnodePaths(word, paths);
}

PaTrieNode* PaTrieNode::appendNewNode(const std::u32string& key, const Variant& data)
{
    SubNodes.push_back(std::make_unique<PaTrieNode>(key, data));
    Keys.push_back(key.substr(0, 1));
    sortedNodes = false;
    return SubNodes.back().get();
}

// Answers -1 with a length of 0 when no child shares a beginning; an empty text gets that even
// beside an empty-key child.
int PaTrieNode::bestChild(const std::u32string& text, int& commonLength) const
{
    int best = -1;
    commonLength = 0;
    if (text.empty())
        return best;
    const char32_t first = CaseFold::fold(text.front());
    for (std::size_t i = 0; i < SubNodes.size(); ++i) {
        // Only a child with the same first character can share anything.
        if (Keys[i].empty() || CaseFold::fold(Keys[i].front()) != first)
            continue;
        const int common = EditorGlobals::LongestCommonPrefixIndex(SubNodes[i]->Key, text);
        if (common > commonLength) {
            commonLength = common;
            best = static_cast<int>(i);
        }
    }
    return best;
}

PaTrieNode* PaTrieNode::emptyKeyChild() const
{
    for (std::size_t i = 0; i < SubNodes.size(); ++i)
        if (Keys[i].empty())
            return SubNodes[i].get();
    return nullptr;
}

void PaTrieNode::sortChildren()
{
    // By first character with letter case ignored ('f' before 'G'), the empty key first; the
    // exact character only breaks ties, which the invariants rule out among siblings.
    std::vector<std::size_t> order(SubNodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const std::u32string& ka = Keys[a];
        const std::u32string& kb = Keys[b];
        if (ka.empty() || kb.empty())
            return ka.empty() && !kb.empty();
        const char32_t fa = CaseFold::fold(ka.front());
        const char32_t fb = CaseFold::fold(kb.front());
        return fa != fb ? fa < fb : ka.front() < kb.front();
    });
    std::vector<std::unique_ptr<PaTrieNode>> nodes;
    std::vector<std::u32string> firstCharacters;
    nodes.reserve(order.size());
    firstCharacters.reserve(order.size());
    // order holds old positions: children 'G', '' and 'f' give 1, 2, 0. Both vectors are rebuilt
    // from it, so an index still means the same child in each.
    for (const std::size_t i : order) {
        nodes.push_back(std::move(SubNodes[i]));
        firstCharacters.push_back(std::move(Keys[i]));
    }
    SubNodes = std::move(nodes);
    Keys = std::move(firstCharacters);
    sortedNodes = true;
}
