#include "pdfexport/captionfont.h"

#include <fribidi.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <set>

#include "document/projecttext.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "lumaro/uniquehandle.h"
#include "pdfexport/svg.h"
#include "pdfexport/textformat.h"

namespace pdfexport {

namespace {

using Blob = lumaro::UniqueHandle<hb_blob_t*, &hb_blob_destroy>;
using Face = lumaro::UniqueHandle<hb_face_t*, &hb_face_destroy>;
using Font = lumaro::UniqueHandle<hb_font_t*, &hb_font_destroy>;
using Buffer = lumaro::UniqueHandle<hb_buffer_t*, &hb_buffer_destroy>;
using SubsetInput = lumaro::UniqueHandle<hb_subset_input_t*, &hb_subset_input_destroy>;
using SubsetPlan = lumaro::UniqueHandle<hb_subset_plan_t*, &hb_subset_plan_destroy>;

// Debian's folders of the font packages.
constexpr const char* kDebianFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/droid",
    "/usr/share/fonts/truetype/nanum", "/usr/share/fonts/truetype/ancient-scripts"};

// Font files are a few megabytes; anything far larger is not one of ours.
constexpr long kMaxFontFileBytes = 64L << 20;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    const long size = std::ftell(file.get());
    if (size <= 0 || size > kMaxFontFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    bytes.resize(size_t(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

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

std::string Num(double value) {
    return DecimalText(value, 3);
}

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
            hex += Hex4(0xD800 + ((c - 0x10000) >> 10)) + Hex4(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            hex += Hex4(uint32_t(c));
        }
    }
    return hex;
}

bool IsRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
           script != HB_SCRIPT_UNKNOWN;
}

}  // namespace

// One font file, read whole and opened with HarfBuzz.
struct CaptionFonts::Face {
    std::string Bytes;
    Blob FileBlob;
    pdfexport::Face HbFace;
    Font HbFont;
    std::string Name;  // its PostScript name
    std::string Path;
    std::string Family;  // its family name in English, as the system's font list names it
    int32_t Upem = 1000;
    bool SymbolsOnly = false;  // a fallback for single characters, not for whole captions

    // Its file's name, as the user finds it in the fonts folder.
    std::string File() const { return Path.substr(Path.find_last_of("/\\") + 1); }

    bool Has(char32_t c) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(HbFont.Get(), c, &glyph) != 0;
    }
    hb_codepoint_t Glyph(char32_t c) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(HbFont.Get(), c, &glyph) != 0 ? glyph : 0;
    }
    // In thousandths of the font size, as the PDF's widths are given.
    double ToThousandths(double fontUnits) const { return fontUnits * 1000.0 / Upem; }
    int32_t Width(hb_codepoint_t glyph) const {
        return int32_t(
            std::lround(ToThousandths(double(hb_font_get_glyph_h_advance(HbFont.Get(), glyph)))));
    }
};

