// Fuzz target: the reference help's reader and the help window's links into what it reads. The
// input is the property list a help window opens. Text that is no XML gives a root without
// children. Otherwise the nodes form a tree whose links hold: the root has no name, parent or
// text; every node is the parent of its children and one level above them; no node is both an
// entry (text) and a group (children); entry texts end their lines with LF alone; and there are
// no more nodes than the input has bytes.
//
// The window is then browsed as a user would: each list row selected in turn must lead to the
// node it names (an entry shown under its group's name, a group listed in its place), Back
// must list the group again, and every listing must hold each child once, an Overview first. A
// search must list only nodes of the tree whose name or text holds the term.

#include "FuzzCheck.h"
#include "FuzzWidgetApplication.h"
#include "help/HelpData.h"
#include "help/HelpList.h"
#include "help/HelpModule.h"
#include "help/HelpWin.h"
#include "platform/CaseFold.h"

#include <QByteArray>
#include <QDomDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <set>
#include <string>
#include <vector>

namespace {

// Rows selected per input: the entries shown are coloured, which is the slow part of a run.
constexpr int kMaxRowsSelected = 200;
const QString kOverview = QStringLiteral("Overview");

std::string pathOf(const HelpData* node)
{
    std::vector<std::string> names;
    for (; node && node->mParent; node = node->mParent)
        names.push_back(node->mName.toStdString());
    if (names.empty())
        return "(root)";
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path.append("/").append(*name);
    return path;
}

void checkTree(const HelpData& node, std::vector<const HelpData*>& nodes)
{
    nodes.push_back(&node);
    FUZZ_CHECK(node.mData.isEmpty() || node.mChild.empty(),
               pathOf(&node) << " has text and " << node.mChild.size() << " children");
    FUZZ_CHECK(!node.mData.contains(QLatin1Char('\r')), pathOf(&node) << " keeps a CR in its text");
    for (const auto& child : node.mChild) {
        FUZZ_CHECK(child != nullptr, pathOf(&node) << " has a null child");
        FUZZ_CHECK(child->mParent == &node, pathOf(child.get()) << " names another parent than " << pathOf(&node));
        FUZZ_CHECK(child->mLevel == node.mLevel + 1,
                   pathOf(child.get()) << " is on level " << child->mLevel << " below level " << node.mLevel);
        checkTree(*child, nodes);
    }
}

HelpData* rowNode(const HelpWin& window, int row)
{
    const QListWidgetItem* const item = window.dlb()->item(row);
    return item ? static_cast<HelpData*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void checkListing(const HelpWin& window, const HelpData* group)
{
    FUZZ_CHECK(window.mTarget == group, "the window shows " << pathOf(window.mTarget) << ", not " << pathOf(group));
    FUZZ_CHECK(window.dlv()->text() == group->mName,
               "the label says \"" << window.dlv()->text().toStdString() << "\" over " << pathOf(group));
    FUZZ_CHECK(window.uppPB()->isEnabled() == (group->mParent != nullptr),
               "Back is " << (window.uppPB()->isEnabled() ? "on" : "off") << " at " << pathOf(group));
    const int rows = window.dlb()->count();
    FUZZ_CHECK(rows == static_cast<int>(group->mChild.size()),
               pathOf(group) << " is listed in " << rows << " rows for " << group->mChild.size() << " children");
    std::set<const HelpData*> listed;
    bool overview = false;
    for (int row = 0; row < rows; ++row) {
        const HelpData* const node = rowNode(window, row);
        FUZZ_CHECK(node && node->mParent == group, "row " << row << " of " << pathOf(group) << " leads to "
                                                          << (node ? pathOf(node) : "nothing"));
        FUZZ_CHECK(listed.insert(node).second, pathOf(node) << " is listed twice");
        FUZZ_CHECK(window.dlb()->item(row)->text() == node->mName,
                   "row " << row << " says \"" << window.dlb()->item(row)->text().toStdString() << "\" for "
                          << pathOf(node));
        overview = overview || CaseFold::equals(node->mName, kOverview);
    }
    if (overview)
        FUZZ_CHECK(CaseFold::equals(rowNode(window, 0)->mName, kOverview), pathOf(group) << " lists no Overview first");
}

// Selects every row of the group's listing in turn, going into groups and coming back with Back.
void browse(HelpWin& window, HelpData* group, int& budget)
{
    checkListing(window, group);
    for (int row = 0; row < static_cast<int>(group->mChild.size()) && budget > 0; ++row, --budget) {
        HelpData* const node = rowNode(window, row);
        window.dlb()->clearSelection();
        window.dlb()->setCurrentRow(row);
        if (!node->mData.isEmpty()) {
            const QString label = group->mName + QStringLiteral(" > ") + node->mName;
            FUZZ_CHECK(window.dlv()->text() == label && window.mTarget == group,
                       "choosing " << pathOf(node) << " shows \"" << window.dlv()->text().toStdString() << "\" at "
                                   << pathOf(window.mTarget));
            continue;
        }
        FUZZ_CHECK(window.mTarget == node, "choosing " << pathOf(node) << " moves to " << pathOf(window.mTarget));
        if (!node->mChild.empty())
            browse(window, node, budget);
        window.uppPB()->click();
        checkListing(window, group);
    }
}

// The term is the start of the first name in the tree's order.
void checkSearch(HelpWin& window, const std::vector<const HelpData*>& nodes)
{
    const std::set<const HelpData*> tree(nodes.begin(), nodes.end());
    QString term;
    for (const HelpData* node : nodes) {
        if (!node->mName.isEmpty()) {
            term = node->mName.left(2);
            break;
        }
    }
    if (term.isEmpty())
        return;
    window.dlb()->clear();
    window.DoFind(window.mHelp.get(), term);
    for (int row = 0; row < window.dlb()->count(); ++row) {
        const HelpData* const node = rowNode(window, row);
        FUZZ_CHECK(tree.count(node) == 1, "hit " << row << " of \"" << term.toStdString() << "\" is no node of the tree");
        FUZZ_CHECK(node->mName.contains(term, Qt::CaseInsensitive) || node->mData.contains(term, Qt::CaseInsensitive),
                   pathOf(node) << " is listed for \"" << term.toStdString() << "\" without holding it");
        const QString label = node->mParent ? node->mParent->mName + QLatin1Char('.') + node->mName : node->mName;
        FUZZ_CHECK(window.dlb()->item(row)->text() == label,
                   "hit " << row << " says \"" << window.dlb()->item(row)->text().toStdString() << "\" for "
                          << pathOf(node));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureWidgetApplication();
    const QByteArray propertyList(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    HelpWin window(propertyList);
    const HelpData* const root = window.mHelp.get();
    FUZZ_CHECK(root && !root->mParent && root->mLevel == 0 && root->mName.isEmpty() && root->mData.isEmpty(),
               "the root has a parent, a level, a name or a text");
    QDomDocument document;
    if (!document.setContent(propertyList)) {
        FUZZ_CHECK(root->mChild.empty(), "text that is no XML gives " << root->mChild.size() << " nodes");
        return 0;
    }
    std::vector<const HelpData*> nodes;
    checkTree(*root, nodes);
    FUZZ_CHECK(nodes.size() <= size, nodes.size() << " nodes from " << size << " bytes");

    int budget = kMaxRowsSelected;
    browse(window, window.mHelp.get(), budget);
    checkSearch(window, nodes);
    return 0;
}
