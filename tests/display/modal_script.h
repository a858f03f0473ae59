#pragma once
// Acting inside modal windows: the steps run one per timer tick in whatever
// message loop is running, so a test can work a window shown modally by the
// code under test. Steps are taken off the list before they run, so a step
// that opens a nested modal window lets the following steps act in it.

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pictavia::test {

class ModalScript {
  public:
    // closeIfStuck: windows (by caption) that fail the test and are closed when
    // they stay open for a few seconds after the last step, instead of hanging it.
    ModalScript(std::vector<std::function<void()>> steps, std::vector<std::string> closeIfStuck)
        : Steps(steps.begin(), steps.end()), Captions(std::move(closeIfStuck)) {
        Current() = this;
        Timer = SetTimer(nullptr, 0, 30, &ModalScript::Tick);
    }
    ~ModalScript() {
        KillTimer(nullptr, Timer);
        Current() = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Finished() const { return Steps.empty(); }

  private:
    static ModalScript*& Current() {
        static ModalScript* script = nullptr;
        return script;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalScript* self = Current();
        if (self == nullptr) {
            return;
        }
        if (self->Steps.empty()) {
            // Only a window still open well after the last step is a fault.
            for (const std::string& caption : self->Captions) {
                HWND w = FindWindowA(nullptr, caption.c_str());
                if (w == nullptr || !IsWindowVisible(w)) {
                    continue;
                }
                if (++self->IdleTicks == 100) {
                    ADD_FAILURE() << "\"" << caption << "\" stayed open after the last step";
                }
                if (self->IdleTicks >= 100) {
                    PostMessageA(w, WM_CLOSE, 0, 0);
                }
            }
            return;
        }
        std::function<void()> step = std::move(self->Steps.front());
        self->Steps.pop_front();
        step();
    }

    std::deque<std::function<void()>> Steps;
    std::vector<std::string> Captions;
    UINT_PTR Timer = 0;
    int IdleTicks = 0;
};

// A Windows path for a file of the build tree (Wine maps the Unix root to Z:).
inline std::string WinPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

}  // namespace pictavia::test
