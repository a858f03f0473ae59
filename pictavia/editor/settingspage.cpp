// The "Settings" page. One table of rows makes its fields, lays them out from
// the top and binds each to its setting, so that a new setting is one row.

#include "editor/settingspage.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "editor/MainUnit.h"
#include "winui/dpi.h"

namespace pictavia {
namespace {

// Lengths at 96 DPI.
constexpr int kRowHeight = 27;
constexpr int kSettingLabelWidth = 120;
constexpr int kSettingControlWidth = 130;

}  // namespace

// A row is a number field or a colour list, with its label and its setting.
struct TSettingsPage::Row {
    const char* Label;
    int Id;
    // Exactly one of Spin and Combo is set, and with it the matching one of Number and Color. The
    // loops below test Spin alone and take a row without it for a colour list, so a row with
    // neither would dereference a null member pointer.
    winui::TSpinEdit TSettingsPage::*Spin;        // a number field, or
    winui::TColorComboBox TSettingsPage::*Combo;  // a colour list
    int32_t TShowSettings::*Number;               // the number field's setting
    uint32_t TShowSettings::*Color;               // the colour list's setting
    // The defaults leave a number field the whole int32_t range; rows with real limits narrow it
    // in Rows().
    int32_t Min = INT32_MIN, Max = INT32_MAX, Step = 1;
    bool Percent = false;  // "%" right of the field
};

// The order of the list is the order on the page, and Create and Layout both depend on it. The
// rows hold pointers to members, not to objects, so one table serves every instance of the page.
const std::vector<TSettingsPage::Row>& TSettingsPage::Rows() {
    using P = TSettingsPage;
    using S = TShowSettings;
    auto number = [](const char* label, int id, winui::TSpinEdit P::*spin, int32_t S::*field) {
        return Row{label, id, spin, nullptr, field, nullptr};
    };
    auto color = [](const char* label, int id, winui::TColorComboBox P::*combo,
                    uint32_t S::*field) { return Row{label, id, nullptr, combo, nullptr, field}; };
    // Starts from a plain number row and changes only the limits and the step, so the null members
    // stay as number() set them.
    auto duration = [&](const char* label, int id, winui::TSpinEdit P::*spin, int32_t S::*field) {
        Row row = number(label, id, spin, field);
        row.Min = kMinDuration;
        row.Max = kMaxDuration;
        row.Step = 100;
        return row;
    };
    auto percent = [&](const char* label, int id, winui::TSpinEdit P::*spin, int32_t S::*field) {
        Row row = number(label, id, spin, field);
        row.Percent = true;
        return row;
    };
    // Built on the first call and kept, so the returned reference stays valid. The helpers
    // captured by reference are used only during that first call.
    static const std::vector<Row> rows = [&] {
        Row fontSize = number("Font size:", IdFontSizeEd, &P::FontSizeEd, &S::FontSize);
        fontSize.Min = 1;  // SVG has no font size below 1
        return std::vector<Row>{
            duration("Bleeding duration", IdTimeEd, &P::TimeEd, &S::FadeDuration),
            duration("Stop time:", IdTimeEd2, &P::TimeEd2, &S::StopTime),
            color("Background color:", IdTintoColorComboBox1, &P::TintoColorComboBox1,
                  &S::BackgroundColor),
            color("Text color:", IdTintoColorComboBox3, &P::TintoColorComboBox3, &S::TextColor),
            color("Text border", IdTintoColorComboBox2, &P::TintoColorComboBox2,
                  &S::TextBorderColor),
            percent("Text position x:", IdTextXEd, &P::TextXEd, &S::TextPosX),
            percent("Text position y:", IdTextYEd, &P::TextYEd, &S::TextPosY),
            fontSize,
        };
    }();
    return rows;
}

// A number field is stood for by its edit window, a colour list by its own handle.
HWND TSettingsPage::RowControl(const Row& row) const {
    return row.Spin != nullptr ? (this->*row.Spin).Edit() : (this->*row.Combo).Handle();
}

// Makes one label per row, in row order, so that RowLabels[i] belongs to row i. Must run once,
// before Layout, which indexes both label lists without checking their size.
void TSettingsPage::Create(HWND page, HFONT font) {
    Page = page;
    for (const Row& row : Rows()) {
        if (row.Spin != nullptr) {
            (this->*row.Spin).Create(page, row.Id, font, row.Min, row.Max, row.Step);
        } else {
            winui::TColorComboBox& combo = this->*row.Combo;
            combo.Create(page, row.Id, font);
            // OnColorChange is looked up when the colour changes, not here, so the owner may set
            // it after Create. The id is copied into the handler to tell the owner which list
            // changed.
            combo.OnChange = [this, id = row.Id] {
                if (OnColorChange) {
                    OnColorChange(id);
                }
            };
        }
        RowLabels.push_back(winui::CreateLabel(page, row.Label, font));
    }
    // Same row order as above, but only rows with a per cent sign add a label, so UnitLabels is
    // shorter than the table and has its own index in Layout.
    for (const Row& row : Rows()) {
        if (row.Percent) {
            UnitLabels.push_back(winui::CreateLabel(page, "%", font));
        }
    }
    Blende1Check = winui::CreateRadioButton(page, IdBlende1Check, "Bleeding", font, true);
    Blende2Check = winui::CreateRadioButton(page, IdBlende2Check, "Cross fadeing", font, false);
}

void TSettingsPage::Layout(HWND page) {
    const winui::TScale px(Ctx.Dpi);
    const RECT area = PageWorkArea(page, Ctx.Dpi);
    const int x = area.left;
    const int controlX = x + px(kSettingLabelWidth);
    const int controlWidth = px(kSettingControlWidth);
    // At 96 DPI row 2 starts 4 + 2 * 27 = 58 below the top of the area. The sum is scaled as a
    // whole, so rounding does not add up from row to row.
    auto rowTop = [&](size_t rowIndex) { return area.top + px(4 + int(rowIndex) * kRowHeight); };
    const std::vector<Row>& rows = Rows();
    size_t unit = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int top = rowTop(i);
        winui::SetBounds(RowLabels[i], x, top + px(4), px(kSettingLabelWidth - 4), px(16));
        if (rows[i].Spin != nullptr) {
            (this->*rows[i].Spin).SetBounds(controlX, top, controlWidth, px(22), px.Dpi());
        } else {
            // The height set for a Windows drop-down combo box includes its opened list, hence 200
            // in a row of 27.
            winui::SetBounds(RowControl(rows[i]), controlX, top, controlWidth, px(200));
        }
        // Moves on only at per cent rows, matching the order in which Create added the labels.
        if (rows[i].Percent) {
            winui::SetBounds(UnitLabels[unit++], controlX + controlWidth + px(4), top + px(4),
                             px(16), px(16));
        }
    }
    // One past the last row: the radio buttons move down by themselves when a row is added to the
    // table.
    const int y = rowTop(rows.size());
    winui::SetBounds(Blende1Check, x, y + px(6), px(110), px(20));
    winui::SetBounds(Blende2Check, controlX, y + px(6), px(130), px(20));
}

