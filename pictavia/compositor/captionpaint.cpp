/*
 * Draws one caption into an RGB frame. The text is first laid out as lines of runs; each run is
 * shaped in font units, and its glyphs are rendered into two coverage maps of the frame's size,
 * one for the letters and one for their outline. The frame itself is touched only after the last
 * glyph, when the two maps are blended in, so glyphs that overlap are not painted twice. Opened
 * fonts stay cached by file name for the painter's life, and they depend on the FreeType library
 * it holds, which must outlive them.
 */
#include "compositor/captionpaint.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "document/projecttext.h"
#include "document/slideshow.h"
#include "lumaro/cfile.h"

namespace pictavia {

namespace {

template <class T, void (*Free)(T*)>
struct FreeWith {
    void operator()(T* p) const { Free(p); }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<T, Free>>;

// FreeType's Done functions return an error code, while FreeWith takes a function returning void;
// these wrappers drop the code.
void DoneLibrary(FT_LibraryRec_* library) {
    FT_Done_FreeType(library);
}
void DoneFace(FT_FaceRec_* face) {
    FT_Done_Face(face);
}
void DoneStroker(FT_StrokerRec_* stroker) {
    FT_Stroker_Done(stroker);
}
void DoneGlyph(FT_GlyphRec_* glyph) {
    FT_Done_Glyph(glyph);
}

// False for an empty file as well as for a failed read; after a failed read, bytes may hold the
// part that was read.
bool ReadFile(const std::string& path, std::string& bytes) {
    lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    return std::ferror(file.get()) == 0 && !bytes.empty();
}

}  // namespace

struct CaptionPainter::Library {
    Owned<FT_LibraryRec_, DoneLibrary> Handle;
};

// One font file, read once, opened by FreeType (outlines) and HarfBuzz (shaping).
struct CaptionPainter::Font {
    // Both libraries read these bytes in place, so they must not change once the font is open.
    // Declared first, they are freed last, after the handles that point into them.
    std::string Bytes;
    Owned<FT_FaceRec_, DoneFace> Face;
    Owned<hb_blob_t, hb_blob_destroy> Blob;
    Owned<hb_face_t, hb_face_destroy> HbFace;
    Owned<hb_font_t, hb_font_destroy> HbFont;
    double Upem = 1000;
};

namespace {

// Anti-aliased coverage over a whole frame, 0..255, rows top first.
struct Coverage {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Alpha;
};

// FreeType's spans count rows from the bottom; overlapping glyphs keep the
// larger coverage, so a join never lightens a stroke.
void AddSpans(int y, int count, const FT_Span* spans, void* user) {
    Coverage& c = *static_cast<Coverage*>(user);
    // In a frame 1080 high, FreeType's row 0 is row 1079 here. Nothing is checked against the
    // edges: the clip box set in Render keeps the spans inside the map.
    uint8_t* row = c.Alpha.data() + size_t(c.Height - 1 - y) * size_t(c.Width);
    for (int i = 0; i < count; ++i) {
        for (int x = spans[i].x; x < spans[i].x + int(spans[i].len); ++x) {
            row[x] = std::max(row[x], spans[i].coverage);
        }
    }
}

// Direct mode hands the spans to AddSpans instead of filling a bitmap, which is what lets many
// glyphs gather in one map.
void Render(FT_Library library, FT_Outline& outline, Coverage& coverage) {
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = AddSpans;
    params.user = &coverage;
    params.clip_box = {0, 0, coverage.Width, coverage.Height};
    FT_Outline_Render(library, &outline, &params);
}

// The coverage laid over the frame in a Windows colour 0x00BBGGRR.
void Paint(const Coverage& coverage, uint32_t color, RgbFrame& frame) {
    // Red is the lowest byte, so ink comes out in the order of a pixel's bytes. Signed, because
    // ink minus pixel is negative wherever the caption darkens the frame.
    const int32_t ink[3] = {int32_t(color & 0xFF), int32_t((color >> 8) & 0xFF),
                            int32_t((color >> 16) & 0xFF)};
    for (size_t i = 0; i < coverage.Alpha.size(); ++i) {
        const int32_t a = coverage.Alpha[i];
        if (a == 0) {
            continue;
        }
        // One index serves both buffers, so the frame must have the map's size and no padding
        // between rows: coverage 5 belongs to bytes 15 to 17.
        uint8_t* p = frame.Pixels.data() + i * 3;
        for (int k = 0; k < 3; ++k) {
            p[k] = uint8_t(p[k] + ((ink[k] - p[k]) * a + 127) / 255);
        }
    }
}

// Where a glyph's origin lies; turned into FreeType's 26.6 units, y upwards
// from the frame's bottom, only when it is drawn.
struct Pen {
    double X = 0, Y = 0;  // frame pixels from the top left
};

// The caption's fill and outline coverage, glyph by glyph.
struct Ink {
    FT_Library Library;
    FT_Stroker Stroker;
    Coverage Fill, Outline;

