#pragma once
// The one way back from a worker thread to a window: the worker posts a
// callable, the window's thread runs it. The callables wait in the mailbox,
// not in the message queue, so none is lost or leaked when the window goes;
// the window is only woken by a message.

#include <windows.h>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace winui {

class TMailbox {
  public:
    // The message that wakes the window; it calls RunPending on it.
    static constexpr UINT kMessage = WM_APP + 40;

    TMailbox() = default;
    TMailbox(const TMailbox&) = delete;
    TMailbox& operator=(const TMailbox&) = delete;

    // The window woken; null until it exists and after it is gone (posts then only wait).
    void SetWindow(HWND window);
    // From any thread: job runs later on the window's thread. Never waits for the window.
    void Post(std::function<void()> job);
    // Post as a lumaro::Poster, a worker's way back; the mailbox must outlive the worker.
    std::function<void(std::function<void()>)> Poster() {
        return [this](std::function<void()> job) { Post(std::move(job)); };
    }
    // On the window's thread: runs every job posted so far, in order.
    void RunPending();
    // Drops what was not run (the workers have stopped).
    void Clear();

  private:
    std::mutex Lock;
    std::vector<std::function<void()>> Jobs;
    HWND Window = nullptr;
    bool Woken = false;  // one wake message in the queue is enough
};

}  // namespace winui
