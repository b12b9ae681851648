// record, verify-archive, exclude and runs on a real archive file in a fresh folder.

#include "apps/cli/cli.h"
#include "apps/cli/cli_archive.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/archive/run_query.h"
#include "core/calc/calculation.h"
#include "core/plate/plate.h"
#include "core/project/project_file.h"
#include "platform/store/sqlite_run_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>

namespace quvo::cli {
namespace {

using Json = nlohmann::json;

// Exercises the archive commands of the command-line program (record, runs, verify-archive,
// exclude, include) against a real SQLite file in each test's fresh folder, both through the
// in-process run() helper and through the built program in a shell. The fixture's plate() saves a
// measured project whose one density cell depends on a number, so distinct numbers give distinct
// contents and equal numbers give contents that record must recognise as already archived. Command
// output is cross-checked with SqliteRunStore opened directly and with raw sqlite3 edits that
// change or cut the runs and chain tables behind the program's back. Archives of schema 1 from the
// test data check that an older file is brought up to date and extended.
class CliArchive : public test::CliTest {
protected:
    void SetUp() override
    {
        test::CliTest::SetUp();
        // The whole option is kept so that each call appends it as one argument; nothing creates
        // the file here, which UsageErrors relies on when it checks that the file never appears.
        m_archive = "--archive=" + path("runs.sqlite");
    }

    // A kit 01 plate; `number` varies a density so that each is another content.
    std::string plate(const std::string& name, int number = 0, bool complete = true)
    {
        Workspace workspace = test::MeasuredPlate();
        // The sample name is what runs later matches with --sample given only a lowercase part of
        // it.
        workspace.layout.samples.rows[0].name = "Корова Зорька";
        // The cell's text is "1," followed by the number, so number 0 and number 1 store different
        // contents while the same number saved twice stores the same one.
        workspace.calculation.densities.setCell(1, 1, "1," + std::to_string(number));
        if (!complete)
            workspace.calculation.densities.setCell(2, 4, "");
        return saveProject(name, workspace);
    }

