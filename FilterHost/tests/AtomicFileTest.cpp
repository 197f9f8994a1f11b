// AtomicFile: a write that is told to stop leaves the target as it was and no temporary, and a
// write removes the temporaries of the same target that ended processes left behind.
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/FileError.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The id of a process that has ended (and been waited for).
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFileTest, AWriteToldToStopLeavesTheTargetAsItWas) {
    // The first question comes before the temporary is made, the second just before the rename.
    for (const int yesAnswers : {0, 1}) {
        SCOPED_TRACE(yesAnswers);
        TempFolder temp;
        const fs::path target = temp.Write("out.txt", "old");
        int asked = 0;
        EXPECT_THROW(AtomicFile::Write(target, std::string_view("new"), AtomicFile::Access::Owner,
                                       [&] { return asked++ < yesAnswers; }),
                     FileError);
        EXPECT_EQ(asked, yesAnswers + 1);
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"out.txt"});
    }
}

TEST(AtomicFileTest, AWriteRemovesTheTemporariesOfEndedProcesses) {
    TempFolder temp;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getpid());
    const std::set<std::string> kept{".out.txt." + running + ".abcdef",  // its writer still runs
                                     ".out.txt." + ended + ".abcdefg",   // not a temporary's name
                                     ".out.txt.notes", ".other.txt." + ended + ".abcdef", "out.txt"};
    for (const std::string& name : kept)
        temp.Write(name, "kept");
    temp.Write(".out.txt." + ended + ".abcdef", "stale");
    AtomicFile::Write(temp / "out.txt", std::string_view("new"));
    EXPECT_EQ(Names(temp.Path()), kept);
    EXPECT_EQ(ReadText(temp / "out.txt"), "new");
}

}  // namespace
}  // namespace FilterHost::Testing
