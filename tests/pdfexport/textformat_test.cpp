#include "pdfexport/textformat.h"

#include "pdfexport/html.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace {

using pdfexport::SecondsText;

TEST(SecondsText, GeneralFormatWithoutTrailingZeros) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {1.5, "1.5"},
        {0.25, "0.25"},
        {0.001, "0.001"},
        {5, "5"},
        {2.3, "2.3"},
        {1000, "1000"},
        {0.1 + 0.2, "0.3"},  // rounded to 15 significant digits
        {2000001.999, "2000001.999"},
        {123456789.012, "123456789.012"},
        {-4, "-4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondsText(c.value), c.text) << c.value;
    }
}

// A decimal comma in the user's locale must not reach the file.
class CommaDecimal : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
};

TEST(SecondsText, PointEvenUnderADecimalCommaLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    // A real comma locale for the C library too, where the machine has one.
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252",
                                 "fr_FR.UTF-8"};
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    EXPECT_EQ(SecondsText(1.5), "1.5");
    EXPECT_EQ(SecondsText(0.25), "0.25");
    EXPECT_EQ(SecondsText(12.125), "12.125");
    std::setlocale(LC_ALL, cLocale.c_str());
    std::locale::global(previous);
}

TEST(ColorText, RedGreenBlueInUpperCase) {
    EXPECT_EQ(pdfexport::ColorText(0xFFFFFF), "FFFFFF");
    EXPECT_EQ(pdfexport::ColorText(0x00FFFF), "FFFF00") << "yellow is 0x00BBGGRR = 00FFFF";
    EXPECT_EQ(pdfexport::ColorText(0), "000000");
    EXPECT_EQ(pdfexport::ColorText(0x00ABCDEF), "EFCDAB");
    EXPECT_EQ(pdfexport::ColorText(0x7F0A0B0C), "0C0B0A") << "the top byte is not a colour";
}

TEST(ZeroPad, PadsToWidthButNeverCuts) {
    EXPECT_EQ(pdfexport::ZeroPad("15", 10), "0000000015");
    EXPECT_EQ(pdfexport::ZeroPad("", 3), "000");
    EXPECT_EQ(pdfexport::ZeroPad("12345678901", 10), "12345678901");
}

TEST(XmlEscape, MarkupCharactersAndForbiddenControls) {
    EXPECT_EQ(pdfexport::XmlEscape("Tom & Jerry <3> \"q\" 'a'"),
              "Tom &amp; Jerry &lt;3&gt; \"q\" 'a'");
    EXPECT_EQ(pdfexport::XmlEscape("caf\xC3\xA9\r\nline"), "caf\xE9\r\nline");
    EXPECT_EQ(pdfexport::XmlEscape("&amp;"), "&amp;amp;");
    // XML 1.0 allows TAB, LF and CR only; the other C0 controls become spaces.
    EXPECT_EQ(pdfexport::XmlEscape("a\x01\x08\tb\x0B\x0C\x0E\x1F\x7F"), "a  \tb    \x7F");
    // Characters of ISO-8859-1 are written as their byte, the others (the
    // euro, quotes, dashes, any script, outside the BMP) as character
    // references; broken UTF-8 as the replacement character.
    EXPECT_EQ(pdfexport::XmlEscape("\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x93 "
                                   "\xC2\xA0\xC2\xBD\xC3\xA9\xC3\xBF \xC2\x81"),
              "&#8364; &#8222;&#8220;&#8211; \xA0\xBD\xE9\xFF \x81");
    EXPECT_EQ(pdfexport::XmlEscape("\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8C\x85 e\xCC\x81 \xFF"),
              "&#26481;&#20140; &#127749; e&#769; &#65533;");
}

// U+FFFE and U+FFFF are no XML characters, also as references; their
// neighbours U+FFFD and U+10000 are.
TEST(XmlEscape, CharactersXmlForbidsBecomeTheReplacementCharacter) {
    EXPECT_EQ(pdfexport::XmlEscape("a\xEF\xBF\xBE b\xEF\xBF\xBF c"), "a&#65533; b&#65533; c");
    EXPECT_EQ(pdfexport::XmlEscape("\xEF\xBF\xBD\xF0\x90\x80\x80"), "&#65533;&#65536;");
}

}  // namespace

TEST(HtmlText, CaptionsBecomeEscapedUtf8) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"Fish & Chips <b> \"x\"", "Fish &amp; Chips &lt;b&gt; &quot;x&quot;"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},            // UTF-8 as it is
        {"\xE6\x9D\xB1 \xF0\x9F\x8C\x85", "\xE6\x9D\xB1 \xF0\x9F\x8C\x85"},  // any script, emoji
        {"caf\xE9", "caf\xEF\xBF\xBD"},  // broken UTF-8: the replacement character
        {"a\tb\x01\x1F\x7F", "a b   "},  // controls as spaces
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdfexport::HtmlText(c.in), c.out) << c.in;
    }
}

// The test vectors of RFC 4648.
TEST(Base64, EncodesTheStandardVectors) {
    const char* const vectors[][2] = {{"", ""},
                                      {"f", "Zg=="},
                                      {"fo", "Zm8="},
                                      {"foo", "Zm9v"},
                                      {"foob", "Zm9vYg=="},
                                      {"fooba", "Zm9vYmE="},
                                      {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(pdfexport::Base64(v[0]), v[1]);
    }
    EXPECT_EQ(pdfexport::Base64(std::string("\xFF\xFE\x00", 3)), "//4A");
}
