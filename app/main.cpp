#include <cstdio>

int main()
{
    std::puts("Quorvel: the libraries, tests and benchmarks are built; the editor's windows are not part of this build yet.");
    return 0;
}
