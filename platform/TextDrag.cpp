/*
 * Hands a drag to the one stored runner, or to QDrag itself while that is empty.
 */
#include "platform/TextDrag.h"

#include <QDrag>

namespace {
TextDrag::Runner& runner()
{
    static TextDrag::Runner r;
    return r;
}
} // namespace

Qt::DropAction TextDrag::exec(QDrag& drag)
{
    if (runner())
        return runner()(drag);
    return drag.exec(Qt::CopyAction);
}

void TextDrag::setRunner(Runner r)
{
    runner() = std::move(r);
}
