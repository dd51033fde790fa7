#pragma once

#include <cerrno>
#include <functional>
#include <optional>

// A system call of a save asked again where a signal interrupted it (EINTR): a FUSE or network disk
// answers so when a signal arrives during a request, which the disk takes when asked again. Each
// call is asked a bounded number of times, so that a signal that comes back each time fails the
// save rather than holding the program in it.
class InterruptedCall {
public:
    // The calls of a save that tests can have interrupted.
    enum class Kind { Write, FileFlush, FolderFlush, Truncation, Reservation, Rename };
    // When a test's interruption comes: before the call reaches the system, which then has done
    // nothing; or once the system has carried the call out, as a FUSE or network disk may still
    // answer EINTR for a request it took when the signal came.
    enum class Moment { Before, After };
    // Times a call is asked in all before an interruption fails it.
    static constexpr int tries = 16;

    // Runs call, a system call that answers -1 and leaves the reason in errno where it fails, until
    // it answers anything but an interruption, or has been asked tries times: its last answer.
    // interrupted (when given) tells whether any of the times was interrupted: the last answer of a
    // call that is not the same when asked again (a rename) may then be about the first one's work.
    template <typename Call>
    static auto retried(Kind kind, Call call, bool* interrupted = nullptr) -> decltype(call())
    {
        using Answer = decltype(call());
        for (int tried = 1;; ++tried) {
            const std::optional<Moment> interruption = interruptionForTest(kind);
            Answer answer = interruption == Moment::Before ? Answer(-1) : call();
            if (interruption == Moment::After) {
                answer = Answer(-1);
                afterInterruptionForTest();
            }
            if (answer != -1 || errno != EINTR)
                return answer;
            if (interrupted)
                *interrupted = true;
            if (tried == tries)
                return answer;
        }
    }

    // Tests make the next times calls of a kind are asked answer EINTR, without reaching the system
    // or once it carried them out; meanwhile (when given) is run each time a call is carried out
    // before its EINTR, as another program acting while the answer is on the way. No kind restores
    // normal calls.
    static void setInterruptedForTest(std::optional<Kind> kind, int times = 1, Moment moment = Moment::Before,
                                      std::function<void()> meanwhile = {});
    // Whether an interruption tests asked for has not happened yet.
    static bool interruptionLeftForTest();

private:
    // When tests interrupt this call, if they do; errno is then EINTR.
    static std::optional<Moment> interruptionForTest(Kind kind);
    // Runs what tests have another program do once a call is carried out, and sets errno to EINTR.
    static void afterInterruptionForTest();
};
