// Benchmark: a 12-megapixel JPEG decoded and saved at quality 90 through
// OpenDib + SaveDib, beside libjpeg-turbo's own `djpeg | cjpeg -quality 90`
// on the same file in the same run. Each side runs in a child process so that
// its peak memory (maxrss) and CPU time are its own.
//   bildkit_jpeg_bench [INPUT.jpg]     (without input, one is made with ImageMagick)
//   bildkit_jpeg_bench --ours IN OUT   (the child: one OpenDib + SaveDib)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"

extern char** environ;

namespace {

struct Run {
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds, children included
    long maxrssKiB = 0;
};

Run Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.maxrssKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    return run;
}

// Prints the picture's size; run in a child so that the parent never holds a
// picture (a spawned child's peak memory starts from its parent's).
int PrintSize(const char* in) {
    TDib dib;
    OpenDib(&dib, in, -1, nullptr);
    if (dib.Bits == nullptr) {
        return 2;
    }
    std::printf("%d %d\n", dib.Header->biWidth, dib.Header->biHeight);
    deldib(dib);
    return 0;
}

int RunOurs(const char* in, const char* out) {
    TDib dib;
    OpenDib(&dib, in, -1, nullptr);
    if (dib.Bits == nullptr) {
        return 2;
    }
    SetJPEGQual(90);
    const int32_t ok = SaveDib(dib, out, 7, 0);
    deldib(dib);
    return ok == 1 ? 0 : 3;
}

Run Median(std::vector<Run> runs) {
    const auto middle = runs.begin() + long(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Run& a, const Run& b) { return a.wall < b.wall; });
    Run m = *middle;
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Run& a, const Run& b) { return a.cpu < b.cpu; });
    m.cpu = middle->cpu;
    for (const Run& r : runs) {
        m.maxrssKiB = std::max(m.maxrssKiB, r.maxrssKiB);
    }
    return m;
}

std::string MakeInput(const std::string& dir) {
    const std::string path = dir + "/input12mp.jpg";
    const std::string command =
        "/usr/bin/convert -seed 5 -size 1000x750 plasma:fractal -resize 4000x3000! "
        "-attenuate 0.3 +noise Gaussian ppm:- | cjpeg -quality 92 >" +
        path;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not make the input picture\n");
        std::exit(1);
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--ours") {
        return RunOurs(argv[2], argv[3]);
    }
    if (argc == 3 && std::string(argv[1]) == "--size") {
        return PrintSize(argv[2]);
    }
    char dirTemplate[] = "/tmp/bildkit-bench.XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string input = argc > 1 ? argv[1] : MakeInput(dir);
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string me = n > 0 ? std::string(exe, size_t(n)) : std::string(argv[0]);
    int width = 0, height = 0;
    FILE* size = popen(("'" + me + "' --size '" + input + "'").c_str(), "r");
    if (size == nullptr || std::fscanf(size, "%d %d", &width, &height) != 2 || pclose(size) != 0) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 1;
    }
    const double pictureMiB = double(width) * height * 3 / (1 << 20);
    std::printf("input %s: %d x %d, one decoded picture %.1f MiB\n", input.c_str(), width, height,
                pictureMiB);

    constexpr int kRounds = 9;
    std::vector<Run> ours, theirs;
    for (int i = 0; i < kRounds; ++i) {  // interleaved, so both see the same machine load
        ours.push_back(Spawn({me, "--ours", input, dir + "/ours.jpg"}));
        theirs.push_back(
            Spawn({"/bin/sh", "-c",
                   "djpeg '" + input + "' | cjpeg -quality 90 >'" + dir + "/theirs.jpg'"}));
    }
    const Run o = Median(ours), t = Median(theirs);
    std::printf("median of %d interleaved rounds; cpu = user + system of all processes\n", kRounds);
    std::printf("%-28s %9s %9s %12s\n", "", "wall s", "cpu s", "peak MiB");
    std::printf("%-28s %9.3f %9.3f %12.1f\n", "OpenDib + SaveDib", o.wall, o.cpu,
                o.maxrssKiB / 1024.0);
    std::printf("%-28s %9.3f %9.3f %12.1f\n", "djpeg | cjpeg -quality 90", t.wall, t.cpu,
                t.maxrssKiB / 1024.0);
    std::printf("time ratio ours/theirs: wall %.2f, cpu %.2f (goal <= 1.1)\n", o.wall / t.wall,
                o.cpu / t.cpu);
    std::printf("peak memory / one decoded picture: %.2f (goal <= 1.2)\n",
                o.maxrssKiB / 1024.0 / pictureMiB);
    std::printf("(files kept in %s)\n", dir.c_str());
    return 0;
}
