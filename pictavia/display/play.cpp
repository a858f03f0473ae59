/*
 * Plays a slideshow full screen with two threads. On the window's thread a timer advances the
 * show's clock, publishes which pictures it wants, and blends two ready slides into a back buffer
 * that is copied to the screen. The worker sleeps until a wanted picture has not been made,
 * composes it, and posts the slide back through the mailbox, so the map of ready slides is touched
 * on the window's thread alone. Wanted and Delivered, guarded by Lock, tie the two together. The
 * worker must have ended before the window and mailbox are taken down.
 */
#include "display/play.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <utility>

#include "bildkit/bildkit.h"
#include "compositor/slidecompositor.h"
#include "lumaro/worker.h"
#include "winui/handles.h"
#include "winui/windowproc.h"

namespace pictavia {

PlayShow ShowToPlay(const TSlideshow& doc, int32_t first) {
    PlayShow show;
    for (const TPictureEntry& entry : doc.Pictures()) {
        show.Files.emplace_back(entry.FileName);
        show.Captions.emplace_back(entry.Caption != nullptr ? entry.Caption : "");
        show.Turns.push_back(entry.Turn);
    }
    show.Settings = doc.Settings;
    // Keeps the start inside the show: with 5 pictures, 0 becomes 1 and 9 becomes 5. The inner max
    // keeps the upper bound at 1 for an empty show, as clamp needs low <= high.
    show.First = std::clamp<int32_t>(first, 1, std::max<int32_t>(int32_t(show.Files.size()), 1));
    return show;
}

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMs = 15;  // a little under a 60 Hz frame; the clock measures real time

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// A screen-sized picture in 32-bit pixels, top row first, that GDI can draw on.
struct Slide {
    winui::BitmapHandle Bitmap;
    uint32_t* Pixels = nullptr;
};

Slide NewSlide(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks GDI for rows from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Slide slide;
    slide.Bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // When the bitmap could not be made, Pixels stays null; callers test that, not the handle.
    slide.Pixels = slide.Bitmap ? static_cast<uint32_t*>(bits) : nullptr;
    return slide;
}

// 0x00RRGGBB of a DIB pixel from a Windows colour 0x00BBGGRR.
uint32_t PixelOf(COLORREF color) {
    // RGB(255, 128, 0) is the COLORREF 0x000080FF and becomes 0x00FF8000.
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// out = from + (to - from) * mix, two channels at a time; mix in 0..256.
void Blend(const uint32_t* from, const uint32_t* to, uint32_t* out, size_t count, uint32_t mix) {
    // The two weights add up to 256, so a channel's weighted sum is at most 255 * 256 and fits in
    // 16 bits: blue cannot carry into red, and red still fits in the 32. For example 200 to 100 at
    // mix 64 gives (200 * 192 + 100 * 64) >> 8 = 175.
    const uint32_t keep = 256 - mix;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = from[i], b = to[i];
        const uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * mix) >> 8;
        const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * mix) >> 8;
        out[i] = (redBlue & 0xFF00FF) | (green & 0x00FF00);
    }
}

}  // namespace

struct TPlayWindow::Window : winui::TWindowObject {
    Window(PlayShow show, HWND owner, std::function<void()> ended);
    ~Window();

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

    // ---- the window's thread
    void Tick();
    void Draw(const ShowFrame& frame);
    void Paint();
    void Key(WPARAM key);
    void Forward();
    void Leave();
    void AskForWantedSlides();
    const uint32_t* PixelsOf(int32_t picture) const;
    static bool IsReady(const void* self, int32_t picture);

    // ---- the worker's thread
    void MakeSlides(const std::stop_token& stop);
    bool ReadShownSizes(const std::stop_token& stop, std::vector<PictureSize>& sizes);
    void WakeToStop();
    Slide MakeSlide(int32_t picture, SlideCompositor& compositor);

    // Must stay declared ahead of Clock and Content: members are initialised in this order, and
    // both are built from Show after the constructor's argument has been moved into it.
    const PlayShow Show;
    const HWND Owner;
    const std::function<void()> Ended;
    int Width = 0, Height = 0;
    TShowClock Clock;
    const ShowContent Content;  // what the compositor draws
    winui::TMailbox Mailbox;
    std::function<void(double)> Observer;

    // Window's thread only.
    std::map<int32_t, std::shared_ptr<Slide>> Ready;
    Slide Background, Back;
    ShowFrame Shown{-1, -1, -1};
    LARGE_INTEGER LastTick{};
    bool Left = false;

