#pragma once
// The thumbnail grid of the "Pictures" page: a scroll box of cells, the hidden
// field that takes the keyboard for it, thumbnails made off the window's thread,
// and pictures dragged to a new place. It changes the document's selection and
// tells its owner what the user did; every other change is the owner's.

#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"
#include "document/gridgeometry.h"
#include "document/slideshow.h"
#include "editorcore/selection.h"
#include "winui/celltip.h"
#include "winui/mailbox.h"
#include "winui/scrollbox.h"

namespace pictavia {

class TThumbnailMaker;
struct ThumbnailWish;

class TThumbGrid {
  public:
    // doc: the pictures shown and their selection; mailbox: the thumbnails' way back.
    TThumbGrid(TSlideshow& doc, winui::TMailbox& mailbox);
    ~TThumbGrid();
    TThumbGrid(const TThumbGrid&) = delete;
    TThumbGrid& operator=(const TThumbGrid&) = delete;

    // The scroll box and the key field as children of page, with these ids; the
    // cells at the page's DPI.
    void Create(HWND page, int boxId, int keyId, HFONT font, int dpi);
    void SetBounds(int x, int y, int width, int height);
    // The window's DPI changed: cells of the new size in the new font, and their
    // thumbnails made again at it. The view's place is kept for KeepViewPlace.
    void UseDpi(int dpi, HFONT font);
    // Once the box has its bounds at the new DPI: the picture that was at the top
    // of the view is there again, and a selected picture that was in view still is.
    void KeepViewPlace();
    // The thumbnail maker stops and waits for its thread (the window is going).
    void StopThumbnails();

    // Sizes the paint box and paints what is invalid now.
    void Repaint();
    // Every cell painted again at the next paint (a caption mark changed, ...).
    void InvalidateCells();
    void ScrollSelectedIntoView();
    void ScrollBy(int pixels);
    // Selects the picture at the paint-box point and takes the keyboard; with
    // Ctrl it is chosen or unchosen besides the others, with Shift the pictures
    // from the last plain choice to it are chosen.
    void MouseDown(int x, int y);
    void KeyDown(WPARAM key);
    void TakeKeyboard();
    bool HasKeyboard() const;
    // Files that gave no thumbnail are tried again (the pictures were replaced).
    void ForgetUnreadable();

    // ---- the chosen pictures (TSelection): the selected picture and any chosen with it.
    std::vector<int32_t> Chosen() const { return Selection.Chosen(); }
    bool IsChosen(int32_t index) const { return Selection.IsChosen(index); }
    // Every picture chosen, and shown so.
    void ChooseAll();
    void Choose(const std::vector<int32_t>& pictures) { Selection.Choose(pictures); }
    void ChooseSelectedOnly() { Selection.ChooseSelectedOnly(); }

    // Before which picture (0-based) something dropped at the point (client
    // coordinates of window `from`) goes; -1 when the point is not over the grid.
    int32_t DropIndexAt(HWND from, POINT at) const;

    HWND Box() const { return ScrollBox.Handle(); }
    HWND KeyField() const { return KeyEdit; }
    const winui::TScrollBox& Scroller() const { return ScrollBox; }
    // The cell's lengths at the grid's DPI.
    const grid::CellSize& Cell() const { return CellLengths; }
    TThumbnailMaker* Thumbnails() const { return Maker.get(); }
    // The tip of the cell last pointed at: its whole caption and its file's path.
    std::string TipText() const { return CellTip.Text(); }

    // ---- what the user did, for the owner
    std::function<void()> OnSelectionChanged;  // SelectedPic changed by mouse or key
    std::function<void()> OnShown;             // painted: the selection's texts may follow
    std::function<void()> OnOpen;              // double click or Enter on the selection
    std::function<void()> OnDeleteKey;
    // The pictures (0-based) dragged to stand before picture `before`.
    std::function<void(std::vector<int32_t> pictures, int32_t before)> OnReorder;
    std::function<void(POINT screen)> OnContextMenu;
    // Whether a picture may be dragged now; unset: always.
    std::function<bool()> CanReorder;

  private:
    void Paint(HDC dc, const RECT& visible);
    bool WaitsForThumbnail(const TPictureEntry& entry) const;
    // A thumbnail made for cells of another size (before a DPI change).
    bool OfOtherSize(const TDib& thumbnail) const;
    void Mouse(UINT msg, int x, int y);
    // A press at the paint-box point; keep: a press on a chosen picture keeps the
    // others chosen (for a drag or the context menu). True when it did.
    bool Press(int x, int y, bool keep);
    void Selected(int32_t index);
    void UpdatePaintBoxSize();
    // The selected picture's frame is wholly in view.
    bool SelectedInView() const;
    int Columns() const;
    void DrawCell(HDC dc, int32_t index);
    void ThumbnailsMade();
    void GiveThumbnail(const ThumbnailWish& made, bildkit::DibOwner thumbnail);
    bool KeyEditMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    int32_t InsertionIndex(int x, int y) const;
    void DragPress(int x, int y);
    void DragMove(int x, int y);
    void DragRelease();
    RECT MarkRect() const;
    void InvalidateMark();
    void DrawInsertionMark(HDC dc) const;
    void PointAt(int x, int y);

    TSlideshow& Doc;
    winui::TMailbox& Mailbox;
    HFONT Font = nullptr;
    int Dpi = 96;
    grid::CellSize CellLengths;
    // Where the view stood before a DPI change, kept until the box has its new bounds.
    struct ViewPlace {
        int32_t Top = -1;   // the first picture of the top row; -1: nothing kept
        int Offset = 0;     // how far the view began into that row,
        int RowHeight = 1;  // of this height
        bool SelectedShown = false;
    };
    ViewPlace KeptPlace;
    winui::TScrollBox ScrollBox;
    HWND KeyEdit = nullptr;
    winui::TPartTip CellTip;
    std::unique_ptr<TThumbnailMaker> Maker;
    std::set<std::string> UnreadablePictures;  // files that gave no thumbnail: a black cell
    TSelection Selection{Doc};
    bool ChooseOneOnRelease =
        false;  // a plain press kept the others: a click without a drag drops them
    // A picture pressed (-1: none), becoming a drag once the pointer moves.
    int32_t DragFrom = -1;
    POINT DragStart{};
    bool DraggingPicture = false;
    int32_t DropBefore = -1;  // where the insertion mark stands while dragging
};

}  // namespace pictavia
