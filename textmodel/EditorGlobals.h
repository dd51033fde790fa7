#pragma once

#include "platform/Color.h"

#include <QImage>
#include <string>

// Small shared operations of the editor control: colour arithmetic for painting, pictures with
// masks, and the common start of two words for completion.
class EditorGlobals {
public:
    EditorGlobals() = delete;

    // Each channel lowered by amount, not below 0.
    static Color DarkerColor(Color colour, int amount);
    // Each channel raised by amount, not above 255.
    static Color LighterColor(Color colour, int amount);
    // Each channel v replaced by 255 - v.
    static Color InvertColor(Color colour);
    // Half the source's width: the left half as image, the right half as its mask. A null source
    // gives a null picture.
    static QImage loadMaskedPicture(const QImage& source);
    // The number of leading characters a and b share, letter case ignored.
    static int LongestCommonPrefixIndex(const std::u32string& a, const std::u32string& b);
    // The masked folded-block trail picture, made on first use and then the same object on every
    // call; a null picture while the bundle's picture is missing (the next call tries again).
    static const QImage& BlockFoldedTrailImage();
};
