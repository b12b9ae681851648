/*
 * Tests WriteFileAtomically and ReadWholeFile, which return std::nullopt on success and an error
 * message otherwise, inside a folder made anew for each test. The checks cover exact round trips,
 * empty files, replacing a file while keeping its permissions, and the messages for missing files,
 * folders and full disks. They also cover what happens after a failed or interrupted write: the
 * previous file remains, and Entries shows no stray temporary file beside it.
 */
#include "platform/files/file_io.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quvo {
namespace {

namespace fs = std::filesystem;

class FileIo : public testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test's name keep concurrent runs and separate tests from sharing a
        // folder.
        m_folder = fs::temp_directory_path()
            / ("quvo-file-io-" + std::to_string(::getpid()) + "-"
               + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes whatever an earlier run may have left.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Names in the folder: a failed write must leave no temporary behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Sorted, so comparisons do not depend on the order in which the directory lists its
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
};

TEST_F(FileIo, WritesAndReadsBackEveryByte)
{
    std::string bytes;
    // 70000 bytes of i * 7 cut to a char, which covers every byte value including zero.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);
    ASSERT_EQ(WriteFileAtomically(path("a.qdn"), bytes), std::nullopt);
    // Filled beforehand to show that the read replaces the string's contents rather than appending
    // to it.
    std::string read = "old";
    ASSERT_EQ(ReadWholeFile(path("a.qdn"), read), std::nullopt);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.qdn"});
}

TEST_F(FileIo, ReadsAnEmptyFile)
{
    std::ofstream(path("empty.qdn")).close();
    std::string read = "old";
    ASSERT_EQ(ReadWholeFile(path("empty.qdn"), read), std::nullopt);
    EXPECT_EQ(read, "");
}

TEST_F(FileIo, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    ASSERT_EQ(WriteFileAtomically(path("a.qdn"), "first, longer content"), std::nullopt);
    ::chmod(path("a.qdn").c_str(), 0640);
    ASSERT_EQ(WriteFileAtomically(path("a.qdn"), "second"), std::nullopt);
    EXPECT_EQ(Contents(path("a.qdn")), "second");
    struct stat status {};
    ASSERT_EQ(::stat(path("a.qdn").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.qdn"});
}

TEST_F(FileIo, MissingFileIsAnOpenErrorNamingIt)
{
    std::string read = "kept";
    const auto error = ReadWholeFile(path("missing.qdn"), read);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Не удается открыть файл \"" + path("missing.qdn") + "\": No such file or directory");
    // On an error the output string keeps its previous contents.
    EXPECT_EQ(read, "kept");
}

TEST_F(FileIo, FolderCannotBeReadAsAFile)
{
    std::string read = "kept";
    const auto error = ReadWholeFile(m_folder.string(), read);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("Не удается открыть файл")) << *error;
    EXPECT_EQ(read, "kept");
}

TEST_F(FileIo, WriteIntoAMissingFolderFails)
{
    const auto error = WriteFileAtomically(path("no/such/folder/a.qdn"), "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("Не удается записать файл \"" + path("no/such/folder/a.qdn") + "\"")) << *error;
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIo, WriteOverAFolderFailsAndLeavesNoTemporary)
{
    fs::create_directory(path("target.qdn"));
    ASSERT_TRUE(WriteFileAtomically(path("target.qdn"), "x").has_value());
    // The folder is still there, and no temporary sits beside it.
    EXPECT_TRUE(fs::is_directory(path("target.qdn")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"target.qdn"});
}

TEST_F(FileIo, WriteFailingPartWayKeepsThePreviousFile)
{
    ASSERT_EQ(WriteFileAtomically(path("a.qdn"), "previous"), std::nullopt);

    // The file-size limit makes write() fail after 1024 bytes, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 4096 bytes, four times the cap.
    const auto error = WriteFileAtomically(path("a.qdn"), std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("Не удается записать файл")) << *error;
    EXPECT_EQ(Contents(path("a.qdn")), "previous");
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.qdn"});
}

// A save killed mid-way leaves its temporary file behind: hidden, and removed by the next
// save of the same project once its process is gone.
TEST_F(FileIo, InterruptedSavesLeaveNothingVisible)
{
    // The child exits at once and is reaped, so its pid belongs to a process that no longer runs.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent of the test process, which is still alive.
    const std::string alive = std::to_string(::getppid());
    for (const std::string& name : {".a.qdn.tmp-" + dead + "-0", ".a.qdn.tmp-" + dead + "-7",
                                    ".a.qdn.tmp-" + alive + "-0", ".b.qdn.tmp-" + dead + "-0"})
        std::ofstream(path(name)) << "half";

    // Saving a.qdn removes its leftovers from the finished process only.
    ASSERT_EQ(WriteFileAtomically(path("a.qdn"), "whole"), std::nullopt);
    EXPECT_EQ(Contents(path("a.qdn")), "whole");
    // Another project's leftovers and a live process's save in progress are not ours to remove.
    EXPECT_EQ(Entries(), (std::vector<std::string>{".a.qdn.tmp-" + alive + "-0", ".b.qdn.tmp-" + dead + "-0", "a.qdn"}));
}

} // namespace
} // namespace quvo
