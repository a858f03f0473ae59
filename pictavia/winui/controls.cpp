/*
 * Builds the program's small controls on the standard window classes and talks to them by
 * messages. The flat button and the status bar are attached for reflection, so the WM_DRAWITEM
 * meant for their parent comes back to their own Reflect and is painted there. Subclassing serves
 * a second purpose: the button sees the mouse enter and leave, and the hints learn that their tip
 * window is gone. List cells and panel texts are converted from UTF-8 and sent with the wide
 * messages, so they do not depend on the ANSI code page.
 */
#include "winui/controls.h"

#include <commctrl.h>

#include <iterator>
#include <string>

#include "winui/ansitext.h"

namespace winui {

// ---- flat button ----------------------------------------------------------

void TFlatButton::SetGlyph(IconHandle glyph, int side) {
    Glyph = std::move(glyph);
    GlyphSide = side;
    // Create comes first: given a null window, InvalidateRect repaints all windows.
    InvalidateRect(Wnd, nullptr, FALSE);
}

TFlatButton::~TFlatButton() {
    if (Wnd != nullptr) {
        // The subclass holds a pointer to this object, so it has to go before the object does if
        // the window lives on.
        Unsubclass<&TFlatButton::HoverMessage>(Wnd);
    }
}

void TFlatButton::Create(HWND parent, int id, const char* caption, HFONT font) {
    AttachReflected(CreateControl("BUTTON", caption, WS_TABSTOP | BS_OWNERDRAW, parent, id, font));
    // Drawing requests go to the parent and are reflected, but mouse messages go to the button
    // itself, hence this second hook.
    Subclass<&TFlatButton::HoverMessage>(Wnd, this);
}

// Hot makes the first move after entering the only one that asks for tracking and repaints. Leave
// tracking ends with each WM_MOUSELEAVE, so the next entry has to ask again; without it the raised
// border would stay after the pointer left. Returning false lets the button handle the messages as
// usual.
bool TFlatButton::HoverMessage(HWND wnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_MOUSEMOVE && !Hot) {
        Hot = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, wnd, 0};
        TrackMouseEvent(&track);
        InvalidateRect(wnd, nullptr, FALSE);
    } else if (msg == WM_MOUSELEAVE) {
        Hot = false;
        InvalidateRect(wnd, nullptr, FALSE);
    }
    return false;
}

bool TFlatButton::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_DRAWITEM) {
        return false;
    }
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    result = TRUE;
    return true;
}

void TFlatButton::Draw(const DRAWITEMSTRUCT& item) const {
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (pressed) {
        DrawEdge(item.hDC, &r, BDR_SUNKENOUTER, BF_RECT);
    } else if (Hot) {
        DrawEdge(item.hDC, &r, BDR_RAISEDINNER, BF_RECT);
    }
    const std::wstring text = WideText(WindowText(Wnd));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC,
                 GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // Only the content moves, giving the pushed look; the edge is already drawn, and the focus
    // rectangle below starts again from item.rcItem.
    if (pressed) {
        OffsetRect(&r, 1, 1);
    }
    if (Glyph) {
        // Glyph and caption centred together, a quarter of the glyph apart.
        RECT measure = r;
        // DT_CALCRECT only measures the caption and draws nothing.
        DrawTextW(item.hDC, text.c_str(), -1, &measure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        const int gap = GlyphSide / 4;
        const int width = GlyphSide + gap + (measure.right - measure.left);
        // For a button 100 wide, a glyph of 16 and a caption of 40, the gap is 4 and the whole 60,
        // so the glyph starts at 20 and the caption at 40.
        const int left = r.left + (r.right - r.left - width) / 2;
        DrawIconEx(item.hDC, left, (r.top + r.bottom - GlyphSide) / 2, Glyph.Get(), GlyphSide,
                   GlyphSide, 0, nullptr, DI_NORMAL);
        r.left = left + GlyphSide + gap;
        DrawTextW(item.hDC, text.c_str(), -1, &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        DrawTextW(item.hDC, text.c_str(), -1, &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // ODS_NOFOCUSRECT is set while Windows hides keyboard cues.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item.hDC, &focus);
    }
}

// ---- hints ------------------------------------------------------------------

THints::~THints() {
    if (Tip != nullptr) {
        DestroyWindow(Tip);  // forgotten in TipMessage
    }
}

void THints::Create(HWND owner) {
    Tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr),
                          nullptr);
    if (Tip != nullptr) {
        Subclass<&THints::TipMessage>(Tip, this);
    }
}

// The tip is an owned window, so it is destroyed along with its owner. Clearing Tip here keeps the
// destructor from destroying a handle that is no longer valid.
bool THints::TipMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY) {
        Tip = nullptr;
    }
    return false;
}

