#pragma once

#include "textmodel/SegmentStyles.h"

#include <atomic>
#include <cstdint>

// The number of a style's look (SegmentStyles), found the first time it is needed and then read
// by every highlighting thread without a look-up; forgotten when the style changes. A copy finds
// it again, so the objects that keep one stay copyable.
//
// Threads read it also while they colour without the baton: the number is stored with release
// and read with acquire, so that a thread that sees a number also sees the look it names (on a
// weakly ordered processor a relaxed load could come before the look's own stores).
class RememberedLook {
public:
    static constexpr std::uint32_t unknown = ~std::uint32_t{0};

    RememberedLook() = default;
    RememberedLook(const RememberedLook&) {}
    RememberedLook& operator=(const RememberedLook&)
    {
        forget();
        return *this;
    }

    // The number when found already, else unknown.
    std::uint32_t known() const { return m_number.load(std::memory_order_acquire); }
    // The number of style, which must be the style this look stands for.
    std::uint32_t of(const SegmentStyles::Style& style) const
    {
        std::uint32_t number = known();
        if (number == unknown) {
            number = SegmentStyles::numberOf(style);
            m_number.store(number, std::memory_order_release);
        }
        return number;
    }
    void forget() { m_number.store(unknown, std::memory_order_release); }

private:
    mutable std::atomic<std::uint32_t> m_number{unknown};
};
