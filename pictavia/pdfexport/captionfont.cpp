/*
 * Turns captions into PDF text with embedded subset fonts. Add shapes a caption and keeps it under
 * its picture number; MakeFontObjects then gathers the glyphs used of each font, has HarfBuzz cut
 * the subsets and writes their PDF objects. Captions and subsets meet by font index, which is also
 * the index into fonts_.Fonts(). Add must come before MakeFontObjects, and FontResources and
 * Operators after it, because they need the object and glyph numbers it stores. A font that cannot
 * be subset takes its captions out, and Embedded then tells the caller so.
 */
#include "pdfexport/captionfont.h"

#include <hb-subset.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <span>

#include "lumaro/bytereader.h"
#include "lumaro/uniquehandle.h"
#include "pdfexport/svg.h"
#include "pdfexport/textformat.h"

namespace pdfexport {

namespace {

using Blob = lumaro::UniqueHandle<hb_blob_t*, &hb_blob_destroy>;
using Face = lumaro::UniqueHandle<hb_face_t*, &hb_face_destroy>;
using SubsetInput = lumaro::UniqueHandle<hb_subset_input_t*, &hb_subset_input_destroy>;
using SubsetPlan = lumaro::UniqueHandle<hb_subset_plan_t*, &hb_subset_plan_destroy>;
using captiontext::CaptionFont;
using captiontext::GlyphTexts;
using captiontext::ShapedGlyph;
using captiontext::ShapedRun;

std::string Num(double value) {
    return DecimalText(value, 3);
}

// Fills the four digits from the right, so 0x1F gives "001F"; bits above the lowest 16 are lost,
// which is why Utf16Hex splits larger characters first.
std::string Hex4(uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4) {
        text[size_t(i)] = kDigits[value & 0xF];
    }
    return text;
}

// Text as UTF-16BE hex digits, as a ToUnicode map gives it.
std::string Utf16Hex(std::u32string_view text) {
    std::string hex;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            // U+1F600 lies 0xF600 past 0x10000: the upper ten bits give D83D, the lower ten DE00,
            // together "D83DDE00".
            hex += Hex4(0xD800 + ((c - 0x10000) >> 10)) + Hex4(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            hex += Hex4(uint32_t(c));
        }
    }
    return hex;
}

}  // namespace

// A caption is embedded whole or not at all: one failed font is enough to clear Embedded, and
// nothing sets it again.
struct CaptionDrawing::Caption {
    int32_t Picture = 0;
    captiontext::ShapedCaption Shaped;
    // False once a font it uses could not be embedded: the caller draws it.
    bool Embedded = true;
};

// A font's glyphs in use by the embedded captions; once made, the subset's
// glyph numbers and objects.
struct CaptionDrawing::Subset {
    GlyphTexts Text;
    // From the font's glyph number to the subset's. RunOperators and ToUnicodeMap must both go
    // through it, or the codes shown and the text copied from them part ways.
    std::map<hb_codepoint_t, hb_codepoint_t> NewGlyph;
    // 0 until the subset's objects are made; FontResources and Operators pass over such a font.
    int32_t FontObject = 0;
    bool Failed = false;  // its subset could not be made
};

// Makes one subset per font, in the order of fonts_.Fonts(), so that one index serves both lists;
// the font list must not change afterwards.
CaptionDrawing::CaptionDrawing(const captiontext::CaptionFonts& fonts) : fonts_(fonts) {
    for (size_t i = 0; i < fonts_.Fonts().size(); ++i) {
        subsets_.push_back(std::make_unique<Subset>());
    }
}

// Defined here, after Caption and Subset, because unique_ptr needs the complete types to delete
// them.
CaptionDrawing::~CaptionDrawing() = default;

