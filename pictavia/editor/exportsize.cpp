#include "editor/exportsize.h"

#include <algorithm>
#include <utility>

#include "document/slideshow.h"

namespace pictavia {

namespace {

constexpr int64_t kMegabyte = 1'000'000;
constexpr int64_t kTenthMegabyte = kMegabyte / 10;

bool LargerThanMailSide(int32_t maxSide) {
    return maxSide == 0 || maxSide > pdfexport::kMailSide;
}

}  // namespace

std::string AboutSize(int64_t bytes) {
    const int64_t tenths = (bytes + kTenthMegabyte / 2) / kTenthMegabyte;
    if (tenths < 1) {
        return "under 0.1 MB";
    }
    if (tenths < 10) {
        return "about 0." + std::to_string(tenths) + " MB";
    }
    return "about " + std::to_string((bytes + kMegabyte / 2) / kMegabyte) + " MB";
}

std::string PictureSizeName(int32_t maxSide) {
    return maxSide == 0 ? std::string("Full size")
                        : "At most " + std::to_string(maxSide) + " pixels";
}

TExportSizes::TExportSizes(lumaro::Poster post, std::function<void()> ready)
    : Ready(std::move(ready)), Worker(std::move(post)) {}

TExportSizes::~TExportSizes() {
    Stop();
}

void TExportSizes::Stop() {
    ++Generation;
    Worker.Cancel();
    Worker.Join();
}

void TExportSizes::Request(const TSlideshow& doc, bool reread) {
    std::vector<ShownFile> files;
    for (const TPictureEntry& entry : doc.Pictures()) {
        files.emplace_back(entry.FileName, entry.Turn);
    }
    if (files == Requested && !reread) {
        return;
    }
    Stop();
    Requested = files;
    TakenLatest = false;
    Worker.Start([this, files = std::move(files), generation = Generation.load()](
                     std::stop_token stop) { Read(stop, files, generation); });
}

void TExportSizes::Read(const std::stop_token& stop, const std::vector<ShownFile>& files,
                        uint64_t generation) {
    std::vector<pdfexport::PictureHeader> headers;
    headers.reserve(files.size());
    for (const auto& [file, turn] : files) {
        if (stop.stop_requested()) {
            return;  // another list is wanted
        }
        headers.push_back(pdfexport::ReadPictureHeader(file, turn));
    }
    {
        const std::lock_guard<std::mutex> hold(Lock);
        ReadGeneration = generation;
        ReadHeaders = std::move(headers);
    }
    Worker.Post(Ready);
}

bool TExportSizes::Take() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (TakenLatest || ReadGeneration != Generation) {
        return false;
    }
    Headers = std::move(ReadHeaders);
    Files = Requested;
    TakenLatest = true;
    return true;
}

void TExportSizes::Wait() {
    Worker.Join();
    Take();
}

std::optional<std::string> TBigFileQuestion::Text(const TExportSizes& sizes,
                                                  const pdfexport::EstimateChoice& chosen) const {
    if (!LargerThanMailSide(chosen.maxSide) || DeclinedSide == chosen.maxSide) {
        return std::nullopt;
    }
    const int64_t bytes = sizes.Bytes(chosen);
    pdfexport::EstimateChoice smaller = chosen;
    smaller.maxSide = pdfexport::kMailSide;
    const int64_t mailBytes = sizes.Bytes(smaller);
    if (bytes <= kMailBytes || mailBytes >= bytes) {
        return std::nullopt;  // small enough, or smaller pictures would not help
    }
    return "The file will be " + AboutSize(bytes) +
           ", too big for most e-mail. Make the pictures " + "at most " +
           std::to_string(pdfexport::kMailSide) + " pixels (" + AboutSize(mailBytes) + ")?";
}

}  // namespace pictavia
