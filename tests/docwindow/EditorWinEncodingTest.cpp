#include "docwindow/EditorWin.h"

#include <gtest/gtest.h>

TEST(EditorWinEncodingTest, WellFormedUtf8IsUtf8AndAnythingElseLatin1)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringConverter::Encoding expected;
    };
    const Case cases[] = {
        {"empty", QByteArray(), QStringConverter::Utf8},
        {"ASCII with a zero byte", QByteArray("PRINT\0 1", 8), QStringConverter::Utf8},
        {"two, three and four bytes", QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), QStringConverter::Utf8},
        {"Latin-1 letter", QByteArray("caf\xE9"), QStringConverter::Latin1},
        {"overlong slash", QByteArray("\xC0\xAF"), QStringConverter::Latin1},
        {"surrogate", QByteArray("\xED\xA0\x80"), QStringConverter::Latin1},
        {"past U+10FFFF", QByteArray("\xF4\x90\x80\x80"), QStringConverter::Latin1},
        {"cut off at the end", QByteArray("ok\xE2\x82"), QStringConverter::Latin1},
        {"lone continuation", QByteArray("\x80"), QStringConverter::Latin1},
    };
    for (const Case& c : cases) {
        bool swapped = true;
        EXPECT_EQ(EditorWin::GuessEncoding(c.bytes, swapped), c.expected) << c.what;
        EXPECT_FALSE(swapped) << c.what;
    }
}
