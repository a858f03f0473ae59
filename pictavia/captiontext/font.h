#pragma once
// One caption font file, read whole and opened with HarfBuzz: its names, its
// glyphs for characters and their widths. The HarfBuzz face and font are
// handed out for those who read more of the file (the PDF's subsets).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace captiontext {

class CaptionFont {
  public:
    // None when the file cannot be read or holds no glyphs.
    static std::unique_ptr<CaptionFont> Open(const std::string& path);
    ~CaptionFont();
    CaptionFont(const CaptionFont&) = delete;
    CaptionFont& operator=(const CaptionFont&) = delete;

    // The font file's path, which tells one font from another.
    const std::string& Path() const { return Path_; }
    // Its file's name, as the user finds it in the fonts folder.
    std::string File() const;
    // Its PostScript name, only letters, digits and hyphens (as a PDF name
    // may hold); the file's name so made when it has none.
    const std::string& Name() const { return Name_; }
    // Its family name in English, as the system's font list names it.
    const std::string& Family() const { return Family_; }
    int32_t UnitsPerEm() const { return Upem_; }
    // A fallback for single characters, never for whole captions.
    bool SymbolsOnly() const { return SymbolsOnly_; }
    void SetSymbolsOnly(bool symbolsOnly) { SymbolsOnly_ = symbolsOnly; }

    bool Has(char32_t c) const;
    // The glyph of c, 0 (the empty box) when the font has none.
    uint32_t Glyph(char32_t c) const;
    // In thousandths of the font size, as the PDF's widths are given.
    double ToThousandths(double fontUnits) const { return fontUnits * 1000.0 / Upem_; }
    // A glyph's advance in thousandths of the font size, rounded.
    int32_t Width(uint32_t glyph) const;

    hb_face_t* HbFace() const;
    // Scaled to font units.
    hb_font_t* HbFont() const;

  private:
    CaptionFont() = default;
    struct Handles;

    std::vector<uint8_t> Bytes;  // HarfBuzz reads the file's bytes where they are
    std::unique_ptr<Handles> Hb;
    std::string Path_;
    std::string Name_;
    std::string Family_;
    int32_t Upem_ = 1000;
    bool SymbolsOnly_ = false;
};

}  // namespace captiontext
