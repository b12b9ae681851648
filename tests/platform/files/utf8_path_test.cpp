// File names as UTF-8 through std::filesystem and the platform's own file functions: what
// one of them creates, the others find under the same name (on Windows, a name outside the
// ANSI code page survives only through the wide calls).

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quvo {
namespace {

TEST(Utf8Path, NamesRoundTripAndReachTheSameFiles)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / PathFromUtf8("quvo-utf8-path-Архив Лаборатории");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string folderName = Utf8FromPath(folder);
    EXPECT_NE(folderName.find("Архив Лаборатории"), std::string::npos) << folderName;

    const std::vector<std::string> names{"проба №1.qdn", "plain.qdn", "ёЁ «кавычки».csv", "中文.txt", "𝄞.txt"};
    for (const std::string& name : names) {
        const std::filesystem::path path = PathFromUtf8(name);
        EXPECT_EQ(Utf8FromPath(path), name);
        // Written by the platform layer under a UTF-8 name, found by std::filesystem.
        const std::string full = Utf8FromPath(folder / path);
        ASSERT_EQ(WriteFileAtomically(full, name), std::nullopt) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / path)) << name;
        std::string bytes;
        ASSERT_EQ(ReadWholeFile(full, bytes), std::nullopt) << name;
        EXPECT_EQ(bytes, name);
        EXPECT_EQ(Utf8FromPath(PathFromUtf8(full).filename()), name);
    }
    // And listed by std::filesystem under the names given, nothing else beside them.
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        listed.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quvo
