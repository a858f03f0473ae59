#include "display/printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "winui/seam.h"

namespace pictavia {

namespace {

struct CurrentPrinter {
    bool Chosen = false;  // false: follow the system's default printer
    std::string Name;
    std::vector<uint8_t> DevMode;  // a DEVMODEA with its driver bytes, or empty
};

CurrentPrinter& Current() {
    static CurrentPrinter printer;
    return printer;
}

std::string DefaultPrinterName() {
    char name[512];
    DWORD size = sizeof name;
    return GetDefaultPrinterA(name, &size) ? std::string(name) : std::string();
}

// Owns a movable global memory block handed to or by the common dialogs.
class GlobalBlock {
  public:
    explicit GlobalBlock(HGLOBAL block = nullptr) : Block(block) {}
    ~GlobalBlock() {
        if (Block != nullptr) {
            GlobalFree(Block);
        }
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL& Ref() { return Block; }

    static HGLOBAL Copy(const void* bytes, size_t size) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        if (block != nullptr) {
            std::memcpy(GlobalLock(block), bytes, size);
            GlobalUnlock(block);
        }
        return block;
    }

  private:
    HGLOBAL Block;
};

HGLOBAL MakeDevNames(const std::string& device) {
    static constexpr char kDriver[] = "winspool";
    std::vector<char> bytes(sizeof(DEVNAMES) + device.size() + 1 + sizeof kDriver + 1, '\0');
    auto* names = reinterpret_cast<DEVNAMES*>(bytes.data());
    names->wDeviceOffset = WORD(sizeof(DEVNAMES));
    names->wDriverOffset = WORD(sizeof(DEVNAMES) + device.size() + 1);
    names->wOutputOffset = WORD(names->wDriverOffset + sizeof kDriver);  // empty port
    std::memcpy(bytes.data() + names->wDeviceOffset, device.c_str(), device.size());
    std::memcpy(bytes.data() + names->wDriverOffset, kDriver, sizeof kDriver);
    return GlobalBlock::Copy(bytes.data(), bytes.size());
}

void TakeChoice(HGLOBAL devNames, HGLOBAL devMode) {
    CurrentPrinter& printer = Current();
    if (devNames != nullptr) {
        const auto* names = static_cast<const DEVNAMES*>(GlobalLock(devNames));
        printer.Name = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
        GlobalUnlock(devNames);
    }
    if (devMode != nullptr) {
        const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(devMode));
        const size_t size = size_t(mode->dmSize) + mode->dmDriverExtra;
        const auto* bytes = reinterpret_cast<const uint8_t*>(mode);
        printer.DevMode.assign(bytes, bytes + size);
        GlobalUnlock(devMode);
    }
    printer.Chosen = true;
}

}  // namespace

std::string CurrentPrinterName() {
    return Current().Chosen ? Current().Name : DefaultPrinterName();
}

HDC CreateCurrentPrinterDc() {
    const std::string name = CurrentPrinterName();
    if (name.empty()) {
        return nullptr;
    }
    const auto& mode = Current().DevMode;
    const auto* devMode = mode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(mode.data());
    return CreateDCA(nullptr, name.c_str(), nullptr, devMode);
}

PageSize CurrentPageSize() {
    PrinterDc dc(CreateCurrentPrinterDc());
    if (dc.Get() == nullptr) {
        return {};
    }
    return {GetDeviceCaps(dc.Get(), HORZRES), GetDeviceCaps(dc.Get(), VERTRES)};
}

bool RunPrinterSetup(HWND owner) {
    const std::string name = CurrentPrinterName();
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP;
    GlobalBlock names(name.empty() ? nullptr : MakeDevNames(name));
    const auto& mode = Current().DevMode;
    GlobalBlock devMode(mode.empty() ? nullptr : GlobalBlock::Copy(mode.data(), mode.size()));
    pd.hDevNames = names.Ref();
    pd.hDevMode = devMode.Ref();
    const bool chosen = winui::RunPrintDialog(pd);
    // The dialog may have replaced the blocks; the new ones are ours to free.
    names.Ref() = pd.hDevNames;
    devMode.Ref() = pd.hDevMode;
    if (chosen) {
        TakeChoice(pd.hDevNames, pd.hDevMode);
    }
    return chosen;
}

}  // namespace pictavia
