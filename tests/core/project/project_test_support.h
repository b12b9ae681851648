#pragma once

#include "core/project/workspace.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::test {

// Every part of the workspace equal, with the part that differs named on failure.
inline testing::AssertionResult SameWorkspace(const Workspace& actual, const Workspace& expected)
{
    if (!(actual.parameters == expected.parameters))
        return testing::AssertionFailure() << "project parameters differ";
    if (!(actual.layout == expected.layout))
        return testing::AssertionFailure() << "plate layout differs";
    if (!(actual.calculation.densities == expected.calculation.densities))
        return testing::AssertionFailure() << "density grid differs";
    if (!(actual.calculation.results == expected.calculation.results))
        return testing::AssertionFailure() << "result grid differs";
    if (!(actual.calculation == expected.calculation))
        return testing::AssertionFailure() << "calculation labels or values differ";
    if (actual.readerLog != expected.readerLog)
        return testing::AssertionFailure() << "reader log differs";
    return testing::AssertionSuccess();
}

// The values of a saved file, decoded; every value must end with CR LF.
inline std::vector<std::string> SavedLines(std::string_view bytes, bool* allCrLf = nullptr)
{
    std::vector<std::string> lines;
    const std::string text = Cp1251ToUtf8(bytes);
    bool crLf = true;
    std::size_t position = 0;
    while (position < text.size()) {
        auto end = text.find('\n', position);
        if (end == std::string::npos) {
            crLf = false;
            end = text.size();
        }
        std::string line = text.substr(position, end - position);
        if (line.ends_with('\r'))
            line.pop_back();
        else
            crLf = false;
        lines.push_back(line);
        position = end + 1;
    }
    if (allCrLf)
        *allCrLf = crLf;
    return lines;
}

// A file of the given values, Windows-1251, each followed by eol.
inline std::string FileOf(const std::vector<std::string>& lines, std::string_view eol = "\r\n")
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += eol;
    }
    return Utf8ToCp1251(text);
}

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(QUVO_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Line numbers (from 1) of the records of a file with N = 2 and beyond.
inline constexpr int kOperatorLine = 1;
inline constexpr int kKitLine = 2;
inline constexpr int kPlateMapFirstLine = 3;
inline constexpr int kPlateNameLine = 120;
inline constexpr int kHorizontalLine = 123;
inline constexpr int kVerticalLine = 124;
inline constexpr int kRowCountLine = 127;
inline constexpr int kSampleListFirstLine = 128;
// Record 13 starts after record 12's 3 x (N + 1) lines.
inline constexpr int DensityFirstLine(int rowCount) { return kSampleListFirstLine + 3 * (rowCount + 1); }

} // namespace quvo::test
