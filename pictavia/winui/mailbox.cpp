/*
 * Holds callables under one mutex until the window's thread takes them, with Woken keeping the
 * wake messages down to one at a time.
 */
#include "winui/mailbox.h"

#include <utility>

namespace winui {

void TMailbox::SetWindow(HWND window) {
    std::lock_guard<std::mutex> guard(Lock);
    Window = window;
    Woken = false;
    if (Window != nullptr && !Jobs.empty()) {
        Woken = PostMessageA(Window, kMessage, 0, 0) != FALSE;
    }
}

void TMailbox::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> guard(Lock);
    Jobs.push_back(std::move(job));
    if (!Woken && Window != nullptr) {
        // A failed post leaves Woken false, so the next Post tries again.
        Woken = PostMessageA(Window, kMessage, 0, 0) != FALSE;
    }
}

void TMailbox::RunPending() {
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> guard(Lock);
        // The jobs run outside the lock, so a job may itself call Post.
        jobs.swap(Jobs);
        Woken = false;
    }
    for (auto& job : jobs) {
        job();
    }
}

void TMailbox::Clear() {
    std::lock_guard<std::mutex> guard(Lock);
    Jobs.clear();
}

}  // namespace winui
