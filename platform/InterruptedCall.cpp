#include "platform/InterruptedCall.h"

namespace {

// The kind of call tests interrupt, and how many more times.
struct Interruption {
    std::optional<InterruptedCall::Kind> kind;
    int times = 0;
};

Interruption& interruptionForTest()
{
    static Interruption interruption;
    return interruption;
}

} // namespace

void InterruptedCall::setInterruptedForTest(std::optional<Kind> kind, int times)
{
    interruptionForTest() = {kind, kind ? times : 0};
}

bool InterruptedCall::interruptionLeftForTest()
{
    return interruptionForTest().times > 0;
}

bool InterruptedCall::interruptedForTest(Kind kind)
{
    Interruption& interruption = interruptionForTest();
    if (interruption.times <= 0 || interruption.kind != kind)
        return false;
    --interruption.times;
    errno = EINTR;
    return true;
}
