#include "captiontext/layout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "captiontext/fontfolders.h"
#include "document/projecttext.h"
#include "lumaro/system.h"
#include "lumaro/uniquehandle.h"

namespace captiontext {

namespace {

using Buffer = lumaro::UniqueHandle<hb_buffer_t*, &hb_buffer_destroy>;
using FontList = std::vector<std::unique_ptr<CaptionFont>>;

constexpr size_t kNoFace = size_t(-1);

bool IsRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
           script != HB_SCRIPT_UNKNOWN;
}

// The first font that has every character of the caption, else kNoFace.
size_t FaceForAll(const FontList& faces, std::u32string_view characters) {
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]->SymbolsOnly() &&
            std::all_of(characters.begin(), characters.end(),
                        [&](char32_t c) { return c < 0x20 || faces[i]->Has(c); })) {
            return i;
        }
    }
    return kNoFace;
}

// Characters that draw nothing of their own (joiners, direction marks,
// variation selectors): the shaper hides them when a font lacks them.
bool DrawsNothing(char32_t c) {
    return c < 0x20 ||
           hb_unicode_general_category(hb_unicode_funcs_get_default(), c) ==
               HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The characters none of the fonts has, each once, in the order they come.
std::u32string UndrawableCharacters(const FontList& faces, std::u32string_view characters) {
    std::u32string missing;
    std::set<char32_t> seen;
    for (const char32_t c : characters) {
        if (!DrawsNothing(c) && seen.insert(c).second &&
            std::none_of(faces.begin(), faces.end(),
                         [c](const auto& face) { return face->Has(c); })) {
            missing += c;
        }
    }
    return missing;
}

// The caption's font when one has every character, else the first with this
// one (the first font's empty box when none has it).
size_t FaceFor(const FontList& faces, size_t captionFace, char32_t c) {
    if (captionFace != kNoFace) {
        return captionFace;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->Has(c)) {
            return i;
        }
    }
    return 0;
}

// A run of one line: [Start, End) of its characters, of one bidirectional
// embedding level (odd: right to left).
struct Segment {
    size_t Start, End;
    size_t Face;
    hb_script_t Script;
    FriBidiLevel Level;
};

// The direction of a caption's own line: that of its first letter with a
// strong direction, left to right when it has none.
FriBidiParType ParagraphDirection(std::u32string_view paragraph) {
    std::vector<FriBidiCharType> types(paragraph.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(paragraph.data()),
                           FriBidiStrIndex(paragraph.size()), types.data());
    return fribidi_get_par_direction(types.data(), FriBidiStrIndex(types.size())) == FRIBIDI_PAR_RTL
               ? FRIBIDI_PAR_RTL
               : FRIBIDI_PAR_LTR;
}

// Each character's embedding level by the Unicode bidirectional algorithm,
// in a line of a paragraph of the given direction (whitespace at its end at
// the paragraph's level).
std::vector<FriBidiLevel> BidiLevels(std::u32string_view line, FriBidiParType direction) {
    const auto* text = reinterpret_cast<const FriBidiChar*>(line.data());
    const auto length = FriBidiStrIndex(line.size());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size(), direction == FRIBIDI_PAR_RTL ? 1 : 0);
    fribidi_get_bidi_types(text, length, types.data());
    fribidi_get_bracket_types(text, length, types.data(), brackets.data());
    FriBidiParType base = direction;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), direction == FRIBIDI_PAR_RTL ? 1 : 0);
    }
    return levels;
}

// The line cut where the font, the script or the direction changes; spaces,
// digits and marks (common and inherited characters) of the same direction
// stay with the run before them.
std::vector<Segment> Segments(const FontList& faces, size_t captionFace, std::u32string_view line,
                              const std::vector<FriBidiLevel>& levels) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Segment> segments;
    for (size_t i = 0; i < line.size(); ++i) {
        const size_t face = FaceFor(faces, captionFace, line[i]);
        const hb_script_t script = hb_unicode_script(unicode, line[i]);
        if (!segments.empty() && segments.back().Face == face &&
            segments.back().Level == levels[i] &&
            (!IsRealScript(script) || !IsRealScript(segments.back().Script) ||
             segments.back().Script == script)) {
            segments.back().End = i + 1;
            if (IsRealScript(script)) {
                segments.back().Script = script;
            }
            continue;
        }
        segments.push_back({i, i + 1, face, script, levels[i]});
    }
    return segments;
}

