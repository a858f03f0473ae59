// A release before the extended form, reading one project file:
//   todays_project_reader FILE
// prints each picture's name and caption and exits 0, or prints the message
// the release shows and exits 1.

#include <cstdio>
#include <string>

#include "document/projectfile.h"

namespace {

struct PrintingSink : pictavia::MessageSink {
    void ShowError(const std::string& message) override { std::printf("%s\n", message.c_str()); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: todays_project_reader FILE\n");
        return 2;
    }
    pictavia::TSlideshow doc;
    PrintingSink sink;
    if (!pictavia::OpenFileNow(doc, argv[1], sink)) {
        return 1;
    }
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        std::printf("%s|%s\n", entry.FileName, entry.Caption != nullptr ? entry.Caption : "");
    }
    return 0;
}
