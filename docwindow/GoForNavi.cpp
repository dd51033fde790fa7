#include "docwindow/GoForNavi.h"

GoForNavi::GoForNavi(GoForNavi* parent, int line) : mLine(line), mParent(parent) {}

GoForNavi::~GoForNavi()
{
    DoNaviDelChild();
}

void GoForNavi::AddChild(std::unique_ptr<GoForNavi> child)
{
    DoNaviDelChild();
    if (child)
        child->mParent = this;
    mChild = std::move(child);
}

void GoForNavi::DoNaviDelChild()
{
    // One entry at a time, each cut from the rest before it goes: the history has no limit, and
    // letting each entry release the next would recurse once per entry.
    std::unique_ptr<GoForNavi> rest = std::move(mChild);
    while (rest)
        rest = std::move(rest->mChild);
}
