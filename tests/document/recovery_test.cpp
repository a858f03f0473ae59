/*
 * Checks how unsaved work is kept for an editor that ends early: a store writes a copy of the
 * document and an owner file beside it, and a later store offers the copies whose owners no longer
 * run. Whether an owner runs is answered from a set of ids, so a test ends an editor by erasing
 * its id. Each test that writes files works in a scratch folder. The last test needs no files and
 * checks only when a copy is due.
 */
#include "document/recovery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/projectfile.h"
#include "testfiles.h"

namespace {

namespace fs = std::filesystem;
using pictavia::RecoveryStore;
using pictavia::TSlideshow;
using Clock = std::chrono::steady_clock;

// The owners that still run, for the stores of a test.
struct Running {
    std::set<int64_t> ids;
    // The lambda holds a pointer to this object, so a Running must outlive the stores given its
    // check. An id erased later counts as ended for checks made earlier too.
    pictavia::ProcessRunsCheck Check() const {
        return [this](int64_t id) { return ids.count(id) > 0; };
    }
};

// A document of one picture, told apart by its name.
void Fill(TSlideshow& doc, const std::string& picture) {
    // Emptied first so that one document can be filled again, as the test of a reused id does.
    doc.FreeAllPics();
    doc.AppendEntry(picture.c_str(), "caption");
}

// Restores into a fresh document, and turns a failed or empty restore into a text that matches no
// picture name, so the comparison shows what went wrong.
std::string FirstPicture(const pictavia::RecoveryCopy& copy) {
    TSlideshow doc;
    if (!pictavia::RestoreRecoveryCopy(copy, doc) || doc.Count() == 0) {
        return "(not restored)";
    }
    return doc.Entry(0)->FileName;
}

TEST(Recovery, TwoEditorsKeepTheirOwnCopies) {
    const fs::path folder = testfiles::ScratchFolder();
    Running running{{101, 202}};
    // Neither level of this path exists yet, so the first Write has to create both.
    const fs::path copies = folder / "made" / "at the first write";
    RecoveryStore first(copies.string(), 101, running.Check());
    RecoveryStore second(copies.string(), 202, running.Check());
    TSlideshow one, two;
    Fill(one, "C:\\one.jpg");
    Fill(two, "C:\\two.jpg");
    ASSERT_TRUE(first.Write(one, "C:\\shows\\one.pdi"));
    ASSERT_TRUE(second.Write(two, ""));
    EXPECT_NE(first.CopyPath(), second.CopyPath());
    // A running editor's copy is never offered, not even to another one.
    EXPECT_TRUE(RecoveryStore(copies.string(), 303, running.Check()).FindOrphans().empty());

    // The copy holds the bytes a save writes.
    EXPECT_EQ(testfiles::ReadBytes(first.CopyPath()), pictavia::ProjectFileBytes(one));
    // Takes away the copy and its owner file together, and leaves those of the other editor in the
    // same folder.
    first.Remove();
    EXPECT_FALSE(fs::exists(first.CopyPath()));
    EXPECT_FALSE(fs::exists(first.OwnerPath()));
    EXPECT_TRUE(fs::exists(second.CopyPath()));
}

TEST(Recovery, CopiesOfEndedEditorsAreOfferedAndRestored) {
    const fs::path folder = testfiles::ScratchFolder();
    Running running{{101, 202, 303}};
    struct Row {
        int64_t owner;
        std::string project;
        bool ends;
    };
    // Written in the order 303, 101, 202, while the orphans are expected by rising owner: 101,
    // then 303. Owner 202 keeps running and must not appear.
    const std::vector<Row> rows = {
        {303, "/home/u/shows/holiday.pdi", true},
        {101, "", true},
        {202, "/home/u/running.pdi", false},
    };
    for (const Row& row : rows) {
        TSlideshow doc;
        Fill(doc, "picture-" + std::to_string(row.owner) + ".jpg");
        // The store is a temporary that is gone after this statement, so the files have to outlast
        // the object that wrote them. That is how a crash is played here: no Remove, and then the
        // id is erased.
        ASSERT_TRUE(
            RecoveryStore(folder.string(), row.owner, running.Check()).Write(doc, row.project));
        if (row.ends) {
            running.ids.erase(row.owner);
        }
    }
    const auto orphans = RecoveryStore(folder.string(), 999, running.Check()).FindOrphans();
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(orphans.size(), 2u);
    EXPECT_EQ(orphans[0].Owner, 101);
    EXPECT_EQ(orphans[0].ProjectPath, "");
    EXPECT_EQ(FirstPicture(orphans[0]), "picture-101.jpg");
    EXPECT_EQ(orphans[1].Owner, 303);
    EXPECT_EQ(orphans[1].ProjectPath, "/home/u/shows/holiday.pdi");
    EXPECT_EQ(FirstPicture(orphans[1]), "picture-303.jpg");
    // The question names only the last part of the path, and an empty path becomes "an untitled
    // project".
    EXPECT_EQ(pictavia::RestoreQuestion(orphans[1]),
              "Pictavia closed before your changes to holiday.pdi were saved. Restore them?");
    EXPECT_EQ(pictavia::RestoreQuestion(orphans[0]),
              "Pictavia closed before your changes to an untitled project were saved. Restore "
              "them?");

    pictavia::DiscardRecoveryCopy(orphans[0]);
    EXPECT_EQ(RecoveryStore(folder.string(), 999, running.Check()).FindOrphans().size(), 1u);
}

TEST(Recovery, AnIdUsedAgainAfterACrashStillSeesTheOldCopy) {
    const fs::path folder = testfiles::ScratchFolder();
    Running running{{404}};
    TSlideshow doc;
    Fill(doc, "old.jpg");
    ASSERT_TRUE(RecoveryStore(folder.string(), 404, running.Check()).Write(doc, ""));
    // The crashed editor's id now belongs to the new one, which runs.
    RecoveryStore again(folder.string(), 404, running.Check());
    // The id counts as running, yet this store has written nothing, so a copy under its own id
    // must come from an earlier editor.
    ASSERT_EQ(again.FindOrphans().size(), 1u);
    Fill(doc, "new.jpg");
    // Writing puts the new copy in the old one's place. From here on the files under 404 are the
    // store's own and no longer an orphan.
    ASSERT_TRUE(again.Write(doc, ""));
    EXPECT_TRUE(again.FindOrphans().empty());
}

TEST(Recovery, DamagedCopiesAreNotOffered) {
    const fs::path folder = testfiles::ScratchFolder();
    // With no ids in the set every owner counts as ended, so only the damage can keep a copy from
    // being offered.
    const Running none;
    TSlideshow doc;
    Fill(doc, "a.jpg");
    const std::string good = pictavia::ProjectFileBytes(doc);
    // Ends right before the id, so each row can finish the owner line with a right or a wrong
    // number.
    const std::string header = "Pictavia recovery copy\nowner ";
    struct Row {
        int64_t owner;
        std::string copy;   // empty: no copy file
        std::string owned;  // the owner file's text
    };
    const std::vector<Row> rows = {
        {1, good.substr(0, good.size() - 5), header + "1\nproject x.pdi"},  // cut short
        {2, "", header + "2\nproject x.pdi"},                               // no copy
        {3, good, "something else entirely"},                               // not an owner file
        {4, good, header + "5\nproject x.pdi"},                             // another owner
        {5, good, header + "5"},                                            // no project line
        {6, good, header + "6\nproject " + std::string(100000, 'x')},       // far too long
        {7, good, ""},                                                      // empty
    };
    for (const Row& row : rows) {
        // Builds the file names by hand, as the store would never write such damaged pairs. The id
        // in the name is what row 4 contradicts, with 5 in its text.
        const std::string stem = (folder / ("pictavia-" + std::to_string(row.owner))).string();
        if (!row.copy.empty()) {
            testfiles::WriteBytes(stem + ".pdi", row.copy);
        }
        testfiles::WriteBytes(stem + ".owner", row.owned);
    }
    // An owner name without a number, and below it a folder where an owner file would be: the
    // search has to pass over both.
    testfiles::WriteBytes(folder / "pictavia-x.owner", header + "0\nproject ");
    fs::create_directories(folder / "pictavia-8.owner");
    EXPECT_TRUE(RecoveryStore(folder.string(), 999, none.Check()).FindOrphans().empty());
    EXPECT_TRUE(
        RecoveryStore((folder / "absent").string(), 999, none.Check()).FindOrphans().empty());
}

TEST(Recovery, NeverWritesOverTheProject) {
    const fs::path folder = testfiles::ScratchFolder();
    const Running none;
    TSlideshow doc;
    Fill(doc, "a.jpg");
    RecoveryStore store(folder.string(), 7, none.Check());
    // A project saved into the copies' folder under the copy's very name.
    testfiles::WriteBytes(store.CopyPath(), "the project");
    // Write must refuse before it touches the file, since the project's bytes are compared right
    // after.
    EXPECT_FALSE(store.Write(doc, store.CopyPath()));
    EXPECT_EQ(testfiles::ReadBytes(store.CopyPath()), "the project");
#if !defined(_WIN32)
    // The copy's name a link to the project.
    const fs::path project = folder / "show.pdi";
    testfiles::WriteBytes(project, "the project");
    // The name has to be free first, because create_symlink fails on an existing one.
    fs::remove(store.CopyPath());
    fs::create_symlink(project, store.CopyPath());
    // The two paths differ as text here, so comparing strings would not be enough to find that
    // they lead to the same file.
    EXPECT_FALSE(store.Write(doc, project.string()));
    EXPECT_EQ(testfiles::ReadBytes(project), "the project");
#endif
}

TEST(Recovery, WrittenAtMostEveryThirtySecondsWhileUnsaved) {
    // Fixed points in time stand in for the clock, so nothing waits. The limit itself counts: 29
    // seconds is too soon, 30 is due.
    const Clock::time_point start{};
    using std::chrono::seconds;
    struct Row {
        bool unsaved;
        // Empty while no copy has been written; unsaved work is then due at once.
        std::optional<Clock::time_point> last;
        Clock::time_point now;
        bool due;
    };
    const std::vector<Row> rows = {
        {false, std::nullopt, start + seconds(100), false},
        {false, start, start + seconds(100), false},
        {true, std::nullopt, start, true},
        {true, start, start + seconds(29), false},
        {true, start, start + seconds(30), true},
        {true, start, start + seconds(95), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pictavia::RecoveryDue(row.unsaved, row.last, row.now), row.due)
            << row.unsaved << " " << (row.now - start).count();
    }
}

}  // namespace
