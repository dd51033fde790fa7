/*
 * Derives a node's depth once, at construction, from its parent's level.
 */
#include "help/HelpData.h"

HelpData::HelpData(HelpData* parent) : mParent(parent)
{
    if (parent)
        mLevel = parent->mLevel + 1;
}