void TSettingsPage::ShowSettings(const TShowSettings& settings) {
    for (const Row& row : Rows()) {
        if (row.Spin != nullptr) {
            (this->*row.Spin).SetValue(settings.*row.Number);
        } else {
            (this->*row.Combo).SetColorValue(settings.*row.Color);
        }
    }
    // The two radio buttons show one field: "Cross fadeing" is its other value.
    winui::SetChecked(Blende1Check, settings.Bleeding);
    winui::SetChecked(Blende2Check, !settings.Bleeding);
}

// The reverse of ShowSettings. Only the fields that have a row, and Bleeding, are overwritten; the
// caller's other settings stay as they were. The second radio button is not read, as it only shows
// the opposite of the first.
void TSettingsPage::ReadSettings(TShowSettings& settings) const {
    for (const Row& row : Rows()) {
        if (row.Spin != nullptr) {
            settings.*row.Number = (this->*row.Spin).Value();
        } else {
            settings.*row.Color = (this->*row.Combo).ColorValue();
        }
    }
    settings.Bleeding = winui::IsChecked(Blende1Check);
}

bool TSettingsPage::ShowsSetting(int id) const {
    const std::vector<Row>& rows = Rows();
    return id == IdBlende1Check || id == IdBlende2Check ||
           std::any_of(rows.begin(), rows.end(), [id](const Row& row) { return row.Id == id; });
}

// A running export was given the settings: they wait with it.
void TSettingsPage::FollowRules(const TEditorState& state, HWND) {
    const bool enabled = CommandAvailable(TCommand::ChangeSettings, state);
    // Walks all windows below the page, so labels and any helper windows of the fields follow too,
    // though the table does not list them. Create must have set Page first: with a null parent
    // EnumChildWindows goes through the top-level windows instead.
    EnumChildWindows(
        Page,
        [](HWND control, LPARAM on) -> BOOL {
            // The callback can capture nothing, so the flag travels in the LPARAM; returning TRUE
            // keeps the walk going.
            EnableWindow(control, BOOL(on));
            return TRUE;
        },
        LPARAM(enabled));
}

// Null means the id is not on this page, which lets a caller ask one page after another.
HWND TSettingsPage::Control(int id) const {
    for (const Row& row : Rows()) {
        if (row.Id == id) {
            return RowControl(row);
        }
    }
    switch (id) {
        case IdBlende1Check:
            return Blende1Check;
        case IdBlende2Check:
            return Blende2Check;
        default:
            return nullptr;
    }
}

// The per cent signs come first, then the row labels; the radio buttons are left out, as Control
// finds them by id.
std::vector<HWND> TSettingsPage::Labels() const {
    std::vector<HWND> labels = UnitLabels;
    labels.insert(labels.end(), RowLabels.begin(), RowLabels.end());
    return labels;
}

winui::TSpinEdit& TSettingsPage::Spin(int id) {
    for (const Row& row : Rows()) {
        // The id of a colour list is refused as well: its Spin is null and must not be
        // dereferenced.
        if (row.Id == id && row.Spin != nullptr) {
            return this->*row.Spin;
        }
    }
    throw std::invalid_argument("no number field with id " + std::to_string(id));
}

winui::TColorComboBox& TSettingsPage::ColorCombo(int id) {
    for (const Row& row : Rows()) {
        // As in Spin, the id of a number field ends in the exception.
        if (row.Id == id && row.Combo != nullptr) {
            return this->*row.Combo;
        }
    }
    throw std::invalid_argument("no colour list with id " + std::to_string(id));
}

}  // namespace pictavia
