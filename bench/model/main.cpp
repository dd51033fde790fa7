// Measures the text model on a file, one case per process, for side-by-side comparison with
// another editor component on the same files:
//   bench_model B1|B2|B3|B5lit|B5re FILE
// Prints one figure per line, "name: value unit". The file is read whole before any clock runs.

#include "Cases.h"
#include "Measure.h"
#include "platform/Baton.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct CaseEntry {
    const char* name;
    int (*run)(const std::string& file);
};

constexpr CaseEntry cases[] = {
    {"B1", runLoad}, {"B2", runTyping}, {"B3", runHighlight}, {"B5lit", runFindLiteral}, {"B5re", runFindRegex},
};

// Straight into a string of the file's size: a stream copy would leave a second copy behind in
// the peak that the load case reports.
bool readWhole(const char* path, std::string& bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    std::FILE* const in = file.get();
    if (!in)
        return false;
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(in) : -1;
    ok = size >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s B1|B2|B3|B5lit|B5re FILE\n", argv[0]);
        return 2;
    }
    const CaseEntry* chosen = nullptr;
    for (const CaseEntry& entry : cases) {
        if (std::strcmp(entry.name, argv[1]) == 0)
            chosen = &entry;
    }
    if (!chosen) {
        std::fprintf(stderr, "unknown case %s (B1, B2, B3, B5lit or B5re)\n", argv[1]);
        return 2;
    }
    std::string file;
    if (!readWhole(argv[2], file)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }

    // The editor's main thread holds the baton, so every yield point of the model costs here
    // what it costs in the program.
    QCoreApplication application(argc, argv);
    Baton::install();
    Measure::count("file_bytes", static_cast<std::int64_t>(file.size()), "bytes");
    return chosen->run(file);
}
