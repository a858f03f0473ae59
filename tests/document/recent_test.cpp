/*
 * Checks the recent projects list from outside: opening, marking missing files, forgetting, and
 * the way to text and back. The expectations compare whole path lists in order, so a misplaced
 * entry fails just as a lost one does. Each test starts from a list of its own, and which files
 * exist comes from a lambda over a fixed set, not from the disk.
 */
#include "document/recent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using pictavia::RecentProjects;

std::vector<std::string> Paths(const RecentProjects& recent) {
    std::vector<std::string> paths;
    for (const auto& item : recent.Items()) {
        paths.push_back(item.Path);
    }
    return paths;
}

TEST(RecentProjects, OpeningKeepsTheLastEightMostRecentFirst) {
    struct Row {
        std::vector<std::string> opened;
        std::vector<std::string> listed;
    };
    // Ten openings leave 10 down to 3, so the two oldest drop out. In the last row the list is
    // full when 1 comes again: it moves up and pushes nothing out.
    const std::vector<Row> rows = {
        {{"C:\\a.pdi", "C:\\b.pdi"}, {"C:\\b.pdi", "C:\\a.pdi"}},
        // Opened again: to the top, once, spelt as now.
        {{"C:\\a.pdi", "C:\\b.pdi", "c:/A.PDI"}, {"c:/A.PDI", "C:\\b.pdi"}},
        {{"C:\\Äpfel.pdi", "C:\\äPFEL.pdi"}, {"C:\\äPFEL.pdi"}},
        // Not one line's worth: not taken.
        {{"C:\\a.pdi", "", "two\nlines.pdi", "C:\\b.pdi"}, {"C:\\b.pdi", "C:\\a.pdi"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"10", "9", "8", "7", "6", "5", "4", "3"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "1"}, {"1", "8", "7", "6", "5", "4", "3", "2"}},
    };
    for (const Row& row : rows) {
        RecentProjects recent;
        for (const std::string& path : row.opened) {
            recent.Opened(path);
        }
        EXPECT_EQ(Paths(recent), row.listed) << row.opened.size();
        // The text form gives the same list back.
        EXPECT_EQ(Paths(RecentProjects::FromText(recent.ToText())), row.listed);
    }
}

TEST(RecentProjects, MissingFilesAreMarkedAndCanBeForgotten) {
    RecentProjects recent;
    for (const char* path : {"C:\\gone.pdi", "C:\\here.pdi", "D:\\Gone Too.pdi"}) {
        recent.Opened(path);
    }
    const std::set<std::string> there = {"C:\\here.pdi"};
    recent.LookForFiles([&](const std::string& path) { return there.count(path) > 0; });
    std::vector<bool> missing;
    for (const auto& item : recent.Items()) {
        missing.push_back(item.Missing);
    }
    // Items run newest first, so the flags belong to Gone Too, here and gone, in that order.
    EXPECT_EQ(missing, (std::vector<bool>{true, false, true}));
    // Spelt in another case than when opened, and still the same entry.
    recent.Forget("d:\\gone too.PDI");
    EXPECT_EQ(Paths(recent), (std::vector<std::string>{"C:\\here.pdi", "C:\\gone.pdi"}));
}

TEST(RecentProjects, TextOfAnotherFormOrDamagedGivesWhatIsSound) {
    const std::string form = "Pictavia recent projects 1\n";
    struct Row {
        std::string text;
        std::vector<std::string> listed;
    };
    // Text is read in list order: the first spelling of a repeated path stays and a ninth line is
    // dropped. The explicit length 12 carries the zero byte into the string and ends just after
    // ".pdi".
    const std::vector<Row> rows = {
        {"", {}},
        {"C:\\a.pdi\nC:\\b.pdi\n", {}},  // no form line: not this list
        {form + "C:\\a.pdi\r\n\r\nC:\\b.pdi", {"C:\\a.pdi", "C:\\b.pdi"}},
        {form + "C:\\a.pdi\nc:\\A.pdi\n", {"C:\\a.pdi"}},
        {form + "1\n2\n3\n4\n5\n6\n7\n8\n9\n", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {form + std::string("a\0b\nC:\\c.pdi\n", 12), {"C:\\c.pdi"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Paths(RecentProjects::FromText(row.text)), row.listed) << row.text;
    }
}

}  // namespace
