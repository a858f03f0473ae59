#pragma once
// An integer spin edit: an edit field with up/down arrows whose value is
// always a whole number inside its range.

#include <windows.h>

#include <cstdint>

namespace winui {

class TSpinEdit {
  public:
    TSpinEdit() = default;
    ~TSpinEdit();
    TSpinEdit(const TSpinEdit&) = delete;
    TSpinEdit& operator=(const TSpinEdit&) = delete;

    // Without limits the range is the whole signed 32-bit range.
    void Create(HWND parent, int id, HFONT font, int32_t minValue = INT32_MIN,
                int32_t maxValue = INT32_MAX, int32_t increment = 1);
    // The field and its arrows together; the arrows' width is scaled to dpi.
    void SetBounds(int x, int y, int width, int height, int dpi);
    HWND Edit() const { return EditWnd; }
    HWND UpDown() const { return UpDownWnd; }

    // The typed number held inside the range; text that is no number gives the last value.
    int32_t Value() const;
    // Holds the value inside the range and shows it.
    void SetValue(int64_t value);
    int32_t MinValue() const { return Min; }
    int32_t MaxValue() const { return Max; }

  private:
    bool EditMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    int32_t Clamp(int64_t value) const;
    HWND EditWnd = nullptr;
    HWND UpDownWnd = nullptr;
    int32_t Min = INT32_MIN;
    int32_t Max = INT32_MAX;
    int32_t LastValue = 0;
};

}  // namespace winui
