#pragma once
// The "Picture size:" choices and the question before a big export: how they
// are named and when the question is asked. The figures come from an estimate
// of the pictures' headers (read by whoever owns them).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pdfexport/estimate.h"

namespace pictavia {

// The picture sizes offered (longer side in pixels; 0: full size), in the order of the list.
inline constexpr int32_t kMaxSizeChoices[] = {0, 3840, 2560, 1920, 1280, 1024};

// Past this a file is too big for most e-mail.
inline constexpr int64_t kMailBytes = 20'000'000;

// "about 54 MB", "about 0.4 MB", "under 0.1 MB": one unit for every choice, so
// that they compare at a glance, and no more precision than an estimate has.
std::string AboutSize(int64_t bytes);

// "Full size", "At most 1920 pixels": a picture size as the choices name it.
std::string PictureSizeName(int32_t maxSide);

// The size of the file an export would write.
class TSizeEstimate {
  public:
    virtual int64_t Bytes(const pdfexport::EstimateChoice& choice) const = 0;

  protected:
    ~TSizeEstimate() = default;
};

// Asked once: after "No" the export at that picture size is not asked about
// again until another project is made or opened; "Yes" changes the choice to
// the mail size, which is never asked about.
class TBigFileQuestion {
  public:
    // The question for an export of chosen, or nothing when it is not to be asked.
    std::optional<std::string> Text(const TSizeEstimate& sizes,
                                    const pdfexport::EstimateChoice& chosen) const;
    void Declined(int32_t maxSide) { DeclinedSide = maxSide; }
    void Forget() { DeclinedSide.reset(); }

  private:
    std::optional<int32_t> DeclinedSide;
};

}  // namespace pictavia
