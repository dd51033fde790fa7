#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The one boundary where a failure stops before it would unwind through Qt: every slot, lambda
// and event override of ours that Qt calls runs its work through here. A failure is handed to the
// reporter (the application's report) and the call answers its fallback. Without a reporter the
// failure is written to standard error. Main thread only.
class ReportGuard {
public:
    // Runs work; when it raises, reports the failure and returns fallback.
    template <typename Work, typename Result = std::invoke_result_t<Work&>>
    static auto run(Work&& work, std::type_identity_t<Result> fallback = Result()) -> Result
        requires(!std::is_void_v<Result>)
    {
        try {
            return work();
        } catch (...) {
            report(std::current_exception());
            return fallback;
        }
    }

    template <typename Work>
    static void run(Work&& work)
        requires std::is_void_v<std::invoke_result_t<Work&>>
    {
        try {
            work();
        } catch (...) {
            report(std::current_exception());
        }
    }

    // The work wrapped for connect(): the same call, guarded. Arguments the work does not take
    // (a signal's private tag, a checked flag) are left out.
    template <typename Work>
    static auto wrap(Work work)
    {
        return [work = std::move(work)](auto&&... args) mutable {
            run([&] { callWith(work, std::forward<decltype(args)>(args)...); });
        };
    }

private:
    // A function of its own rather than a branch inside the lambda: the clang of the fuzzing
    // build checks a discarded branch there as if it were taken.
    template <typename Work, typename... Args>
    static void callWith(Work& work, [[maybe_unused]] Args&&... args)
    {
        if constexpr (std::is_invocable_v<Work&, Args...>)
            work(std::forward<Args>(args)...);
        else
            work();
    }

public:
    static void report(std::exception_ptr failure);
    // An empty function restores writing to standard error.
    static void setReporter(std::function<void(std::exception_ptr)> reporter);
};
