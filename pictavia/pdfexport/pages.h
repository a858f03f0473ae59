#pragma once
// Pages that today's PDF viewers play by themselves, appended to the finished
// file as an incremental update: a new catalog (object 1) and page tree
// (object 3), one page per picture drawing its image object, the caption as
// text, fades as page transitions. The bytes before the update stay untouched,
// so a reader that plays the embedded presentation still finds it.

#include <cstdint>
#include <string>
#include <vector>

#include "document/resample.h"

namespace pictavia {
class TSlideshow;
struct TShowSettings;
}  // namespace pictavia

namespace pdfexport {

class CountedOutput;

// The page's size in points: the document's one size type.
using PageSize = pictavia::PictureSize;

// The image object of picture N (object N + 19) as written; width 0 when the
// picture got no image object.
struct PictureImage {
    int32_t Width = 0;
    int32_t Height = 0;
};

// What the update needs of the table it follows.
struct PreviousTable {
    int64_t XrefOffset;  // for /Prev
    int32_t Size;        // its /Size: the first free object number
};

// The captions that needed an embedded font and did not get one: each is
// drawn in Helvetica, '?' for each character WinAnsi lacks.
struct CaptionFallback {
    bool FontsMissing = false;  // no font file was found
    // Fonts found whose subsets could not be made (their file names), and the
    // pictures (1-based) whose captions use them.
    std::vector<std::string> FontsNotEmbedded;
    std::vector<int32_t> PicturesNotEmbedded;
    // Per caption drawn in the fonts, the characters none of them has: they
    // are left blank.
    struct Undrawn {
        int32_t Picture = 0;  // 1-based
        std::u32string Characters;
    };
    std::vector<Undrawn> Undrawable;
};

// The pages' shape: the one most of the show's pictures have as they are
// written (their headers' size with the user's turn, made at most maxSide when
// above 0), read as Play reads it; a picture whose header cannot be read
// counts for none.
PageSize PageShapeOf(const pictavia::TSlideshow& doc, int32_t maxSide);

// Appends the update after the file's %%EOF, on pages of size. images holds
// one entry per picture of the document in slide order. Captions that
// WinAnsiEncoding can show are drawn in Helvetica, others in an embedded
// subset of a font that has their characters (captionfont.h), else as the
// result tells.
CaptionFallback AppendPlayablePages(CountedOutput& out, const pictavia::TSlideshow& doc,
                                    const std::vector<PictureImage>& images, const PageSize& size,
                                    const PreviousTable& previous);

// The same with picture n's caption as UTF-8 in captions[n - 1].
CaptionFallback AppendPlayablePages(CountedOutput& out, const pictavia::TShowSettings& s,
                                    const std::vector<std::string>& captions,
                                    const std::vector<PictureImage>& images, const PageSize& size,
                                    const PreviousTable& previous);

}  // namespace pdfexport
