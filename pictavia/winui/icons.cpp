#include "winui/icons.h"

#include <commctrl.h>

#include "winui/window.h"

namespace winui {

IconHandle PaintedIcon(const std::function<void(HDC dc)>& paint) {
    const DcHandle dc = CreateMemoryDc(nullptr);
    BitmapHandle bitmap;
    {
        const WindowDc screen(nullptr);
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), 16, 16));
    }
    {
        SelectIn select(dc.Get(), bitmap.Get());
        const RECT all{0, 0, 16, 16};
        const BrushHandle ground(CreateSolidBrush(kIconTransparent));
        FillRect(dc.Get(), &all, ground.Get());
        paint(dc.Get());
    }
    const ImageListHandle list(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0));
    ImageList_AddMasked(list.Get(), bitmap.Get(), kIconTransparent);
    return IconHandle(ImageList_GetIcon(list.Get(), 0, ILD_NORMAL));
}

void SetButtonIcon(HWND button, HICON icon) {
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

}  // namespace winui
