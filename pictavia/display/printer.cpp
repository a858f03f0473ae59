/*
 * Keeps one process-wide printer choice and opens device contexts from it. Until a choice is made
 * the system default is looked up on each request, so a changed default is followed. The setup
 * dialog is seeded from the current state through global memory blocks, and its result is copied
 * back only when the user confirms. The state has no lock.
 */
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

// The state is built on the first call and lasts until the program ends.
CurrentPrinter& Current() {
    static CurrentPrinter printer;
    return printer;
}

// A missing default printer, or a name that does not fit the buffer with its terminator, gives an
// empty string, which callers take as no printer.
std::string DefaultPrinterName() {
    char name[512];
    DWORD size = sizeof name;
    return GetDefaultPrinterA(name, &size) ? std::string(name) : std::string();
}

// A movable global block holding a copy of the bytes, for the common dialogs.
winui::GlobalMemory CopyToGlobal(const void* bytes, size_t size) {
    winui::GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (block) {
        std::memcpy(GlobalLock(block.Get()), bytes, size);
        GlobalUnlock(block.Get());
    }
    return block;
}

// Packs the strings behind the DEVNAMES header, each offset counted from the block's start. With
// an 8-byte header and the device "Laser", the device is at 8, the driver at 14 and the empty port
// at 23, in 24 bytes. The zeroed vector supplies the terminators of device and port.
winui::GlobalMemory MakeDevNames(const std::string& device) {
    static constexpr char kDriver[] = "winspool";
    std::vector<char> bytes(sizeof(DEVNAMES) + device.size() + 1 + sizeof kDriver + 1, '\0');
    auto* names = reinterpret_cast<DEVNAMES*>(bytes.data());
    names->wDeviceOffset = WORD(sizeof(DEVNAMES));
    names->wDriverOffset = WORD(sizeof(DEVNAMES) + device.size() + 1);
    names->wOutputOffset = WORD(names->wDriverOffset + sizeof kDriver);  // empty port
    std::memcpy(bytes.data() + names->wDeviceOffset, device.c_str(), device.size());
    std::memcpy(bytes.data() + names->wDriverOffset, kDriver, sizeof kDriver);
    return CopyToGlobal(bytes.data(), bytes.size());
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
        // The driver's private bytes follow the public structure; copying dmSize alone would lose
        // its own settings.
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

winui::DcHandle CreateCurrentPrinterDc() {
    const std::string name = CurrentPrinterName();
    if (name.empty()) {
        return {};
    }
    const auto& mode = Current().DevMode;
    // A null DEVMODE makes the driver use its default settings.
    const auto* devMode = mode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(mode.data());
    return winui::DcHandle(CreateDCA(nullptr, name.c_str(), nullptr, devMode));
}

PageSize CurrentPageSize() {
    const winui::DcHandle dc = CreateCurrentPrinterDc();
    if (!dc) {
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
    winui::GlobalMemory names = name.empty() ? winui::GlobalMemory() : MakeDevNames(name);
    const auto& mode = Current().DevMode;
    winui::GlobalMemory devMode =
        mode.empty() ? winui::GlobalMemory() : CopyToGlobal(mode.data(), mode.size());
    pd.hDevNames = names.Get();
    pd.hDevMode = devMode.Get();
    const bool chosen = winui::RunPrintDialog(pd);
    // The dialog may have freed the blocks and made new ones, which are ours to free.
    if (pd.hDevNames != names.Get()) {
        // Ownership of the old block is given up first, so that it is not freed a second time.
        names.Release();
        names.Reset(pd.hDevNames);
    }
    if (pd.hDevMode != devMode.Get()) {
        devMode.Release();
        devMode.Reset(pd.hDevMode);
    }
    if (chosen) {
        TakeChoice(pd.hDevNames, pd.hDevMode);
    }
    return chosen;
}

}  // namespace pictavia
