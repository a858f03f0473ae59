#include "cli/pictures.h"

#include "bildkit/bildkit.h"
#include "cli/platform.h"

namespace cli {

namespace {

std::string FormatName(int32_t kind) {
    return kind >= 1 && kind <= bildkit::kKindTga ? bildkit::kKindNames[kind] : "";
}

// Why OpenDib failed on a file that exists, judged by its first bytes.
std::string ProblemOf(int32_t kind) {
    switch (kind) {
        case bildkit::kKindCannotOpen:
            return "cannot be opened";
        case bildkit::kKindEmpty:
            return "is empty";
        case bildkit::kKindForeign:
            return "is in a picture format that cannot be read";
        case bildkit::kKindNoSignature:
            return "is not a picture";
        default:
            return "is damaged or cut short (" + FormatName(kind) + ")";
    }
}

}  // namespace

PictureFacts ExaminePicture(const std::string& path) {
    PictureFacts facts;
    switch (KindOfPath(path)) {
        case PathKind::Missing:
            facts.problem = "no such file";
            return facts;
        case PathKind::Folder:
            facts.problem = "is a folder";
            return facts;
        case PathKind::File:
            facts.present = true;
            break;
    }
    bildkit::DibOwner picture;
    OpenDib(picture.Out(), path.c_str(), -1, nullptr);
    const int32_t kind = SniffDibFile(path.c_str());
    if (!picture.HasPicture() || picture.Get().Header == nullptr) {
        facts.format = FormatName(kind);
        facts.problem = ProblemOf(kind);
        return facts;
    }
    facts.readable = true;
    facts.width = picture.Get().Header->biWidth;
    facts.height = picture.Get().Header->biHeight;
    // Only the TGA reader takes files without a signature.
    facts.format = FormatName(kind == bildkit::kKindNoSignature ? bildkit::kKindTga : kind);
    return facts;
}

std::vector<std::string> ReadPathList(std::istream& in) {
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            paths.push_back(line);
        }
    }
    return paths;
}

}  // namespace cli
