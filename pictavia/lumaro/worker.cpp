/*
 * Runs one job at a time on its own thread and carries an escaped exception back to the owner.
 * Start ends an earlier job before it touches the shared members. Failure needs no lock, because
 * the owner reads it only after joining.
 */
#include "lumaro/worker.h"

#include <utility>

namespace lumaro {

TWorker::TWorker(Poster post) : PostToOwner(std::move(post)) {}

TWorker::~TWorker() {
    CancelAndWait();
}

void TWorker::CancelAndWait() {
    Cancel();
    if (Thread.joinable()) {
        Thread.join();
    }
}

void TWorker::Start(Job job, std::function<void()> wake) {
    CancelAndWait();
    Failure = nullptr;
    Wake = std::move(wake);
    Thread = std::jthread([this, job = std::move(job)](std::stop_token stop) { Run(job, stop); });
}

void TWorker::Run(const Job& job, const std::stop_token& stop) {
    try {
        job(stop);
    } catch (...) {
        Failure = std::current_exception();  // nothing may leave a thread: Join throws it
    }
}

void TWorker::Cancel() {
    // request_stop is true only for the first request, so wake runs at most once per job.
    if (Thread.request_stop() && Wake) {
        Wake();
    }
}

bool TWorker::CancelRequested() const {
    return Thread.get_stop_token().stop_requested();
}

void TWorker::Join() {
    if (Thread.joinable()) {
        Thread.join();
    }
    if (Failure) {
        std::rethrow_exception(std::exchange(Failure, nullptr));
    }
}

void TWorker::Post(std::function<void()> result) const {
    PostToOwner(std::move(result));
}

}  // namespace lumaro