// The order in which a line's runs stand from the left, given each run's
// level: from the highest level down to the lowest odd one, every stretch of
// runs at that level or above is reversed (the algorithm's rule L2 on whole
// runs, whose glyphs the shaper already gives from the left).
std::vector<size_t> OrderFromTheLeft(std::vector<FriBidiLevel> levels) {
    std::vector<size_t> order(levels.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (levels.empty()) {
        return order;
    }
    const int highest = *std::max_element(levels.begin(), levels.end());
    const int lowestOdd = *std::min_element(levels.begin(), levels.end()) | 1;
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < levels.size();) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < levels.size() && levels[end] >= level) {
                ++end;
            }
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(end));
            std::reverse(levels.begin() + std::ptrdiff_t(i), levels.begin() + std::ptrdiff_t(end));
            i = end;
        }
    }
    return order;
}

// Each glyph's text: the characters from its cluster to the next cluster.
void NoteGlyphTexts(const hb_glyph_info_t* infos, unsigned count, std::u32string_view line,
                    const Segment& segment, GlyphTexts& texts) {
    std::set<uint32_t> starts;
    for (unsigned i = 0; i < count; ++i) {
        starts.insert(infos[i].cluster);
    }
    for (unsigned i = 0; i < count; ++i) {
        if (texts.count(infos[i].codepoint) != 0 || infos[i].codepoint == 0) {
            continue;
        }
        const auto next = starts.upper_bound(infos[i].cluster);
        const size_t end = next == starts.end() ? segment.End : size_t(*next);
        texts[infos[i].codepoint] =
            std::u32string(line.substr(infos[i].cluster, end - infos[i].cluster));
    }
}

