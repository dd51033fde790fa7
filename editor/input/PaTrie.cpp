#include "editor/input/PaTrie.h"

#include "editor/input/PaTrieNode.h"
#include "platform/CaseFold.h"

namespace {
constexpr char32_t memberSeparator = U'.';
}

PaTrie::PaTrie() : Root(std::make_unique<PaTrieNode>()) {}

PaTrie::~PaTrie() = default;

PaTrieNode* PaTrie::addKey(const std::u32string& key, const Variant& data)
{
    if (key.empty())
        return nullptr;
    const std::size_t dot = key.find(memberSeparator);
    if (dot == std::u32string::npos)
        return Root->addKey(key, data);

    const std::u32string head = key.substr(0, dot);
    PaTrieNode* node = headNode(head);
    if (!node) {
        // A head not stored yet becomes a word of its own. When it ends inside a stored fragment
        // ('BLE' inside 'BLECharacteristic') adding it splits that fragment, so that a node ends
        // at the head and the head's prefix finds its members whatever the order of additions.
        Root->addKey(head, Variant());
        node = headNode(head);
        if (!node)
            return nullptr;
    }
    if (!node->KeyMembers)
        node->KeyMembers = std::make_unique<PaTrie>();
    return node->KeyMembers->addKey(key.substr(dot + 1), data);
}

std::vector<std::u32string> PaTrie::wordsForPrefix(const std::u32string& prefix, std::u32string& longestCommonPrefix)
{
    std::vector<std::u32string> words;
    const std::size_t dot = prefix.find(memberSeparator);
    if (dot == std::u32string::npos) {
        std::u32string path;
        PaTrieNode* node = Root->findNode(prefix, path);
        if (!node)
            return words;
        longestCommonPrefix = path + node->Key;
        node->subnodePaths(path, words);
        return words;
    }
    PaTrieNode* node = headNode(prefix.substr(0, dot));
    if (!node || !node->KeyMembers)
        return words;
    return node->KeyMembers->wordsForPrefix(prefix.substr(dot + 1), longestCommonPrefix);
}

PaTrieNode* PaTrie::headNode(const std::u32string& head)
{
    std::u32string path;
    PaTrieNode* node = Root->findNode(head, path);
    if (!node || !CaseFold::equals(path + node->Key, head))
        return nullptr;
    return node;
}
