/*
 * Hands out the window's pictures by reference, from static objects made on first use and kept for
 * the rest of the run. Most accessors go through plain(), which finds the file's BundlePicture in
 * one shared list. Three go through a MaskedBundlePicture of their own, which takes its mask from
 * another accessor. No lock guards the list or the composed pictures, so calls must not overlap
 * across threads.
 */
#include "docwindow/WindowPictures.h"

#include "platform/BundlePicture.h"
#include "platform/MaskedPicture.h"

#include <memory>
#include <utility>
#include <vector>

namespace {
// A picture whose transparency comes from a second bundle picture. The composed picture is
// kept as long as the plain one it was made from: the mask is applied once per read file.
class MaskedBundlePicture {
public:
    MaskedBundlePicture(QString fileName, const QImage& (*mask)()) : mPlain(std::move(fileName)), mMask(mask) {}

    const QImage& picture()
    {
        // The key tells whether the file's picture is still the one composed from: with
        // mComposedFrom at 0, a first picture of key 5 is composed and 5 is stored, and later
        // calls with key 5 return mComposed at once.
        const QImage& plain = mPlain.picture();
        if (plain.isNull()) {
            // Forgetting the old result and its key makes the next readable picture compose
            // afresh.
            mComposed = QImage();
            mComposedFrom = 0;
        } else if (plain.cacheKey() != mComposedFrom) {
            const QImage& mask = mMask();
            // Without its mask the picture shows as it is.
            mComposed = mask.isNull() ? plain : MaskedPicture::compose(plain, mask);
            mComposedFrom = plain.cacheKey();
        }
        return mComposed;
    }

private:
    BundlePicture mPlain;
    // A function and not an image, so the mask is fetched only when there is something to compose.
    const QImage& (*mMask)();
    QImage mComposed;
    qint64 mComposedFrom = 0;
};

const QImage& plain(const char* fileName)
{
    // One BundlePicture per file name, made on first use.
    static std::vector<std::pair<QString, std::unique_ptr<BundlePicture>>> pictures;
    const QString name = QString::fromLatin1(fileName);
    for (auto& [known, picture] : pictures)
        if (known == name)
            return picture->picture();
    // The list may move its pairs as it grows, but each BundlePicture stays at its address behind
    // its unique_ptr.
    pictures.emplace_back(name, std::make_unique<BundlePicture>(name));
    return pictures.back().second->picture();
}
} // namespace

const QImage& markerdata()
{
    static MaskedBundlePicture picture(QStringLiteral("markerdata.bmp"), &markermask);
    return picture.picture();
}

const QImage& markermask() { return plain("markermask.bmp"); }
const QImage& tool_new() { return plain("tool_new.png"); }
const QImage& tool_src() { return plain("tool_src.png"); }
const QImage& tool_save() { return plain("tool_save.png"); }
const QImage& tool_undo() { return plain("tool_undo.png"); }
const QImage& tool_redo() { return plain("tool_redo.png"); }
const QImage& tool_find() { return plain("tool_find.png"); }
const QImage& tool_prefer() { return plain("tool_prefer.png"); }
const QImage& tool_help() { return plain("tool_help.png"); }
const QImage& tool_find16() { return plain("tool_find16.png"); }
const QImage& hud_close_normal() { return plain("hud_close_normal.png"); }
const QImage& GoBacksmall() { return plain("GoBack-small.png"); }

// The mask is also a picture callers can ask for by itself, unmasked.
const QImage& GoBacksmallbgdis()
{
    static MaskedBundlePicture picture(QStringLiteral("GoBack-smallb-g-dis.png"), &GoBacksmallbgbk);
    return picture.picture();
}

const QImage& GoBacksmallbgbk() { return plain("GoBack-smallb-g-bk.png"); }
const QImage& GoForwardsmall() { return plain("GoForward-small.png"); }

const QImage& GoForwardsmallsgdis()
{
    static MaskedBundlePicture picture(QStringLiteral("GoForward-smalls-g-dis.png"), &GoForwardsmallsgbk);
    return picture.picture();
}

const QImage& GoForwardsmallsgbk() { return plain("GoForward-smalls-g-bk.png"); }
const QImage& Uncommentsmall() { return plain("Uncomment-small.png"); }
const QImage& Commentsmalltb() { return plain("Comment-small-tb.png"); }
const QImage& indleft() { return plain("indleft.png"); }
const QImage& indright() { return plain("indright.png"); }
