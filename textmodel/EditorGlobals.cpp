/*
 * Does colour arithmetic channel by channel, compares word starts by folded case, and keeps one
 * picture made on demand.
 */
#include "textmodel/EditorGlobals.h"

#include "platform/CaseFold.h"
#include "platform/MaskedPicture.h"
#include "textmodel/BundlePictures.h"

#include <algorithm>

namespace {
// Bits above the low 24 are not read, so they do not reach the results.
int red(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(Color c) { return static_cast<int>(c & 0xFF); }
}

Color EditorGlobals::DarkerColor(Color colour, int amount)
{
    // Each channel stops at 0 by itself: 0x102030 less 0x18 gives 0x000818.
    return rgbColor(std::max(red(colour) - amount, 0), std::max(green(colour) - amount, 0),
                    std::max(blue(colour) - amount, 0));
}

Color EditorGlobals::LighterColor(Color colour, int amount)
{
    return rgbColor(std::min(red(colour) + amount, 255), std::min(green(colour) + amount, 255),
                    std::min(blue(colour) + amount, 255));
}

Color EditorGlobals::InvertColor(Color colour)
{
    return rgbColor(255 - red(colour), 255 - green(colour), 255 - blue(colour));
}

QImage EditorGlobals::loadMaskedPicture(const QImage& source)
{
    return MaskedPicture::fromSideBySide(source);
}

int EditorGlobals::LongestCommonPrefixIndex(const std::u32string& a, const std::u32string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding runs only where the characters differ; "Abc" and "abD" give 2.
        if (a[i] != b[i] && CaseFold::fold(a[i]) != CaseFold::fold(b[i]))
            return static_cast<int>(i);
    }
    return static_cast<int>(n);
}

const QImage& EditorGlobals::BlockFoldedTrailImage()
{
    static QImage mBlocktrailimage;
    // Assigning into the same static keeps references from earlier calls valid, and they then show
    // the loaded picture.
    if (mBlocktrailimage.isNull())
        mBlocktrailimage = loadMaskedPicture(BundlePictures::blockFoldedTrailMarker());
    return mBlocktrailimage;
}
