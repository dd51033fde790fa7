#include "platform/DrawableText.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

// Painting hands every segment of every line in view to DrawableText: text that needs nothing
// comes back as the same shared string, not a copy.
TEST(DrawableText, TextThatNeedsNothingComesBackWithoutACopy)
{
    for (const std::u32string& text :
         {std::u32string(U"If x1 = 20 Then"), std::u32string(U"gr\u00FC\u00DFe \u00E9t\u00E9"),
          std::u32string(U"\u65E5\u672C\u8A9E \U0001F600"), std::u32string(U"a\u0301b \u0328"),
          std::u32string(U"\u0661\u0662 \u200E \u2029 \f\v")}) {
        const QString given = TextConvert::toQString(text);
        EXPECT_EQ(DrawableText::of(given).constData(), given.constData()) << TextConvert::toUtf8(text);
    }
}

