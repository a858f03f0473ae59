// Play's benchmark, run by hand under Wine (tests/editor/run_play_bench.sh):
// a show of photos played start to end with fades. Reports the frame interval
// and drawing time during fades (median and worst) and how soon the window
// runs a job posted to it while playing (every 20 ms from another thread).
//   editor_play_bench.exe PHOTO_FOLDER COUNT

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "benchclock.h"
#include "display/play.h"

namespace {

using edbench::Now;
using edbench::Percentile;

void Report(const char* what, const std::vector<double>& values) {
    std::printf("%-34s n=%-5zu median %7.2f ms  p95 %7.2f ms  worst %7.2f ms\n", what,
                values.size(), Percentile(values, 0.5), Percentile(values, 0.95),
                Percentile(values, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_play_bench PHOTO_FOLDER COUNT\n");
        return 2;
    }
    pictavia::PlayShow show;
    const int count = std::stoi(argv[2]);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        show.Files.push_back(std::string(argv[1]) + "\\" + name);
        show.Captions.push_back("Photo " + std::to_string(i) + " of the show");
    }
    show.Settings = pictavia::DefaultShowSettings();
    show.Settings.FadeDuration = 1000;
    show.Settings.StopTime = 1000;
    show.Settings.Bleeding = false;

    bool ended = false;
    const double start = Now();
    pictavia::TPlayWindow player(show, nullptr, [&ended] { ended = true; });
    std::vector<double> intervals, drawing, answers;
    double lastFrame = 0;
    bool lastFading = false;
    player.SetFrameObserver([&](double drawMs) {
        const double now = Now();
        const pictavia::ShowFrame frame = player.Frame();
        const bool fading = frame.Mix > 0 && frame.Mix < 1;
        if (fading) {
            drawing.push_back(drawMs);
            if (lastFading) {
                intervals.push_back(now - lastFrame);
            }
        }
        lastFading = fading;
        lastFrame = now;
    });

    // Posts a job every 20 ms; the job notes how long it waited.
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) {
            const double posted = Now();
            player.Mailbox().Post([&answers, posted] { answers.push_back(Now() - posted); });
            Sleep(20);
        }
    });

    MSG msg;
    bool closing = false;
    while (!ended && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        const pictavia::ShowFrame frame = player.Frame();
        if (!closing && frame.To == 0 && frame.Mix >= 1 && frame.From == count) {
            closing = true;
            PostMessageA(player.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
    stop = true;
    poster.join();
    const double planned = count * 2.0 + 1.0;
    std::printf("%d photos, fade 1 s, stop 1 s: played in %.1f s (planned %.1f s)\n", count,
                (Now() - start) / 1000, planned);
    Report("frame interval during fades", intervals);
    Report("frame drawing during fades", drawing);
    Report("posted job answered after", answers);
    return 0;
}