    // The outline is moved within the face's single glyph slot, which the next load overwrites.
    // The copy for the stroker is taken after the move and so is already in place. A glyph without
    // an outline, such as a bitmap one, is skipped.
    void Glyph(FT_Face face, unsigned glyph, const Pen& pen) {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return;
        }
        const FT_Pos dx = FT_Pos(std::lround(pen.X * 64));
        // In a frame 1080 high, a pen at Y = 100 gives (1080 - 100) * 64 = 62720.
        const FT_Pos dy = FT_Pos(std::lround((Fill.Height - pen.Y) * 64));
        FT_Outline_Translate(&face->glyph->outline, dx, dy);
        Render(Library, face->glyph->outline, Fill);
        FT_Glyph copy = nullptr;
        if (FT_Get_Glyph(face->glyph, &copy) != 0) {
            return;
        }
        Owned<FT_GlyphRec_, DoneGlyph> owned(copy);
        // On success the stroke replaces the copy, which FreeType frees.
        if (FT_Glyph_Stroke(&copy, Stroker, 1) == 0) {
            (void)owned.release();
            // The release has to come first: reset on a pointer still owning the old copy would
            // free it a second time.
            owned.reset(copy);
            Render(Library, reinterpret_cast<FT_OutlineGlyph>(copy)->outline, Outline);
        }
    }
};

// The direction is set after the guess, so that the one found by the layout wins over the one
// guessed from the text. Glyphs come back in left to right order for both directions, which lets
// Draw always move its pen by the advance.
Owned<hb_buffer_t, hb_buffer_destroy> Shaped(hb_font_t* font, const CaptionPainter::Run& run) {
    Owned<hb_buffer_t, hb_buffer_destroy> buffer(hb_buffer_create());
    hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    hb_buffer_add_utf8(buffer.get(), run.Text.data(), int(run.Text.size()), 0,
                       int(run.Text.size()));
    hb_buffer_guess_segment_properties(buffer.get());
    hb_buffer_set_direction(buffer.get(), run.RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(font, buffer.get(), nullptr, 0);
    return buffer;
}

// What WinAnsi cannot show as '?', as the pages draw a caption without its fonts.
std::string WinAnsiOrQuestionMarks(const std::string& utf8) {
    std::string ansi;
    for (const char32_t c : DecodeUtf8(utf8)) {
        std::string one;
        char32_t unstorable = 0;
        // Converted one character at a time, so that one WinAnsi lacks costs a single '?' and not
        // the whole caption: "aЖb" becomes "a?b".
        ansi += Utf8ToWindows1252(CharactersToUtf8({&c, 1}), one, unstorable) ? one : "?";
    }
    return ansi;
}

// The caption's place and runs: a WinAnsi caption in Helvetica's widths and
// one run a line, any other in the fonts the pages embed.
CaptionPlace LayOut(const FrameCaptionFonts& fonts, const std::string& utf8, const TShowSettings& s,
                    const SlideBox& box, std::vector<std::vector<CaptionPainter::Run>>& lines) {
    std::string ansi;
    char32_t unstorable = 0;
    if (!Utf8ToWindows1252(utf8, ansi, unstorable)) {
        if (std::optional<captiontext::PlacedCaption> placed = fonts.Place(utf8, s, box)) {
            for (const std::vector<captiontext::CaptionRun>& runs : placed->Runs) {
                // Runs of widths 2.5 and 1 start at 0 and 2.5, counted in font sizes; Draw turns
                // that into pixels.
                double offset = 0;
                std::vector<CaptionPainter::Run>& line = lines.emplace_back();
                for (const captiontext::CaptionRun& run : runs) {
                    line.push_back({run.Text, run.FontFile, offset, run.RightToLeft});
                    offset += run.Width;
                }
            }
            return placed->Place;
        }
        // Reached when no caption font was found; the caption then takes the WinAnsi way below.
        ansi = WinAnsiOrQuestionMarks(utf8);
    }
    CaptionPlace place = PlaceCaption(ansi.c_str(), s, box);
    for (std::string& line : place.Lines) {
        // Written back into place.Lines too, since Draw returns those lines as UTF-8.
        line = Windows1252ToUtf8(line);
        lines.push_back({{line, fonts.WinAnsiFontFile(), 0, false}});
    }
    return place;
}

}  // namespace

// If FreeType does not start, Handle stays null and Draw returns no lines.
CaptionPainter::CaptionPainter() : FreeType(std::make_unique<Library>()) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        FreeType->Handle.reset(library);
    }
}

