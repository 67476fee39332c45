// rkx-stamp-exec FILE PROGRAM [ARGS...]: writes the CLOCK_MONOTONIC time in seconds to FILE,
// then becomes PROGRAM. The moment of exec is the program's start as the operator sees it
// (loading the shared libraries counts), on the same clock as rkx-sim --log-monotonic.
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rkx-stamp-exec FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(out, "%ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
    std::fclose(out);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
