#pragma once
// How large the exported file will be, as the "Picture size:" choices and the
// question before a big export tell it: worked out from the pictures' headers,
// never by decoding them, read off the window's thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "editorcore/exportsize.h"
#include "lumaro/worker.h"
#include "pdfexport/estimate.h"

namespace pictavia {

class TSlideshow;

// The headers of a show's pictures, read on a thread of their own so that the
// window never waits for a thousand files: asked for when the show's files are
// not those read last (or when asked to read them again), taken on the
// window's thread when they are told to be ready. A reading for an older list
// of files is stopped and its headers dropped.
class TExportSizes final : public TSizeEstimate {
  public:
    // ready is posted to the window when headers are ready to be taken.
    TExportSizes(lumaro::Poster post, std::function<void()> ready);
    ~TExportSizes();  // stops the reading and waits for its thread
    TExportSizes(const TExportSizes&) = delete;
    TExportSizes& operator=(const TExportSizes&) = delete;

    void Request(const TSlideshow& doc, bool reread);
    // Stops the reading and waits for its thread; what it read is dropped.
    void Stop();
    // Takes the headers read for the list asked for last; true when they came.
    bool Take();
    // Waits for the reading asked for last and takes its headers.
    void Wait();
    // The figures are those of the files asked for last (a rereading of the
    // same files keeps showing them until it is done).
    bool Current() const { return !Files.empty() && Files == Requested; }
    bool Reading() const { return !TakenLatest; }
    int64_t Bytes(const pdfexport::EstimateChoice& choice) const override {
        return pdfexport::EstimateExportBytes(Headers, choice);
    }

  private:
    // A picture's file and its turn by hand (a turned photo is not kept as it is).
    using ShownFile = std::pair<std::string, int32_t>;
    void Read(const std::stop_token& stop, const std::vector<ShownFile>& files,
              uint64_t generation);

    std::function<void()> Ready;
    std::vector<ShownFile> Requested;  // the files of the reading asked for last
    std::vector<ShownFile> Files;      // the files Headers are of
    std::vector<pdfexport::PictureHeader> Headers;
    bool TakenLatest = true;
    std::atomic<uint64_t> Generation{0};  // a reading of another one stops
    // Stopped by the destructor, before what its job uses goes.
    lumaro::TWorker Worker;
    std::mutex Lock;  // guards what follows: the reading's result
    uint64_t ReadGeneration = 0;
    std::vector<pdfexport::PictureHeader> ReadHeaders;
};

}  // namespace pictavia
