// The run archive on real SQLite files in a fresh folder per test.

#include "core/archive/run_record.h"
#include "core/qc/figure_points.h"
#include "platform/files/utf8_path.h"
#include "platform/process/environment.h"
#include "platform/store/archive_location.h"
#include "platform/store/sha256.h"
#include "platform/store/sqlite_run_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include "core/archive/run_wire.h"
#include "platform/process/message_child.h"
#include "tests/support/environment_support.h"
#else
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace quvo {
namespace {

// Builds a run whose project and calculation text depend only on number and kit, so two calls with
// the same number and kit give the same content even when the time or samples differ, while
// different numbers never collide.
NewRun SomeRun(int number, int kit = 1, std::string at = "2026-03-01T10:00:00", std::vector<std::string> samples = {"Проба №1"})
{
    NewRun run;
    // The explicit length 4 keeps the embedded zero byte, which the literal alone would end at;
    // the project thus carries a zero byte, a 0xFF byte that is not valid UTF-8, and CR LF, so the
    // store must keep it as bytes rather than as text.
    run.project = "project " + std::to_string(number) + std::string("\0\xFF\r\n", 4);
    // For example, number 3 with kit 4 gives {"kit":4,"n":3}.
    run.calcJson = R"({"kit":)" + std::to_string(kit) + R"(,"n":)" + std::to_string(number) + "}";
    // Even numbers are valid, so SomeRun(1) is stored as invalid, as the dedupe test checks.
    run.facts.valid = number % 2 == 0;
    run.facts.kit = kit;
    run.facts.material = "serum";
    run.facts.operatorName = "Иванов";
    run.facts.file = "plate" + std::to_string(number) + ".qdn";
    run.facts.at = std::move(at);
    run.facts.samples = std::move(samples);
    return run;
}

// Gives each test a folder of its own, named after the process id and the test, so parallel suites
// and other tests never share an archive file.
class RunStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A lab's folder name outside the ANSI code page of an English Windows: every test
        // goes through UTF-8 names.
        m_folder = std::filesystem::temp_directory_path()
                   / PathFromUtf8("quvo-store-Архив Лаборатории-" + std::to_string(::getpid()) + "-"
                                  + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name left behind, so
        // every test starts from an empty folder.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    // Runs after every test, failed or not; tests that change the folder's permissions restore
    // them first so this removal can succeed.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Returns UTF-8 text, the form the store's constructor and sqlite3_open both take; with no
    // argument it is the archive every test uses.
    std::string path(const std::string& name = "archive.sqlite") const
    {
        return Utf8FromPath(m_folder / PathFromUtf8(name));
    }

    // Changes the file behind the store's back, as someone with a SQLite tool would.
    void rawSql(const std::string& sql) const
    {
        // Opens the file with the plain SQLite API, so nothing of the store's schema checks or
        // hashing takes part.
        sqlite3* db = nullptr;
        // An ASSERT here ends only this helper; the calling test goes on and its later checks
        // report the consequences.
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        // sqlite3_exec runs every statement of a semicolon-separated string, which the tampering
        // cases rely on to delete from two tables at once.
        const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        // The message is copied before it is freed, and the handle closed, so that a failing
        // status below still reports the text without leaking either.
        const std::string error = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(status, SQLITE_OK) << error;
    }

    std::filesystem::path m_folder;
};

// Covers recording, the content-based dedupe, reading back every kept field, lookup by content and
// the hash chain across a reopen.
TEST_F(RunStoreTest, RecordsDedupesAndKeepsEverything)
{
    SqliteRunStore store(path());
    NewRun first = SomeRun(1);
    first.facts.lot = "L-7";
    // Braced in the order source, corrected wells, transcript, matching the fields of the stored
    // run read back below.
    first.densities = {DensitySource::Reader, {"A3", "B5"}, "> GO\r\n< 0.123\r\n"};
    const RecordOutcome one = store.record(first);
    const RecordOutcome two = store.record(SomeRun(2));
    EXPECT_EQ(one.run, 1);
    EXPECT_TRUE(one.added);
    EXPECT_EQ(two.run, 2);
    // 64 hex characters are the 32 bytes of a SHA-256 digest.
    EXPECT_EQ(one.hash.size(), 64u);

    // The same project and calculation again, whatever else differs: the run stored before.
    NewRun again = SomeRun(1);
    // Only the time differs, so record returns run 1 with added false and the first hash, and no
    // new entry is written.
    again.facts.at = "2026-04-01T00:00:00";
    const RecordOutcome repeated = store.record(again);
    EXPECT_EQ(repeated.run, 1);
    EXPECT_FALSE(repeated.added);
    EXPECT_EQ(repeated.hash, one.hash);

    const auto stored = store.run(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->project, first.project);
    EXPECT_EQ(stored->calcJson, first.calcJson);
    EXPECT_EQ(stored->transcript, first.densities.transcript);
    EXPECT_EQ(stored->summary.densities, DensitySource::Reader);
    EXPECT_EQ(stored->summary.corrected, first.densities.corrected);
    EXPECT_EQ(stored->hash, one.hash);
    EXPECT_EQ(stored->summary.facts.lot, "L-7");
    EXPECT_EQ(stored->summary.facts.samples, first.facts.samples);
    EXPECT_EQ(stored->summary.facts.file, "plate1.qdn");
    EXPECT_FALSE(stored->summary.facts.valid);
    // Run 2 never set a lot, so it reads back as absent, not as an empty string.
    EXPECT_EQ(store.run(2)->summary.facts.lot, std::nullopt);
    EXPECT_EQ(store.run(3), std::nullopt);
    EXPECT_EQ(store.findByContent(first.project, first.calcJson)->summary.run, 1);
    // One trailing space makes a different calculation, so lookup compares the exact bytes.
    EXPECT_EQ(store.findByContent(first.project, first.calcJson + " "), std::nullopt);

    const ChainCheck check = store.verify();
    EXPECT_EQ(check.runs, 2);
    // The head is still run 2's hash, which shows the repeated record added nothing to the chain.
    EXPECT_EQ(check.headHash, two.hash);
    EXPECT_EQ(check.firstBroken, std::nullopt);

    // Opened again, by another object: the same archive, still intact.
    SqliteRunStore reopened(path());
    EXPECT_EQ(reopened.runs({}).size(), 2u);
    EXPECT_EQ(reopened.verify().headHash, two.hash);
}

TEST_F(RunStoreTest, EmptyArchiveVerifies)
{
    // A new file holds no entries: zero runs, an empty head hash and nothing broken.
    const ChainCheck check = SqliteRunStore(path()).verify();
    EXPECT_EQ(check.runs, 0);
    EXPECT_EQ(check.headHash, "");
    EXPECT_EQ(check.firstBroken, std::nullopt);
}

// Any change to what was stored is found, and the first run it touches is named.
TEST_F(RunStoreTest, TamperingIsCaughtAndNamed)
{
    struct Case {
        const char* name;
        const char* sql;
        // The run verify must report as the first one broken.
        std::int64_t broken;
    };
    // Deleting run 2 with its chain entry is named as run 3, the run after the gap; setting lot to
    // '' counts as tampering, so an empty lot is told apart from none; the exclusion cases all
    // name run 1, the only run excluded; and removing the last exclusion names run 4, the run
    // recorded after it.
    const Case cases[] = {
        {"a byte of the project", "UPDATE runs SET project = CAST(replace(CAST(project AS TEXT), 'project', 'projecT') AS BLOB) WHERE id = 2", 2},
        {"the calculation", "UPDATE runs SET calc_json = CAST('{}' AS BLOB) WHERE id = 2", 2},
        {"the operator", "UPDATE runs SET operator = 'Петров' WHERE id = 2", 2},
        {"valid", "UPDATE runs SET valid = 1 - valid WHERE id = 2", 2},
        {"a lot added", "UPDATE runs SET lot = '' WHERE id = 2", 2},
        {"the time", "UPDATE runs SET at = '2026-03-01T10:00:01' WHERE id = 3", 3},
        {"the content hash", "UPDATE runs SET content_hash = 'x' WHERE id = 2", 2},
        {"a stored hash", "UPDATE chain SET hash = 'x' WHERE seq = 2", 2},
        {"a run removed", "DELETE FROM runs WHERE id = 2; DELETE FROM chain WHERE seq = 2", 3},
        {"the exclusion's reason", "UPDATE exclusions SET reason = 'другая' WHERE run = 1", 1},
        {"the density source", "UPDATE runs SET densities = 'reader' WHERE id = 2", 2},
        {"a density source no program writes", "UPDATE runs SET densities = 'guessed' WHERE id = 2", 2},
        {"a corrected well added", "UPDATE runs SET corrected = x'00000000000000024133' WHERE id = 2", 2},
        {"the transcript", "UPDATE runs SET transcript = CAST('< 0.1' AS BLOB) WHERE id = 3", 3},
        {"the entry kind lowered to the first",
         "UPDATE runs SET entry_kind = 1, densities = 'unknown' WHERE id = 2", 2},
        {"an entry kind no program writes", "UPDATE runs SET entry_kind = 3 WHERE id = 2", 2},
        {"the figures quality control reads", R"(UPDATE runs SET figures = '{"s0":9}' WHERE id = 2)", 2},
        {"a withdrawal's reason", "UPDATE exclusions SET reason = 'другая' WHERE action = 'include'", 1},
        {"a withdrawal made an exclusion", "UPDATE exclusions SET action = 'exclude' WHERE action = 'include'", 1},
        {"a withdrawal removed",
         "DELETE FROM chain WHERE seq = (SELECT seq FROM exclusions WHERE action = 'include');"
         " DELETE FROM exclusions WHERE action = 'include'", 1},
        {"the last exclusion removed",
         "DELETE FROM chain WHERE seq = (SELECT max(seq) FROM exclusions);"
         " DELETE FROM exclusions WHERE seq = (SELECT max(seq) FROM exclusions)", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh file, so one case's edit never carries into the next.
        std::filesystem::remove(PathFromUtf8(path()));
        {
            SqliteRunStore store(path());
            store.record(SomeRun(1));
            store.record(SomeRun(2));
            store.record(SomeRun(3));
            // Exclude, withdraw and exclude again leave both 'exclude' and 'include' rows for the
            // cases that edit withdrawals.
            store.exclude(1, "пипетка", "2026-03-02T09:00:00");
            store.include(1, "пипетка исправна", "2026-03-02T10:00:00");
            store.exclude(1, "пипетка всё же", "2026-03-02T11:00:00");
            store.record(SomeRun(4));
            // If the untouched archive did not verify, the tampering results would prove nothing,
            // so the test stops here.
            ASSERT_EQ(store.verify().firstBroken, std::nullopt);
        }
        rawSql(c.sql);
        const ChainCheck check = SqliteRunStore(path()).verify();
        EXPECT_EQ(check.firstBroken, c.broken) << check.brokenDetail;
        // Whenever a run is named, the detail must say what is wrong with it.
        EXPECT_FALSE(check.brokenDetail.empty());
    }
}

// Two programs writing at once: the second waits for the first's transaction, neither fails.
TEST_F(RunStoreTest, TwoWritersAtOnceBothWaitAndKeepTheChain)
{
    // The temporary is destroyed at the end of the statement, so the file exists and is closed
    // before either writer opens it.
    SqliteRunStore{path()}; // created once, as the first program would
    // Each writer records 50 runs numbered first to first+49; the ranges 0 and 1000 never overlap,
    // so no record is a duplicate and all 100 must be added.
    auto writer = [this](int first) {
        SqliteRunStore store(path());
        for (int i = first; i < first + 50; ++i)
            store.record(SomeRun(i));
    };
#ifdef _WIN32
    // No fork on Windows: the other program is quvo-cli archive-serve from the tests'
    // folder, fed from a thread of this one.
    bool otherFailed = false;
    // Exceptions cannot leave the thread, so any failure is caught there and noted in otherFailed,
    // which is read only after the join.
    std::thread other([this, &otherFailed] {
        try {
            MessageChild child("quvo-cli", {"archive-serve", "--archive=" + path()});
            // The client sends each store call to the child as a request through exchange, so the
            // records are written by the other process.
            const auto store = MakeRunStoreClient([&child](const std::string& request) { return child.exchange(request); });
            for (int i = 1000; i < 1050; ++i)
                store->record(SomeRun(i));
        } catch (...) {
            otherFailed = true;
        }
    });
    // This process writes at the same time as the other one, which is what makes the two
    // transactions contend.
    writer(0);
    other.join();
    ASSERT_FALSE(otherFailed) << "the other program failed to record";
#else
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The child records and leaves through _exit, skipping the test framework's and the parent's
    // exit handlers; exit code 1 reports that a record threw.
    if (other == 0) {
        try {
            writer(1000);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    writer(0);
    int status = 0;
    // Waiting for the child before reading the archive ensures all of its records are in.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program failed to record";
#endif

    SqliteRunStore store(path());
    const auto runs = store.runs({});
    EXPECT_EQ(runs.size(), 100u);
    std::set<std::int64_t> ids;
    for (const RunSummary& run : runs)
        ids.insert(run.run);
    // 100 distinct ids whose largest is 100 means the ids are exactly 1 to 100: none given twice
    // and none skipped by the contention.
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(*ids.rbegin(), 100);
    const ChainCheck check = store.verify();
    EXPECT_EQ(check.runs, 100);
    EXPECT_EQ(check.firstBroken, std::nullopt);
}

// Each change of a run's place in quality control is an entry of its own; the latest one
// counts.
TEST_F(RunStoreTest, ExclusionsGoBothWaysEachAHashedEntry)
{
    SqliteRunStore store(path());
    store.record(SomeRun(1));
    store.record(SomeRun(2));
    // Holds every head the chain has had, starting after the two records; each change appends one.
    std::vector<std::string> heads{store.verify().headHash};

    struct Step {
        const char* name;
        bool exclude; // else include
        std::int64_t run;
        int outcome; // ExcludeOutcome or IncludeOutcome, as int
        // What run 1's exclusion must read as after this step.
        std::optional<RunExclusion> exclusion; // of run 1 afterwards
    };
    const RunExclusion first{"2026-03-02T09:00:00", "пузырь в лунке A1"};
    const RunExclusion again{"2026-03-04T09:00:00", "пузырь всё же был"};
    const Step steps[] = {
        {"include a run never excluded", false, 1, int(IncludeOutcome::NotExcluded), std::nullopt},
        {"exclude", true, 1, int(ExcludeOutcome::Excluded), first},
        {"exclude twice", true, 1, int(ExcludeOutcome::AlreadyExcluded), first},
        {"exclude no run", true, 9, int(ExcludeOutcome::NoSuchRun), first},
        {"include no run", false, 9, int(IncludeOutcome::NoSuchRun), first},
        {"withdraw", false, 1, int(IncludeOutcome::Included), std::nullopt},
        {"withdraw twice", false, 1, int(IncludeOutcome::NotExcluded), std::nullopt},
        {"exclude again", true, 1, int(ExcludeOutcome::Excluded), again},
    };
    int changes = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Exclusion steps use the time and reason of the RunExclusion they expect, so a refused
        // "exclude twice" must leave first's values in place; include steps use a fixed time and
        // reason.
        const std::string at = step.exclude ? (step.exclusion == again ? again.at : first.at) : "2026-03-03T09:00:00";
        const std::string reason = step.exclude ? (step.exclusion == again ? again.reason : first.reason) : "ридер проверен";
        // Both outcome enums are compared as int, so one Step field serves excludes and includes
        // alike.
        const int outcome = step.exclude ? int(store.exclude(step.run, reason, at)) : int(store.include(step.run, reason, at));
        EXPECT_EQ(outcome, step.outcome);
        // Only Excluded and Included write an entry; the bool adds 0 or 1 to changes.
        const bool changed = step.exclude ? outcome == int(ExcludeOutcome::Excluded) : outcome == int(IncludeOutcome::Included);
        changes += changed;

        const ChainCheck check = store.verify();
        EXPECT_EQ(check.firstBroken, std::nullopt) << check.brokenDetail;
        EXPECT_EQ(check.runs, 2);
        // A change is a new head; a refusal writes nothing.
        if (changed)
            heads.push_back(check.headHash);
        EXPECT_EQ(check.headHash, heads.back());
        // Every earlier head must still be held, since each change appends an entry and replaces
        // none.
        for (const std::string& head : heads)
            EXPECT_TRUE(store.holdsEntry(head));

        const auto all = store.runs({});
        ASSERT_EQ(all.size(), 2u);
        // Both runs share the default time, and all[0] is run 1, the only one these steps change.
        EXPECT_EQ(all[0].exclusion, step.exclusion);
        EXPECT_EQ(all[0].excluded, step.exclusion.has_value());
        EXPECT_EQ(store.run(1)->summary.exclusion, step.exclusion);
        EXPECT_FALSE(all[1].excluded);
        EXPECT_EQ(all[1].exclusion, std::nullopt);

        // Quality control takes the runs in it now.
        RunFilter qc;
        // With excluded runs left out, quality control takes run 1 only while it has no exclusion:
        // {2} while excluded, {1, 2} otherwise.
        qc.includeExcluded = false;
        std::vector<std::int64_t> taken;
        for (const auto& [summary, figures] : store.figures(qc))
            taken.push_back(summary.run);
        const std::vector<std::int64_t> inQc = step.exclusion ? std::vector<std::int64_t>{2} : std::vector<std::int64_t>{1, 2};
        EXPECT_EQ(taken, inQc);
    }
    // Three changes: the first exclusion, the withdrawal and the second exclusion; the refusals
    // count none.
    EXPECT_EQ(changes, 3);
    // A new object reads the same head, so head comes from the file.
    EXPECT_EQ(SqliteRunStore(path()).head().hash, heads.back());
}

// A withdrawal with a fitting hash but no exclusion before it does not follow from the
// chain: someone wrote it beside the program.
TEST_F(RunStoreTest, WithdrawalWithoutAnExclusionIsCaughtThoughItsHashFits)
{
    std::string head;
    {
        SqliteRunStore store(path());
        store.record(SomeRun(1));
        head = store.head().hash;
    }
    // The hash is built from the inclusion entry's bytes over the real head, the way a real
    // withdrawal would be, so the chain itself fits and only the missing exclusion before it shows
    // the entry is foreign.
    const std::string hash = Sha256Hex(InclusionEntryBytes(1, "x", "2026-03-02T09:00:00", head));
    rawSql("INSERT INTO chain (seq, hash) VALUES (2, '" + hash + "');"
           " INSERT INTO exclusions (seq, run, action, at, reason) VALUES (2, 1, 'include', '2026-03-02T09:00:00', 'x')");
    const ChainCheck check = SqliteRunStore(path()).verify();
    EXPECT_EQ(check.firstBroken, 1);
    // The detail must contain the store's wording that the entry does not follow.
    EXPECT_NE(check.brokenDetail.find("не следует"), std::string::npos) << check.brokenDetail;
}

// A calculation JSON with these labels: text and whether shown.
std::string CalcJsonWithLabels(const std::vector<std::tuple<std::string, std::string, bool>>& labels)
{
    // Builds a calculation JSON; for example {"s0", "x", true} yields
    // "labels":{"s0":{"text":"x","color":"black","visible":true}}.
    std::string json = R"({"kit":4,"complete":true,"messages":[],"error":null,"labels":{)";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto& [name, text, visible] = labels[i];
        // Every label but the first is preceded by a comma, so the object stays valid JSON.
        json += (i ? "," : "") + ("\"" + name + "\":{\"text\":\"" + text + "\",\"color\":\"black\",\"visible\":")
                + (visible ? "true" : "false") + "}";
    }
    return json + R"(},"results":{"A1":"C+ = 5"},"log":["s0 = 7"]})";
}

// The figures are taken from the shown labels when the run is recorded; quality control
// reads them, and verify checks them against the hashed calculation.
TEST_F(RunStoreTest, FiguresAreTakenOnceFromTheShownLabels)
{
    SqliteRunStore store(path());
    NewRun run = SomeRun(1);
    // "1,25" must read as 1.25 with a decimal comma, the hidden s2 and the value-less ot1 give no
    // figure, and dC1's "4 = 4,8119" must give 4.8119, not 4.
    run.calcJson = CalcJsonWithLabels({{"s0", "(C+) = 1,25", true},
                                       {"s1", "(C-) = 0.05", true},
                                       {"s2", "(S+) = 7", false},
                                       {"ot1", "d(C-)  = ?", true},
                                       {"dC1", "(C+)/(C-) = 4 = 4,8119", true}});
    const RecordOutcome recorded = store.record(run);
    const auto stored = store.figures({});
    ASSERT_EQ(stored.size(), 1u);
    ResultFigures expected;
    expected[s0] = 1.25;
    expected[s1] = 0.05;
    expected[dC1] = 4.8119;
    EXPECT_EQ(stored[0].second, expected);
    // The calculation stored and hashed is the one given, without the figures.
    EXPECT_EQ(store.run(1)->calcJson, run.calcJson);
    EXPECT_EQ(store.findByContent(run.project, run.calcJson)->hash, recorded.hash);

    // A figures column changed behind the program's back: verify names the run, and a
    // damaged one stops quality control rather than leave the run out of it.
    rawSql(R"(UPDATE runs SET figures = '{"s0":1.5}')");
    EXPECT_EQ(SqliteRunStore(path()).verify().firstBroken, 1);
    // A column that is not JSON at all makes figures throw instead of quietly leaving run 1 out.
    rawSql("UPDATE runs SET figures = 'x'");
    EXPECT_THROW(SqliteRunStore(path()).figures({}), ArchiveError);
}

// Removing the newest entries leaves a chain that verifies; the head noted before is what
// shows them gone.
TEST_F(RunStoreTest, TruncationShowsAsAMissingEntry)
{
    std::string noted;
    std::string firstRun;
    {
        SqliteRunStore store(path());
        // Keeps the first run's hash, the head that must remain once everything after it is
        // removed.
        firstRun = store.record(SomeRun(1)).hash;
        store.record(SomeRun(2));
        store.exclude(2, "пипетка", "2026-03-02T09:00:00");
        store.record(SomeRun(3));
        const ArchiveHead head = store.head();
        EXPECT_EQ(head.runs, 3);
        EXPECT_EQ(head.hash, store.verify().headHash);
        noted = head.hash;
        EXPECT_TRUE(store.holdsEntry(noted));
    }
    // Removes runs 3 and 2, run 2's exclusion and every chain entry after the first, leaving run
    // 1's entry as a consistent archive of its own; that is why verify finds nothing broken here.
    rawSql("DELETE FROM runs WHERE id = 3; DELETE FROM exclusions WHERE run = 2; DELETE FROM chain WHERE seq >= 3;"
           " DELETE FROM runs WHERE id = 2; DELETE FROM chain WHERE seq = 2");
    SqliteRunStore store(path());
    const ChainCheck check = store.verify();
    EXPECT_EQ(check.firstBroken, std::nullopt);
    EXPECT_EQ(check.runs, 1);
    // Only a head noted outside the archive shows the removal: it is no longer held.
    EXPECT_FALSE(store.holdsEntry(noted));
    EXPECT_TRUE(store.holdsEntry(firstRun));
    // A hash no entry ever had is not held.
    EXPECT_FALSE(store.holdsEntry(std::string(64, '0')));
    EXPECT_EQ(store.head().runs, 1);
    EXPECT_EQ(store.head().hash, firstRun);
    // A new, empty archive's head hash is empty.
    EXPECT_EQ(SqliteRunStore(path("empty.sqlite")).head().hash, "");
}

TEST_F(RunStoreTest, FiltersRuns)
{
    SqliteRunStore store(path());
    // Recorded out of time order, so the expected lists also check the sort by time.
    store.record(SomeRun(1, 4, "2026-03-01T00:00:00", {"Корова Ёлка", "Бык"}));
    store.record(SomeRun(2, 1, "2026-03-02T23:59:59", {"cow-12"}));
    store.record(SomeRun(3, 4, "2026-03-03T12:00:00", {"Проба №1"}));
    store.record(SomeRun(4, 4, "2026-03-02T08:00:00", {"ПРОБА №2", "COW"}));
    NewRun lotted = SomeRun(5, 2, "2026-02-28T10:00:00", {});
    lotted.facts.lot = "L1";
    lotted.facts.material = "milk";
    store.record(lotted);

    struct Case {
        const char* name;
        RunFilter filter;
        std::vector<std::int64_t> runs; // oldest first
    };
    // Builds a RunFilter and lets the given lambda set fields on it, so each case can set only
    // what it tests.
    auto filter = [](auto edit) {
        RunFilter f;
        edit(f);
        return f;
    };
    // By time: 5 (02-28), 1 (03-01), 4 (03-02 08:00), 2 (03-02 23:59:59), 3 (03-03). A date-only
    // bound covers its whole day, so "to" 2026-03-02 still takes run 2 at 23:59:59; ё matches Ё
    // but not е; each sample name is matched alone, never joined to the next.
    const Case cases[] = {
        {"all, by time", {}, {5, 1, 4, 2, 3}},
        {"kit", filter([](RunFilter& f) { f.kit = 4; }), {1, 4, 3}},
        {"Cyrillic, case ignored", filter([](RunFilter& f) { f.sample = "проба"; }), {4, 3}},
        {"Ё as ё", filter([](RunFilter& f) { f.sample = "ёлк"; }), {1}},
        {"ё is no е", filter([](RunFilter& f) { f.sample = "елка"; }), {}},
        {"Latin, case ignored", filter([](RunFilter& f) { f.sample = "Cow"; }), {4, 2}},
        {"no match across names", filter([](RunFilter& f) { f.sample = "ёлкабык"; }), {}},
        {"first day inclusive", filter([](RunFilter& f) { f.from = "2026-03-02"; }), {4, 2, 3}},
        {"last day inclusive", filter([](RunFilter& f) { f.to = "2026-03-02"; }), {5, 1, 4, 2}},
        {"one day", filter([](RunFilter& f) { f.from = f.to = "2026-03-02"; }), {4, 2}},
        {"kit and sample", filter([](RunFilter& f) { f.kit = 4; f.sample = "cow"; }), {4}},
        {"material and lot", filter([](RunFilter& f) { f.material = "milk"; f.lot = "L1"; }), {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> found;
        for (const RunSummary& run : store.runs(c.filter))
            found.push_back(run.run);
        EXPECT_EQ(found, c.runs);
    }
}

// An archive written before runs kept where their densities came from (schema 1, by
// quvo-cli of that time): brought up to date, it verifies as it did, its runs read as
// "unknown", and new runs chain after its last entry.
TEST_F(RunStoreTest, ArchiveOfSchemaOneMigratesAndKeepsItsChain)
{
    // QUVO_TEST_DATA names the folder of test data; the archive is copied, so the checked-in file
    // is never changed.
    std::filesystem::copy_file(QUVO_TEST_DATA "/archive_schema1/archive.sqlite", PathFromUtf8(path()));
    // The head hash the copied archive had before migration, which it must keep.
    const std::string oldHead = "9a259dac2bd23398938122cadfde1ca876a14b6221cdb96d1ccd417112d4ec40";
    // Opening the store brings the schema up to date before any check below.
    SqliteRunStore store(path());
    {
        const ChainCheck check = store.verify();
        EXPECT_EQ(check.runs, 3);
        EXPECT_EQ(check.headHash, oldHead);
        EXPECT_EQ(check.firstBroken, std::nullopt) << check.brokenDetail;
    }
    const auto runs = store.runs({});
    ASSERT_EQ(runs.size(), 3u);
    for (const RunSummary& run : runs) {
        // Old runs never recorded a source, so they read as Unknown with no corrected wells.
        EXPECT_EQ(run.densities, DensitySource::Unknown) << run.run;
        EXPECT_TRUE(run.corrected.empty()) << run.run;
    }
    EXPECT_TRUE(runs[0].excluded);
    ASSERT_TRUE(runs[0].exclusion);
    EXPECT_EQ(runs[0].exclusion->reason, "пузырь в A1");
    EXPECT_EQ(runs[1].facts.file, "read.qdn");
    // The figures were filled from the stored label texts once, as the charts read them before.
    const auto figures = store.figures({});
    ASSERT_EQ(figures.size(), 3u);
    for (const auto& [summary, stored] : figures) {
        SCOPED_TRACE(summary.run);
        const std::string calcJson = store.run(summary.run)->calcJson;
        const LabelTexts texts = CalcJsonLabelTexts(calcJson);
        for (int id = 0; id < kLabelCount; ++id)
            EXPECT_EQ(stored[static_cast<std::size_t>(id)], FigureValue(texts[static_cast<std::size_t>(id)].value_or("")))
                << kLabelNames[static_cast<std::size_t>(id)];
    }
    EXPECT_EQ(figures[1].second[s0], 0.1755);
    const auto read = store.run(2);
    ASSERT_TRUE(read);
    // The transcript kept its bytes: literal backslash sequences followed by a real newline.
    EXPECT_TRUE(read->transcript.starts_with("0 > E\\n\\r\n")) << read->transcript;

    // The same plate again, now with a source: still the run stored before.
    NewRun again;
    again.project = read->project;
    again.calcJson = read->calcJson;
    again.facts = read->summary.facts;
    // A source and no corrected wells or transcript, which the old run lacked; it is still the
    // same content.
    again.densities = {DensitySource::Typed, {}, {}};
    const RecordOutcome same = store.record(again);
    EXPECT_EQ(same.run, 2);
    EXPECT_FALSE(same.added);
    // Same run and same hash: the density source is not part of what identifies a run.
    EXPECT_EQ(same.hash, read->hash);

    // The first new run gets id 4 and chains after the migrated entries.
    NewRun fresh = SomeRun(4);
    fresh.densities = {DensitySource::Reader, {"A3"}, "0 > E\\n\\r\n"};
    const RecordOutcome added = store.record(fresh);
    EXPECT_EQ(added.run, 4);
    EXPECT_TRUE(added.added);
    EXPECT_EQ(SqliteRunStore(path()).run(4)->summary.densities, DensitySource::Reader);
    // The old exclusion withdrawn and made again: new entries after the old ones.
    EXPECT_EQ(store.include(1, "пузырь не мешал", "2026-03-05T09:00:00"), IncludeOutcome::Included);
    EXPECT_EQ(store.exclude(1, "пузырь мешал", "2026-03-06T09:00:00"), ExcludeOutcome::Excluded);
    const ChainCheck check = SqliteRunStore(path()).verify();
    EXPECT_EQ(check.runs, 4);
    EXPECT_TRUE(store.holdsEntry(added.hash));
    // The pre-migration head is still held as an entry, so a head noted before the upgrade still
    // proves nothing was cut.
    EXPECT_TRUE(store.holdsEntry(oldHead));
    EXPECT_EQ(check.firstBroken, std::nullopt) << check.brokenDetail;

    // The columns no hash of an old run covers are still checked: they must say nothing.
    rawSql("UPDATE runs SET densities = 'reader' WHERE id = 2");
    EXPECT_EQ(SqliteRunStore(path()).verify().firstBroken, 2);
}

TEST_F(RunStoreTest, NewerSchemaIsRefused)
{
    // Creates the archive and closes it so rawSql can set the version.
    SqliteRunStore{path()};
    // A schema version above what this build knows.
    rawSql("PRAGMA user_version = 99");
    try {
        // Opening must throw; FAIL is reached only if it did not, and ends the test.
        SqliteRunStore store(path());
        FAIL() << "opened";
    } catch (const ArchiveError& error) {
        const std::string message = error.what();
        // The message names the file and the version found, so a user can tell which archive and
        // which schema.
        EXPECT_NE(message.find(path()), std::string::npos) << message;
        EXPECT_NE(message.find("99"), std::string::npos) << message;
    }
}

TEST_F(RunStoreTest, UnopenableArchivesNameThePathAndTheReason)
{
    // 4096 bytes of 'x' are no SQLite header, so opening fails on the content.
    std::ofstream(PathFromUtf8(path("not-a-database.sqlite"))) << std::string(4096, 'x');
    // A plain file used as a folder below, where no folder can be made.
    std::ofstream(PathFromUtf8(path("plain-file"))) << "x";
    for (const std::string& bad : {path("not-a-database.sqlite"), path("plain-file") + "/archive.sqlite"}) {
        SCOPED_TRACE(bad);
        try {
            OpenRunStore(bad);
            FAIL() << "opened";
        } catch (const ArchiveError& error) {
            // For the first path find returns npos and substr keeps it whole; for the second it is
            // cut before "/archive.sqlite", so the message must name the path that could not be
            // used.
            EXPECT_NE(std::string(error.what()).find(bad.substr(0, bad.find("/archive.sqlite"))), std::string::npos)
                << error.what();
        }
    }
}

// Read-only files, a size limit and the XDG places are POSIX's; the Windows build checks
// its own place of the archive below.
#ifndef _WIN32
TEST_F(RunStoreTest, ReadOnlyArchiveRefusesWritesAndKeepsItsRuns)
{
    // Root ignores these permissions, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    SqliteRunStore(path()).record(SomeRun(1));
    std::filesystem::permissions(PathFromUtf8(path()), std::filesystem::perms::owner_read);
    // The folder is made read-only too, so SQLite can create no file beside the archive, such as a
    // journal.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Either the open or the record may refuse; both are accepted, and an open that throws must
    // name the path.
    try {
        SqliteRunStore store(path());
        EXPECT_THROW(store.record(SomeRun(2)), ArchiveError);
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find(path()), std::string::npos) << error.what();
    }
    // Permissions are restored before anything else so TearDown can remove the folder and the
    // archive can be read again.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    std::filesystem::permissions(PathFromUtf8(path()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The refused write lost nothing: run 1 is still there.
    EXPECT_EQ(SqliteRunStore(path()).runs({}).size(), 1u);
}

// A disk that fills up mid-run: the run is refused whole, and the archive stays intact.
TEST_F(RunStoreTest, FullDiskStoresNoPartialRun)
{
    {
        SqliteRunStore store(path());
        store.record(SomeRun(1));
        NewRun big = SomeRun(2);
        // The project alone grows by 2,000,000 bytes, far past the 256 KiB limit set below.
        big.project.append(2'000'000, 'x');

        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, writing past the size limit fails with an error instead of killing
        // the test process.
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, so setrlimit can raise it back to the saved value.
        limited.rlim_cur = 256 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        std::string message;
        try {
            store.record(big);
        } catch (const ArchiveError& error) {
            message = error.what();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_NE(message.find(path()), std::string::npos) << message;
        // The same object goes on once there is room again.
        EXPECT_EQ(store.record(SomeRun(3)).run, 2);
    }
    SqliteRunStore store(path());
    // Two runs and an intact chain after reopening show that no part of the big run was kept.
    EXPECT_EQ(store.runs({}).size(), 2u);
    EXPECT_EQ(store.verify().firstBroken, std::nullopt);
}

TEST_F(RunStoreTest, ArchivePathFollowsOptionEnvironmentAndDataHome)
{
    const char* saved[] = {std::getenv("QUVO_ARCHIVE"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
    // The values are copied into strings because setenv below may invalidate the pointers getenv
    // returned.
    const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};

    ::setenv("QUVO_ARCHIVE", "/env/a.sqlite", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    ::setenv("HOME", "/home/lab", 1);
    // An explicit path takes precedence over every variable.
    EXPECT_EQ(ArchivePath(std::string("/opt/b.sqlite")), "/opt/b.sqlite");
    EXPECT_EQ(ArchivePath(), "/env/a.sqlite");
    ::unsetenv("QUVO_ARCHIVE");
    EXPECT_EQ(ArchivePath(), "/data/Quvo/archive.sqlite");
    ::setenv("XDG_DATA_HOME", "", 1);
    // An empty XDG_DATA_HOME counts as unset, so the place under HOME is used.
    EXPECT_EQ(ArchivePath(), "/home/lab/.local/share/Quvo/archive.sqlite");

    const char* names[] = {"QUVO_ARCHIVE", "XDG_DATA_HOME", "HOME"};
    // Each variable is put back as it was, or removed if it had not been set, so later tests see
    // the original environment.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], keep[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}
#else
// Under %LOCALAPPDATA% when nothing names a place, whatever letters the user's name has.
TEST_F(RunStoreTest, ArchivePathFollowsOptionEnvironmentAndLocalAppData)
{
    const auto set = test::SetVariable;
    const auto savedArchive = EnvironmentVariable("QUVO_ARCHIVE");
    const auto savedLocal = EnvironmentVariable("LOCALAPPDATA");

    set("QUVO_ARCHIVE", R"(C:\Архив Лаборатории\a.sqlite)");
    set("LOCALAPPDATA", R"(C:\Users\Иван Петров\AppData\Local)");
    // Non-ANSI letters in every path check that they pass through unchanged as UTF-8.
    EXPECT_EQ(ArchivePath(std::string(R"(D:\Общая папка\b.sqlite)")), R"(D:\Общая папка\b.sqlite)");
    EXPECT_EQ(ArchivePath(), R"(C:\Архив Лаборатории\a.sqlite)");
    set("QUVO_ARCHIVE", std::nullopt);
    EXPECT_EQ(ArchivePath(), R"(C:\Users\Иван Петров\AppData\Local\Quvo\archive.sqlite)");
    // The outbox lies in the same folder as the archive.
    EXPECT_EQ(OutboxPath(), R"(C:\Users\Иван Петров\AppData\Local\Quvo\outbox.sqlite)");
    set("LOCALAPPDATA", std::nullopt);
    // With neither variable set there is no place for the archive, and the call throws.
    EXPECT_THROW(ArchivePath(), ArchiveError);

    set("QUVO_ARCHIVE", savedArchive);
    set("LOCALAPPDATA", savedLocal);
}
#endif

TEST_F(RunStoreTest, FolderIsCreatedOnFirstUse)
{
    const std::string nested = path("a/b/archive.sqlite");
    // Neither a nor b exists yet; opening creates both folders before the file.
    OpenRunStore(nested)->record(SomeRun(1));
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(nested)));
}

} // namespace
} // namespace quvo
