#pragma once
// A colour picker combo box: the sixteen standard colours by name, any other
// colour that is set, and "Custom..." for the system's colour dialog.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "winui/window.h"

namespace winui {

class TColorComboBox : public TReflected {
  public:
    void Create(HWND parent, int id, HFONT font);
    // Colour 0x00BBGGRR.
    COLORREF ColorValue() const;
    void SetColorValue(COLORREF color);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // The user chose a colour (not called when the program sets one).
    std::function<void()> OnChange;

  private:
    int IndexOf(COLORREF color) const;
    int AddColor(COLORREF color, const char* name);
    void Draw(const DRAWITEMSTRUCT& item) const;
    void ChooseCustom();
    COLORREF Current = 0;
    COLORREF CustomColors[16] = {};
};

}  // namespace winui
