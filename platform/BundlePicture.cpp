/*
 * Each object caches its own picture; forgetAll only advances a shared generation, so a stale copy
 * is dropped when picture is next called.
 */
#include "platform/BundlePicture.h"

#include "platform/Resources.h"

namespace {
int& currentGeneration()
{
    static int generation = 0;
    return generation;
}
}

const QImage& BundlePicture::picture()
{
    if (mGeneration != currentGeneration()) {
        mPicture = QImage();
        mGeneration = currentGeneration();
    }
    if (mPicture.isNull())
        mPicture = Resources::loadPicture(mFileName);
    return mPicture;
}

void BundlePicture::forgetAll()
{
    ++currentGeneration();
}