bool CaptionDrawing::Add(int32_t n, std::string_view utf8, const pictavia::TShowSettings& s,
                         const pictavia::SlideBox& box) {
    // Nothing is kept when shaping fails, so Embedded answers false as for an unknown number.
    // Adding a number twice keeps both captions, but Find returns the first.
    std::optional<captiontext::ShapedCaption> shaped = fonts_.Shape(utf8, s, box);
    if (!shaped) {
        return false;
    }
    auto caption = std::make_unique<Caption>();
    caption->Picture = n;
    caption->Shaped = std::move(*shaped);
    captions_.push_back(std::move(caption));
    return true;
}

namespace {

// Six capital letters naming the subset, the same for the same glyphs.
std::string SubsetTag(const std::string& name,
                      const std::map<hb_codepoint_t, std::u32string>& used) {
    // Each value is mixed in by xor and multiplication, wrapping at 64 bits. The font's name and
    // the original glyph numbers count, the glyphs' texts do not.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (const char c : name) {
        mix(uint8_t(c));
    }
    for (const auto& [glyph, text] : used) {
        mix(glyph);
    }
    std::string tag;
    // Takes the hash's base-26 digits, lowest first: remainder 0 gives A, 25 gives Z.
    for (int i = 0; i < 6; ++i, hash /= 26) {
        tag += char('A' + hash % 26);
    }
    return tag;
}

// Tables that only shaping or vertical writing read: the glyphs come shaped.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('v', 'h', 'e', 'a'),
    HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('D', 'S', 'I', 'G'),
    HB_TAG('h', 'd', 'm', 'x'), HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'),
    HB_TAG('g', 'a', 's', 'p'), HB_TAG('P', 'C', 'L', 'T')};

// The subset font file holding the used glyphs; fills subset.NewGlyph.
std::string MakeSubsetFile(const CaptionFont& face, CaptionDrawing::Subset& subset) {
    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input) {
        return {};
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.Get());
    // Glyph 0 is the font's missing-glyph shape; RunOperators falls back on it for a glyph without
    // a new number.
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, text] : subset.Text) {
        hb_set_add(glyphs, glyph);
    }
    hb_set_t* dropped = hb_subset_input_set(input.Get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : kDroppedTables) {
        hb_set_add(dropped, tag);
    }
    hb_subset_input_set_flags(input.Get(), HB_SUBSET_FLAGS_NO_HINTING);
    // Planning is kept apart from execution because the plan is what tells how the glyphs are
    // renumbered; the same plan then makes the file, so the two agree.
    const SubsetPlan plan(hb_subset_plan_create_or_fail(face.HbFace(), input.Get()));
    if (!plan) {
        return {};
    }
    const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan.Get());
    for (const auto& [glyph, text] : subset.Text) {
        subset.NewGlyph[glyph] = hb_map_get(mapping, glyph);
    }
    subset.NewGlyph[0] = 0;
    const Face subsetFace(hb_subset_plan_execute_or_fail(plan.Get()));
    if (!subsetFace) {
        return {};
    }
    const Blob blob(hb_face_reference_blob(subsetFace.Get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.Get(), &length);
    // Copied out here, because the bytes belong to blob and go when it is released.
    return std::string(data, length);
}

// The font's bounding box from its head table, in thousandths of the em.
std::string FontBox(const CaptionFont& face) {
    const Blob head(hb_face_reference_table(face.HbFace(), HB_TAG('h', 'e', 'a', 'd')));
    unsigned length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(head.Get(), &length));
    constexpr unsigned kBoxOffset = 36;  // xMin, yMin, xMax, yMax: signed 16-bit, big-endian
    // The four values take 8 bytes from offset 36, so a table shorter than 44 bytes gives the
    // default box.
    if (data == nullptr || length < kBoxOffset + 8) {
        return "[0 0 1000 1000]";
    }
    lumaro::ByteReader in(std::span<const uint8_t>(data, length));
    in.Seek(kBoxOffset);
    std::string box = "[";
    for (unsigned i = 0; i < 4; ++i) {
        // The cast brings back the sign: 0xFF38 is read as 65336 and becomes -200.
        const auto value = int16_t(in.U16be());
        box += (i > 0 ? " " : "") + Num(face.ToThousandths(value));
    }
    return box + "]";
}

