/*
 * Words file sizes for the user and decides whether a big export deserves a question, by comparing
 * the estimate for the choice with that for the same choice at the mail size.
 */
#include "editorcore/exportsize.h"

namespace pictavia {
namespace {

constexpr int64_t kMegabyte = 1'000'000;
constexpr int64_t kTenthMegabyte = kMegabyte / 10;

bool LargerThanMailSide(int32_t maxSide) {
    // 0 stands for full size, which has no limit and so counts as larger.
    return maxSide == 0 || maxSide > pdfexport::kMailSide;
}

}  // namespace

std::string AboutSize(int64_t bytes) {
    // Rounds to the nearest tenth: 449,999 bytes give 4 tenths, 450,000 give 5, and below 50,000
    // none is left.
    const int64_t tenths = (bytes + kTenthMegabyte / 2) / kTenthMegabyte;
    if (tenths < 1) {
        return "under 0.1 MB";
    }
    if (tenths < 10) {
        return "about 0." + std::to_string(tenths) + " MB";
    }
    // From 950,000 bytes on the tenths reach 10 and whole megabytes are named, here "about 1 MB".
    return "about " + std::to_string((bytes + kMegabyte / 2) / kMegabyte) + " MB";
}

std::string PictureSizeName(int32_t maxSide) {
    return maxSide == 0 ? std::string("Full size")
                        : "At most " + std::to_string(maxSide) + " pixels";
}

std::optional<std::string> TBigFileQuestion::Text(const TSizeEstimate& sizes,
                                                  const pdfexport::EstimateChoice& chosen) const {
    // A refusal silences only the side it was given for; another large side is asked about again.
    if (!LargerThanMailSide(chosen.maxSide) || DeclinedSide == chosen.maxSide) {
        return std::nullopt;
    }
    const int64_t bytes = sizes.Bytes(chosen);
    pdfexport::EstimateChoice smaller = chosen;
    smaller.maxSide = pdfexport::kMailSide;
    const int64_t mailBytes = sizes.Bytes(smaller);
    if (bytes <= kMailBytes || mailBytes >= bytes) {
        return std::nullopt;  // small enough, or smaller pictures would not help
    }
    return "The file will be " + AboutSize(bytes) +
           ", too big for most e-mail. Make the pictures " + "at most " +
           std::to_string(pdfexport::kMailSide) + " pixels (" + AboutSize(mailBytes) + ")?";
}

}  // namespace pictavia
