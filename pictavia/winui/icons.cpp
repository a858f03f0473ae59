/*
 * Turns a paint callback into an icon: the callback draws into a memory bitmap pre-filled with the
 * key colour, and an image list then makes the pixels still in that colour transparent.
 */
#include "winui/icons.h"

#include <commctrl.h>

#include "winui/dpi.h"
#include "winui/window.h"

namespace winui {
namespace {

constexpr int kDesignSide = 16;

// The 16 x 16 design grid mapped onto side x side device pixels.
void ScaleDesignGrid(HDC dc, int side) {
    // SetWorldTransform fails outside advanced graphics mode, so the mode comes first. For side 24
    // the factor is 1.5: grid point 8 lands on pixel 12.
    SetGraphicsMode(dc, GM_ADVANCED);
    const FLOAT factor = FLOAT(side) / kDesignSide;
    const XFORM scale{factor, 0, 0, factor, 0, 0};
    SetWorldTransform(dc, &scale);
}

}  // namespace

int IconSide(int dpi) {
    return Scale(kDesignSide, dpi);
}

IconHandle PaintedIcon(int side, const std::function<void(HDC dc)>& paint) {
    const DcHandle dc = CreateMemoryDc(nullptr);
    BitmapHandle bitmap;
    {
        // A new memory DC is monochrome, and so would be a bitmap made compatible with it; the
        // screen DC gives a colour one.
        const WindowDc screen(nullptr);
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), side, side));
    }
    {
        SelectIn select(dc.Get(), bitmap.Get());
        const RECT all{0, 0, side, side};
        const BrushHandle ground(CreateSolidBrush(kIconTransparent));
        // The fill comes before the scaling because its rectangle is already in device pixels.
        FillRect(dc.Get(), &all, ground.Get());
        ScaleDesignGrid(dc.Get(), side);
        paint(dc.Get());
    }
    const ImageListHandle list(ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, 1, 0));
    ImageList_AddMasked(list.Get(), bitmap.Get(), kIconTransparent);
    return IconHandle(ImageList_GetIcon(list.Get(), 0, ILD_NORMAL));
}

void SetButtonIcon(HWND button, HICON icon) {
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

}  // namespace winui