    // Shared with the worker.
    std::mutex Lock;
    std::condition_variable Wake;
    std::vector<int32_t> Wanted;  // most urgent first
    std::set<int32_t> Delivered;  // made and handed to the window, not dropped since
    std::map<int32_t, std::vector<std::string>> CaptionLinesDrawn;
    lumaro::TWorker Worker{Mailbox.Poster()};  // last: gone before anything its job uses
};

// Buffers and window come first, then the mailbox's target, the first list of wanted slides, and
// only then the worker. Both throws lie before the worker's start, because ~Window does not run
// for a constructor that throws.
TPlayWindow::Window::Window(PlayShow show, HWND owner, std::function<void()> ended)
    : Show(std::move(show)),
      Owner(owner),
      Ended(std::move(ended)),
      Clock(PlanShowSteps(int32_t(Show.Files.size()), Show.Settings, Show.First),
            Show.Settings.FadeDuration / 1000.0),
      Content{Show.Files, Show.Captions, Show.Turns, Show.Settings} {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    Width = area.right - area.left;
    Height = area.bottom - area.top;

    Background = NewSlide(Width, Height);
    Back = NewSlide(Width, Height);
    if (Background.Pixels == nullptr || Back.Pixels == nullptr) {
        throw std::runtime_error("Not enough memory to play the show.");
    }
    std::fill_n(Background.Pixels, size_t(Width) * size_t(Height),
                PixelOf(Show.Settings.BackgroundColor));
    // A paint that arrives before the first drawn frame then shows the background colour.
    std::memcpy(Back.Pixels, Background.Pixels, size_t(Width) * size_t(Height) * 4);

    WNDCLASSA wc = winui::WindowClassFor<Window>("TPlayWindow");
    wc.hCursor = nullptr;  // no pointer over the show
    winui::RegisterClassOnce(wc);
    CreateWindowExA(0, "TPlayWindow", "Play", WS_POPUP, area.left, area.top, Width, Height, owner,
                    nullptr, GetModuleHandleA(nullptr), this);
    if (Wnd == nullptr) {
        throw std::runtime_error("The show cannot be played.");
    }
    Mailbox.SetWindow(Wnd);
    AskForWantedSlides();
    Worker.Start([this](std::stop_token stop) { MakeSlides(stop); }, [this] { WakeToStop(); });
    ShowWindow(Wnd, SW_SHOW);
    SetForegroundWindow(Wnd);
    SetFocus(Wnd);
    // Taken after the setup, so that the time spent opening the window is not counted as show
    // time.
    LastTick = Now();
    SetTimer(Wnd, kFrameTimer, kFrameMs, nullptr);
}

TPlayWindow::Window::~Window() {
    // The worker is joined first, since its jobs use this object and it could otherwise post
    // another one after the mailbox has been cleared.
    Worker.Cancel();
    Worker.Join();
    Mailbox.SetWindow(nullptr);
    Mailbox.Clear();
    if (Wnd != nullptr) {
        DestroyWindow(Wnd);
    }
}

LRESULT TPlayWindow::Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case winui::TMailbox::kMessage:
            Mailbox.RunPending();
            return 0;
        case WM_TIMER:
            Tick();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Paint covers the whole window, so erasing first would only cause flicker.
            return 1;
        case WM_KEYDOWN:
            Key(wp);
            return 0;
        case WM_LBUTTONDOWN:
            Forward();
            return 0;
        case WM_CLOSE:
            Leave();
            return 0;
        default:
            return DefWindowProcA(Wnd, msg, wp, lp);
    }
}

// Handed to the clock as a plain function, with the window passed as self. Picture 0 counts as
// ready although no slide is looked up for it.
bool TPlayWindow::Window::IsReady(const void* self, int32_t picture) {
    return picture == 0 || static_cast<const Window*>(self)->Ready.count(picture) != 0;
}

// Falls back to the background for a picture that has no slide yet, or whose slide has no pixels,
// so Draw gets a full buffer to read in every case.
const uint32_t* TPlayWindow::Window::PixelsOf(int32_t picture) const {
    const auto found = Ready.find(picture);
    return found != Ready.end() && found->second->Pixels != nullptr ? found->second->Pixels
                                                                    : Background.Pixels;
}

