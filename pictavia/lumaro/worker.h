#pragma once
// Work beside the thread that owns it: a job on a thread of its own, asked to
// stop through its stop token, sending its results back through the owner's
// mailbox, and waited for when its owner goes. Portable: the owner supplies
// the way back (a window's mailbox), so nothing here knows of windows.

#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace lumaro {

// Hands a callable to the owner's thread, which runs it later; called from the
// worker's thread, it must never wait for the owner.
using Poster = std::function<void(std::function<void()>)>;

// Start, Cancel and Join are the owner's; Post and the token are the job's.
// A job that waits on a condition variable of its own is woken by the wake
// given to Start, never by a std::stop_callback: the end of one that races a
// cancel can hang for good in the Windows build's C++ library.
class TWorker {
  public:
    using Job = std::function<void(std::stop_token stop)>;

    // Without a poster the job leaves its results where the owner reads them after Join.
    explicit TWorker(Poster post = {});
    // Cancels and waits; what escaped a job nobody joined goes with it.
    ~TWorker();
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // Runs job on a new thread with a fresh token; a job still running is
    // cancelled and waited for first, and what escaped it is dropped. wake runs
    // on the cancelling thread once the token says stop (it takes the job's lock
    // and notifies the job's condition variable).
    void Start(Job job, std::function<void()> wake = {});
    // Asks the running job to stop at its next look at the token, wakes it once;
    // never waits. Without a running job nothing happens: the next Start is not
    // cancelled.
    void Cancel();
    bool CancelRequested() const;
    // Waits for the job to end, then throws here what escaped it, once.
    void Join();
    // From the job: result runs on the owner's thread, after those posted before it.
    void Post(std::function<void()> result) const;

  private:
    void CancelAndWait();
    void Run(const Job& job, const std::stop_token& stop);

    Poster PostToOwner;
    std::function<void()> Wake;  // the running job's
    std::exception_ptr Failure;  // written by the job's thread before it ends
    std::jthread Thread;
};

}  // namespace lumaro
