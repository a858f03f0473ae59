/*
 * Makes small copies of pictures on a worker thread, one wish at a time. A request replaces the
 * queue; the thread moves the front wish to Working, makes its picture with Lock released, puts
 * the result in Made and posts Ready, after which Take hands over whatever has been made. The
 * queue, Working, Made and Held are shared between threads, so they are touched only under Lock.
 */
#include "editor/thumbmaker.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/dibinfo.h"
#include "document/resample.h"

namespace pictavia {

// A JPEG comes already scaled down by its decoder, no smaller than the picture
// box; the resampler makes the thumbnail's own size from it before the user's
// turn, so that a turn never works on a full-size picture. The size is the
// turned picture's thumbnail size, lying as stored.
bildkit::DibOwner MakeThumbnail(const std::string& fileName, int32_t quarterTurns, int32_t side) {
    // An odd turn swaps the sides: a picture stored 400 by 300 is measured as 300 by 400, and the
    // size found is swapped back for Resize, which works before the turn.
    const bool sideways = bildkit::NormalQuarterTurns(quarterTurns) % 2 == 1;
    bool made = false;
    const auto reduce = [&](TDib& dib, int32_t, int32_t) {
        const int32_t width = DibWidth(dib), height = DibHeight(dib);
        const PictureSize shown =
            sideways ? ThumbnailSize(height, width, side) : ThumbnailSize(width, height, side);
        const TDib thumbnail = sideways ? Resize(dib, shown.Height, shown.Width)
                                        : Resize(dib, shown.Width, shown.Height);
        // If Resize gives no bits, dib stays as it was and made stays false, so the caller gets an
        // empty owner instead of an unreduced picture.
        made = thumbnail.Bits != nullptr;
        if (made) {
            deldib(dib);
            dib = thumbnail;
        }
    };
    bildkit::DibOwner thumbnail;
    int32_t kind = 0;
    bildkit::OpenReducedPicture(thumbnail.Out(), fileName.c_str(), quarterTurns, side, side, reduce,
                                kind);
    return made && thumbnail.HasPicture() ? std::move(thumbnail) : bildkit::DibOwner{};
}

bildkit::DibOwner CopyPicture(const TDib& source) {
    bildkit::DibOwner copy;
    newdib(copy.Out(), DibWidth(source), DibHeight(source), DibBitCount(source), source.Header,
           ColorTableCount(source));
    if (copy.HasPicture() && copy.Get().BytesPerRow == source.BytesPerRow) {
        std::memcpy(copy.Get().Bits, source.Bits,
                    size_t(source.BytesPerRow) * size_t(DibHeight(source)));
    }
    return copy;
}

namespace {

// Nothing may leave the thread: a picture that cannot be made gives no thumbnail.
bildkit::DibOwner MakeNoThrow(const ThumbnailWish& wish) {
    try {
        return MakeThumbnail(wish.FileName, wish.Turn, wish.Side);
    } catch (...) {
        return {};
    }
}

}  // namespace

TThumbnailMaker::TThumbnailMaker(lumaro::Poster post, std::function<void()> ready)
    : Ready(std::move(ready)), Worker(std::move(post)) {
    // Started in the body, when the members that Run uses are all constructed.
    Worker.Start([this](std::stop_token stop) { Run(stop); }, [this] { WakeToStop(); });
}

TThumbnailMaker::~TThumbnailMaker() {
    Worker.Cancel();
    Worker.Join();
}

void TThumbnailMaker::WakeToStop() {
    // Under Lock the notification cannot fall between Run's check of the stop and its sleep, where
    // it would be lost.
    std::lock_guard<std::mutex> guard(Lock);
    Wake.notify_all();
}

bool TThumbnailMaker::Known(const ThumbnailWish& wish) const {
    // The caller must hold Lock. Once taken, a thumbnail is no longer known and can be wished for
    // again.
    return wish == Working || std::any_of(Made.begin(), Made.end(),
                                          [&](const MadeThumbnail& m) { return m.Wish == wish; });
}

void TThumbnailMaker::Request(const std::vector<ThumbnailWish>& wishes) {
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Wishes not repeated are dropped: with A in Working and B queued, a request for A, C, C
        // leaves only C.
        Wanted.clear();
        for (const ThumbnailWish& wish : wishes) {
            if (!Known(wish) && std::find(Wanted.begin(), Wanted.end(), wish) == Wanted.end()) {
                Wanted.push_back(wish);
            }
        }
    }
    Wake.notify_all();
}

std::vector<MadeThumbnail> TThumbnailMaker::Take() {
    std::lock_guard<std::mutex> guard(Lock);
    return std::exchange(Made, {});
}

bool TThumbnailMaker::Busy() const {
    std::lock_guard<std::mutex> guard(Lock);
    // An empty file name in Working means that nothing is being made.
    return !Wanted.empty() || !Working.FileName.empty() || !Made.empty();
}

void TThumbnailMaker::Hold(bool held) {
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Holding keeps the next wish from starting; one already begun is finished.
        Held = held;
    }
    Wake.notify_all();
}

void TThumbnailMaker::Run(const std::stop_token& stop) {
    // Where the cores are few, the window's thread comes first.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    std::unique_lock<std::mutex> guard(Lock);
    for (;;) {
        Wake.wait(guard,
                  [this, &stop] { return stop.stop_requested() || (!Held && !Wanted.empty()); });
        // Must come before front(), since a stop also ends the wait with an empty queue.
        if (stop.stop_requested()) {
            return;
        }
        Working = Wanted.front();
        Wanted.pop_front();
        const ThumbnailWish wish = Working;
        guard.unlock();
        MadeThumbnail made{wish, MakeNoThrow(wish)};
        guard.lock();
        // A failed picture is delivered too, with an empty thumbnail. Working is cleared under the
        // same lock, so Known and Busy see no gap.
        Made.push_back(std::move(made));
        Working = {};
        guard.unlock();
        Worker.Post(Ready);
        guard.lock();
    }
}

}  // namespace pictavia
