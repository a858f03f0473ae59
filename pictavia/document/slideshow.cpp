/*
 * Owns the slideshow's entries: the heap strings and thumbnail of each one, kept in a list that
 * knows only their size. The list is given the address of CurPic, and the code reaches a new or
 * visited entry through that pointer after Append or Next. Entries are released before the list
 * drops them, since their pointers would otherwise be lost.
 */
#include "document/slideshow.h"

#include <cstring>
#include <new>

namespace pictavia {

TShowSettings DefaultShowSettings() {
    TShowSettings s{};
    s.FadeDuration = 1000;
    s.StopTime = 3000;
    // Colours are 0x00BBGGRR, so the background is white and the text below, 0x00FFFF, is yellow.
    s.BackgroundColor = 0xFFFFFF;
    s.TextColor = 0x00FFFF;
    s.TextBorderColor = 0x000000;
    s.TextPosX = 2;
    s.TextPosY = 95;
    s.FontSize = 40;
    s.Bleeding = true;
    s.FullScreen = false;
    s.ShowPdfAfterCreation = true;
    s.FileNameAsDefaultText = false;
    s.KeepPhotos = false;
    s.MusicFile.clear();
    return s;
}

// Takes 64 bits so that a large value is limited before it is narrowed: 2500000 becomes 1000000,
// and 0 becomes 1.
int32_t ClampDuration(int64_t ms) {
    if (ms < kMinDuration) {
        return kMinDuration;
    }
    return ms > kMaxDuration ? kMaxDuration : int32_t(ms);
}

char* CopyString(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeString(char* text) {
    delete[] text;
}

TSlideshow::TSlideshow()
    : CurPic(nullptr),
      PicList(sizeof(TPictureEntry), &CurPic),
      SelectedPic(1),
      Settings(DefaultShowSettings()) {}

TSlideshow::~TSlideshow() {
    FreeAllPics();
}

TPictureEntry* TSlideshow::AppendEntry(const char* fileName, const char* caption) {
    // Copy first, so that a failed allocation leaves no half-made entry behind.
    char* name = CopyString(fileName);
    char* text = nullptr;
    try {
        text = caption != nullptr ? CopyString(caption) : nullptr;
        PicList.Append();
    } catch (const std::bad_alloc&) {
        // Neither string belongs to an entry yet; text is still null when its own copy failed,
        // which delete[] accepts.
        FreeString(name);
        FreeString(text);
        throw;
    }
    CurPic->FileName = name;
    CurPic->Caption = text;
    CurPic->Turn = 0;
    return CurPic;
}

// The pointers are set to null so that releasing the entry again does not free them twice.
void TSlideshow::ReleaseEntry(TPictureEntry& entry) {
    FreeString(entry.FileName);
    entry.FileName = nullptr;
    FreeString(entry.Caption);
    entry.Caption = nullptr;
    deldib(entry.Thumbnail);
    entry.Thumbnail.Bits = nullptr;
    entry.Thumbnail.Memory = nullptr;
    entry.Thumbnail.PaletteHandle = nullptr;
}

void TSlideshow::FreeAllPics() {
    PicList.First();
    while (PicList.Next()) {
        ReleaseEntry(*CurPic);
    }
    PicList.Clear();
    SelectedPic = 1;
}

// As SelectedPic stays, it may point past the end: with picture 3 of 3 selected, deleting one
// makes HasSelection false.
void TSlideshow::DeletePicture(int32_t n) {
    if (n < 1 || n > Count()) {
        return;
    }
    ReleaseEntry(*Entry(n - 1));
    PicList.Delete(n - 1);
}

void TSlideshow::SwapPictures(int32_t a, int32_t b) {
    PicList.Exchange(a, b);
}

void TSlideshow::SetCaption(int32_t n, const char* text) {
    if (n < 1 || n > Count()) {
        return;
    }
    // Copied before the old caption is freed, so text may be that very caption, and a failed
    // allocation leaves the entry unchanged.
    char* copy = CopyString(text != nullptr ? text : "");
    TPictureEntry* entry = Entry(n - 1);
    FreeString(entry->Caption);
    entry->Caption = copy;
}

void TSlideshow::SetTurn(int32_t n, int32_t quarterTurns) {
    if (n >= 1 && n <= Count()) {
        Entry(n - 1)->Turn = bildkit::NormalQuarterTurns(quarterTurns);
    }
}

void TSlideshow::ResetSettings() {
    const bool keep = Settings.FileNameAsDefaultText;
    Settings = DefaultShowSettings();
    Settings.FileNameAsDefaultText = keep;
}

}  // namespace pictavia
