#pragma once

// What every quvo-cli test shares: a fresh folder, the commands run in-process with their
// output caught, and the program itself run as a process.

#include "apps/cli/cli.h"
#include "core/project/project_file.h"
#include "core/project/workspace.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quvo::test {

// The start-up plate (kit 01, vertical, sample 1.1 in D1 and D2) with every used well measured.
inline Workspace MeasuredPlate()
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Сидоров";
    const char* densities[][2] = {{"1,6", "1,5"}, {"1,4", "1,3"}, {"0,1", "0,12"}, {"0,9", "0,8"}};
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 2; ++column)
            workspace.calculation.densities.setCell(column, row, densities[row - 1][column - 1]);
    return workspace;
}

// A file's bytes; empty when it cannot be read.
inline std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh folder per test for the command's input and output files, and the commands run
// in it: in-process through quvo-cli's command table (standard output and error caught in
// m_out and m_err), or as the program.
class CliTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        m_folder = std::filesystem::temp_directory_path() / ("quvo-cli-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    // The project saved as the program saves it, under this name; its path.
    std::string saveProject(const std::string& name, const Workspace& workspace) const
    {
        return write(name, SaveProjectFile(workspace));
    }

    static std::string Contents(const std::string& path) { return test::Contents(path); }

    // The named command on the arguments, as `quvo-cli <command> <arguments>` runs it;
    // -1 for a command quvo-cli does not have.
    int run(const std::string& command, const cli::Arguments& arguments, char decimalSeparator = ',')
    {
        m_out.str("");
        m_err.str("");
        const cli::Context context{decimalSeparator, m_out, m_err, m_drawing};
        return cli::RunNamedCommand(command, context, arguments).value_or(-1);
    }

    // The program with this command line (words quoted by the caller), decimal comma; its
    // standard output and exit status. Standard error goes where the test's goes.
    static ShellRun RunProgram(const std::string& commandLine)
    {
        return RunShell(ShellQuoted(QUVO_CLI) + " --decimal-separator=, " + commandLine);
    }

    std::filesystem::path m_folder;
    std::ostringstream m_out;
    std::ostringstream m_err;
    cli::Drawing m_drawing{}; // set by the tests that draw in-process
};

} // namespace quvo::test
