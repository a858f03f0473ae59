/*
 * Reads the headers of the show's pictures on a worker thread and hands them to the window's
 * thread. Request starts a reading for a new list, Read fills ReadHeaders under Lock and posts
 * Ready, and Take moves the result into Headers. Generation ties a result to its request, so Take
 * refuses one from a reading that was stopped.
 */
#include "editor/exportsize.h"

#include <algorithm>
#include <utility>

#include "document/slideshow.h"

namespace pictavia {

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
    // The job works on its own copy of the list, so the worker never touches Requested.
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
    // Taking here makes a later Take for the same reading, such as one prompted by the posted
    // Ready, return false.
    Take();
}

}  // namespace pictavia
