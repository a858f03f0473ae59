// What captions beyond WinAnsi cost the PDF: the same show of pictures exported
// with Latin captions (Helvetica, as before) and with Chinese and Japanese,
// Greek or Arabic captions (embedded font subsets), alternating in one run.
// Each export writes the presentation, then appends the pages from the UTF-8
// captions; time and size of each are printed.
//   captionfont_bench FOLDER_OF_PICTURES WORK_FOLDER [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../tests/pdfexport/utf8pages.h"
#include "document/projecttext.h"
#include "document/slidelayout.h"

namespace {

namespace fs = std::filesystem;

// Seconds for the whole export (presentation and pages); size in bytes.
struct Result {
    double Seconds = 0;
    int64_t Bytes = 0;
};

// Captions pair with pictures by index. A failed export ends the whole bench, so a broken run
// never enters the figures.
Result ExportShow(const std::vector<fs::path>& pictures, const std::vector<std::string>& captions,
                  const fs::path& out) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> names;
    for (const fs::path& picture : pictures) {
        names.push_back(picture.string());
    }
    // The bench's pictures are all of one size: the image objects' size.
    if (!utf8pages::Export(names, captions, {4000, 3000}, pictavia::DefaultShowSettings(),
                           out.string())) {
        std::fprintf(stderr, "the export failed\n");
        std::exit(1);
    }
    // The clock stops here, before the file's size is asked for, so that lookup is not counted.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, int64_t(fs::file_size(out))};
}

// The pages alone (the step the fonts change), appended to the presentation
// written once: seconds per run, best of repeats.
constexpr pictavia::PictureSize kPhoto{4000, 3000};

