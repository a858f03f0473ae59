/*
 * Finds the main window's controls and labels for test programs by asking the tab control, the
 * pages and the bars in turn, without keeping handles of its own.
 */
#include "editor/testaccess.h"

#include <stdexcept>
#include <string>

namespace pictavia {

// What each control's owner holds: after the window is gone, what it remembers.
HWND TMainFormTestAccess::Control(int id) const {
    // Relies on the control ids being one unbroken range from IdNewBtn to IdKeepPhotosCheck.
    if (id < IdNewBtn || id > IdKeepPhotosCheck) {
        throw std::invalid_argument("no control with id " + std::to_string(id));
    }
    if (id == IdPageControl1) {
        return Parts.Shared.Tabs.Handle();
    }
    for (const TPage* page : std::initializer_list<const TPage*>{&Parts.Pictures, &Parts.Find,
                                                                 &Parts.Settings, &Parts.Pdf}) {
        // Null means the control is not this page's, so the next one is asked.
        if (HWND control = page->Control(id)) {
            return control;
        }
    }
    // Asked last, and its answer is returned unchecked, even if null.
    return Parts.Shared.Bars.Control(id);
}

std::vector<HWND> TMainFormTestAccess::Labels() const {
    std::vector<HWND> labels;
    for (const TPage* page : std::initializer_list<const TPage*>{&Parts.Pictures, &Parts.Find,
                                                                 &Parts.Settings, &Parts.Pdf}) {
        const std::vector<HWND> own = page->Labels();
        labels.insert(labels.end(), own.begin(), own.end());
    }
    return labels;
}

}  // namespace pictavia
