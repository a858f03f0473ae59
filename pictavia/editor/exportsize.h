#pragma once
// How large the exported file will be, as the "Picture size:" choices and the
// question before a big export tell it: worked out from the pictures' headers,
// never by decoding them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdfexport/estimate.h"

namespace pictavia {

class TSlideshow;

// Past this a file is too big for most e-mail.
inline constexpr int64_t kMailBytes = 20'000'000;

// "about 54 MB", "about 0.4 MB", "under 0.1 MB": one unit for every choice, so
// that they compare at a glance, and no more precision than an estimate has.
std::string AboutSize(int64_t bytes);

// "Full size", "At most 1920 pixels": a picture size as the choices name it.
std::string PictureSizeName(int32_t maxSide);

// The headers of a show's pictures, read again only when asked to or when the
// show's files are not those read last.
class TExportSizes {
  public:
    // True when the headers were read.
    bool Update(const TSlideshow& doc, bool reread);
    bool Empty() const { return Headers.empty(); }
    int64_t Bytes(const pdfexport::EstimateChoice& choice) const {
        return pdfexport::EstimateExportBytes(Headers, choice);
    }

  private:
    std::vector<std::string> Files;
    std::vector<pdfexport::PictureHeader> Headers;
};

// Asked once: after "No" the export at that picture size is not asked about
// again until another project is made or opened; "Yes" changes the choice to
// the mail size, which is never asked about.
class TBigFileQuestion {
  public:
    // The question for an export of chosen, or nothing when it is not to be asked.
    std::optional<std::string> Text(const TExportSizes& sizes,
                                    const pdfexport::EstimateChoice& chosen) const;
    void Declined(int32_t maxSide) { DeclinedSide = maxSide; }
    void Forget() { DeclinedSide.reset(); }

  private:
    std::optional<int32_t> DeclinedSide;
};

}  // namespace pictavia
