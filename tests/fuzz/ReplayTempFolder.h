#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

// The temporary folder of one replay run, removed with everything in it when the run ends. The
// run's child processes take it as their TMPDIR: a child ends with _exit, so the temporary folders
// a target keeps in statics (a file to save into, a configuration folder) are never removed by
// their destructors, and a child that crashes or hangs removes nothing at all.
class ReplayTempFolder {
public:
    ReplayTempFolder()
    {
        std::error_code error;
        const std::filesystem::path system = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : system) / "quorvel_replay-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        // Before any child is made: the children read it when their first temporary folder is made.
        setenv("TMPDIR", m_path.c_str(), 1);
        // Where the environment names no runtime folder, Qt makes one in the temporary folder, and
        // says so for every input.
        const char* const runtimeGiven = getenv("XDG_RUNTIME_DIR");
        const std::filesystem::path runtime = m_path / "runtime";
        if ((!runtimeGiven || !*runtimeGiven) && mkdir(runtime.c_str(), 0700) == 0)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~ReplayTempFolder()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ReplayTempFolder(const ReplayTempFolder&) = delete;
    ReplayTempFolder& operator=(const ReplayTempFolder&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
