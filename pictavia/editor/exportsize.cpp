#include "editor/exportsize.h"

#include <algorithm>
#include <utility>

#include "document/slideshow.h"

namespace pictavia {

TExportSizes::TExportSizes(std::function<void()> ready) : Ready(std::move(ready)) {}

TExportSizes::~TExportSizes() {
    Stop();
}

void TExportSizes::Stop() {
    ++Generation;
    if (Worker.joinable()) {
        Worker.join();
    }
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
    Worker = std::thread(&TExportSizes::Read, this, std::move(files), Generation.load());
}

void TExportSizes::Read(std::vector<ShownFile> files, uint64_t generation) {
    std::vector<pdfexport::PictureHeader> headers;
    headers.reserve(files.size());
    for (const auto& [file, turn] : files) {
        if (Generation != generation) {
            return;  // another list is wanted
        }
        headers.push_back(pdfexport::ReadPictureHeader(file, turn));
    }
    {
        const std::lock_guard<std::mutex> hold(Lock);
        ReadGeneration = generation;
        ReadHeaders = std::move(headers);
    }
    Ready();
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
    if (Worker.joinable()) {
        Worker.join();
    }
    Take();
}

}  // namespace pictavia
