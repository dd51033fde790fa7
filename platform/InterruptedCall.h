#pragma once

#include <cerrno>
#include <optional>

// A system call of a save asked again where a signal interrupted it (EINTR): a FUSE or network disk
// answers so when a signal arrives during a request, which the disk takes when asked again. Each
// call is asked a bounded number of times, so that a signal that comes back each time fails the
// save rather than holding the program in it.
class InterruptedCall {
public:
    // The calls of a save that tests can have interrupted.
    enum class Kind { Write, FileFlush, FolderFlush, Truncation, Reservation, Rename };
    // Times a call is asked in all before an interruption fails it.
    static constexpr int tries = 16;

    // Runs call, a system call that answers -1 and leaves the reason in errno where it fails, until
    // it answers anything but an interruption, or has been asked tries times: its last answer.
    template <typename Call>
    static auto retried(Kind kind, Call call) -> decltype(call())
    {
        for (int tried = 1;; ++tried) {
            const auto answer = interruptedForTest(kind) ? decltype(call())(-1) : call();
            if (answer != -1 || errno != EINTR || tried == tries)
                return answer;
        }
    }

    // Tests make the next times calls of a kind are asked answer EINTR without reaching the system,
    // as a signal during each would. No kind restores normal calls.
    static void setInterruptedForTest(std::optional<Kind> kind, int times = 1);
    // Whether an interruption tests asked for has not happened yet.
    static bool interruptionLeftForTest();

private:
    // Whether tests interrupt this call; errno is then EINTR.
    static bool interruptedForTest(Kind kind);
};
