// record, verify-archive, exclude and runs on a real archive file in a fresh folder.

#include "apps/cli/cli.h"
#include "apps/cli/cli_archive.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/calc/calculation.h"
#include "core/project/project_file.h"
#include "platform/store/sqlite_run_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace quvo::cli {
namespace {

class CliArchive : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        m_archive = "--archive=" + path("runs.sqlite");
    }

    int run(const std::string& command, Arguments arguments)
    {
        m_out.str("");
        m_err.str("");
        const Context context{',', m_out, m_err};
        return RunNamedCommand(command, context, arguments).value_or(-1);
    }

    // A kit 01 plate; `number` varies a density so that each is another content.
    std::string plate(const std::string& name, int number = 0, bool complete = true)
    {
        Workspace workspace = test::MeasuredPlate();
        workspace.layout.samples.rows[0].name = "Корова Зорька";
        workspace.calculation.densities.setCell(1, 1, "1," + std::to_string(number));
        if (!complete)
            workspace.calculation.densities.setCell(2, 4, "");
        return write(name, SaveProjectFile(workspace));
    }

    std::string m_archive;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CliArchive, RecordPrintsTheRunAndDedupes)
{
    const std::string project = plate("a.qdn");
    EXPECT_EQ(run("record", {project, m_archive, "--at=2026-03-01T10:00:00", "--lot=L-7"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "1\n");
    EXPECT_EQ(run("record", {project, m_archive}), kExitOk);
    EXPECT_EQ(m_out.str(), "1 (already archived)\n");
    EXPECT_EQ(run("record", {plate("b.qdn", 1), m_archive, "--at=2026-03-02T10:00:00"}), kExitOk);
    EXPECT_EQ(m_out.str(), "2\n");

    EXPECT_EQ(run("runs", {m_archive, "--kit=01", "--sample=зорька", "--to=2026-03-01"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(),
              R"([{"run":1,"at":"2026-03-01T10:00:00","kit":1,"material":"serum","lot":"L-7","operator":"Сидоров",)"
              R"("valid":false,"excluded":false,"file":"a.qdn","samples":["Корова Зорька"]}])"
              "\n");
    EXPECT_EQ(run("runs", {m_archive, "--kit=4"}), kExitOk);
    EXPECT_EQ(m_out.str(), "[]\n");
}

TEST_F(CliArchive, IncompleteOrFailedPlateStoresNothing)
{
    EXPECT_EQ(run("record", {plate("a.qdn", 0, false), m_archive}), kExitError);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(SqliteRunStore(path("runs.sqlite")).runs({}).size(), 0u);
}

TEST_F(CliArchive, VerifyFindsTheChangedRun)
{
    run("record", {plate("a.qdn"), m_archive});
    run("record", {plate("b.qdn", 1), m_archive});
    EXPECT_EQ(run("verify-archive", {m_archive}), kExitOk);
    const std::string head = SqliteRunStore(path("runs.sqlite")).run(2)->hash;
    EXPECT_EQ(m_out.str(), "runs 2\nhead " + head + "\n");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("runs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE runs SET operator = 'Петров' WHERE id = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(run("verify-archive", {m_archive}), kExitError);
    EXPECT_NE(m_err.str().find("запуска 2"), std::string::npos) << m_err.str();
}

TEST_F(CliArchive, ExcludeMarksTheRunAndKeepsTheChain)
{
    run("record", {plate("a.qdn"), m_archive});
    EXPECT_EQ(run("exclude", {"1", "--reason=пузырь в A1", m_archive}), kExitOk) << m_err.str();
    EXPECT_EQ(run("exclude", {"1", "--reason=again", m_archive}), kExitError);
    EXPECT_EQ(run("exclude", {"5", "--reason=x", m_archive}), kExitError);
    EXPECT_EQ(run("verify-archive", {m_archive}), kExitOk);
    EXPECT_EQ(run("runs", {m_archive}), kExitOk);
    EXPECT_NE(m_out.str().find(R"("excluded":true)"), std::string::npos) << m_out.str();
}

TEST_F(CliArchive, UsageErrors)
{
    const std::string project = plate("a.qdn");
    struct Case {
        const char* command;
        Arguments arguments;
    };
    const Case cases[] = {
        {"record", {project, "--at=2026-02-30T10:00:00"}},
        {"record", {project, "-o", "x"}},
        {"record", {}},
        {"exclude", {"1"}},
        {"exclude", {"one", "--reason=x"}},
        {"exclude", {"--reason=x"}},
        {"runs", {"--kit=7"}},
        {"runs", {"--from=2026-03-02", "--to=2026-03-01"}},
        {"runs", {"--from=1.3.2026"}},
        {"runs", {project}},
        {"verify-archive", {"--kit=1"}},
    };
    for (const Case& c : cases) {
        Arguments arguments = c.arguments;
        arguments.push_back(m_archive);
        EXPECT_EQ(run(c.command, arguments), kExitUsage) << c.command << " " << arguments.front();
    }
    EXPECT_FALSE(std::filesystem::exists(path("runs.sqlite")));
}

// An archive that cannot be opened or written: exit 2 with the path and the reason.
TEST_F(CliArchive, UnopenableArchiveExitsTwoNamingThePath)
{
    const std::string blocked = write("file", "x") + "/runs.sqlite";
    for (const auto& [command, arguments] : {std::pair<std::string, Arguments>{"record", {plate("a.qdn")}},
                                             {"runs", {}}, {"verify-archive", {}}, {"exclude", {"1", "--reason=x"}}}) {
        Arguments withArchive = arguments;
        withArchive.push_back("--archive=" + blocked);
        EXPECT_EQ(run(command, withArchive), kExitUsage) << command;
        EXPECT_NE(m_err.str().find(path("file")), std::string::npos) << m_err.str();
    }
}

// The PDF protocol of a recorded plate names its run and hash.
TEST_F(CliArchive, StampOfTheArchivedPlate)
{
    const std::string project = plate("a.qdn");
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(Contents(project), ',', workspace), std::nullopt);
    const CalcRun calc = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    const Context context{',', m_out, m_err};

    EXPECT_EQ(FindArchiveStamp(context, path("runs.sqlite"), workspace, calc), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path("runs.sqlite"))) << "a protocol creates no archive";
    run("record", {project, m_archive});
    const auto stamp = FindArchiveStamp(context, path("runs.sqlite"), workspace, calc);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->runId, "1");
    EXPECT_EQ(stamp->hash, SqliteRunStore(path("runs.sqlite")).run(1)->hash);
}

// The program itself, with the archive from the environment.
TEST_F(CliArchive, ProgramTakesTheArchiveFromTheEnvironment)
{
    const std::string environment = "QUVO_ARCHIVE=" + test::ShellQuoted(path("env.sqlite")) + " ";
    const std::string cli = std::string(QUVO_CLI) + " --decimal-separator=, ";
    const test::ShellRun recorded = test::RunShell(environment + cli + "record " + test::ShellQuoted(plate("a.qdn")));
    EXPECT_EQ(recorded.status, kExitOk);
    EXPECT_EQ(recorded.out, "1\n");
    EXPECT_EQ(test::RunShell(environment + cli + "verify-archive").status, kExitOk);
    EXPECT_TRUE(std::filesystem::exists(path("env.sqlite")));
}

} // namespace
} // namespace quvo::cli