void THints::Add(HWND control, const char* text) {
    Texts.emplace_back(control, text);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // The tool is the control's whole window, known by its handle, and TTF_SUBCLASS lets the
    // tooltip watch the mouse by itself, so no messages have to be relayed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(Texts.back().second.c_str());
    SendMessageA(Tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string THints::HintOf(HWND control) const {
    TTTOOLINFOA tool{};
    char text[256] = {};
    tool.cbSize = sizeof tool;
    // Parent and control handle must match what Add registered, as the two together identify the
    // tool. The zeroed buffer gives an empty hint for a control that has none.
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageA(Tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// ---- simple controls ----------------------------------------------------------

HWND CreateLabel(HWND parent, const char* text, HFONT font, DWORD extraStyle) {
    // SS_LEFT is zero, so extraStyle can bring another alignment such as SS_RIGHT.
    return CreateControl("STATIC", text, SS_LEFT | SS_NOPREFIX | extraStyle, parent, -1, font);
}

HWND CreateButton(HWND parent, int id, const char* caption, HFONT font) {
    return CreateControl("BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, parent, id, font);
}

HWND CreateCheckBox(HWND parent, int id, const char* caption, HFONT font) {
    return CreateControl("BUTTON", caption, WS_TABSTOP | BS_AUTOCHECKBOX, parent, id, font);
}

// WS_GROUP marks where a group begins, and checking one button clears the others up to the next
// such mark. Create the remaining buttons directly after the first, because the group follows
// creation order.
HWND CreateRadioButton(HWND parent, int id, const char* caption, HFONT font, bool group) {
    return CreateControl("BUTTON", caption,
                         BS_AUTORADIOBUTTON | (group ? WS_GROUP | WS_TABSTOP : 0), parent, id,
                         font);
}

bool IsChecked(HWND button) {
    return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND button, bool checked) {
    SendMessageA(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ES_AUTOHSCROLL turns off word wrap, and ES_WANTRETURN makes Enter start a new line in a dialog
// instead of pressing the default button.
HWND CreateMemo(HWND parent, int id, HFONT font) {
    return CreateControl("EDIT", "",
                         WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                             ES_AUTOHSCROLL | ES_WANTRETURN,
                         parent, id, font, WS_EX_CLIENTEDGE);
}

// ---- list view ----------------------------------------------------------------

HWND CreateReportList(HWND parent, int id, HFONT font) {
    // LVS_SHOWSELALWAYS keeps the selected row visible while another control has the focus.
    HWND list =
        CreateControl(WC_LISTVIEWA, "", WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      parent, id, font, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    return list;
}

void AddListColumn(HWND list, int index, const char* title, int width) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(title);
    column.cx = width;
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

// Inserting creates the row with its first cell only; the others are set afterwards at the index
// the insertion returned. Three cells mean one insertion and two text messages, and an empty
// vector adds no row.
void AddListRow(HWND list, const std::vector<std::string>& cells) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (size_t column = 0; column < cells.size(); ++column) {
        std::wstring text = WideText(cells[column]);
        item.iSubItem = int(column);
        item.pszText = text.data();
        if (column == 0) {
            item.iItem =
                int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        } else {
            SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(item.iItem),
                         reinterpret_cast<LPARAM>(&item));
        }
    }
}

int SelectedListRow(HWND list) {
    // Starting from -1 includes row 0 in the search.
    return int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

std::string ListCell(HWND list, int row, int column) {
    // Longer cell text is cut to 1023 characters plus the null.
    wchar_t text[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = int(std::size(text));
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return Utf8Text(text);
}

// ---- status bar -----------------------------------------------------------------

void TStatusBar::Create(HWND parent, int id, const std::vector<int>& widths, int ownerDrawPanel) {
    AttachReflected(CreateControl(STATUSCLASSNAMEA, "", 0, parent, id, nullptr));
    OwnerDrawPanel = ownerDrawPanel;
    SetPanelWidths(widths);
    if (ownerDrawPanel >= 0) {
        // The panel must exist before it can be marked owner-drawn, so the widths are set first; a
        // negative number means no such panel.
        SendMessageA(Wnd, SB_SETTEXTA, WPARAM(ownerDrawPanel | SBT_OWNERDRAW), 0);
    }
}

// The bar wants right edges, not widths: 100, 80 and 60 become 100, 180 and 240.
void TStatusBar::SetPanelWidths(const std::vector<int>& widths) {
    std::vector<int> edges;
    int right = 0;
    for (int width : widths) {
        right += width;
        edges.push_back(right);
    }
    SendMessageA(Wnd, SB_SETPARTS, WPARAM(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
    // No drawing type is added to the panel number, so using this on the owner-drawn panel would
    // turn it into a text panel.
    SendMessageW(Wnd, SB_SETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(WideText(text).c_str()));
}

std::string TStatusBar::PanelText(int panel) const {
    // The low word is the length and the high word the drawing type. One more character is
    // reserved for the null and cut off again below.
    const auto length = LOWORD(SendMessageW(Wnd, SB_GETTEXTLENGTHW, WPARAM(panel), 0));
    std::wstring text(size_t(length) + 1, L'\0');
    SendMessageW(Wnd, SB_GETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return Utf8Text(text);
}

RECT TStatusBar::PanelRect(int panel) const {
    RECT r{};
    SendMessageA(Wnd, SB_GETRECT, WPARAM(panel), reinterpret_cast<LPARAM>(&r));
    return r;
}

void TStatusBar::FollowParent() {
    // A status bar works out its own place on WM_SIZE and ignores the size passed, so zeros will
    // do.
    SendMessageA(Wnd, WM_SIZE, 0, 0);
}

bool TStatusBar::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_DRAWITEM) {
        return false;
    }
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    // For a status bar itemID is the panel number.
    if (int(item.itemID) == OwnerDrawPanel && OnDrawPanel) {
        OnDrawPanel(item.hDC, item.rcItem);
    }
    result = TRUE;
    return true;
}

}  // namespace winui
