// Feeds arbitrary bytes to the shell link reader whose places decide whether the
// uninstaller removes a link: whatever it accepts is whole, every part inside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link_places.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto places = uninstall::ReadLinkPlaces(std::span(data, size));
    if (!places) {
        return 0;
    }
    for (const auto& items : places->ItemLists) {
        Check(items.size() >= 2 && items[items.size() - 2] == 0 && items.back() == 0);
    }
    for (const auto& root : places->Roots) {
        Check(!places->ItemLists.empty() && root.Offset < places->ItemLists.front().size());
    }
    for (const auto& text : places->Texts) {
        Check(!text.Text.empty() && text.Text.size() <= size &&
              (!text.Wide || text.Text.size() % 2 == 0));
    }
    return 0;
}
