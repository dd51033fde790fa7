/*
 * Splits the work in two: capture stores raw return addresses, and Frames later turns them into
 * text through backtrace_symbols and readable.
 */
#include "platform/CallStack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace {
constexpr int maximumFrames = 64;

// "module(mangled+0x1f) [0x...]" with the mangled name made readable; any other form as it is.
std::string readable(const char* symbol)
{
    const std::string line(symbol);
    const auto open = line.find('(');
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    // A line without a name, such as "module(+0x1f) [0x...]", has the plus right after the
    // parenthesis and stays whole.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    // A plain C name such as main does not demangle, so its line is returned unchanged.
    if (status != 0 || !demangled)
        return line;
    return line.substr(0, open + 1) + demangled.get() + line.substr(plus);
}
} // namespace

CallStack CallStack::capture()
{
    void* addresses[maximumFrames];
    const int count = backtrace(addresses, maximumFrames);
    CallStack stack;
    // Frame 0 is this function.
    if (count > 1)
        stack.mAddresses.assign(addresses + 1, addresses + count);
    return stack;
}

std::vector<std::string> CallStack::Frames() const
{
    std::vector<std::string> frames;
    if (mAddresses.empty())
        return frames;
    const int count = static_cast<int>(mAddresses.size());
    // The pointers and their strings share one malloc'ed block, so a single free releases them
    // all; readable copies each line before that happens.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(mAddresses.data(), count),
                                                               &std::free);
    if (!symbols)
        return frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(readable(symbols.get()[i]));
    return frames;
}