    std::string m_archive;
};

TEST_F(CliArchive, RecordPrintsTheRunAndDedupes)
{
    const std::string project = plate("a.qdn");
    EXPECT_EQ(run("record", {project, m_archive, "--at=2026-03-01T10:00:00", "--lot=L-7"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "1\n");
    // No --at or --lot this time, yet the run is still found: the lookup goes by the plate's
    // content, and the existing id is printed with a note instead of a new one.
    EXPECT_EQ(run("record", {project, m_archive}), kExitOk);
    EXPECT_EQ(m_out.str(), "1 (already archived)\n");
    EXPECT_EQ(run("record", {plate("b.qdn", 1), m_archive, "--at=2026-03-02T10:00:00"}), kExitOk);
    EXPECT_EQ(m_out.str(), "2\n");

    // The upper date bound leaves out run 2, recorded a day later, while kit 01 and the sample
    // part match run 1; valid false and densities "file" are what this plate, recorded without a
    // transcript, gives.
    EXPECT_EQ(run("runs", {m_archive, "--kit=01", "--sample=зорька", "--to=2026-03-01"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(),
              R"([{"run":1,"at":"2026-03-01T10:00:00","kit":1,"material":"serum","lot":"L-7","operator":"Сидоров",)"
              R"("valid":false,"excluded":false,"exclusion":null,"file":"a.qdn","samples":["Корова Зорька"],"densities":"file","corrected":[]}])"
              "\n");
    // A filter that matches nothing prints an empty JSON array and still succeeds.
    EXPECT_EQ(run("runs", {m_archive, "--kit=4"}), kExitOk);
    EXPECT_EQ(m_out.str(), "[]\n");
}

TEST_F(CliArchive, IncompleteOrFailedPlateStoresNothing)
{
    EXPECT_EQ(run("record", {plate("a.qdn", 0, false), m_archive}), kExitError);
    EXPECT_EQ(m_out.str(), "");
    // Opening the store directly and finding no runs proves the refused record wrote nothing.
    EXPECT_EQ(SqliteRunStore(path("runs.sqlite")).runs({}).size(), 0u);
}

TEST_F(CliArchive, VerifyFindsTheChangedRun)
{
    run("record", {plate("a.qdn"), m_archive});
    run("record", {plate("b.qdn", 1), m_archive});
    EXPECT_EQ(run("verify-archive", {m_archive}), kExitOk);
    // Run 2 is the newest chain entry, so its hash is the head that verify-archive prints.
    const std::string head = SqliteRunStore(path("runs.sqlite")).run(2)->hash;
    EXPECT_EQ(m_out.str(), "runs 2\nhead " + head + "\n");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("runs.sqlite").c_str(), &db), SQLITE_OK);
    // Changing a stored field outside the program must break the chain from that run on, and the
    // error must name run 2.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE runs SET operator = 'Петров' WHERE id = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(run("verify-archive", {m_archive}), kExitError);
    EXPECT_NE(m_err.str().find("запуска 2"), std::string::npos) << m_err.str();
}

// exclude and include, each change its own entry; runs shows the exclusion in force.
TEST_F(CliArchive, ExcludeAndIncludeKeepTheChain)
{
    // The recorded run is the chain's first entry, which is why the count below starts at 1.
    run("record", {plate("a.qdn"), m_archive});
    struct Step {
        const char* command;
        const char* run;
        int status;
        const char* out;     // on success
        const char* err;     // a part of it on failure
        const char* reason;  // of the exclusion in force afterwards; null: none
    };
    // The steps depend on one another in order: include of a run never excluded fails, a second
    // exclude fails, an unknown run fails either way, and the last exclusion replaces the reason
    // shown with its own.
    const Step steps[] = {
        {"include", "1", kExitError, "", "запуск 1 не исключен из контроля качества", nullptr},
        {"exclude", "1", kExitOk, "1 excluded\n", "", "пузырь в A1"},
        {"exclude", "1", kExitError, "", "запуск 1 уже исключен", "пузырь в A1"},
        {"exclude", "5", kExitError, "", "в архиве нет запуска 5", "пузырь в A1"},
        {"include", "5", kExitError, "", "в архиве нет запуска 5", "пузырь в A1"},
        {"include", "1", kExitOk, "1 included\n", "", nullptr},
        {"exclude", "1", kExitOk, "1 excluded\n", "", "пузырь в A1 всё же"},
    };
    int entries = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + step.run);
        // Every step passes some reason so that the call is valid usage and any refusal comes from
        // the archive's state; the placeholder is used when no exclusion should be in force
        // afterwards.
        const std::string reason = step.reason ? step.reason : "лампа в порядке";
        EXPECT_EQ(run(step.command, {step.run, "--reason=" + reason, m_archive}), step.status) << m_err.str();
        EXPECT_EQ(m_out.str(), step.out);
        EXPECT_NE(m_err.str().find(step.err), std::string::npos) << m_err.str();
        // Only an accepted change appends a chain entry; a refusal must leave the chain as it was,
        // which the final count checks.
        entries += step.status == kExitOk;

        // Verifying after every step shows that quality-control entries extend the chain without
        // invalidating the hashes before them.
        ASSERT_EQ(run("verify-archive", {m_archive}), kExitOk) << m_err.str();
        ASSERT_EQ(run("runs", {m_archive}), kExitOk);
        const Json listed = Json::parse(m_out.str())[0];
        EXPECT_EQ(listed["excluded"], step.reason != nullptr);
        if (step.reason) {
            EXPECT_EQ(listed["exclusion"]["reason"], step.reason);
            EXPECT_TRUE(IsArchiveTime(listed["exclusion"]["at"].get<std::string>())) << listed.dump();
        } else {
            EXPECT_TRUE(listed["exclusion"].is_null()) << listed.dump();
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("runs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM chain", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Expected 4 here: the recorded run plus the exclude, include and exclude that succeeded.
    EXPECT_EQ(sqlite3_column_int(count, 0), entries);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// The newest runs removed with SQLite's own library: the shorter chain still verifies, but
// not against a head noted before, nor a protocol's hash of a removed run.
TEST_F(CliArchive, TruncationIsCaughtWithANotedHash)
{
    // These records run the built program through a shell, so the path is quoted for it.
    const std::string archive = test::ShellQuoted(path("runs.sqlite"));
    std::vector<std::string> hashes;
    for (int number = 0; number < 4; ++number) {
        ASSERT_EQ(RunProgram("record " + test::ShellQuoted(plate("p.qdn", number)) + " --archive=" + archive).status,
                  kExitOk);
        // Each hash is read right after its run is recorded, so hashes[3] is the head after all
        // four.
        hashes.push_back(SqliteRunStore(path("runs.sqlite")).run(number + 1)->hash);
    }
    const test::ShellRun before = RunProgram("verify-archive --archive=" + archive);
    ASSERT_EQ(before.status, kExitOk);
    // The head is the 64 hex characters that follow "head " in verify's output.
    const std::string noted = before.out.substr(before.out.find("head ") + 5, 64);
    EXPECT_EQ(noted, hashes[3]);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("runs.sqlite").c_str(), &db), SQLITE_OK);
    // Removing the newest runs together with their chain entries leaves a consistent shorter
    // chain, which a plain verify cannot tell from an archive that never held them.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM runs WHERE id >= 3; DELETE FROM chain WHERE seq >= 3", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // An uppercase copy of the current head checks that --expect compares hex digits regardless of
    // case.
    std::string upper = hashes[1];
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::string expect; // empty: no --expect
        int status;
    };
    // A hash the chain no longer holds fails as an archive error, a malformed one fails as usage,
    // and any hash still in the chain passes.
    const Case cases[] = {
        {"plain verify: the hole", "", kExitOk},
        {"the head noted before", noted, kExitError},
        {"a removed run's protocol hash", hashes[2], kExitError},
        {"a run still there", hashes[0], kExitOk},
        {"the head now, in capitals", upper, kExitOk},
        {"63 digits", hashes[0].substr(1), kExitUsage},
        {"not hex", "g" + hashes[0].substr(1), kExitUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expect = c.expect.empty() ? "" : " --expect=" + c.expect;
        const test::ShellRun checked = test::RunShell(test::ShellQuoted(QUVO_CLI) + " verify-archive --archive=" + archive
                                                      + expect + " 2>" + test::ShellQuoted(path("err.txt")));
        EXPECT_EQ(checked.status, c.status);
        const std::string err = Contents(path("err.txt"));
        if (c.status == kExitError) {
            // The error repeats the expected hash exactly as it was typed and says the entries
            // were removed or the hash was mistyped.
            EXPECT_EQ(err, "quvo-cli: В архиве нет записи " + c.expect
                               + ": записи удалены или хеш набран с ошибкой\n");
        }
        // An archive error from --expect still prints the count and the current head; only a usage
        // error prints nothing at all.
        if (c.status != kExitUsage)
            EXPECT_EQ(checked.out, "runs 2\nhead " + hashes[1] + "\n");
        else
            EXPECT_EQ(checked.out, "");
    }

    // A changed chain is named first, whatever is expected.
    ASSERT_EQ(sqlite3_open(path("runs.sqlite").c_str(), &db), SQLITE_OK);
    // With a run changed as well, verify must report the changed chain first and say nothing about
    // the missing expected entry.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE runs SET operator = 'Петров' WHERE id = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(run("verify-archive", {m_archive, "--expect=" + noted}), kExitError);
    EXPECT_NE(m_err.str().find("архив изменен после записи, начиная с запуска 1"), std::string::npos) << m_err.str();
    EXPECT_EQ(m_err.str().find("нет записи"), std::string::npos) << m_err.str();
}

TEST_F(CliArchive, UsageErrors)
{
    const std::string project = plate("a.qdn");
    struct Case {
        const char* command;
        Arguments arguments;
    };
    // Each case must be refused as usage: an impossible date, an option of another command,
    // missing operands or reason, a run id that is not a positive number, an unknown kit, a
    // reversed or badly written date range, an extra operand, or an empty expected hash.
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
        {"verify-archive", {"--expect="}},
        {"include", {"1"}},
        {"include", {"0", "--reason=x"}},
    };
    for (const Case& c : cases) {
        Arguments arguments = c.arguments;
        arguments.push_back(m_archive);
        EXPECT_EQ(run(c.command, arguments), kExitUsage) << c.command << " " << arguments.front();
    }
    // Every case is refused before the archive is opened, so the file must not exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(path("runs.sqlite")));
}

// An archive that cannot be opened or written: exit 2 with the path and the reason.
TEST_F(CliArchive, UnopenableArchiveExitsTwoNamingThePath)
{
    // The archive's folder is a regular file, so SQLite can neither open nor create it; each
    // command must report it as usage and name the path.
    const std::string blocked = write("file", "x") + "/runs.sqlite";
    for (const auto& [command, arguments] : {std::pair<std::string, Arguments>{"record", {plate("a.qdn")}},
                                             {"runs", {}}, {"verify-archive", {}}, {"exclude", {"1", "--reason=x"}},
                                             {"include", {"1", "--reason=x"}}}) {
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
    // The plate is loaded and calculated the way a protocol would be, and FindArchiveStamp then
    // looks its content up in the archive.
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(Contents(project), ',', workspace), std::nullopt);
    const CalcRun calc = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    const Context context{',', m_out, m_err};

    // Before any record the lookup finds nothing, and it must not create the archive file as a
    // side effect.
    EXPECT_EQ(FindArchiveStamp(context, path("runs.sqlite"), workspace, calc), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path("runs.sqlite"))) << "a protocol creates no archive";
    run("record", {project, m_archive});
    const auto stamp = FindArchiveStamp(context, path("runs.sqlite"), workspace, calc);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->runId, "1");
    // The stamp carries the run id as text and the same hash the store holds for run 1.
    EXPECT_EQ(stamp->hash, SqliteRunStore(path("runs.sqlite")).run(1)->hash);
}

// An archive written before runs kept where their densities came from, with the plates
// it holds: the plate as `quvo-cli read` saved it (decimal point) and the transcript of
// that reading.
std::string SchemaOne(const std::string& name)
{
    return std::string(QUVO_TEST_DATA) + "/archive_schema1/" + name;
}

// Where the densities came from, as `record` finds it and `runs` lists it.
TEST_F(CliArchive, RecordKeepsWhereTheDensitiesCameFrom)
{
    Workspace read = StartupWorkspace();
    // The plate was saved with a decimal point, so it is opened with '.' as the separator.
    ASSERT_EQ(OpenProjectFile(Contents(SchemaOne("read.qdn")), '.', read), std::nullopt);
    // A well the reading wrote, typed over afterwards.
    std::string typedWell;
    Workspace typedOver = read;
    // The first filled well in column 3 gets a density different from the reading, so the plate
    // disagrees with the transcript in exactly that well.
    ForEachWell([&](int column, int row) {
        if (typedWell.empty() && column == 3 && read.layout.plateMap.cell(column, row) != kEmptyWell) {
            typedWell = WellName(column, row);
            typedOver.calculation.densities.setCell(column, row, "9.999");
        }
    });
    ASSERT_FALSE(typedWell.empty());
    const std::string transcript = Contents(SchemaOne("transcript.txt"));

    struct Case {
        const char* name;
        const Workspace& plate;
        bool withTranscript;
        const char* densities;
        std::vector<std::string> corrected;
    };
    const Case cases[] = {
        {"no transcript", read, false, "file", {}},
        {"transcript, densities as read", read, true, "reader", {}},
        {"transcript, one well typed over", typedOver, true, "reader", {typedWell}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own archive, because the first two cases store the same plate and
        // would otherwise be taken as one run already archived.
        const std::string archive = path(std::string(c.name) + ".sqlite");
        Arguments arguments{saveProject("plate.qdn", c.plate), "--archive=" + archive};
        if (c.withTranscript)
            arguments.push_back("--transcript=" + SchemaOne("transcript.txt"));
        ASSERT_EQ(run("record", arguments, '.'), kExitOk) << m_err.str();
        ASSERT_EQ(run("runs", {"--archive=" + archive}), kExitOk) << m_err.str();
        const Json runs = Json::parse(m_out.str());
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["densities"], c.densities);
        EXPECT_EQ(runs[0]["corrected"].get<std::vector<std::string>>(), c.corrected);
        // The transcript is kept only with the densities it produced.
        EXPECT_EQ(SqliteRunStore(archive).run(1)->transcript, c.withTranscript ? transcript : "");
    }
}

// A transcript that cannot be read or does not add up to a plate: nothing is recorded.
TEST_F(CliArchive, RecordRefusesATranscriptThatDoesNotAddUp)
{
    const std::string transcript = Contents(SchemaOne("transcript.txt"));
    struct Case {
        const char* name;
        std::string file;
        int status;
        const char* message; // a part of it
    };
    // A missing file is refused as usage naming it; a cut-off transcript and a text that is no
    // transcript are archive errors naming the file or the first line.
    const Case cases[] = {
        {"missing", path("missing.txt"), kExitUsage, "missing.txt"},
        {"broken off", write("half.txt", transcript.substr(0, transcript.size() / 2)), kExitError, "half.txt: "},
        {"no transcript", write("notes.txt", "Плашка 7\n"), kExitError, "строка 1"},
    };
    // The schema-1 plate is opened and saved once, through a lambda called on the spot, and every
    // case records that same project.
    const std::string project = saveProject("read.qdn", [] {
        Workspace read = StartupWorkspace();
        EXPECT_EQ(OpenProjectFile(Contents(SchemaOne("read.qdn")), '.', read), std::nullopt);
        return read;
    }());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("record", {project, m_archive, "--transcript=" + c.file}, '.'), c.status);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
        // A refused transcript leaves no archive file at all, so the transcript is checked before
        // the archive is opened.
        EXPECT_FALSE(std::filesystem::exists(path("runs.sqlite")));
    }
}

