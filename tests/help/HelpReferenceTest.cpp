// The compiled-in reference: its text's layout, its tree's structure, and every word of the
// syntax definition's keyword lists found in it where it belongs.

#include "help/HelpModule.h"
#include "tests/help/HelpFixture.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <functional>

namespace {

using helpfixture::childNames;
using helpfixture::nodeAt;

// Compared as a whole with the names below the root, so both spelling and order count. The order
// is by character code, which puts "GUI Classes" before "Graphics Classes".
const QStringList categories{"Documentation", "Events",   "Functions", "GUI Classes", "Graphics Classes",
                             "Sensor and Comm Classes", "Statements", "System Classes"};
// The categories whose children are classes with members; in the others the children are entries.
const QStringList classCategories{"GUI Classes", "Graphics Classes", "Sensor and Comm Classes", "System Classes"};

// The reference is parsed once for the whole suite and shared. The tests only read the tree, so
// their order does not matter.
class HelpReferenceTest : public ::testing::Test {
protected:
    // A static raw pointer takes over the tree from the unique_ptr, so TearDownTestSuite has to
    // delete it.
    static void SetUpTestSuite() { root = HelpModule::readTree(HelpModule::referenceText()).release(); }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }

    // Every node below the root, depth first.
    static void forEachNode(const std::function<void(const HelpData&)>& visit, const HelpData* node = root)
    {
        // A node is visited before its children, and the root itself is not visited. Each visited
        // node therefore has a parent, which the tests below use without a null check.
        for (const auto& child : node->mChild) {
            visit(*child);
            forEachNode(visit, child.get());
        }
    }

    static QString pathOf(const HelpData& node)
    {
        // Stops at the node just below the root, whose own name is empty: the member width of
        // Button gives "GUI Classes/Button/width".
        return node.mParent && node.mParent->mParent ? pathOf(*node.mParent) + '/' + node.mName : node.mName;
    }

    // The class of that name in any class category.
    static const HelpData* classNamed(const QString& name)
    {
        for (const QString& category : classCategories) {
            const HelpData* found = nodeAt(root, {category, name});
            // An entry that merely has the name is passed over, since a class is a group and so
            // has children.
            if (found && !found->mChild.empty())
                return found;
        }
        return nullptr;
    }

    // Null outside the suite's run. As the default argument of forEachNode it is read at each
    // call, so it gives the tree loaded by then.
    static inline HelpData* root = nullptr;
};

TEST_F(HelpReferenceTest, TheTextIsAPropertyListWithCRLineBreaksAndTabIndentation)
{
    const QByteArray text = HelpModule::referenceText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<!DOCTYPE plist PUBLIC "
                                "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r"
                                "<plist version=\"1.0\">\r<dict>\r"));
    EXPECT_TRUE(text.endsWith("</dict>\r</plist>\r"));
    // With no LF anywhere, splitting at CR below gives the true lines.
    EXPECT_FALSE(text.contains('\n'));
    // Each element line is indented by one tab per dict around it; the further lines of an
    // entry's text stand as they are.
    int depth = 0;
    // True while the lines belong to a text that began on an earlier line; tabs and tags are not
    // judged there.
    bool inText = false;
    for (const QByteArray& line : text.split('\r')) {
        if (inText) {
            // The line with the closing tag still belongs to the text, so it is skipped as well
            // and checking resumes with the next.
            inText = !line.contains("</string>");
            continue;
        }
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        const QByteArray body = line.mid(tabs);
        // A closing tag stands as deep as its opening one, so the depth falls before the check and
        // rises only after it for "<dict>". For "\t<dict>" the depth is 1 at the check and 2 for
        // its content, and "\t</dict>" brings it back to 1 first.
        if (body.startsWith("</dict>"))
            --depth;
        if (body.startsWith("<dict>") || body.startsWith("</dict>") || body.startsWith("<key>")
            || body.startsWith("<string>")) {
            EXPECT_EQ(tabs, depth) << line.constData();
        }
        if (body.startsWith("<dict>"))
            ++depth;
        // A string that also closes on its line leaves the next line to be checked as an element.
        inText = body.startsWith("<string>") && !body.contains("</string>");
    }
    EXPECT_EQ(depth, 0);
    // Bytes that are no UTF-8 decode to a replacement character and come back as other bytes, so
    // only valid text survives the round trip.
    EXPECT_TRUE(QString::fromUtf8(text).toUtf8() == text) << "the text is UTF-8";
}

TEST_F(HelpReferenceTest, TheTreeHasTheEightCategoriesInOrder)
{
    EXPECT_EQ(childNames(root), categories);
    const HelpData* documentation = nodeAt(root, {"Documentation"});
    ASSERT_NE(documentation, nullptr);
    EXPECT_EQ(documentation->mLevel, 1);
    EXPECT_TRUE(documentation->mChild.empty());
    EXPECT_TRUE(documentation->mData.contains("example.com"));
    ASSERT_NE(nodeAt(root, {"Events", "Overview"}), nullptr);
}

