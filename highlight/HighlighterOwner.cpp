/*
 * Points a shared slot at the owner and nulls it on destruction.
 */
#include "highlight/HighlighterOwner.h"

HighlighterOwner::HighlighterOwner()
    : mSelf(std::make_shared<HighlighterOwner*>(this))
{
}

HighlighterOwner::~HighlighterOwner()
{
    *mSelf = nullptr;
}
