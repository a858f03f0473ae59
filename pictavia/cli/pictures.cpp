#include "cli/pictures.h"

#include "bildkit/bildkit.h"
#include "cli/platform.h"

namespace cli {

PictureFacts ExaminePicture(const std::string& path, int32_t quarterTurns) {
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
    int32_t kind = 0;
    const bildkit::PictureProblem problem =
        bildkit::OpenTurnedPicture(picture.Out(), path.c_str(), quarterTurns, 0, 0, kind);
    facts.format = bildkit::KindName(kind);
    if (problem != bildkit::PictureProblem::None) {
        facts.problem = bildkit::ProblemText(problem, kind);
        return facts;
    }
    facts.readable = true;
    facts.width = picture.Get().Header->biWidth;
    facts.height = picture.Get().Header->biHeight;
    return facts;
}

PictureFacts ExaminePictureHeader(const std::string& path, int32_t quarterTurns) {
    if (KindOfPath(path) != PathKind::File) {
        return ExaminePicture(path, quarterTurns);  // says what is there instead, reading nothing
    }
    const bildkit::PictureFacts read = bildkit::ReadPictureFacts(path.c_str(), quarterTurns);
    PictureFacts facts;
    facts.present = true;
    facts.format = bildkit::KindName(read.Kind);
    if (read.Problem != bildkit::PictureProblem::None) {
        facts.problem = bildkit::ProblemText(read.Problem, read.Kind);
        return facts;
    }
    facts.readable = true;
    facts.width = read.Width;
    facts.height = read.Height;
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