ShapedRun ShapeSegment(const CaptionFont& face, std::u32string_view line, const Segment& segment,
                       GlyphTexts& texts) {
    const Buffer buffer(hb_buffer_create());
    hb_buffer_set_cluster_level(buffer.Get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    // The whole line is the context, so that letters join across a cut.
    hb_buffer_add_utf32(buffer.Get(), reinterpret_cast<const uint32_t*>(line.data()),
                        int(line.size()), unsigned(segment.Start),
                        int(segment.End - segment.Start));
    hb_buffer_guess_segment_properties(buffer.Get());
    const bool rightToLeft = segment.Level % 2 == 1;
    hb_buffer_set_direction(buffer.Get(), rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(face.HbFont(), buffer.Get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.Get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.Get(), &count);
    NoteGlyphTexts(infos, count, line, segment, texts);
    ShapedRun run;
    run.Font = segment.Face;
    run.Text = line.substr(segment.Start, segment.End - segment.Start);
    run.RightToLeft = rightToLeft;
    for (unsigned i = 0; i < count; ++i) {
        texts.try_emplace(infos[i].codepoint);
        run.Glyphs.push_back({infos[i].codepoint, positions[i].x_advance, positions[i].x_offset,
                              positions[i].y_offset});
    }
    return run;
}

// The direction of each of the caption's own lines.
std::vector<FriBidiParType> ParagraphDirections(std::string_view utf8) {
    std::vector<FriBidiParType> directions;
    for (const std::string_view line : pictavia::CaptionLines(utf8)) {
        std::u32string characters;
        pictavia::Utf8ToCharacters(line, characters);
        directions.push_back(ParagraphDirection(characters));
    }
    return directions;
}

// The caption laid out and shaped on its box, as the pages draw it: its place
// and each line's runs in drawing order, the glyphs' texts noted per font.
// False when the caption is not UTF-8.
bool LayOut(const FontList& faces, std::string_view utf8, const pictavia::TShowSettings& s,
            const pictavia::SlideBox& box, ShapedCaption& shaped) {
    std::u32string characters;
    if (!pictavia::Utf8ToCharacters(utf8, characters)) {
        return false;
    }
    const size_t captionFace = FaceForAll(faces, characters);
    if (captionFace == kNoFace) {
        shaped.Undrawable = UndrawableCharacters(faces, characters);
    }
    const pictavia::CaptionPlace& place = shaped.Place =
        pictavia::PlaceCaption(utf8, s, box, [&](char32_t c) {
            const CaptionFont& face = *faces[FaceFor(faces, captionFace, c)];
            return face.Width(face.Glyph(c)) / 1000.0;
        });
    const std::vector<FriBidiParType> directions = ParagraphDirections(utf8);
    for (size_t i = 0; i < place.Lines.size(); ++i) {
        std::u32string line;
        pictavia::Utf8ToCharacters(place.Lines[i], line);
        const size_t paragraph = i < place.Paragraphs.size() ? place.Paragraphs[i] : 0;
        const std::vector<FriBidiLevel> levels = BidiLevels(
            line, paragraph < directions.size() ? directions[paragraph] : FRIBIDI_PAR_LTR);
        std::vector<ShapedRun> runs;
        std::vector<FriBidiLevel> runLevels;
        for (const Segment& segment : Segments(faces, captionFace, line, levels)) {
            runs.push_back(
                ShapeSegment(*faces[segment.Face], line, segment, shaped.Glyphs[segment.Face]));
            runLevels.push_back(segment.Level);
        }
        std::vector<ShapedRun>& ordered = shaped.Lines.emplace_back();
        for (const size_t k : OrderFromTheLeft(std::move(runLevels))) {
            ordered.push_back(std::move(runs[k]));
        }
    }
    return true;
}

}  // namespace

CaptionFonts::CaptionFonts(const std::vector<std::string>& folders) {
    for (const char* file : kCaptionFontFiles) {
        for (const std::string& folder : folders) {
            const std::string path = folder + lumaro::PathSeparator() + file;
            if (!lumaro::FileExists(path)) {
                continue;
            }
            if (std::unique_ptr<CaptionFont> font = CaptionFont::Open(path)) {
                font->SetSymbolsOnly(std::string_view(file) == std::end(kCaptionFontFiles)[-1]);
                Fonts_.push_back(std::move(font));
                break;
            }
        }
    }
}

CaptionFonts::~CaptionFonts() = default;

std::optional<ShapedCaption> CaptionFonts::Shape(std::string_view utf8,
                                                 const pictavia::TShowSettings& s,
                                                 const pictavia::SlideBox& box) const {
    ShapedCaption shaped;
    if (Fonts_.empty() || !LayOut(Fonts_, utf8, s, box, shaped)) {
        return std::nullopt;
    }
    return shaped;
}

std::optional<PlacedCaption> CaptionFonts::Place(std::string_view utf8,
                                                 const pictavia::TShowSettings& s,
                                                 const pictavia::SlideBox& box) const {
    std::optional<ShapedCaption> shaped = Shape(utf8, s, box);
    if (!shaped) {
        return std::nullopt;
    }
    PlacedCaption placed;
    placed.Place = std::move(shaped->Place);
    for (const std::vector<ShapedRun>& line : shaped->Lines) {
        std::vector<CaptionRun>& runs = placed.Runs.emplace_back();
        for (const ShapedRun& run : line) {
            const CaptionFont& font = *Fonts_[run.Font];
            int64_t advance = 0;
            for (const ShapedGlyph& glyph : run.Glyphs) {
                advance += glyph.Advance;
            }
            runs.push_back({pictavia::CharactersToUtf8(run.Text), font.Path(), font.Family(),
                            double(advance) / font.UnitsPerEm(), run.RightToLeft});
        }
    }
    return placed;
}

}  // namespace captiontext
