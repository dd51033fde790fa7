/*
 * Hands a failure to the reporter when one is set, and writes it to standard error when there is
 * none or the reporter itself throws.
 */
#include "platform/ReportGuard.h"

#include <cstdio>
#include <exception>

namespace {
std::function<void(std::exception_ptr)>& reporter()
{
    static std::function<void(std::exception_ptr)> current;
    return current;
}
} // namespace

void ReportGuard::report(std::exception_ptr failure)
{
    if (reporter()) {
        // A reporter that fails itself must not unwind through Qt either.
        try {
            reporter()(failure);
            return;
        } catch (...) {
            // From here on the reporter's own failure is the one written; the first is dropped.
            failure = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled failure: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled failure of unknown kind\n");
    }
}

void ReportGuard::setReporter(std::function<void(std::exception_ptr)> newReporter)
{
    reporter() = std::move(newReporter);
}
