#pragma once
// One page of the main window: it makes, lays out and scales its own controls
// and runs their handlers; the frame only routes to it. What the pages share
// (the document, its history, the tabs, the status bar) the frame owns.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "editorcore/commands.h"
#include "editorcore/history.h"
#include "winui/controls.h"
#include "winui/handles.h"
#include "winui/mailbox.h"
#include "winui/pagecontrol.h"

namespace pictavia {

class TFrameBars;

// What the frame lends its pages, and the few things a page asks of the frame.
struct TPageContext {
    HWND& Frame;  // the main window (null until it is made)
    int& Dpi;     // the window's; every layout length is its 96-DPI value scaled to it
    TSlideshow& Doc;
    TEditHistory& History;
    winui::TMailbox& Mailbox;  // the workers' way back to the window
    winui::THints& Hints;
    winui::TPageControl& Tabs;   // PageControl1
    TFrameBars& Bars;            // the status bar among them
    const std::string& Project;  // the project's file; "" before it was saved or opened

    std::function<void()> ReadSettings;                // every settings control into the document
    std::function<void()> Edited;                      // the document changed: the title follows
    std::function<void(const TChanged&)> ShowChanged;  // a change the user must see
    std::function<bool(int id)> RunCommand;            // as its button or key would
    std::function<void(POINT screen)> ContextMenu;     // the grid's menu of commands
    std::function<bool(TCommand)> Available;           // a command's rule in the editor's state
    std::function<void()> PicturesShown;               // the pictures may have come or gone
    std::function<void(int32_t picture)> ShowFoundPicture;  // 0-based, on "Pictures"
};

class TPage {
  public:
    virtual ~TPage() = default;

    virtual void Create(HWND page, HFONT font) = 0;
    virtual void Layout(HWND page) = 0;
    // A control's WM_COMMAND; true when the control is this page's.
    virtual bool Command(int id, int code) = 0;
    // The show settings this page's controls show, in both directions.
    virtual void ShowSettings(const TShowSettings&) {}
    virtual void ReadSettings(TShowSettings&) const {}
    virtual bool ShowsSetting(int) const { return false; }
    // The page's controls that change the document follow the commands' rules
    // (while a PDF file is written they wait); focused: the control that had the
    // keyboard before the commands' buttons followed theirs.
    virtual void FollowRules(const TEditorState&, HWND /*focused*/) {}
    // The page's control of that id (ControlId); null when it is not this page's.
    virtual HWND Control(int id) const = 0;
    // The page's labels, which have no id.
    virtual std::vector<HWND> Labels() const = 0;
};

// A settings control and the field it shows, one row for both directions.
template <class Page>
struct TSettingRow {
    int Id;  // the control's id: its change events are found by it
    void (*Show)(Page& page, const TShowSettings& settings);
    void (*Read)(const Page& page, TShowSettings& settings);
};

template <auto Check, auto Field, class Page>
TSettingRow<Page> CheckRow(int id) {
    return {id, [](Page& p, const TShowSettings& s) { winui::SetChecked(p.*Check, s.*Field); },
            [](const Page& p, TShowSettings& s) { s.*Field = winui::IsChecked(p.*Check); }};
}

template <class Page>
void ShowRows(const std::vector<TSettingRow<Page>>& rows, Page& page,
              const TShowSettings& settings) {
    for (const TSettingRow<Page>& row : rows) {
        if (row.Show != nullptr) {
            row.Show(page, settings);
        }
    }
}

template <class Page>
void ReadRows(const std::vector<TSettingRow<Page>>& rows, const Page& page,
              TShowSettings& settings) {
    for (const TSettingRow<Page>& row : rows) {
        if (row.Read != nullptr) {
            row.Read(page, settings);
        }
    }
}

template <class Page>
bool HasRow(const std::vector<TSettingRow<Page>>& rows, int id) {
    return std::any_of(rows.begin(), rows.end(),
                       [id](const TSettingRow<Page>& row) { return row.Id == id; });
}

// The working area of a page: right of the left column, below the header band.
RECT PageWorkArea(HWND page, int dpi);

// The main window's fonts at its DPI.
struct TFrameFonts {
    winui::FontHandle Font, BoldFont, TitleFont;
};
TFrameFonts MakeFrameFonts(int dpi);
// The four tabs, each with its icon and its page's painted header and column.
void AddPageTabs(winui::TPageControl& tabs, HWND frame, const TFrameFonts& fonts, const int& dpi);
// The tabs' icons drawn again at another DPI.
void ReplacePageIcons(winui::TPageControl& tabs, int dpi);

// Every page, for what the frame asks of them all.
using TPageList = std::vector<TPage*>;
void ShowSettings(const TPageList& pages, const TShowSettings& settings);
void ReadSettings(const TPageList& pages, TShowSettings& settings);
bool ShowsSetting(const TPageList& pages, int id);

}  // namespace pictavia
