// The two file types: their declared values, which files each takes by extension, and the drop
// acceptance by type name with letter case ignored.

#include "app/FileTypes1.h"

#include <gtest/gtest.h>

namespace {

// Each test runs between Initialize and Release, because the two types are reached through static
// functions and so outlive any single test. The first test reads the declared values, repeats
// Initialize, then releases early. The second runs a table of file names through AcceptsDrop under
// both type names.
class FileTypes1Test : public ::testing::Test {
protected:
    void SetUp() override { FileTypes1::Initialize(); }
    void TearDown() override { FileTypes1::Release(); }
};

TEST_F(FileTypes1Test, BothTypesAreDeclaredWithTheirExactValues)
{
    const FileType* const text = FileTypes1::pText();
    const FileType* const basic = FileTypes1::pBasicText();
    // Fatal on purpose: the lines below dereference both pointers.
    ASSERT_TRUE(text && basic);
    EXPECT_EQ(text->Name(), "text/plain");
    EXPECT_EQ(text->Extensions(), ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt");
    EXPECT_EQ(text->extensionList().size(), 17);
    EXPECT_EQ(basic->Name(), "basicText");
    EXPECT_EQ(basic->Extensions(), ".bas;.txt");
    for (const FileType* type : {text, basic}) {
        EXPECT_EQ(type->MacType(), "TEXT");
        EXPECT_EQ(type->MacCreator(), "????");
    }
    EXPECT_EQ(basic->NameFilter(), "basicText (*.bas *.txt)");
    EXPECT_EQ(FileTypes1::OpenNameFilters(),
              QStringList({"All files (*)", text->NameFilter(), "basicText (*.bas *.txt)"}));

    // A second start-up changes nothing.
    FileTypes1::Initialize();
    // Pointers are compared, not values, so a repeated Initialize must keep the existing objects
    // rather than build equal ones.
    EXPECT_EQ(FileTypes1::pText(), text);
    EXPECT_EQ(FileType::Registered("TEXT/PLAIN"), text);

    // TearDown calls Release again after this, so releasing twice has to work.
    FileTypes1::Release();
    EXPECT_FALSE(FileTypes1::pText() || FileTypes1::pBasicText());
    EXPECT_FALSE(FileTypes1::AcceptsDrop("basicText", "a.bas"));
}

TEST_F(FileTypes1Test, ADropIsTakenByTheExtensionOfTheNamedType)
{
    const struct {
        const char* file;
        // The last extension of the file name alone decides: "archive.txt.gz" counts as .gz, "bas"
        // has no dot, and the dot in "/folder.bas/readme" belongs to the folder.
        bool plainText, basicText;
    } files[]{
        {"/home/me/program.bas", true, true},
        {"NOTES.TXT", true, true},
        {"main.c", true, false},
        {"header.h", true, false},
        {"code.cpp", true, false},
        {"code.cp", true, false},
        {"archive.txt.gz", false, false},
        {"bas", false, false},
        {"/folder.bas/readme", false, false},
        {"noextension", false, false},
    };
    for (const auto& f : files) {
        EXPECT_EQ(FileTypes1::AcceptsDrop("text/plain", f.file), f.plainText) << f.file;
        // The document window declares its drop type as "BasicText".
        EXPECT_EQ(FileTypes1::AcceptsDrop("BasicText", f.file), f.basicText) << f.file;
    }
    // An unknown type name refuses even an extension that both declared types take.
    EXPECT_FALSE(FileTypes1::AcceptsDrop("text/html", "program.bas"));
}

}
