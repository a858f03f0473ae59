#pragma once
// Thumbnails made on a thread of their own, so that painting never waits for a
// picture file: the grid asks for the cells it shows and draws a placeholder
// there; the window takes the finished thumbnails when it is told they are ready.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <stop_token>
#include <vector>

#include "bildkit/bildkit.h"
#include "lumaro/worker.h"

namespace pictavia {

// The thumbnail of a picture file turned by hand quarterTurns clockwise, its
// longer side side pixels; empty when the file cannot be read or the thumbnail
// cannot be made.
bildkit::DibOwner MakeThumbnail(const std::string& fileName, int32_t quarterTurns, int32_t side);

// A copy of a picture with its own pixels and colour table; empty on failure.
bildkit::DibOwner CopyPicture(const TDib& source);

// A picture as its cell shows it: the same file turned otherwise, or for a cell
// of another size, is another thumbnail.
struct ThumbnailWish {
    std::string FileName;
    int32_t Turn = 0;  // quarter turns clockwise
    int32_t Side = 0;  // the longer side in pixels
    bool operator==(const ThumbnailWish&) const = default;
};

struct MadeThumbnail {
    ThumbnailWish Wish;
    bildkit::DibOwner Dib;  // empty: the file gave no thumbnail
};

class TThumbnailMaker {
  public:
    // ready is posted to the window after each thumbnail.
    TThumbnailMaker(lumaro::Poster post, std::function<void()> ready);
    ~TThumbnailMaker();  // stops and waits for the thread; what was not taken goes with it
    TThumbnailMaker(const TThumbnailMaker&) = delete;
    TThumbnailMaker& operator=(const TThumbnailMaker&) = delete;

    // The files wanted now, most urgent first; wishes not yet started are replaced.
    void Request(const std::vector<ThumbnailWish>& wishes);
    // The thumbnails made since the last call; the caller owns them.
    std::vector<MadeThumbnail> Take();
    // Something wanted, in the making, or made and not yet taken.
    bool Busy() const;
    // While held no new thumbnail is started (tests look at the placeholders).
    void Hold(bool held);

  private:
    void Run(const std::stop_token& stop);
    bool Known(const ThumbnailWish& wish) const;
    void WakeToStop();

    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::deque<ThumbnailWish> Wanted;
    ThumbnailWish Working;  // no file name: nothing in the making
    std::vector<MadeThumbnail> Made;
    bool Held = false;
    std::function<void()> Ready;
    lumaro::TWorker Worker;  // last: gone before anything its job uses
};

}  // namespace pictavia