// Defined here because Font and Library are complete only in this file. Opened is declared after
// FreeType and so goes first, closing the faces before their library.
CaptionPainter::~CaptionPainter() = default;

CaptionPainter::Font* CaptionPainter::FontOf(const std::string& file) {
    const auto known = Opened.find(file);
    if (known != Opened.end()) {
        return known->second.get();
    }
    // The entry is made before the file is tried, so a font that fails stays in the map as null
    // and is not read again.
    std::unique_ptr<Font>& font = Opened[file];
    auto opening = std::make_unique<Font>();
    FT_Face face = nullptr;
    if (!FreeType->Handle || file.empty() || !ReadFile(file, opening->Bytes) ||
        FT_New_Memory_Face(FreeType->Handle.get(),
                           reinterpret_cast<const FT_Byte*>(opening->Bytes.data()),
                           FT_Long(opening->Bytes.size()), 0, &face) != 0) {
        return nullptr;
    }
    opening->Face.reset(face);
    opening->Blob.reset(hb_blob_create(opening->Bytes.data(), unsigned(opening->Bytes.size()),
                                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    opening->HbFace.reset(hb_face_create(opening->Blob.get(), 0));
    opening->HbFont.reset(hb_font_create(opening->HbFace.get()));
    // At least 1, because Draw divides by it.
    const unsigned upem = std::max(1u, hb_face_get_upem(opening->HbFace.get()));
    opening->Upem = upem;
    hb_font_set_scale(opening->HbFont.get(), int(upem), int(upem));
    font = std::move(opening);
    return font.get();
}

// The lines returned are those of the layout: a run whose font cannot be opened is missing from
// the frame but not from the result.
std::vector<std::string> CaptionPainter::Draw(const std::string& utf8, const TShowSettings& s,
                                              const SlideBox& box, const PageInFrame& page,
                                              RgbFrame& frame) {
    if (utf8.empty() || !FreeType->Handle) {
        return {};
    }
    std::vector<std::vector<Run>> lines;
    const CaptionPlace place = LayOut(Fonts, utf8, s, box, lines);
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(FreeType->Handle.get(), &stroker) != 0) {
        return {};
    }
    const Owned<FT_StrokerRec_, DoneStroker> ownedStroker(stroker);
    // Half the outline lies outside the letters, as a PDF stroke lies.
    FT_Stroker_Set(stroker, FT_Fixed(std::lround(kCaptionOutline * page.Scale / 2 * 64)),
                   FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_MITER_FIXED, FT_Fixed(10 << 16));
    const Coverage blank{frame.Width, frame.Height,
                         std::vector<uint8_t>(size_t(frame.Width) * size_t(frame.Height))};
    Ink ink{FreeType->Handle.get(), stroker, blank, blank};
    const double pixels = place.FontSize * page.Scale;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Page units grow upwards, so later lines subtract: a first baseline of 100 with a leading
        // of 20 puts the third line at 60.
        const double baseline = page.Y(place.FirstBaseline - place.Leading * double(i));
        for (const Run& run : lines[i]) {
            Font* font = FontOf(run.FontFile);
            if (font == nullptr) {
                continue;
            }
            // Set for each run, as the cached face keeps the size of its last use. At 72 dpi a
            // point is a pixel.
            FT_Set_Char_Size(font->Face.get(), 0, FT_F26Dot6(std::lround(pixels * 64)), 72, 72);
            const auto buffer = Shaped(font->HbFont.get(), run);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
            const hb_glyph_position_t* at = hb_buffer_get_glyph_positions(buffer.get(), &count);
            // From font units to pixels: at 40 pixels and 2048 units per em, an advance of 1024
            // moves the pen by 20.
            const double k = pixels / font->Upem;
            // Each run starts from its laid-out offset, so a skipped run leaves a gap and does not
            // shift the next.
            double x = page.X(place.X + run.Offset * place.FontSize);
            for (unsigned g = 0; g < count; ++g) {
                // After shaping, codepoint holds a glyph index, not a character. HarfBuzz's y
                // points up and the pen's down, hence the minus.
                ink.Glyph(font->Face.get(), infos[g].codepoint,
                          {x + at[g].x_offset * k, baseline - at[g].y_offset * k});
                x += at[g].x_advance * k;
            }
        }
    }
    // Filled first, then outlined over it, as the pages and Play draw it.
    Paint(ink.Fill, s.TextColor, frame);
    Paint(ink.Outline, s.TextBorderColor, frame);
    return place.Lines;
}

}  // namespace pictavia
