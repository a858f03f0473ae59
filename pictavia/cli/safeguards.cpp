// Checks that keep a typing mistake on the command line from destroying a
// file, and the conversion of text arguments to project text.

#include <cstdio>
#include <fstream>

#include "cli/commands.h"
#include "cli/platform.h"
#include "document/projectfile.h"
#include "document/projecttext.h"

namespace cli {

namespace {

// The four bytes are put together lowest first by hand, so the result does not hang on the
// machine's byte order: 01 02 03 04 gives 0x04030201. A file that cannot be read or is shorter
// than four bytes counts as no project.
bool StartsLikeAProject(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        return false;
    }
    const uint32_t identifier =
        bytes[0] | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return identifier == uint32_t(pictavia::kProjectIdentifier) ||
           identifier == uint32_t(pictavia::kExtendedProjectIdentifier);
}

}  // namespace

// A path that KindOfPath does not call a file passes without a word, so the caller still has to
// cope with a project that is not there.
void RefuseNonProjectName(const std::string& project) {
    if (KindOfPath(project) == PathKind::File && !StartsLikeAProject(project)) {
        throw UsageError(project +
                         " is a file but not a Pictavia project; the project's name comes first");
    }
}

void RefuseOutputOverInputs(const std::string& output, const std::string& project,
                            pictavia::TSlideshow& doc) {
    if (SameFile(output, project)) {
        throw UsageError("the output " + output + " is the project file itself");
    }
    // Pictures are named from 1 in the message: a match at i = 0 is reported as picture 1.
    for (int32_t i = 0; i < doc.Count(); ++i) {
        if (SameFile(output, doc.Entry(i)->FileName)) {
            throw UsageError("the output " + output + " is picture " + std::to_string(i + 1) +
                             " of the project");
        }
    }
}

// Checks only; the text comes back byte for byte.
std::string AsProjectText(const std::string& argument) {
    if (!pictavia::IsUtf8(argument)) {
        throw UnstorableText("the text is not UTF-8; a caption must be text");
    }
    return argument;
}

}  // namespace cli