std::vector<std::string> CaptionFontFolders() {
    const char* chosen = std::getenv("PICTAVIA_FONTS");
    if (chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<std::string> folders;
    const std::string program = lumaro::ProgramFolder();
    if (!program.empty()) {
        folders.push_back(program + lumaro::PathSeparator() + "fonts");
    }
    folders.insert(folders.end(), std::begin(kDebianFontFolders), std::end(kDebianFontFolders));
    return folders;
}

namespace {

// One entry of the font's name table as UTF-8, at most room - 1 bytes (empty
// when it has none).
std::string NameEntry(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language, unsigned room) {
    std::string name(room, '\0');
    hb_ot_name_get_utf8(face, id, language, &room, name.data());
    name.resize(std::strlen(name.c_str()));
    return name;
}

std::unique_ptr<CaptionFonts::Face> OpenFace(const std::string& path) {
    auto face = std::make_unique<CaptionFonts::Face>();
    face->Path = path;
    if (!ReadWholeFile(path, face->Bytes)) {
        return nullptr;
    }
    face->FileBlob = Blob(hb_blob_create(face->Bytes.data(), unsigned(face->Bytes.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    face->HbFace = pdfexport::Face(hb_face_create(face->FileBlob.Get(), 0));
    if (hb_face_get_glyph_count(face->HbFace.Get()) == 0) {
        return nullptr;
    }
    face->HbFont = Font(hb_font_create(face->HbFace.Get()));
    face->Upem = int32_t(std::max(1u, hb_face_get_upem(face->HbFace.Get())));
    hb_font_set_scale(face->HbFont.Get(), face->Upem, face->Upem);
    face->Name = PlainName(
        NameEntry(face->HbFace.Get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, 64));
    if (face->Name.empty()) {
        face->Name = PlainName(face->File());
    }
    face->Family = NameEntry(face->HbFace.Get(), HB_OT_NAME_ID_FONT_FAMILY,
                             hb_language_from_string("en", -1), 128);
    return face;
}

}  // namespace

CaptionFonts::CaptionFonts(const std::vector<std::string>& folders) {
    for (const char* file : kCaptionFontFiles) {
        for (const std::string& folder : folders) {
            const std::string path = folder + lumaro::PathSeparator() + file;
            if (!lumaro::FileExists(path)) {
                continue;
            }
            if (std::unique_ptr<Face> face = OpenFace(path)) {
                face->SymbolsOnly = std::string_view(file) == std::end(kCaptionFontFiles)[-1];
                faces_.push_back(std::move(face));
                break;
            }
        }
    }
}

CaptionFonts::~CaptionFonts() = default;

bool CaptionFonts::Any() const {
    return !faces_.empty();
}

namespace {

// A glyph as shaped, in font units.
struct ShapedGlyph {
    hb_codepoint_t Glyph = 0;
    int32_t Advance = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
};

// Characters of one font and one script, shaped; glyphs left to right.
struct ShapedRun {
    size_t Face = 0;
    std::vector<ShapedGlyph> Glyphs;
    std::u32string Text;  // the characters it shows, in reading order
    bool RightToLeft = false;
};

constexpr size_t kNoFace = size_t(-1);

// Glyphs in use: for each, the text it stands for (first use wins).
using GlyphTexts = std::map<hb_codepoint_t, std::u32string>;

}  // namespace

struct CaptionDrawing::Caption {
    int32_t Picture = 0;
    pictavia::CaptionPlace Place;
    std::vector<std::vector<ShapedRun>> Lines;  // runs left to right
    std::map<size_t, GlyphTexts> Glyphs;        // per font
    std::u32string Undrawable;                  // the characters no font has
    // False once a font it uses could not be embedded: the caller draws it.
    bool Embedded = true;
};

// A font's glyphs in use by the embedded captions; once made, the subset's
// glyph numbers and objects.
struct CaptionDrawing::Subset {
    GlyphTexts Text;
    std::map<hb_codepoint_t, hb_codepoint_t> NewGlyph;
    int32_t FontObject = 0;
    bool Failed = false;  // its subset could not be made
};

namespace {

using FaceList = std::vector<std::unique_ptr<CaptionFonts::Face>>;

// The first font that has every character of the caption, else kNoFace.
size_t FaceForAll(const FaceList& faces, std::u32string_view characters) {
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]->SymbolsOnly &&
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
std::u32string UndrawableCharacters(const FaceList& faces, std::u32string_view characters) {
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
size_t FaceFor(const FaceList& faces, size_t captionFace, char32_t c) {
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
std::vector<Segment> Segments(const FaceList& faces, size_t captionFace, std::u32string_view line,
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

ShapedRun ShapeSegment(const CaptionFonts::Face& face, std::u32string_view line,
                       const Segment& segment, GlyphTexts& texts) {
    const Buffer buffer(hb_buffer_create());
    hb_buffer_set_cluster_level(buffer.Get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    // The whole line is the context, so that letters join across a cut.
    hb_buffer_add_utf32(buffer.Get(), reinterpret_cast<const uint32_t*>(line.data()),
                        int(line.size()), unsigned(segment.Start),
                        int(segment.End - segment.Start));
    hb_buffer_guess_segment_properties(buffer.Get());
    const bool rightToLeft = segment.Level % 2 == 1;
    hb_buffer_set_direction(buffer.Get(), rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(face.HbFont.Get(), buffer.Get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.Get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.Get(), &count);
    NoteGlyphTexts(infos, count, line, segment, texts);
    ShapedRun run;
    run.Face = segment.Face;
    run.Text = line.substr(segment.Start, segment.End - segment.Start);
    run.RightToLeft = rightToLeft;
    for (unsigned i = 0; i < count; ++i) {
        texts.try_emplace(infos[i].codepoint);
        run.Glyphs.push_back({infos[i].codepoint, positions[i].x_advance, positions[i].x_offset,
                              positions[i].y_offset});
    }
    return run;
}

}  // namespace

CaptionDrawing::CaptionDrawing(const CaptionFonts& fonts) : fonts_(fonts) {
    for (size_t i = 0; i < fonts_.faces_.size(); ++i) {
        subsets_.push_back(std::make_unique<Subset>());
    }
}

CaptionDrawing::~CaptionDrawing() = default;

namespace {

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
// and each line's runs in drawing order; the glyphs' texts are noted in
// glyphs (per font). False when the caption is not UTF-8.
bool LayOut(const FaceList& faces, std::string_view utf8, const pictavia::TShowSettings& s,
            const pictavia::SlideBox& box, std::map<size_t, GlyphTexts>& glyphs,
            pictavia::CaptionPlace& place, std::vector<std::vector<ShapedRun>>& lines,
            std::u32string* undrawable = nullptr) {
    std::u32string characters;
    if (!pictavia::Utf8ToCharacters(utf8, characters)) {
        return false;
    }
    const size_t captionFace = FaceForAll(faces, characters);
    if (undrawable != nullptr && captionFace == kNoFace) {
        *undrawable = UndrawableCharacters(faces, characters);
    }
    place = pictavia::PlaceCaption(utf8, s, box, [&](char32_t c) {
        const CaptionFonts::Face& face = *faces[FaceFor(faces, captionFace, c)];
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
            runs.push_back(ShapeSegment(*faces[segment.Face], line, segment, glyphs[segment.Face]));
            runLevels.push_back(segment.Level);
        }
        std::vector<ShapedRun>& ordered = lines.emplace_back();
        for (const size_t k : OrderFromTheLeft(std::move(runLevels))) {
            ordered.push_back(std::move(runs[k]));
        }
    }
    return true;
}

}  // namespace

bool CaptionDrawing::Add(int32_t n, std::string_view utf8, const pictavia::TShowSettings& s,
                         const pictavia::SlideBox& box) {
    if (fonts_.faces_.empty()) {
        return false;
    }
    auto caption = std::make_unique<Caption>();
    caption->Picture = n;
    if (!LayOut(fonts_.faces_, utf8, s, box, caption->Glyphs, caption->Place, caption->Lines,
                &caption->Undrawable)) {
        return false;
    }
    captions_.push_back(std::move(caption));
    return true;
}

std::optional<pictavia::PlacedCaption> CaptionFonts::Place(std::string_view utf8,
                                                           const pictavia::TShowSettings& s,
                                                           const pictavia::SlideBox& box) const {
    std::map<size_t, GlyphTexts> scratch;
    pictavia::PlacedCaption placed;
    std::vector<std::vector<ShapedRun>> lines;
    if (faces_.empty() || !LayOut(faces_, utf8, s, box, scratch, placed.Place, lines)) {
        return std::nullopt;
    }
    for (const std::vector<ShapedRun>& line : lines) {
        std::vector<pictavia::CaptionRun>& runs = placed.Runs.emplace_back();
        for (const ShapedRun& run : line) {
            const Face& face = *faces_[run.Face];
            int64_t advance = 0;
            for (const ShapedGlyph& glyph : run.Glyphs) {
                advance += glyph.Advance;
            }
            runs.push_back({pictavia::CharactersToUtf8(run.Text), face.Path, face.Family,
                            double(advance) / face.Upem, run.RightToLeft});
        }
    }
    return placed;
}

pictavia::CaptionPlacer MakeCaptionPlacer(std::vector<std::string> folders) {
    // Opened on the first caption that needs them, on the caller's thread.
    struct Opened {
        std::once_flag Once;
        std::unique_ptr<CaptionFonts> Fonts;
    };
    auto opened = std::make_shared<Opened>();
    return [opened, folders = std::move(folders)](std::string_view utf8,
                                                  const pictavia::TShowSettings& s,
                                                  const pictavia::SlideBox& box) {
        std::call_once(opened->Once,
                       [&] { opened->Fonts = std::make_unique<CaptionFonts>(folders); });
        return opened->Fonts->Place(utf8, s, box);
    };
}

namespace {

// Six capital letters naming the subset, the same for the same glyphs.
std::string SubsetTag(const std::string& name,
                      const std::map<hb_codepoint_t, std::u32string>& used) {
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
std::string MakeSubsetFile(const CaptionFonts::Face& face, CaptionDrawing::Subset& subset) {
    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input) {
        return {};
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.Get());
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, text] : subset.Text) {
        hb_set_add(glyphs, glyph);
    }
    hb_set_t* dropped = hb_subset_input_set(input.Get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : kDroppedTables) {
        hb_set_add(dropped, tag);
    }
    hb_subset_input_set_flags(input.Get(), HB_SUBSET_FLAGS_NO_HINTING);
    const SubsetPlan plan(hb_subset_plan_create_or_fail(face.HbFace.Get(), input.Get()));
    if (!plan) {
        return {};
    }
    const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan.Get());
    for (const auto& [glyph, text] : subset.Text) {
        subset.NewGlyph[glyph] = hb_map_get(mapping, glyph);
    }
    subset.NewGlyph[0] = 0;
    const pdfexport::Face subsetFace(hb_subset_plan_execute_or_fail(plan.Get()));
    if (!subsetFace) {
        return {};
    }
    const Blob blob(hb_face_reference_blob(subsetFace.Get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.Get(), &length);
    return std::string(data, length);
}

// The font's bounding box from its head table, in thousandths of the em.
std::string FontBox(const CaptionFonts::Face& face) {
    const Blob head(hb_face_reference_table(face.HbFace.Get(), HB_TAG('h', 'e', 'a', 'd')));
    unsigned length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(head.Get(), &length));
    constexpr unsigned kBoxOffset = 36;  // xMin, yMin, xMax, yMax: signed 16-bit, big-endian
    if (data == nullptr || length < kBoxOffset + 8) {
        return "[0 0 1000 1000]";
    }
    std::string box = "[";
    for (unsigned i = 0; i < 4; ++i) {
        const auto value =
            int16_t(uint16_t(data[kBoxOffset + 2 * i] << 8 | data[kBoxOffset + 2 * i + 1]));
        box += (i > 0 ? " " : "") + Num(face.ToThousandths(value));
    }
    return box + "]";
}

double Metric(const CaptionFonts::Face& face, hb_ot_metrics_tag_t tag, double fallback) {
    hb_position_t value = 0;
    return hb_ot_metrics_get_position(face.HbFont.Get(), tag, &value) != 0
               ? face.ToThousandths(value)
               : fallback;
}

std::string Descriptor(const CaptionFonts::Face& face, const std::string& baseFont,
                       int32_t fontFile) {
    const double ascent = Metric(face, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 800);
    return "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags 4 /FontBBox " +
           FontBox(face) + " /ItalicAngle 0 /Ascent " + Num(ascent) + " /Descent " +
           Num(Metric(face, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -200)) + " /CapHeight " +
           Num(Metric(face, HB_OT_METRICS_TAG_CAP_HEIGHT, ascent)) + " /StemV 80 /FontFile2 " +
           std::to_string(fontFile) + " 0 R >>";
}

// /W: the widths of the subset's glyphs 0..n-1 in one list; glyphs the
// subset added (parts of composite glyphs) are never shown and get 0.
std::string Widths(const CaptionFonts::Face& face, const CaptionDrawing::Subset& subset) {
    std::vector<int32_t> widths;
    for (const auto& [oldGlyph, newGlyph] : subset.NewGlyph) {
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
        const size_t end = std::min(entries.size(), i + kPerBlock);
        map += std::to_string(end - i) + " beginbfchar\n";
        for (size_t k = i; k < end; ++k) {
            map += entries[k];
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string ResourceName(size_t face) {
    return "/F" + std::to_string(face + 2);
}

}  // namespace

std::vector<std::string> CaptionDrawing::MakeSubsetFiles() {
    for (const auto& subset : subsets_) {
        subset->Text.clear();
        subset->NewGlyph.clear();
    }
    // Caption by caption, so that a glyph's text is that of its first use.
    for (const auto& caption : captions_) {
        if (caption->Embedded) {
            for (const auto& [face, texts] : caption->Glyphs) {
                subsets_[face]->Text.insert(texts.begin(), texts.end());
            }
        }
    }
    std::vector<std::string> files(subsets_.size());
    for (size_t i = 0; i < subsets_.size(); ++i) {
        if (!subsets_[i]->Text.empty()) {
            files[i] = MakeSubsetFile(*fonts_.faces_[i], *subsets_[i]);
            subsets_[i]->Failed = subsets_[i]->Failed || files[i].empty();
        }
    }
    return files;
}

bool CaptionDrawing::LeaveOutFailedFonts() {
    bool leftOut = false;
    for (const auto& caption : captions_) {
        for (const auto& [face, texts] : caption->Glyphs) {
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
        files = MakeSubsetFiles();
    }
    std::vector<FontObject> objects;
    for (size_t i = 0; i < subsets_.size(); ++i) {
        Subset& subset = *subsets_[i];
        const std::string& file = files[i];
        if (file.empty()) {
            continue;
        }
        const CaptionFonts::Face& face = *fonts_.faces_[i];
        const std::string baseFont = SubsetTag(face.Name, subset.Text) + "+" + face.Name;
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
        objects.push_back({fontFile,
                           " /Filter /FlateDecode /Length1 " + std::to_string(file.size()),
                           Deflate(file), true});
        objects.push_back({toUnicode, {}, ToUnicodeMap(subset), true});
    }
    return objects;
}

namespace {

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
    return caption != nullptr && caption->Embedded ? caption->Undrawable : std::u32string();
}

std::vector<std::string> CaptionDrawing::FontsNotEmbedded() const {
    std::vector<std::string> files;
    for (size_t i = 0; i < subsets_.size(); ++i) {
        if (subsets_[i]->Failed) {
            files.push_back(fonts_.faces_[i]->File());
        }
    }
    return files;
}

std::string CaptionDrawing::FontResources(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    if (caption == nullptr || !caption->Embedded) {
        return {};
    }
    std::set<size_t> used;
    for (const auto& line : caption->Lines) {
        for (const ShapedRun& run : line) {
            used.insert(run.Face);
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
std::string RunOperators(const ShapedRun& run, const CaptionFonts::Face& face,
                         const CaptionDrawing::Subset& subset, double fontSize) {
    std::string ops = ResourceName(run.Face) + " " + Num(fontSize) + " Tf [";
    int32_t rise = 0;
    double pending = 0;  // thousandths still to move before the next glyph
    for (const ShapedGlyph& glyph : run.Glyphs) {
        if (glyph.OffsetY != rise) {
            rise = glyph.OffsetY;
            ops += "] TJ " + Num(face.ToThousandths(rise) * fontSize / 1000.0) + " Ts [";
        }
        pending += face.ToThousandths(glyph.OffsetX);
        if (std::abs(pending) >= 0.0005) {
            ops += Num(-pending) + " ";
        }
        const auto found = subset.NewGlyph.find(glyph.Glyph);
        const hb_codepoint_t shown = found != subset.NewGlyph.end() ? found->second : 0;
        ops += "<" + Hex4(shown) + "> ";
        pending = face.ToThousandths(glyph.Advance - glyph.OffsetX) - face.Width(glyph.Glyph);
    }
    if (std::abs(pending) >= 0.0005) {
        ops += Num(-pending);
    }
    ops += "] TJ";
    if (rise != 0) {
        ops += " 0 Ts";
    }
    return ops + "\n";
}

}  // namespace

std::string CaptionDrawing::Operators(int32_t n) const {
    const Caption* caption = Find(captions_, n);
    if (caption == nullptr || !caption->Embedded || caption->Place.Lines.empty()) {
        return {};
    }
    const pictavia::CaptionPlace& place = caption->Place;
    std::string ops = "2 Tr " + Num(place.X) + " " + Num(place.FirstBaseline) + " Td\n";
    for (size_t i = 0; i < caption->Lines.size(); ++i) {
        if (i > 0) {
            ops += "0 " + Num(-place.Leading) + " Td\n";
        }
        for (const ShapedRun& run : caption->Lines[i]) {
            if (subsets_[run.Face]->FontObject != 0) {
                ops += RunOperators(run, *fonts_.faces_[run.Face], *subsets_[run.Face],
                                    place.FontSize);
            }
        }
    }
    return ops;
}

}  // namespace pdfexport
