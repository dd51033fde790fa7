#include "app/StoredPlace.h"

#include "platform/Keyboard.h"
#include "platform/WindowPlace.h"

#include <QWidget>
#include <optional>

namespace {
std::optional<int> storedCoordinate(std::int32_t value)
{
    return value != 0 ? std::optional<int>(value) : std::nullopt;
}
}

bool StoredPlace::restore(QWidget& window, std::int32_t& left, std::int32_t& top,
                          const std::function<bool(int x, int y)>& onSomeScreen)
{
    // The checks stop at the first that holds.
    if (!onSomeScreen(left, top) || Keyboard::AsyncOptionKey()) {
        left = 0;
        top = 0;
        return false;
    }
    WindowPlace::placeBeforeShown(window, storedCoordinate(left), storedCoordinate(top));
    return true;
}

void StoredPlace::record(const QWidget& window, std::int32_t& left, std::int32_t& top)
{
    // A window's pos() is its frame's corner, the point placeBeforeShown gives back.
    left = window.x();
    top = window.y();
}
