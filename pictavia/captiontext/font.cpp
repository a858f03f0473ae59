/*
 * Opens a font through HarfBuzz and answers lookups of its names, glyphs and advances. Open builds
 * a blob over the bytes in memory, a face on the blob and a font on the face; the lookups then go
 * through that one font. Its scale equals the units per em, which is what lets ToThousandths
 * convert its advances. The bytes must not change or move while the handles live.
 */
#include "captiontext/font.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "lumaro/uniquehandle.h"
#include "lumaro/wholefile.h"

namespace captiontext {

namespace {

using Blob = lumaro::UniqueHandle<hb_blob_t*, &hb_blob_destroy>;
using Face = lumaro::UniqueHandle<hb_face_t*, &hb_face_destroy>;
using Font = lumaro::UniqueHandle<hb_font_t*, &hb_font_destroy>;

// Font files are a few megabytes; anything far larger is not one of ours.
constexpr uint64_t kMaxFontFileBytes = uint64_t{64} << 20;

// A name of letters, digits and hyphens, as a PDF name and a font's
// PostScript name may both hold.
std::string PlainName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-') {
            name += c;
        }
    }
    return name;
}

// One entry of the font's name table as UTF-8, at most room - 1 bytes (empty
// when it has none).
std::string NameEntry(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language, unsigned room) {
    std::string name(room, '\0');
    // room goes in as the buffer's size and HarfBuzz ends the text with a zero, so strlen finds
    // the true length. With room 64, a longer name is cut to at most 63 bytes.
    hb_ot_name_get_utf8(face, id, language, &room, name.data());
    name.resize(std::strlen(name.c_str()));
    return name;
}

}  // namespace

// Members are destroyed from the last to the first: font, face, then blob.
struct CaptionFont::Handles {
    Blob FileBlob;
    Face HbFace;
    Font HbFont;
};

std::unique_ptr<CaptionFont> CaptionFont::Open(const std::string& path) {
    std::unique_ptr<CaptionFont> font(new CaptionFont());
    font->Path_ = path;
    if (!lumaro::ReadWholeFile(path, kMaxFontFileBytes, font->Bytes) || font->Bytes.empty()) {
        return nullptr;
    }
    font->Hb = std::make_unique<Handles>();
    Handles& hb = *font->Hb;
    // The blob neither copies nor frees the bytes, hence no destroy callback. The size fits
    // unsigned because reading is capped at 64 MiB.
    hb.FileBlob = Blob(hb_blob_create(reinterpret_cast<const char*>(font->Bytes.data()),
                                      unsigned(font->Bytes.size()), HB_MEMORY_MODE_READONLY,
                                      nullptr, nullptr));
    hb.HbFace = Face(hb_face_create(hb.FileBlob.Get(), 0));
    // HarfBuzz gives an empty face, not null, for data that is no font, so the glyph count is the
    // test.
    if (hb_face_get_glyph_count(hb.HbFace.Get()) == 0) {
        return nullptr;
    }
    hb.HbFont = Font(hb_font_create(hb.HbFace.Get()));
    // At least 1, as ToThousandths divides by it.
    font->Upem_ = int32_t(std::max(1u, hb_face_get_upem(hb.HbFace.Get())));
    hb_font_set_scale(hb.HbFont.Get(), font->Upem_, font->Upem_);
    font->Name_ = PlainName(
        NameEntry(hb.HbFace.Get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, 64));
    // "DejaVuSans.ttf" would give "DejaVuSansttf".
    if (font->Name_.empty()) {
        font->Name_ = PlainName(font->File());
    }
    font->Family_ = NameEntry(hb.HbFace.Get(), HB_OT_NAME_ID_FONT_FAMILY,
                              hb_language_from_string("en", -1), 128);
    return font;
}

CaptionFont::~CaptionFont() = default;

std::string CaptionFont::File() const {
    // With no separator, npos + 1 wraps to 0 and the whole path is returned.
    return Path_.substr(Path_.find_last_of("/\\") + 1);
}

bool CaptionFont::Has(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(Hb->HbFont.Get(), c, &glyph) != 0;
}

uint32_t CaptionFont::Glyph(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(Hb->HbFont.Get(), c, &glyph) != 0 ? glyph : 0;
}

int32_t CaptionFont::Width(uint32_t glyph) const {
    // With 2048 units per em, an advance of 1229 gives 600.1, rounded to 600.
    return int32_t(
        std::lround(ToThousandths(double(hb_font_get_glyph_h_advance(Hb->HbFont.Get(), glyph)))));
}

hb_face_t* CaptionFont::HbFace() const {
    return Hb->HbFace.Get();
}

hb_font_t* CaptionFont::HbFont() const {
    return Hb->HbFont.Get();
}

}  // namespace captiontext
