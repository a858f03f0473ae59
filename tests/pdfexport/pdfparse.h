#pragma once
// Just enough reading of our own PDF output for the tests: where objects
// start, what the cross-reference table says, and the bytes of a stream.
// Independent checks (qpdf, pdftotext, djpeg) live in the tools test.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pdfparse {

// The file as the presentation export alone writes it: up to and including
// the first "%%EOF" line. Whatever follows is an incremental update.
inline std::string OriginalPart(const std::string& pdf) {
    const size_t eof = pdf.find("\r%%EOF\r");
    return eof == std::string::npos ? pdf : pdf.substr(0, eof + 7);
}

// Offset of "N 0 obj" at the start of a line, or npos.
inline size_t ObjectStart(const std::string& pdf, int n) {
    const std::string key = std::to_string(n) + " 0 obj\r";
    for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
        if (at == 0 || pdf[at - 1] == '\r') {
            return at;
        }
    }
    return std::string::npos;
}

// The text between "N 0 obj\r" and the following "endobj\r".
inline std::string ObjectBody(const std::string& pdf, int n) {
    const size_t start = ObjectStart(pdf, n);
    if (start == std::string::npos) {
        return {};
    }
    const size_t bodyStart = pdf.find('\r', start) + 1;
    const size_t end = pdf.find("endobj\r", bodyStart);
    return pdf.substr(bodyStart, end - bodyStart);
}

// Stream data of object n: from after "stream\n" up to "endstream".
inline std::string StreamData(const std::string& pdf, int n) {
    const size_t start = ObjectStart(pdf, n);
    const size_t data = pdf.find("stream\n", start) + 7;
    const size_t end = pdf.find("endstream\r", data);
    return pdf.substr(data, end - data);
}

struct XrefEntry {
    int64_t offset;
    int generation;
    char kind;
};

// The cross-reference section at startxref; checks each entry is 20 bytes.
inline std::vector<XrefEntry> XrefEntries(const std::string& pdf, int64_t* xrefOffset = nullptr) {
    const size_t sx = pdf.rfind("startxref\r");
    const int64_t at = std::stoll(pdf.substr(sx + 10));
    if (xrefOffset != nullptr) {
        *xrefOffset = at;
    }
    std::vector<XrefEntry> entries;
    if (pdf.compare(size_t(at), 5, "xref\r") != 0) {
        ADD_FAILURE() << "startxref does not point at xref";
        return entries;
    }
    size_t line = size_t(at) + 5;
    const size_t headerEnd = pdf.find("\r\n", line);
    const int count = std::stoi(pdf.substr(line + 2, headerEnd - line - 2));
    line = headerEnd + 2;
    for (int i = 0; i < count; ++i, line += 20) {
        const std::string entry = pdf.substr(line, 20);
        EXPECT_EQ(entry.substr(18), "\r\n") << "entry " << i;
        entries.push_back(
            {std::stoll(entry.substr(0, 10)), std::stoi(entry.substr(11, 5)), entry[17]});
    }
    return entries;
}

// The last cross-reference section (an update's, with any number of
// subsections): object number -> offset of its "n" entry.
struct UpdateSection {
    std::map<int, int64_t> offsets;
    std::string trailer;  // from "trailer" to the end of the file
};

inline UpdateSection LastXrefSection(const std::string& pdf) {
    UpdateSection section;
    const size_t sx = pdf.rfind("startxref\r");
    size_t line = size_t(std::stoll(pdf.substr(sx + 10)));
    if (pdf.compare(line, 5, "xref\r") != 0) {
        ADD_FAILURE() << "startxref does not point at xref";
        return section;
    }
    line += 5;
    while (pdf.compare(line, 7, "trailer") != 0) {
        const size_t headerEnd = pdf.find("\r\n", line);
        const std::string header = pdf.substr(line, headerEnd - line);
        const int first = std::stoi(header);
        const int count = std::stoi(header.substr(header.find(' ') + 1));
        line = headerEnd + 2;
        for (int i = 0; i < count; ++i, line += 20) {
            const std::string entry = pdf.substr(line, 20);
            EXPECT_EQ(entry.substr(17), "n\r\n") << "object " << first + i;
            section.offsets[first + i] = std::stoll(entry.substr(0, 10));
        }
    }
    section.trailer = pdf.substr(line);
    return section;
}

}  // namespace pdfparse