TEST_F(HelpReferenceTest, EveryNodeIsAnEntryOrAGroupInKeyOrderAndEveryClassHasAnOverview)
{
    forEachNode([](const HelpData& node) {
        const std::string path = pathOf(node).toStdString();
        EXPECT_FALSE(node.mName.isEmpty()) << path;
        // Level 1 is a category, level 2 an entry or a class, level 3 a member of a class.
        EXPECT_LE(node.mLevel, 3) << path;
        // Two flags that must differ: a node with both text and children fails, and so does one
        // with neither.
        EXPECT_NE(node.mData.isEmpty(), node.mChild.empty()) << path << ": an entry or a group";
        // The comparison is strict, so a key given twice in a group fails too.
        for (std::size_t i = 1; i < node.mChild.size(); ++i)
            EXPECT_LT(node.mChild[i - 1]->mName, node.mChild[i]->mName) << path << ": keys in character-code order";
        if (node.mLevel == 2 && !node.mChild.empty()) {
            EXPECT_TRUE(classCategories.contains(node.mParent->mName)) << path << ": classes stand in class categories";
            // nodeAt takes a node it could change, hence the cast; nothing is written through it.
            EXPECT_NE(nodeAt(const_cast<HelpData*>(&node), {"Overview"}), nullptr) << path << ": a class has an Overview";
        }
    });
}

TEST_F(HelpReferenceTest, EveryEntryOpensWithItsSyntaxSummaryAndABlankLine)
{
    forEachNode([](const HelpData& node) {
        // Groups have no text, and Overviews and the Documentation entry are prose without a
        // syntax line. The return ends this visit only; the walk goes on.
        if (node.mData.isEmpty() || node.mName == "Overview" || node.mLevel == 1)
            return;
        const std::string path = pathOf(node).toStdString();
        const QStringList lines = node.mData.split(HelpModule::lineEnding);
        // Summary, blank line and at least one line of description. A failure leaves the lambda
        // for this node, which keeps the indexes below in range.
        ASSERT_GE(lines.size(), 3) << path;
        EXPECT_FALSE(lines[0].trimmed().isEmpty()) << path;
        EXPECT_TRUE(lines[1].trimmed().isEmpty()) << path;
        // Members and events are declared; statements and functions show their form.
        if (node.mLevel == 3 || node.mParent->mName == "Events") {
            EXPECT_TRUE(lines[0].startsWith("SUB ") || lines[0].startsWith("FUNCTION ")) << path;
        }
    });
}

// The words of the syntax definition's keyword lists by the context that colours them, with the
// expression escapes ("Graphics\.drawLine") taken out.
QMap<QString, QStringList> keywordLists()
{
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
    // ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // lists stay empty and the caller's own assertions stop the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    EXPECT_TRUE(document.setContent(file.readAll()));
    QMap<QString, QStringList> lists;
    const QDomNodeList contexts = document.elementsByTagName("highlightContext");
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        // A context without keywords gives a null element here, whose first child is null too, so
        // the loop adds nothing.
        const QDomElement keywords = context.firstChildElement("keywords");
        for (QDomElement word = keywords.firstChildElement("string"); !word.isNull();
             word = word.nextSiblingElement("string"))
            lists[context.attribute("name")] << word.text().remove('\\');
    }
    return lists;
}

TEST_F(HelpReferenceTest, EveryKeywordHasItsEntryWhereItBelongs)
{
    const QMap<QString, QStringList> lists = keywordLists();
    // A name that is not in the map gives an empty list, and a loop over that would pass without
    // checking a word.
    ASSERT_FALSE(lists.value("Keyword").isEmpty());
    ASSERT_FALSE(lists.value("Class").isEmpty());
    // Collected rather than reported one at a time, so a single failure lists every gap.
    QStringList missing;
    auto entryIn = [&](const QString& category, const QString& word) {
        const HelpData* node = nodeAt(root, {category, word});
        if (!node || node->mData.isEmpty())
            missing << category + ": " + word;
    };
    for (const QString& word : lists.value("Keyword"))
        entryIn("Statements", word);
    for (const QString& word : lists.value("Function"))
        entryIn("Functions", word);
    for (const QString& word : lists.value("Event"))
        entryIn("Events", word);
    for (const QString& word : lists.value("Class")) {
        // "Graphics.drawLine" splits at the dot into the class "Graphics" and its member
        // "drawLine"; a word without a dot is the class itself.
        const qsizetype dot = word.indexOf('.');
        const HelpData* owner = classNamed(dot < 0 ? word : word.left(dot));
        const HelpData* member = owner && dot >= 0 ? nodeAt(const_cast<HelpData*>(owner), {word.mid(dot + 1)}) : owner;
        // A class is a group and has no text of its own, so text is asked only of members. An
        // unknown class leaves member null and is reported here as well.
        if (!member || (dot >= 0 && member->mData.isEmpty()))
            missing << "class: " + word;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " words without their entry:\n"
                                   << missing.join('\n').toStdString();
}

} // namespace