// The fallback is already in thousandths of the em and is returned unscaled when the font lacks
// the metric.
double Metric(const CaptionFont& face, hb_ot_metrics_tag_t tag, double fallback) {
    hb_position_t value = 0;
    return hb_ot_metrics_get_position(face.HbFont(), tag, &value) != 0 ? face.ToThousandths(value)
                                                                       : fallback;
}

std::string Descriptor(const CaptionFont& face, const std::string& baseFont, int32_t fontFile) {
    const double ascent = Metric(face, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 800);
    return "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags 4 /FontBBox " +
           FontBox(face) + " /ItalicAngle 0 /Ascent " + Num(ascent) + " /Descent " +
           Num(Metric(face, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -200)) + " /CapHeight " +
           Num(Metric(face, HB_OT_METRICS_TAG_CAP_HEIGHT, ascent)) + " /StemV 80 /FontFile2 " +
           std::to_string(fontFile) + " 0 R >>";
}

// /W: the widths of the subset's glyphs 0..n-1 in one list; glyphs the
// subset added (parts of composite glyphs) are never shown and get 0.
std::string Widths(const CaptionFont& face, const CaptionDrawing::Subset& subset) {
    std::vector<int32_t> widths;
    for (const auto& [oldGlyph, newGlyph] : subset.NewGlyph) {
        // The map runs by old glyph number, so new numbers need not come in order. If 5 comes
        // first, the list grows to six entries, and 0 to 4 hold width 0 until their own turn.
        if (newGlyph >= widths.size()) {
            widths.resize(newGlyph + 1, 0);
        }
        widths[newGlyph] = face.Width(oldGlyph);
    }
    std::string list = "[0 [";
    for (size_t i = 0; i < widths.size(); ++i) {
        list += (i > 0 ? " " : "") + std::to_string(widths[i]);
    }
    return list + "]]";
}

