/*
 * Keeps the one interruption tests have set up, shared by the whole process, which retried
 * consults before each try.
 */
#include "platform/InterruptedCall.h"

#include <utility>

namespace {

// The kind of call tests interrupt, how many more times, and when.
struct Interruption {
    std::optional<InterruptedCall::Kind> kind;
    int times = 0;
    InterruptedCall::Moment moment = InterruptedCall::Moment::Before;
    std::function<void()> meanwhile;
};

Interruption& interruptionForTests()
{
    static Interruption interruption;
    return interruption;
}

} // namespace

void InterruptedCall::setInterruptedForTest(std::optional<Kind> kind, int times, Moment moment,
                                            std::function<void()> meanwhile)
{
    interruptionForTests() = {kind, kind ? times : 0, moment, std::move(meanwhile)};
}

bool InterruptedCall::interruptionLeftForTest()
{
    return interruptionForTests().times > 0;
}

std::optional<InterruptedCall::Moment> InterruptedCall::interruptionForTest(Kind kind)
{
    Interruption& interruption = interruptionForTests();
    if (interruption.times <= 0 || interruption.kind != kind)
        return std::nullopt;
    // Counted per try, not per call: with times at 15 the sixteenth and last try goes through,
    // with 16 the call fails.
    --interruption.times;
    errno = EINTR;
    return interruption.moment;
}

void InterruptedCall::afterInterruptionForTest()
{
    if (const std::function<void()>& meanwhile = interruptionForTests().meanwhile)
        meanwhile();
    // Set after meanwhile has run, which may change errno: retried reads it to decide whether to
    // ask again.
    errno = EINTR;
}