void TPlayWindow::Window::Tick() {
    // A WM_TIMER already queued can still arrive after KillTimer.
    if (Left) {
        return;
    }
    const LARGE_INTEGER now = Now();
    Clock.Advance(Seconds(LastTick, now), &IsReady, this);
    LastTick = now;
    // Asked after the clock has moved on, so the worker hears of new wishes in the same tick. The
    // frame is then drawn only if it differs from the one on screen; a picture standing still
    // costs no blending.
    AskForWantedSlides();
    const ShowFrame frame = Clock.Frame();
    if (!(frame == Shown)) {
        Draw(frame);
    }
}

void TPlayWindow::Window::Draw(const ShowFrame& frame) {
    const LARGE_INTEGER start = Now();
    const size_t count = size_t(Width) * size_t(Height);
    // Rounds to the nearest of 256 steps: 0.5 gives 128, and 0.999 gives 256, which takes the
    // plain copy below.
    const auto mix = uint32_t(std::clamp(frame.Mix, 0.0, 1.0) * 256 + 0.5);
    if (mix >= 256) {
        std::memcpy(Back.Pixels, PixelsOf(frame.To), count * 4);
    } else {
        Blend(PixelsOf(frame.From), PixelsOf(frame.To), Back.Pixels, count, mix);
    }
    Shown = frame;
    Paint();
    if (Observer) {
        Observer(Seconds(start, Now()) * 1000);
    }
}

void TPlayWindow::Window::Paint() {
    PAINTSTRUCT ps;
    // Serves both WM_PAINT and Draw. With an update region pending, BeginPaint also validates it,
    // or WM_PAINT would keep coming. Without one, BeginPaint would clip everything away, so a
    // direct call from Draw takes GetDC.
    const bool painting = GetUpdateRect(Wnd, nullptr, FALSE) != FALSE;
    HDC dc = painting ? BeginPaint(Wnd, &ps) : GetDC(Wnd);
    winui::DcHandle memory = winui::CreateMemoryDc(dc);
    const HGDIOBJ old = SelectObject(memory.Get(), Back.Bitmap.Get());
    BitBlt(dc, 0, 0, Width, Height, memory.Get(), 0, 0, SRCCOPY);
    SelectObject(memory.Get(), old);
    if (painting) {
        EndPaint(Wnd, &ps);
    } else {
        ReleaseDC(Wnd, dc);
    }
}

void TPlayWindow::Window::Key(WPARAM key) {
    switch (key) {
        case VK_ESCAPE:
            Leave();
            break;
        case VK_SPACE:
            Clock.SetPaused(!Clock.Paused());
            // Drops the time since the last tick, so that no part of a pause is passed to the
            // clock when the show goes on.
            LastTick = Now();
            break;
        case VK_RIGHT:
        case VK_NEXT:
            Forward();
            break;
        case VK_LEFT:
        case VK_PRIOR:
            Clock.StepBack();
            // Shows the step at once instead of at the next timer message.
            Tick();
            break;
        default:
            break;
    }
}

void TPlayWindow::Window::Forward() {
    if (Clock.Ended()) {
        Leave();
        return;
    }
    Clock.StepForward();
    Tick();
}

void TPlayWindow::Window::Leave() {
    if (Left) {
        return;
    }
    // Set before the calls below, which can send messages back to this window; a second Leave then
    // returns early and Ended runs once. The worker is not stopped here but in the destructor.
    Left = true;
    KillTimer(Wnd, kFrameTimer);
    ShowWindow(Wnd, SW_HIDE);
    if (Owner != nullptr) {
        SetForegroundWindow(Owner);
    }
    if (Ended) {
        Ended();
    }
}

