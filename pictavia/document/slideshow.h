#pragma once
// The slideshow document: the picture entries in slide order, the selected
// picture and the show settings.

#include <cstdint>
#include <span>
#include <string>

#include "bildkit/bildkit.h"
#include "lumaro/dynaarray.h"

namespace pictavia {

struct TPictureEntry {
    char* FileName;  // owned, never null for an entry in the list
    char* Caption;   // owned, may be null (no text)
    TDib Thumbnail;  // owned, empty while Thumbnail.Bits is null
    int32_t Turn;    // the user's turn: quarter turns clockwise, 0..3
};

struct TShowSettings {
    int32_t FadeDuration;      // ms, 1..1000000
    int32_t StopTime;          // ms, 1..1000000
    uint32_t BackgroundColor;  // 0x00BBGGRR
    uint32_t TextColor;
    uint32_t TextBorderColor;
    int32_t TextPosX;  // percent of the page width
    int32_t TextPosY;  // percent of the page height
    int32_t FontSize;
    bool Bleeding;  // true: "Bleeding", false: "Cross fadeing"
    bool FullScreen;
    bool ShowPdfAfterCreation;
    bool FileNameAsDefaultText;  // neither stored nor reset
    // Camera photos that need no change go into the export as they are, not
    // re-compressed; stored in the extended form only.
    bool KeepPhotos;
    // The show's music: the sound file's path as the project keeps picture
    // paths (UTF-8), empty for a show without music; stored in the extended
    // form only.
    std::string MusicFile;

    bool operator==(const TShowSettings&) const = default;
};

inline constexpr int32_t kMinDuration = 1;
inline constexpr int32_t kMaxDuration = 1000000;

// The settings a new document starts with (FileNameAsDefaultText off).
TShowSettings DefaultShowSettings();

// Holds a duration inside 1..1000000, as its spin control does.
int32_t ClampDuration(int64_t ms);

// A heap copy of text with exactly its length plus one byte; freed with FreeString.
char* CopyString(const char* text);
void FreeString(char* text);

class TSlideshow {
  public:
    TSlideshow();
    ~TSlideshow();
    TSlideshow(const TSlideshow&) = delete;
    TSlideshow& operator=(const TSlideshow&) = delete;

    // Appends an entry (caption null when caption is null) and makes it current.
    TPictureEntry* AppendEntry(const char* fileName, const char* caption);
    // Frees the entry's strings and gives its thumbnail to deldib.
    static void ReleaseEntry(TPictureEntry& entry);
    // Releases every entry, empties the list, SelectedPic := 1.
    void FreeAllPics();
    // n is 1-based; SelectedPic is left as it was. Out of range: nothing.
    void DeletePicture(int32_t n);
    // Swaps the entries at the two 0-based indexes.
    void SwapPictures(int32_t a, int32_t b);
    // n is 1-based; an empty text gives an empty, non-null caption.
    void SetCaption(int32_t n, const char* text);
    // n is 1-based; the turn is kept as 0..3 quarter turns clockwise. The
    // thumbnail is left as it is (the caller makes the turned one).
    void SetTurn(int32_t n, int32_t quarterTurns);
    // Resets every stored setting; FileNameAsDefaultText keeps its value.
    void ResetSettings();

    int32_t Count() const { return int32_t(PicList.Count); }
    bool HasSelection() const { return SelectedPic >= 1 && SelectedPic <= Count(); }
    TPictureEntry* Entry(int32_t index) {
        return static_cast<TPictureEntry*>(PicList.Select(index));
    }
    // The entries in slide order, read in place: looking at them never moves
    // the cursor (CurPic), so readers such as the export take a const document.
    std::span<const TPictureEntry> Pictures() const {
        return {reinterpret_cast<const TPictureEntry*>(PicList.Data), PicList.Count};
    }

    TPictureEntry* CurPic;  // mirrored by PicList; declared first so it exists before the list
    lumaro::TDynaArray PicList;
    int32_t SelectedPic;
    TShowSettings Settings;
};

}  // namespace pictavia