std::string ToUnicodeMap(const CaptionDrawing::Subset& subset) {
    std::vector<std::string> entries;
    for (const auto& [glyph, text] : subset.Text) {
        if (!text.empty()) {
            entries.push_back("<" + Hex4(subset.NewGlyph.at(glyph)) + "> <" + Utf16Hex(text) +
                              ">\n");
        }
    }
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    constexpr size_t kPerBlock = 100;  // the most a bfchar block may hold
    for (size_t i = 0; i < entries.size(); i += kPerBlock) {
        // 250 entries give blocks of 100, 100 and 50, each headed by its own count.
        const size_t end = std::min(entries.size(), i + kPerBlock);
        map += std::to_string(end - i) + " beginbfchar\n";
        for (size_t k = i; k < end; ++k) {
            map += entries[k];
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Font 0 is "/F2". FontResources and RunOperators both take the name from here, so that the Tf
// operator finds its resource.
std::string ResourceName(size_t face) {
    return "/F" + std::to_string(face + 2);
}

}  // namespace

// Builds the subsets afresh from the captions still embedded. File i belongs to font i and is
// empty when that font is unused or failed. The clearing matters in later rounds: glyphs of
// captions taken out since must not stay in the other fonts.
std::vector<std::string> CaptionDrawing::MakeSubsetFiles() {
    for (const auto& subset : subsets_) {
        subset->Text.clear();
        subset->NewGlyph.clear();
    }
    // Caption by caption, so that a glyph's text is that of its first use.
    for (const auto& caption : captions_) {
        if (caption->Embedded) {
            for (const auto& [face, texts] : caption->Shaped.Glyphs) {
                subsets_[face]->Text.insert(texts.begin(), texts.end());
            }
        }
    }
    std::vector<std::string> files(subsets_.size());
    for (size_t i = 0; i < subsets_.size(); ++i) {
        if (!subsets_[i]->Text.empty()) {
            files[i] = MakeSubsetFile(*fonts_.Fonts()[i], *subsets_[i]);
            // Once set, Failed stays set: in the next round the font has no glyphs left and is not
            // tried, yet FontsNotEmbedded must still name it.
            subsets_[i]->Failed = subsets_[i]->Failed || files[i].empty();
        }
    }
    return files;
}

// Takes out the embedded captions that use a failed font. True only when a caption was newly taken
// out, which is what lets the loop in MakeFontObjects end.
bool CaptionDrawing::LeaveOutFailedFonts() {
    bool leftOut = false;
    for (const auto& caption : captions_) {
        for (const auto& [face, texts] : caption->Shaped.Glyphs) {
            if (caption->Embedded && subsets_[face]->Failed) {
                caption->Embedded = false;
                leftOut = true;
            }
        }
    }
    return leftOut;
}

std::vector<FontObject> CaptionDrawing::MakeFontObjects(const std::function<int32_t()>& allocate) {
    std::vector<std::string> files = MakeSubsetFiles();
    // The captions left out take their glyphs out of the other fonts'
    // subsets, which are made again (and could fail in turn).
    while (LeaveOutFailedFonts()) {
        // Each round has taken out at least one caption for good, so three captions allow at most
        // three rounds.
        files = MakeSubsetFiles();
    }
    std::vector<FontObject> objects;
    for (size_t i = 0; i < subsets_.size(); ++i) {
        Subset& subset = *subsets_[i];
        const std::string& file = files[i];
        if (file.empty()) {
            continue;
        }
        const CaptionFont& face = *fonts_.Fonts()[i];
        const std::string baseFont = SubsetTag(face.Name(), subset.Text) + "+" + face.Name();
        // All five numbers are taken before the first object is written, because objects name
        // later ones: the first already refers to cidFont and toUnicode.
        subset.FontObject = allocate();
        const int32_t cidFont = allocate();
        const int32_t descriptor = allocate();
        const int32_t fontFile = allocate();
        const int32_t toUnicode = allocate();
        objects.push_back({subset.FontObject,
                           "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                               " /Encoding /Identity-H /DescendantFonts [" +
                               std::to_string(cidFont) + " 0 R] /ToUnicode " +
                               std::to_string(toUnicode) + " 0 R >>",
                           {},
                           false});
        objects.push_back(
            {cidFont,
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                 " /FontDescriptor " +
                 std::to_string(descriptor) + " 0 R /W " + Widths(face, subset) +
                 " /CIDToGIDMap /Identity >>",
             {},
             false});
        objects.push_back({descriptor, Descriptor(face, baseFont, fontFile), {}, false});
        // /Length1 is the font file's size before compression, which PDF requires for embedded
        // TrueType data.
        objects.push_back({fontFile,
                           " /Filter /FlateDecode /Length1 " + std::to_string(file.size()),
                           Deflate(file), true});
        objects.push_back({toUnicode, {}, ToUnicodeMap(subset), true});
    }
    return objects;
}

namespace {

// Returns the first caption of that number, or null, which the callers turn into false or an empty
// result.
const CaptionDrawing::Caption* Find(
    const std::vector<std::unique_ptr<CaptionDrawing::Caption>>& captions, int32_t n) {
    for (const auto& caption : captions) {
        if (caption->Picture == n) {
            return caption.get();
        }
    }
    return nullptr;
}

}  // namespace

bool CaptionDrawing::Embedded(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    return caption != nullptr && caption->Embedded;
}

std::u32string CaptionDrawing::Undrawable(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    return caption != nullptr && caption->Embedded ? caption->Shaped.Undrawable : std::u32string();
}

std::vector<std::string> CaptionDrawing::FontsNotEmbedded() const {
    std::vector<std::string> files;
    for (size_t i = 0; i < subsets_.size(); ++i) {
        if (subsets_[i]->Failed) {
            files.push_back(fonts_.Fonts()[i]->File());
        }
    }
    return files;
}

std::string CaptionDrawing::FontResources(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    if (caption == nullptr || !caption->Embedded) {
        return {};
    }
    // A set, so that a font used by several runs is listed once.
    std::set<size_t> used;
    for (const auto& line : caption->Shaped.Lines) {
        for (const ShapedRun& run : line) {
            used.insert(run.Font);
        }
    }
    std::string resources;
    for (const size_t face : used) {
        if (subsets_[face]->FontObject != 0) {
            resources += " " + ResourceName(face) + " " +
                         std::to_string(subsets_[face]->FontObject) + " 0 R";
        }
    }
    return resources;
}

namespace {

// A run as TJ arrays: each glyph by its subset number, moved by the shaper's
// offsets and advance where they differ from the glyph's width; a raised or
// lowered glyph (a mark) in an array of its own with its rise.
std::string RunOperators(const ShapedRun& run, const CaptionFont& face,
                         const CaptionDrawing::Subset& subset, double fontSize) {
    std::string ops = ResourceName(run.Font) + " " + Num(fontSize) + " Tf [";
    int32_t rise = 0;
    double pending = 0;  // thousandths still to move before the next glyph
    for (const ShapedGlyph& glyph : run.Glyphs) {
        if (glyph.OffsetY != rise) {
            rise = glyph.OffsetY;
            // Ts takes the rise in text space units, not thousandths: 200 thousandths at size 12
            // give 2.4. The array must be closed first, as no operator may stand inside it.
            ops += "] TJ " + Num(face.ToThousandths(rise) * fontSize / 1000.0) + " Ts [";
        }
        pending += face.ToThousandths(glyph.OffsetX);
        // A move too small for Num's third decimal is left out.
        if (std::abs(pending) >= 0.0005) {
            // TJ subtracts its numbers from the position, so a move to the right is written as
            // negative.
            ops += Num(-pending) + " ";
        }
        const auto found = subset.NewGlyph.find(glyph.Glyph);
        const hb_codepoint_t shown = found != subset.NewGlyph.end() ? found->second : 0;
        ops += "<" + Hex4(shown) + "> ";
        // Showing the glyph already moves by its width in /W, so only the difference remains. In
        // thousandths, offset 10, advance 520 and width 500 leave 520 - 10 - 500 = 10 to move
        // before the next glyph.
        pending = face.ToThousandths(glyph.Advance - glyph.OffsetX) - face.Width(glyph.Glyph);
    }
    // What the last glyph leaves over must still be moved, because the next run on the line starts
    // where this one ends.
    if (std::abs(pending) >= 0.0005) {
        ops += Num(-pending);
    }
    ops += "] TJ";
    // The rise outlasts the array, so it is set back before the next run.
    if (rise != 0) {
        ops += " 0 Ts";
    }
    return ops + "\n";
}

}  // namespace

std::string CaptionDrawing::Operators(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    if (caption == nullptr || !caption->Embedded || caption->Shaped.Place.Lines.empty()) {
        return {};
    }
    const pictavia::CaptionPlace& place = caption->Shaped.Place;
    // Mode 2 fills and strokes the text. Td counts from the start of the current line, so these
    // operators belong at the start of a fresh text object.
    std::string ops = "2 Tr " + Num(place.X) + " " + Num(place.FirstBaseline) + " Td\n";
    for (size_t i = 0; i < caption->Shaped.Lines.size(); ++i) {
        if (i > 0) {
            // Counted from the previous line's start, however far its runs reached; a leading of
            // 14 moves down by 14.
            ops += "0 " + Num(-place.Leading) + " Td\n";
        }
        for (const ShapedRun& run : caption->Shaped.Lines[i]) {
            if (subsets_[run.Font]->FontObject != 0) {
                ops += RunOperators(run, *fonts_.Fonts()[run.Font], *subsets_[run.Font],
                                    place.FontSize);
            }
        }
    }
    return ops;
}

}  // namespace pdfexport