// The presentation is read once, outside the clock. Each repeat then writes those same bytes to a
// new file and appends the pages, so the time holds a plain copy of the presentation as well as
// the font work. That copy is the same for every kind of caption, so the kinds can still be
// compared.
double PagesSeconds(const fs::path& base, size_t count, const std::vector<std::string>& captions,
                    const fs::path& out, int repeats) {
    std::ifstream in(base, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is taken in. A file that
    // cannot be opened gives an empty string here, not an error.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pdfexport::CountedOutput file;
        if (!file.Create(out.string())) {
            std::exit(1);
        }
        file.Write(bytes);
        // The two numbers tie the appended part to the presentation: in a PDF, startxref tells
        // where the last cross-reference section begins, and Size is one more than the highest
        // object number. They are looked up inside the clock.
        pdfexport::AppendPlayablePages(file, pictavia::DefaultShowSettings(), captions,
                                       std::vector<pdfexport::PictureImage>(count, {4000, 3000}),
                                       pictavia::SlidePageSize(std::vector{kPhoto}),
                                       {utf8pages::NumberAfterLast(bytes, "startxref"),
                                        int32_t(utf8pages::NumberAfterLast(bytes, "/Size"))});
        file.Close();
        file.PutInPlace();
        // The fastest run is the one least disturbed by other work on the machine, so the minimum
        // is kept and not the mean.
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// count captions that together hold n different CJK ideographs.
std::vector<std::string> ManyIdeographs(size_t n, size_t count) {
    std::vector<std::string> captions(count);
    for (size_t i = 0; i < n; ++i) {
        // The code points follow one another, so none repeats: 2000 of them run from U+4E00 to
        // U+55CF, all within the CJK Unified Ideographs block.
        const char32_t c = char32_t(0x4E00 + i);
        // Dealt out in turn: with 2000 characters and 10 captions, caption 0 gets characters 0,
        // 10, 20 and so on, 200 in all.
        captions[i % count] += pictavia::CharactersToUtf8(std::u32string(1, c));
    }
    return captions;
}

// Captions of one kind for every picture, each a little different.
std::vector<std::string> Captions(const std::vector<std::string>& texts, size_t count) {
    std::vector<std::string> captions;
    for (size_t i = 0; i < count; ++i) {
        // The texts go round: with three texts, the fourth picture gets the first one again, and a
        // kind with a single text gives every picture the same caption. texts must not be empty,
        // as its size is the divisor; main sends empty lists to ManyIdeographs instead.
        captions.push_back(texts[i % texts.size()]);
    }
    return captions;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: captionfont_bench PICTURES WORK [ROUNDS]\n");
        return 2;
    }
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        pictures.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting gives each picture the same caption
    // from one run to the next.
    std::sort(pictures.begin(), pictures.end());
    const fs::path work = argv[2];
    fs::create_directories(work);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    // The leading digit of a name does two jobs: it sorts Latin first in the map, where the
    // comparison below looks for its baseline, and it names the output file. A new kind needs a
    // digit of its own.
    std::map<std::string, std::vector<std::string>> kinds = {
        {"1 Latin (Helvetica)",
         {"The harbour at night", "Market day in the old town", "Caf\xC3\xA9 at the corner"}},
        {"2 Chinese and Japanese",
         {"\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA4\x9C\xE6\x99\xAF",  // 東京の夜景
          "\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAE\xE5\xBA\xAD\xE5\x9C\x92\xE3\x81\xA8\xE7\xA7\x8B",
          "\xE4\xB8\x8A\xE6\xB5\xB7\xE5\xA4\x96\xE7\x81\x98\xE7\x9A\x84\xE6\x97\xA9\xE6\x99\xA8"}},
        {"3 Greek",
         {"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
          "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5"}},
        {"4 Arabic",
         {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9"
          "\xD8\xA7\xD9\x84\xD9\x85"}},
    };
    // An empty list marks the kind whose captions are generated, since their number depends on the
    // pictures.
    kinds.emplace("5 2000 different ideographs", std::vector<std::string>());
    std::map<std::string, std::vector<Result>> results;
    // Rounds outside and kinds inside, so a slow spell of the machine falls on all kinds and not
    // on one alone.
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& [name, texts] : kinds) {
            const std::vector<std::string> captions = texts.empty()
                                                          ? ManyIdeographs(2000, pictures.size())
                                                          : Captions(texts, pictures.size());
            const Result r =
                ExportShow(pictures, captions, work / ("show" + name.substr(0, 1) + ".pdf"));
            std::printf("%-28s round %d: %8.3f s  %10lld bytes\n", name.c_str(), round, r.Seconds,
                        static_cast<long long>(r.Bytes));
            std::fflush(stdout);
            results[name].push_back(r);
        }
    }
    const auto best = [](const std::vector<Result>& list) {
        return std::min_element(
                   list.begin(), list.end(),
                   [](const Result& a, const Result& b) { return a.Seconds < b.Seconds; })
            ->Seconds;
    };
    // The first key in the map is the Latin kind. Sizes are compared by the first round, times by
    // the fastest.
    const Result& latin = results.begin()->second.front();
    const double latinBest = best(results.begin()->second);
    std::printf("\n%zu pictures; fastest of %d rounds, against Latin captions:\n", pictures.size(),
                rounds);
    for (const auto& [name, list] : results) {
        // With Latin at 2.0 s and this kind at 2.3 s, 2.3 / 2.0 - 1 prints as +15.0 %. The Latin
        // row itself shows zero for both differences.
        std::printf("%-28s %8.3f s (%+.1f %%)  %+lld bytes\n", name.c_str(), best(list),
                    (best(list) / latinBest - 1) * 100,
                    static_cast<long long>(list.front().Bytes - latin.Bytes));
    }
    std::printf("\nThe pages alone (best of 20), appended to the presentation:\n");
    // The Latin export must have left its presentation under this name, so this part has to come
    // after the rounds. All kinds are appended to this one base, which leaves the captions as the
    // only difference.
    const fs::path base = work / "show1.pdf.base";
    for (const auto& [name, texts] : kinds) {
        const std::vector<std::string> captions = texts.empty()
                                                      ? ManyIdeographs(2000, pictures.size())
                                                      : Captions(texts, pictures.size());
        std::printf("%-28s %8.2f ms\n", name.c_str(),
                    PagesSeconds(base, pictures.size(), captions, work / "pages.pdf", 20) * 1000);
    }
    return 0;
}
