/*
 * Gives each reader test its own empty temporary folder, named from the process id, suite and
 * test, and points QUVO_SERIAL_DIR at it while the test runs. SetUp saves any earlier value, and
 * TearDown restores or unsets it and deletes the folder.
 */
#pragma once

#include "tests/support/pty_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace quvo::test {

// A fresh folder per test, named after it; serves as QUVO_SERIAL_DIR while the test runs.
class SerialFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // A '/' in the name, as parameterized tests have, would otherwise make nested folders.
        for (char& c : name)
            if (c == '/')
                c = '-';
        m_folder = std::filesystem::temp_directory_path() / ("quvo-reader-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left under the same name so each test starts empty.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        if (const char* previous = std::getenv("QUVO_SERIAL_DIR"))
            m_previous = previous;
        ::setenv("QUVO_SERIAL_DIR", m_folder.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_previous)
            ::setenv("QUVO_SERIAL_DIR", m_previous->c_str(), 1);
        else
            ::unsetenv("QUVO_SERIAL_DIR");
        std::filesystem::remove_all(m_folder);
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    // Makes COMn of this folder point at target.
    void linkPort(int portNumber, const std::string& target) const
    {
        // For example, linkPort(3, pty.path()) makes COM3 a symbolic link to the terminal;
        // create_symlink throws if COM3 already exists.
        std::filesystem::create_symlink(target, m_folder / ("COM" + std::to_string(portNumber)));
    }

    std::filesystem::path m_folder;
    std::optional<std::string> m_previous;
};

} // namespace quvo::test
