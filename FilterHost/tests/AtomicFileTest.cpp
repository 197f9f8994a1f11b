// AtomicFile: pieces are written in order however many and large they are, a write that is told
// to stop or that fails midway leaves the target as it was and no temporary, a failure carries its
// errno, and a write removes the temporaries of the same target that ended processes left behind.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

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

// While it lives, a file of this process grows no larger than the limit: a write beyond it writes
// what fits, the next fails with EFBIG (and no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit lower = before_;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int);
};

std::vector<uint8_t> Counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    for (size_t i = 0; i < size; i += 4096)
        bytes[i] = static_cast<uint8_t>(i >> 12);  // no two pages alike
    return bytes;
}

// The error a write that must fail throws.
FileError FailureOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "written";
    return FileError("written");
}

// More pieces than one gather write takes, apart in memory, then owned bytes, then one piece
// larger than a batch: the file is their bytes in order.
TEST(AtomicFileTest, PiecesAreWrittenInOrderHoweverManyAndLarge) {
    TempFolder temp;
    const std::vector<uint8_t> memory = Counting(size_t{12} << 20);
    FilePieces pieces;
    std::vector<uint8_t> expected;
    const auto borrow = [&](size_t offset, size_t size) {
        pieces.Borrow(std::span(memory).subspan(offset, size));
        expected.insert(expected.end(), memory.begin() + long(offset), memory.begin() + long(offset + size));
    };
    for (size_t i = 0; i < IOV_MAX + 100; ++i)
        borrow(i * 10, 7);
    const std::vector<uint8_t> owned{'o', 'w', 'n'};
    pieces.Store(pieces.Size(), owned);
    expected.insert(expected.end(), owned.begin(), owned.end());
    borrow(size_t{1} << 20, size_t{9} << 20);
    AtomicFile::Write(temp / "out.bin", pieces);
    EXPECT_EQ(RegularFile::ReadBytes(temp / "out.bin"), expected);
}

TEST(AtomicFileTest, AWriteThatFailsMidwayLeavesTheTargetAsItWas) {
    TempFolder temp;
    const fs::path target = temp.Write("out.bin", "old");
    const std::vector<uint8_t> memory = Counting(size_t{3} << 20);
    FilePieces pieces(std::vector<uint8_t>{'n', 'e', 'w'});
    pieces.Borrow(memory);
    {
        const FileSizeLimit limit(size_t{1} << 20);
        const FileError error = FailureOf([&] { AtomicFile::Write(target, pieces); });
        EXPECT_EQ(error.ErrorNumber(), EFBIG) << error.what();
        EXPECT_TRUE(error.OutOfSpace());
    }
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"out.bin"});
}

TEST(AtomicFileTest, AMissingFolderIsNoLackOfRoom) {
    TempFolder temp;
    const FileError error = FailureOf([&] { AtomicFile::Write(temp / "missing/out.txt", std::string_view("new")); });
    EXPECT_EQ(error.ErrorNumber(), ENOENT) << error.what();
    EXPECT_FALSE(error.OutOfSpace());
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