// The archive of schema 1 goes on: it verifies as it did, its runs read as "unknown", its
// plates recorded again are its own runs, new runs chain after them.
TEST_F(CliArchive, ArchiveOfSchemaOneGoesOn)
{
    // The schema-1 archive is copied so that bringing it up to date never changes the test data.
    std::filesystem::copy_file(SchemaOne("archive.sqlite"), path("runs.sqlite"));
    ASSERT_EQ(run("verify-archive", {m_archive}), kExitOk) << m_err.str();
    // After the migration on open, verify must print the same count and head the old file had, so
    // existing rows and hashes stay as they were.
    EXPECT_EQ(m_out.str(), "runs 3\nhead 9a259dac2bd23398938122cadfde1ca876a14b6221cdb96d1ccd417112d4ec40\n");
    ASSERT_EQ(run("runs", {m_archive}), kExitOk);
    for (const Json& listed : Json::parse(m_out.str())) {
        EXPECT_EQ(listed["densities"], "unknown") << listed.dump();
        EXPECT_EQ(listed["corrected"], Json::array()) << listed.dump();
    }

    // This project's content matches run 1 of the old archive, so record finds it across schemas
    // and prints the existing id.
    EXPECT_EQ(run("record", {std::string(QUVO_TEST_DATA) + "/project_kit04_comma.qdn", m_archive}, '.'), kExitOk)
        << m_err.str();
    EXPECT_EQ(m_out.str(), "1 (already archived)\n");
    // A transcript given now does not change what is stored for a run already archived; its origin
    // stays "unknown".
    EXPECT_EQ(run("record", {SchemaOne("read.qdn"), m_archive, "--transcript=" + SchemaOne("transcript.txt")}, '.'),
              kExitOk);
    EXPECT_EQ(m_out.str(), "2 (already archived)\n");

    // A new plate gets id 4 and is chained after the three old runs, and the chain still verifies
    // with run 4 as head.
    ASSERT_EQ(run("record", {plate("new.qdn"), m_archive}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "4\n");
    ASSERT_EQ(run("verify-archive", {m_archive}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "runs 4\nhead " + SqliteRunStore(path("runs.sqlite")).run(4)->hash + "\n");
    ASSERT_EQ(run("runs", {m_archive}), kExitOk);
    const Json runs = Json::parse(m_out.str());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3]["densities"], "file");
    EXPECT_EQ(runs[1]["densities"], "unknown") << "recording it again changes nothing stored";
}

// The program itself, with the archive from the environment.
TEST_F(CliArchive, ProgramTakesTheArchiveFromTheEnvironment)
{
    // The variable is set only for the one command it prefixes, and the commands pass no
    // --archive, so the archive path must come from the environment.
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
