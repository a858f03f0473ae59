// uninstall.exe: removes what one install of the product made, as its install record
// lists it. Started from the system's list with the installation folder as argument, or
// from "Uninstall.lnk" in that folder with none.

#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "install_record.h"
#include "removal_win.h"
#include "self_removal_win.h"

namespace {

constexpr const char* kTitle = "Lumaro Uninstall";
constexpr std::size_t kListedAtMost = 15;

int Tell(const std::string& text, UINT icon) {
    return MessageBoxA(nullptr, text.c_str(), kTitle, icon | MB_OK | MB_TASKMODAL);
}

// Only for use before RemoveInstallation has run, since the text promises that nothing was
// removed. The result is the process's exit code.
int Refuse(const std::string& why) {
    Tell(why + "\r\nNothing has been removed.", MB_ICONERROR);
    return 1;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, not text written, so it yields an empty
    // string, as a failure does.
    std::string text(folder, length < MAX_PATH ? length : 0);
    return text.empty() || text.back() == '\\' ? text : text + "\\";
}

// Compares spelling only, ignoring case; two spellings of one folder through a junction or a short
// name count as different.
bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

std::optional<std::string> ReadRecordFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // One byte more than a record may have, so that an oversized file reaches the parser visibly
    // too long instead of cut to an acceptable size.
    std::string data(setupkit::kMaxInstallRecordSize + 1, '\0');
    // Reaching the end early sets the stream's fail state, which is expected here; gcount tells
    // how much was really read.
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(file.gcount()));
    return data;
}

void AppendList(std::string& text, const char* heading, const std::vector<std::string>& items) {
    if (items.empty()) {
        return;
    }
    text += std::string("\r\n\r\n") + heading;
    for (std::size_t i = 0; i < items.size() && i < kListedAtMost; ++i) {
        text += "\r\n" + items[i];
    }
    // With 18 items, 15 are shown, followed by "... and 3 more".
    if (items.size() > kListedAtMost) {
        text += "\r\n... and " + std::to_string(items.size() - kListedAtMost) + " more";
    }
}

std::string Summary(const setupkit::InstallRecord& record, const uninstall::RemovalReport& report) {
    std::string text = record.ProductName + " has been removed from this computer.";
    AppendList(text, "Changed since the installation, so left in place:", report.Changed);
    AppendList(text, "Not installed by the setup program, so left in place:", report.Unlisted);
    AppendList(text, "Could not be removed:", report.Failed);
    AppendList(text,
               "Listed in the installation record, but reached through a link or junction or not "
               "pointing into the installation folder, so left alone:",
               report.Refused);
    if (!report.KeptKey.empty()) {
        text += "\r\n\r\nThe entry " + report.KeptKey +
                " starts the uninstall of another folder and was kept.";
    }
    // A kept uninstall entry is left out of this test, because it leaves nothing behind in the
    // folder.
    if (!report.Changed.empty() || !report.Unlisted.empty() || !report.Failed.empty() ||
        !report.Refused.empty()) {
        text += "\r\n\r\nThe folder " + record.Folder + " stays with these files.";
    }
    return text;
}

// This program's own file: in the installation folder (per-user install) it was
// checked like every listed file; in the Windows folder it stays while another
// product's entry still starts it.
void RemoveOwnFile(const setupkit::InstallRecord& record, const std::string& ownPath,
                   const uninstall::RemovalReport& report) {
    if (SamePath(FolderOf(ownPath), record.Folder)) {
        for (const setupkit::RecordedFile& file : record.Files) {
            // RemoveInstallation passes over this program's file without comparing it, so its
            // content is checked here. If it was changed, or the record does not list it, it
            // stays.
            if (SamePath(record.Folder + file.Name, ownPath) &&
                uninstall::IsUnchanged(ownPath, file)) {
                // The folder is handed to the helper only when the report names nothing left
                // behind; otherwise an empty text asks for the file alone.
                const bool lastItem = report.Changed.empty() && report.Unlisted.empty() &&
                                      report.Failed.empty() && report.Refused.empty();
                uninstall::StartSelfRemoval(ownPath, ownPath, lastItem ? record.Folder : "");
            }
        }
        return;
    }
    // Has to run after RemoveInstallation: by then this product's own entry is normally gone, and
    // an entry that still starts this program is a reason to keep it.
    if (SamePath(FolderOf(ownPath), WindowsFolder()) &&
        !uninstall::AnyUninstallEntryNames(ownPath)) {
        uninstall::StartSelfRemoval(ownPath, ownPath, "");
    }
}

// Every check comes before the question, and the question before the first deletion, so each early
// return leaves the installation as it was.
int Uninstall(const std::string& folder) {
    const std::string recordPath = folder + std::string(setupkit::kInstallRecordName);
    const auto data = ReadRecordFile(recordPath);
    if (!data) {
        return Refuse("There is no installation record " + recordPath + ".");
    }
    std::string problem;
    const auto record = setupkit::ParseInstallRecord(*data, &problem);
    if (!record) {
        return Refuse("The installation record " + recordPath + " is damaged (" + problem + ").");
    }
    if (!SamePath(record->Folder, folder)) {
        return Refuse("The installation record " + recordPath + " belongs to the folder " +
                      record->Folder + ".");
    }
    // An empty text means that the record can be used.
    if (const std::string why = uninstall::RecordProblem(*record); !why.empty()) {
        return Refuse("The installation record " + recordPath + " can not be used: " + why + ".");
    }
    if (MessageBoxA(nullptr,
                    ("Do you want to remove " + record->ProductName + " from this computer?\r\n" +
                     "Files you have changed or added in " + folder + " are kept.")
                        .c_str(),
                    kTitle, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES) {
        // Declining is a normal end, not an error, so the exit code is 0.
        return 0;
    }
    // Passed on so that the removal leaves out the running program's file, which Windows will not
    // delete while it runs.
    const std::string ownPath = uninstall::OwnProgramPath();
    const uninstall::RemovalReport report = uninstall::RemoveInstallation(*record, ownPath);
    Tell(Summary(*record, report), MB_ICONINFORMATION);
    // Comes last: the report decides whether the folder may go as well, and the helper waits for
    // this process, which has nothing left to do but end.
    RemoveOwnFile(*record, ownPath, report);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string commandLine = GetCommandLineA();
    const auto arguments = uninstall::ParseUninstallCommandLine(commandLine);
    if (!arguments) {
        return Refuse("The command line does not name one installation folder:\r\n" + commandLine);
    }
    // Tested before the folder is looked at, because an empty Folder would otherwise be taken for
    // a start without an argument and begin an uninstall.
    if (arguments->Cleanup) {
        return uninstall::RunCleanup(arguments->WaitHandle, arguments->CleanupFile,
                                     arguments->CleanupFolder);
    }
    // Without an argument it was started from "Uninstall.lnk" and lies in the folder itself.
    return Uninstall(arguments->Folder.empty() ? FolderOf(uninstall::OwnProgramPath())
                                               : arguments->Folder);
}
