/*
 * Checks reading, navigating, building and writing of XML. Parsing gives an optional document,
 * with a message when it fails, and nodes are reached from that document by index or by attribute
 * name. The last two tests close the circle: they build a tree, write it with toString() and parse
 * the result, so that reader and writer must agree on escaping and on characters.
 */
#include "platform/XmlDocument.h"

#include "platform/Exceptions.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

namespace {

// Throws where parsing fails, so a test stops with an error instead of reading an empty optional.
XmlDocument parsed(const std::u32string& text)
{
    auto document = XmlDocument::parse(text);
    if (!document)
        throw std::runtime_error("not parsed");
    return *document;
}

} // namespace

TEST(XmlDocument, RefusesTextThatIsNotWellFormed)
{
    // In turn: no element at all (twice), an element left open, a wrong end tag, an unquoted
    // attribute value, two roots and bare text. Each must leave a message as well as no document.
    for (const std::u32string text : {U"", U"   ", U"<a>", U"<a></b>", U"<a x=1/>", U"<a/><b/>", U"plain"}) {
        QString message;
        EXPECT_FALSE(XmlDocument::parse(text, &message).has_value()) << TextConvert::toUtf8(text);
        EXPECT_FALSE(message.isEmpty());
    }
}

TEST(XmlDocument, RefusesElementsNestedDeeperThanTheLimit)
{
    const struct {
        const char* what;
        std::u32string text;
        bool wellFormed;
        bool withinThree;
    } cases[]{
        {"three levels", U"<a><b><c/></b></a>", true, true},
        {"four levels", U"<a><b><c><d/></c></b></a>", true, false},
        {"siblings do not add up", U"<a><b><c/></b><b><c/><c/></b><b/></a>", true, true},
        {"markup in a comment or CDATA is no element", U"<a><b><c><!-- <d> --><![CDATA[<d>]]></c></b></a>", true, true},
        {"prefixes are names like others", U"<x:a><x:b><x:c><x:d/></x:c></x:b></x:a>", true, false},
        {"four levels that never end", U"<a><b><c><d><e>", false, false},
        {"not well-formed within the limit", U"<a><b></a>", false, true},
    };
    for (const auto& c : cases) {
        QString message;
        // With a limit of 3 the root counts as the first level, so a/b/c passes and a/b/c/d does
        // not; a text parses when it is both well-formed and shallow enough.
        const bool parses = c.wellFormed && c.withinThree;
        EXPECT_EQ(XmlDocument::parse(c.text, &message, 3).has_value(), parses) << c.what;
        EXPECT_EQ(message.isEmpty(), parses) << c.what;
        // The same text without a limit shows which cause refused it: the four closed levels now
        // parse, the unclosed ones still fail.
        EXPECT_EQ(XmlDocument::parse(c.text).has_value(), c.wellFormed) << c.what << ", without a limit";
    }
}

