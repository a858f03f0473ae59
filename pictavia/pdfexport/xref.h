#pragma once
// The cross-reference table of the presentation and of the pages' update,
// with its trailer: one subsection per run of consecutive object numbers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pdfexport {

class CountedOutput;

// An offset has ten digits in the table.
inline constexpr int64_t kMaxXrefOffset = 9999999999;

// An object that was not written (a picture without an image object) keeps
// its number as a free entry.
inline constexpr int64_t kMissingObject = -1;

class XrefTable {
  public:
    // Number 0 is the head of the free list; others are objects at offset
    // (kMissingObject: free).
    void Add(int32_t number, int64_t offset) { entries_.emplace_back(number, offset); }

    // Writes "xref", the subsections, "trailer", trailerDictionary, "startxref"
    // and "%%EOF". Throws ExportFailure (TooLarge) when the table would start
    // beyond what its offsets can hold.
    void Write(CountedOutput& out, const std::string& trailerDictionary);

  private:
    std::string Entry(size_t index, const std::vector<int32_t>& freeNumbers) const;

    std::vector<std::pair<int32_t, int64_t>> entries_;
};

}  // namespace pdfexport
