/*
 * Runs one export on a worker thread, from the job's construction until the thread is joined. Run
 * hands the exporter a Host, which keeps errors, warnings and counts in the job's fields and posts
 * progress to the window. Those fields have no lock: the worker writes them, and the window may
 * read them only after Wait. Finished is posted last, and the page then joins the thread and reads
 * the outcome.
 */
#include "editor/exportjob.h"

#include <exception>

namespace pictavia {

namespace {

// Where the cores are few, the window's thread comes first.
void LowerThisThread() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace

// The export's requests, answered from the worker thread: the window is only
// ever posted to, so the thread never waits for it.
class TExportJob::Host : public pdfexport::ExportHost {
  public:
    Host(TExportJob& job, HWND owner, const std::stop_token& stop)
        : Job(job), Owner(owner), Stop(stop) {}
    void ShowError(const pdfexport::ExportError& error) override {
        Job.Error = pdfexport::ErrorText(error);
    }
    void OpenInViewer(const std::string&) override { Job.OpenWanted = true; }
    void PictureUnreadable(int32_t, const std::string&) override { ++Job.Unreadable; }
    void CaptionCharactersUndrawable(int32_t n, const std::string& fileName,
                                     const std::u32string& characters) override {
        Job.Warnings.push_back(pdfexport::UndrawableCharactersText(n, fileName, characters));
    }
    void Progress(int32_t n, int32_t count, const std::string&) override {
        // Counts the pictures already done: before picture 3 of 8 it reports 2 * 100 / 8 = 25. The
        // product is taken in 64 bits so that it cannot overflow.
        PostPercent(count > 0 ? int(int64_t(n - 1) * 100 / count) : 0);
    }
    bool Cancelled() override { return Stop.stop_requested(); }
    void* OwnerWindow() override { return Owner; }
    void HelperThreadStarted() override { LowerThisThread(); }
    void PostPercent(int percent) const {
        // The callback is copied, so the posted call does not reach back into the job.
        Job.Worker.Post([progress = Job.Tell.Progress, percent] { progress(percent); });
    }

  private:
    TExportJob& Job;
    HWND Owner;
    const std::stop_token& Stop;
};

std::unique_ptr<TSlideshow> CopyForExport(const TSlideshow& doc) {
    auto copy = std::make_unique<TSlideshow>();
    for (const TPictureEntry& entry : doc.Pictures()) {
        copy->AppendEntry(entry.FileName, entry.Caption)->Turn = entry.Turn;
    }
    copy->Settings = doc.Settings;
    return copy;
}

TExportJob::TExportJob(HWND owner, lumaro::Poster post, Reports reports,
                       std::unique_ptr<TSlideshow> doc, std::string pdfPath, ExportKind kind,
                       const pdfexport::ExportOptions& options)
    : Doc(std::move(doc)),
      Path(std::move(pdfPath)),
      WhatKind(kind),
      Options(options),
      Tell(std::move(reports)),
      Worker(std::move(post)) {
    // Started in the body, when every member that Run uses has been set.
    Worker.Start([this, owner](std::stop_token stop) { Run(owner, stop); });
}

TExportJob::~TExportJob() {
    // Without the cancel first, the wait would last until the whole export was written.
    Cancel();
    Wait();
}

void TExportJob::Wait() {
    Worker.Join();
}

void TExportJob::Run(HWND owner, const std::stop_token& stop) {
    LowerThisThread();
    Host host(*this, owner, stop);
    try {
        Result = pdfexport::Export(WhatKind, *Doc, Options, Path, host);
        if (Result == pdfexport::ExportResult::Done) {
            // Progress stops short of 100, since it reports before each picture; a cancelled or
            // failed export never gets there.
            host.PostPercent(100);
        }
    } catch (const std::exception& error) {
        // Nothing may leave the thread; the window reports it as the export's failure.
        Result = pdfexport::ExportResult::WriteFailed;
        Error = error.what();
    }
    // Posted on success, cancel and caught failure alike, after the result is settled.
    Worker.Post(Tell.Finished);
}

}  // namespace pictavia
