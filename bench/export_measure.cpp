// Runs one shell command and prints its wall time, the processor time of all
// its processes (steadier than wall time on a shared machine) and the peak
// resident memory of the largest one: export_measure LABEL COMMAND
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: export_measure LABEL COMMAND\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", argv[2], static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("export_measure");
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const long peakKiB =
        usage.ru_maxrss > children.ru_maxrss ? usage.ru_maxrss : children.ru_maxrss;
    const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    const double cpuSeconds = cpu(children.ru_utime) + cpu(children.ru_stime);
    std::printf("%-52s %8.2f s wall %8.2f s cpu %8.1f MiB peak%s\n", argv[1], seconds, cpuSeconds,
                double(peakKiB) / 1024.0,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (FAILED)");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
