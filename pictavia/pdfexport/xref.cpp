/*
 * Turns the collected object numbers and offsets into a PDF cross-reference table and its trailer.
 * Write notes where the table starts, sorts the entries in place, gathers the free numbers and has
 * Entry format the lines run by run. Both the runs and the links between free entries rest on that
 * sort, so Entry gives correct links only when called from within Write.
 */
#include "pdfexport/xref.h"

#include <algorithm>

#include "pdfexport/export.h"
#include "pdfexport/output.h"
#include "pdfexport/textformat.h"

namespace pdfexport {

namespace {

bool IsFree(const std::pair<int32_t, int64_t>& entry) {
    return entry.first == 0 || entry.second == kMissingObject;
}

}  // namespace

// A free entry holds the number of the next free object (0 after the last);
// object 0, the head of that list, has generation 65535, the others 1.
std::string XrefTable::Entry(size_t index, const std::vector<int32_t>& freeNumbers) const {
    const auto& [number, offset] = entries_[index];
    if (!IsFree(entries_[index])) {
        return ZeroPad(std::to_string(offset), 10) + " 00000 n";
    }
    // freeNumbers is ascending, so the first number above this one is the next link: with 3 and 7
    // free, object 0 points to 3, 3 to 7, and 7 back to 0.
    const auto next = std::upper_bound(freeNumbers.begin(), freeNumbers.end(), number);
    const int32_t nextFree = next == freeNumbers.end() ? 0 : *next;
    return ZeroPad(std::to_string(nextFree), 10) + (number == 0 ? " 65535 f" : " 00001 f");
}

void XrefTable::Write(CountedOutput& out, const std::string& trailerDictionary) {
    const int64_t xrefOffset = out.Position();
    // Checked before the first byte of the table goes out, so a file that is too large throws
    // without a partial table.
    if (xrefOffset > kMaxXrefOffset) {
        throw ExportFailure({ExportProblem::TooLarge, ExportKind::Pdf, out.Path(), {}});
    }
    std::sort(entries_.begin(), entries_.end());
    std::vector<int32_t> freeNumbers;
    for (const auto& entry : entries_) {
        if (entry.first != 0 && IsFree(entry)) {
            freeNumbers.push_back(entry.first);
        }
    }
    out.WriteLineCR("xref");
    for (size_t i = 0; i < entries_.size();) {
        size_t end = i + 1;
        // A run ends at the first gap: objects 0, 1, 2, 5, 6 give the headings "0 3" and "5 2".
        while (end < entries_.size() && entries_[end].first == entries_[end - 1].first + 1) {
            ++end;
        }
        out.WriteLineCRLF(std::to_string(entries_[i].first) + " " + std::to_string(end - i));
        for (; i < end; ++i) {
            out.WriteLineCRLF(Entry(i, freeNumbers));
        }
    }
    out.WriteLineCR("trailer");
    out.WriteLineCR(trailerDictionary);
    out.WriteLineCR("startxref");
    out.WriteLineCR(std::to_string(xrefOffset));
    out.WriteLineCR("%%EOF");
}

}  // namespace pdfexport