TEST(XmlDocument, DeclarationIsNotAChildButACommentBeforeTheRootIs)
{
    const XmlDocument withDeclaration = parsed(U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>");
    // Neither the declaration nor the line break after it becomes a node, which leaves the root as
    // the one child.
    EXPECT_EQ(withDeclaration.childCount(), 1);
    EXPECT_EQ(withDeclaration.firstChild().name(), U"root");

    const XmlDocument withComment = parsed(U"<!-- note --><root/>");
    EXPECT_EQ(withComment.childCount(), 2);
    EXPECT_TRUE(withComment.firstChild().isComment());
    EXPECT_EQ(withComment.firstChild().value(), U" note ");

    // Any other processing instruction is kept as a node, so it comes before the root.
    const XmlDocument withInstruction = parsed(U"<?other data?><root/>");
    EXPECT_NE(withInstruction.firstChild().name(), U"root");
}

TEST(XmlDocument, DropsWhiteSpaceOnlyTextButKeepsOtherText)
{
    const XmlDocument document = parsed(U"<root>\n\t<a> </a>\n\t<b> x\n</b>\n</root>");
    const XmlNode root = document.firstChild();
    ASSERT_EQ(root.childCount(), 2);
    // The blank inside the first element is dropped, leaving it childless; firstChild() then
    // answers the null node and does not raise, unlike child() with a bad index.
    EXPECT_EQ(root.child(0).childCount(), 0);
    EXPECT_TRUE(root.child(0).firstChild().isNull());
    ASSERT_EQ(root.child(1).childCount(), 1);
    EXPECT_TRUE(root.child(1).firstChild().isText());
    // Text that holds more than white space is kept whole, with its outer blanks and line break
    // untrimmed.
    EXPECT_EQ(root.child(1).firstChild().value(), U" x\n");
    EXPECT_EQ(root.child(1).firstChild().name(), U"#text");
}

TEST(XmlDocument, NavigatesNodesAndAttributes)
{
    const XmlDocument document = parsed(U"<root v=\"1.3\" e=\"\"><a>&lt;\u00e9&amp;</a><!--c--><b/></root>");
    const XmlNode root = document.firstChild();
    EXPECT_EQ(root.getAttribute(U"v"), U"1.3");
    EXPECT_EQ(root.getAttribute(U"missing"), U"");
    EXPECT_EQ(root.getAttribute(U"V"), U""); // attribute names match exactly
    // getAttribute() gives empty text both for a missing attribute and for an empty one; the
    // attribute node tells them apart, being null just for the missing one.
    EXPECT_TRUE(root.getAttributeNode(U"missing").isNull());
    ASSERT_FALSE(root.getAttributeNode(U"e").isNull());
    EXPECT_EQ(root.getAttributeNode(U"e").value(), U"");

    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.child(0).firstChild().value(), U"<\u00e9&");
    EXPECT_TRUE(root.child(1).isComment());
    EXPECT_FALSE(root.child(2).isComment());
    EXPECT_EQ(root.child(2).parent(), root);
    EXPECT_EQ(root.parent(), document.node());
    EXPECT_TRUE(document.node().parent().isNull());
    EXPECT_EQ(root.child(2).ownerDocument(), document);
    // Three children make 0 to 2 the valid indices, so the first index past either end raises.
    EXPECT_THROW(root.child(3), OutOfBoundsException);
    EXPECT_THROW(root.child(-1), OutOfBoundsException);
}

TEST(XmlDocument, OperationsOnTheAbsentNodeRaise)
{
    const XmlNode absent;
    EXPECT_TRUE(absent.isNull());
    EXPECT_THROW(absent.value(), NilObjectException);
    EXPECT_THROW(absent.name(), NilObjectException);
    EXPECT_THROW(absent.childCount(), NilObjectException);
}

TEST(XmlDocument, WritesWhatWasBuiltWithoutIndentationOfItsOwn)
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(U"root"));
    // Attributes keep the order in which they were set, whatever Qt's hash does.
    for (const std::u32string name : {U"name", U"highlightColor", U"backgroundColor", U"bold", U"italic", U"underline"})
        root.setAttribute(name, U"v");
    // Setting a name a second time replaces the value but keeps its place, so "name" is still
    // written first. Its tab must be written as a character reference, since an XML reader turns a
    // raw tab in an attribute into a space.
    root.setAttribute(U"name", U"a\"<&\tb");
    XmlNode child = root.appendChild(document.createElement(U"child"));
    child.appendChild(document.createTextNode(U"x < y & z > w"));
    // The writer adds no layout inside the root, so the line breaks and the tab expected there
    // have to be put in as text nodes.
    root.insertBefore(document.createTextNode(U"\n\t"), child);
    root.appendChild(document.createTextNode(U"\n"));
    document.node().insertBefore(document.createTextNode(U"\n"), root);

    const std::u32string text = document.toString();
    EXPECT_EQ(text,
              U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              U"<root name=\"a&quot;&lt;&amp;&#9;b\" highlightColor=\"v\" backgroundColor=\"v\" bold=\"v\" italic=\"v\" underline=\"v\">"
              U"\n\t<child>x &lt; y &amp; z &gt; w</child>\n</root>");

    // What is written reads back to the same values.
    const XmlDocument again = parsed(text);
    // Reading drops the white-space text nodes again, so child(0) of the root is the child element
    // and not the line break before it.
    EXPECT_EQ(again.childCount(), 1);
    EXPECT_EQ(again.firstChild().getAttribute(U"name"), U"a\"<&\tb");
    EXPECT_EQ(again.firstChild().child(0).firstChild().value(), U"x < y & z > w");
}

TEST(XmlDocument, KeepsCharactersOutsideTheBasicPlane)
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(U"r"));
    // The first character lies above U+FFFF and takes two units in a QString, the second takes
    // one; both must come back as single characters.
    root.appendChild(document.createTextNode(U"\U0001F600\u4e2d"));
    const XmlDocument again = parsed(document.toString());
    EXPECT_EQ(again.firstChild().firstChild().value(), U"\U0001F600\u4e2d");
}
