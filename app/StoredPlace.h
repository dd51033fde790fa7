#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The place a window keeps in the preferences record, its frame's corner (WindowPlace) in two
// fields, where 0 stands for a coordinate not stored. The find window and the help window keep
// theirs so, and give it back alike when they open.
class StoredPlace {
public:
    StoredPlace() = delete;

    // When the window opens, before it is shown: the stored point is given back, each coordinate
    // that is not 0, when onSomeScreen holds for it and the Option (Alt) key is not held; else the
    // window keeps its default placement and both fields become 0, in the record only, until it is
    // next written. Answers whether the stored point was used.
    static bool restore(QWidget& window, std::int32_t& left, std::int32_t& top,
                        const std::function<bool(int x, int y)>& onSomeScreen);
    // When the window has moved: the fields take its corner.
    static void record(const QWidget& window, std::int32_t& left, std::int32_t& top);
};
