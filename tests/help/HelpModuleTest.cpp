// The property-list reader: the tree of the fixture reference, and the reader's rules for shapes
// the compiled-in text never has, each on a small document of its own.

#include "help/HelpModule.h"
#include "tests/help/HelpFixture.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

using helpfixture::childNames;
using helpfixture::nodeAt;

// The tree of a dict's content, wrapped as the compiled-in text is.
std::unique_ptr<HelpData> readDict(const char* content)
{
    return HelpModule::readTree(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<plist version=\"1.0\">\r<dict>")
                                + content + "</dict></plist>");
}

// "name=data" for an entry, "name{...}" for a group, "name" for a bare node.
QString shape(const HelpData& node)
{
    QString text = node.mName;
    if (!node.mData.isEmpty())
        text += QLatin1Char('=') + node.mData;
    if (!node.mChild.empty()) {
        QStringList children;
        for (const auto& child : node.mChild)
            children << shape(*child);
        text += QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return text;
}

TEST(HelpModuleTest, TheFixtureReadsAsATreeOfCategoriesClassesAndEntriesWithTheirDepths)
{
    const std::unique_ptr<HelpData> root = HelpModule::readTree(helpfixture::reference());
    EXPECT_EQ(root->mName, QString());
    EXPECT_EQ(root->mParent, nullptr);
    EXPECT_EQ(childNames(root.get()), (QStringList{"Documentation", "Events", "Functions", "GUI Classes", "Statements"}));
    // The reader keeps the key order: Overview stays where it stands.
    EXPECT_EQ(childNames(nodeAt(root.get(), {"Events"})), (QStringList{"Ding", "Overview", "tap"}));
    EXPECT_EQ(childNames(nodeAt(root.get(), {"GUI Classes", "Button"})),
              (QStringList{"Label", "Overview", "setTitle", "width"}));

    const struct {
        QStringList path;
        int level;
        bool entry;
    } nodes[]{{{"Documentation"}, 1, true},
              {{"Events"}, 1, false},
              {{"Events", "tap"}, 2, true},
              {{"GUI Classes"}, 1, false},
              {{"GUI Classes", "Button"}, 2, false},
              {{"GUI Classes", "Button", "width"}, 3, true}};
    for (const auto& n : nodes) {
        const HelpData* node = nodeAt(root.get(), n.path);
        ASSERT_NE(node, nullptr) << n.path.join('/').toStdString();
        EXPECT_EQ(node->mLevel, n.level) << n.path.join('/').toStdString();
        EXPECT_EQ(node->mData.isEmpty(), !n.entry) << n.path.join('/').toStdString();
        EXPECT_EQ(node->mChild.empty(), n.entry) << n.path.join('/').toStdString();
        EXPECT_EQ(node->mParent, nodeAt(root.get(), n.path.mid(0, n.path.size() - 1)));
    }
    EXPECT_EQ(nodeAt(root.get(), {"Functions", "LEN"})->mData,
              "LEN(s AS STRING) AS INTEGER\n\nGives the LENGTH of s in characters.\nExample: n = LEN(\"abc\")");
}

TEST(HelpModuleTest, ShapesTheReferenceNeverHasAreReadWithoutComplaint)
{
    const struct {
        const char* what;
        const char* dict;
        QString tree;
    } cases[]{
        {"element names in any letter case", "<KEY>a</KEY><String>x</String><Key>g</Key><DICT><key>m</key><STRING>y</STRING></DICT>",
         "{a=x,g{m=y}}"},
        {"a key without text leaves the string after it unread", "<key></key><string>x</string><key>b</key><string>y</string>",
         "{,b=y}"},
        {"a key as the last child", "<key>a</key><string>x</string><key>last</key>", "{a=x,last}"},
        {"a key followed by a key takes its text", "<key>a</key><key>b</key><key>c</key><string>z</string>", "{a=b,c=z}"},
        {"an empty string", "<key>a</key><string></string><key>b</key><string/>", "{a,b}"},
        {"a value of another name", "<key>n</key><integer>42</integer><key>t</key><true/>", "{n=42,t}"},
        {"a string no key took", "<string>lost</string><key>a</key><string>x</string>", "{a=x}"},
        {"entities decoded", "<key>&lt;a&gt;</key><string>x &amp; y</string>", "{<a>=x & y}"},
        {"CR, LF and CR+LF in a text", "<key>t</key><string>one\rtwo\r\nthree\nfour&#13;five&#13;&#10;six</string>",
         "{t=one\ntwo\nthree\nfour\nfive\nsix}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(*readDict(c.dict)), c.tree) << c.what;
}

TEST(HelpModuleTest, TheReaderIsAnchoredOnTheDocumentElement)
{
    // Neither the declaration nor the document type is taken for the root, and a nil node or
    // a text that is no XML reads nothing.
    const std::unique_ptr<HelpData> root = HelpModule::readTree(helpfixture::reference());
    EXPECT_EQ(root->mChild.size(), 5u);
    EXPECT_TRUE(HelpModule::readTree("<plist><dict><key>a</key>").get()->mChild.empty());
    HelpData parent(nullptr);
    HelpModule::parseXml(QDomNode(), &parent);
    EXPECT_TRUE(parent.mChild.empty());
}

} // namespace
