#include "platform/TextConvert.h"

#include <gtest/gtest.h>

TEST(TextConvert, RoundTripsEveryPlaneAndNul)
{
    const std::u32string text{U'a', U'\0', U'b', U'\u00e9', U'\U0001F600', U'\u4e2d'};
    const QString q = TextConvert::toQString(text);
    EXPECT_EQ(q.size(), 7); // the emoji takes two UTF-16 units
    EXPECT_EQ(TextConvert::toU32(q), text);
}

TEST(TextConvert, Utf8Helpers)
{
    EXPECT_EQ(TextConvert::fromUtf8("gr\xC3\xBC\xC3\x9F"), U"gr\u00fc\u00df");
    EXPECT_EQ(TextConvert::toUtf8(U"\u00e9"), "\xC3\xA9");
}

TEST(TextConvert, LoneSurrogateIsKept)
{
    QString q;
    q.append(QChar(char16_t(0xD800)));
    q.append(QLatin1Char('x'));
    EXPECT_EQ(TextConvert::toU32(q), (std::u32string{char32_t(0xD800), U'x'}));
}