// The worker makes what the clock wants; slides no longer wanted are dropped
// here, so at most the shown and the next pictures are held.
void TPlayWindow::Window::AskForWantedSlides() {
    const std::vector<int32_t> wanted = Clock.PicturesWanted();
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        changed = wanted != Wanted;
        Wanted = wanted;
        for (auto it = Ready.begin(); it != Ready.end();) {
            if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
                // Erased from both together, so the picture is made again if it is wanted later.
                // One still being made is not in Ready and stays in Delivered; its slide is stored
                // on arrival and dropped by the next call if it is no longer wanted.
                Delivered.erase(it->first);
                it = Ready.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Signalled after the lock is released, so the worker does not wake only to wait for it. An
    // unchanged list gives it nothing new to do, as only unwanted pictures leave Delivered.
    if (changed) {
        Wake.notify_all();
    }
}

// ---- the worker ------------------------------------------------------------------

void TPlayWindow::Window::MakeSlides(const std::stop_token& stop) {
    std::vector<PictureSize> sizes;
    if (!ReadShownSizes(stop, sizes)) {
        return;
    }
    // The same compositor as the video's, at the screen's size.
    SlideCompositor compositor(Content, std::move(sizes), PictureSize{Width, Height});
    for (;;) {
        int32_t picture = 0;
        {
            std::unique_lock<std::mutex> guard(Lock);
            // Picks the first wanted picture not yet delivered: with Wanted 3, 4 and Delivered 3
            // it takes 4. A stop also ends the wait, leaving picture at 0, hence the second check
            // below.
            Wake.wait(guard, [this, &stop, &picture] {
                if (stop.stop_requested()) {
                    return true;
                }
                for (const int32_t wanted : Wanted) {
                    if (Delivered.count(wanted) == 0) {
                        picture = wanted;
                        return true;
                    }
                }
                return false;
            });
            if (stop.stop_requested()) {
                return;
            }
            // Marked before the slide is made, so the next round does not pick the same picture
            // again.
            Delivered.insert(picture);
        }
        // A slide without pixels (no memory for it) shows the background.
        auto slide = std::make_shared<Slide>(MakeSlide(picture, compositor));
        // The job runs on the window's thread, where Ready may be changed; the shared pointer
        // keeps the slide alive until then.
        Worker.Post([this, picture, slide] {
            std::lock_guard<std::mutex> guard(Lock);
            if (Delivered.count(picture) != 0) {
                Ready[picture] = slide;
            }
        });
    }
}

// The page's shape needs every picture's shape: its header tells it, so no
// picture is decoded before picture 1 is drawn. False when Play is left meanwhile.
bool TPlayWindow::Window::ReadShownSizes(const std::stop_token& stop,
                                         std::vector<PictureSize>& sizes) {
    while (sizes.size() < Content.Files.size()) {
        if (stop.stop_requested()) {
            return false;
        }
        // The number of sizes so far is the index of the next file, which keeps sizes in step with
        // Files.
        sizes.push_back(ShownSize(Content, sizes.size()));
    }
    return true;
}

// Taking Lock closes the gap between the worker's look at the stop token and its going to sleep. A
// notify falling into that gap would be lost, and joining the worker could wait forever.
void TPlayWindow::Window::WakeToStop() {
    std::lock_guard<std::mutex> guard(Lock);
    Wake.notify_all();
}

// The compositor's slide in the window's 32-bit pixels; its caption's lines
// noted for the tests.
Slide TPlayWindow::Window::MakeSlide(int32_t picture, SlideCompositor& compositor) {
    PreparedSlide prepared = compositor.Prepare(picture);
    {
        // CaptionLines reads this map from outside the worker, so the entry is replaced under
        // Lock.
        std::lock_guard<std::mutex> guard(Lock);
        CaptionLinesDrawn[picture] = std::move(prepared.CaptionLines);
    }
    Slide slide = NewSlide(Width, Height);
    if (slide.Pixels == nullptr) {
        return slide;
    }
    const uint8_t* rgb = prepared.Pixels.Pixels.data();
    const size_t count = size_t(Width) * size_t(Height);
    for (size_t i = 0; i < count; ++i, rgb += 3) {
        // Three bytes per pixel, red first and without row padding: 0x10, 0x20, 0x30 become
        // 0x00102030.
        slide.Pixels[i] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }
    return slide;
}

// ---- the public face ---------------------------------------------------------------

TPlayWindow::TPlayWindow(PlayShow show, HWND owner, std::function<void()> ended)
    : W(std::make_unique<Window>(std::move(show), owner, std::move(ended))) {}

// Defaulted here, where Window is a complete type, as the unique_ptr needs to delete it.
TPlayWindow::~TPlayWindow() = default;

HWND TPlayWindow::Handle() const {
    return W->Handle();
}

ShowFrame TPlayWindow::Frame() const {
    return W->Clock.Frame();
}

bool TPlayWindow::Paused() const {
    return W->Clock.Paused();
}

void TPlayWindow::SetFrameObserver(std::function<void(double drawMs)> observer) {
    W->Observer = std::move(observer);
}

std::vector<std::string> TPlayWindow::CaptionLines(int32_t picture) const {
    std::lock_guard<std::mutex> guard(W->Lock);
    const auto found = W->CaptionLinesDrawn.find(picture);
    // Returned as a copy, because the worker may replace the entry once the lock is released.
    return found != W->CaptionLinesDrawn.end() ? found->second : std::vector<std::string>();
}

winui::TMailbox& TPlayWindow::Mailbox() {
    return W->Mailbox;
}

}  // namespace pictavia
