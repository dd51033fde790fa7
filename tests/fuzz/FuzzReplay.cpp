// Runs a fuzz target over saved inputs without libFuzzer, so that any compiler's build replays
// the seed corpus as a test. Every input runs in a child process of its own: an input that
// crashes, fails a check, lets an exception escape or hangs is reported, and the others still run.
// Whatever the inputs leave in the temporary folder goes with the run (ReplayTempFolder.h).

#include "ReplayTempFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Generous: a seed runs in well under a second; one that does not finish has hung.
constexpr unsigned kSecondsPerInput = 60;

std::vector<std::filesystem::path> inputsOf(const std::vector<std::string>& arguments)
{
    std::vector<std::filesystem::path> inputs;
    for (const std::string& argument : arguments) {
        const std::filesystem::path path(argument);
        if (!std::filesystem::is_directory(path)) {
            inputs.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    return inputs;
}

[[noreturn]] void runInChild(const std::filesystem::path& input)
{
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        _exit(2);
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    alarm(kSecondsPerInput);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::fflush(nullptr);
    _exit(0);
}

std::string outcome(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "ok" : "FAILED (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGALRM)
            return "FAILED (no end after " + std::to_string(kSecondsPerInput) + " s)";
        return std::string("FAILED (") + strsignal(signal) + ")";
    }
    return "FAILED";
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> inputs = inputsOf(std::vector<std::string>(argv + 1, argv + argc));
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s <input file or folder>...  (no inputs found)\n", argv[0]);
        return 2;
    }
    const ReplayTempFolder temporary;
    if (!temporary.valid()) {
        std::perror("no temporary folder for the run");
        return 2;
    }
    int failed = 0;
    for (const auto& input : inputs) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0)
            runInChild(input);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string result = outcome(status);
        if (result != "ok")
            ++failed;
        std::printf("%-8s %s\n", result == "ok" ? "ok" : "FAILED", input.filename().c_str());
        if (result != "ok")
            std::printf("         %s\n", result.c_str());
    }
    std::printf("replayed %zu inputs - %zu good, %d bad\n", inputs.size(), inputs.size() - static_cast<std::size_t>(failed),
                failed);
    return failed == 0 ? 0 : 1;
}
