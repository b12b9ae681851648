// The run archive through the desktop program's path: a client whose every call crosses to
// `quvo-cli archive-serve` in a child process, against a real SQLite file. What comes back
// is what the store itself answers, any bytes included, and a failure on the other side
// arrives as the archive's own error.

#include "core/archive/run_wire.h"
#include "platform/files/utf8_path.h"
#include "platform/process/message_child.h"
#include "platform/store/sqlite_run_store.h"
#include "tests/support/environment_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace quvo {
namespace {

// Builds a run whose fields vary with number. Odd numbers give serum with a lot; even ones give
// milk, no lot and a valid flag. The text fields carry embedded zero bytes, bytes that are not
// UTF-8 and Cyrillic, so the wire must pass any bytes.
NewRun SomeRun(int number, DensitySource source = DensitySource::File)
{
    NewRun run;
    // The length 5 is given because the literal starts with a zero byte, where a plain C string
    // would end.
    run.project = "project " + std::to_string(number) + std::string("\0\xFF\xC0\r\n", 5);
    run.calcJson = R"({"kit":1,"n":)" + std::to_string(number) + "}";
    run.facts.at = "2026-03-0" + std::to_string(number) + "T10:00:00";
    run.facts.kit = 1;
    run.facts.material = number % 2 ? "serum" : "milk";
    run.facts.lot = number % 2 ? std::optional<std::string>("L-" + std::to_string(number)) : std::nullopt;
    run.facts.operatorName = "Иванов";
    run.facts.valid = number % 2 == 0;
    run.facts.file = "plate" + std::to_string(number) + ".qdn";
    run.facts.samples = {"Проба №1", std::string("\0x", 2), ""};
    run.densities.source = source;
    // Only a Reader source gets corrected wells and a transcript with escaped bytes.
    if (source == DensitySource::Reader) {
        run.densities.corrected = {"A3", "B5"};
        run.densities.transcript = "0 > E\\n\n5 < \\x00\\xff\n";
    }
    return run;
}

class ServedRunStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The path goes to the child on its command line: letters outside the ANSI code
        // page and a space must arrive as they are.
        m_folder = std::filesystem::temp_directory_path()
                   / PathFromUtf8("quvo-served-Архив Лаборатории-" + std::to_string(::getpid()) + "-"
                                  + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run of this test left behind.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The client goes first, because its exchange function calls through m_child.
        m_client.reset();
        m_child.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::string path() const { return Utf8FromPath(m_folder / "archive.sqlite"); }

    RunStore& served(const std::string& archive)
    {
        // Replaces any earlier child; the archive path goes on the command line.
        m_child = std::make_unique<MessageChild>(QUVO_CLI, std::vector<std::string>{"archive-serve", "--archive=" + archive});
        m_client = MakeRunStoreClient([this](const std::string& request) {
            try {
                return m_child->exchange(request);
            } catch (const ChildProcessError& error) {
                // Callers of the store see a vanished or failing child as an ArchiveError, the
                // type these tests expect.
                throw ArchiveError(error.what());
            }
        });
        return *m_client;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<MessageChild> m_child;
    std::unique_ptr<RunStore> m_client;
};

void ExpectSameSummary(const RunSummary& served, const RunSummary& direct)
{
    EXPECT_EQ(served.run, direct.run);
    EXPECT_EQ(served.facts, direct.facts);
    EXPECT_EQ(served.densities, direct.densities);
    EXPECT_EQ(served.corrected, direct.corrected);
    EXPECT_EQ(served.excluded, direct.excluded);
    EXPECT_EQ(served.exclusion, direct.exclusion);
}

TEST_F(ServedRunStoreTest, EveryCallAnswersAsTheStoreItself)
{
    RunStore& store = served(path());
    const RecordOutcome first = store.record(SomeRun(1, DensitySource::Reader));
    EXPECT_TRUE(first.added);
    EXPECT_EQ(first.run, 1);
    // The same run recorded again with another density source is expected to be not added and to
    // report the first entry's hash.
    const RecordOutcome again = store.record(SomeRun(1, DensitySource::Typed));
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.hash, first.hash);
    store.record(SomeRun(2, DensitySource::Typed));
    store.record(SomeRun(3));
    // Excluding twice gives AlreadyExcluded. Run 9 does not exist, since only three runs were
    // recorded.
    EXPECT_EQ(store.exclude(2, "Причина", "2026-03-05T09:00:00"), ExcludeOutcome::Excluded);
    EXPECT_EQ(store.exclude(2, "Причина", "2026-03-05T09:00:00"), ExcludeOutcome::AlreadyExcluded);
    EXPECT_EQ(store.exclude(9, "Причина", "2026-03-05T09:00:00"), ExcludeOutcome::NoSuchRun);
    // Run 3 is first included while never excluded, then excluded, then included again, so it ends
    // up included.
    EXPECT_EQ(store.include(3, "Ошибка", "2026-03-05T09:10:00"), IncludeOutcome::NotExcluded);
    EXPECT_EQ(store.exclude(3, "Промах", "2026-03-05T09:20:00"), ExcludeOutcome::Excluded);
    EXPECT_EQ(store.include(3, "Ошибка исключения", "2026-03-05T09:30:00"), IncludeOutcome::Included);

    // A second store opened on the same file gives the answers the served client must match.
    const SqliteRunStore direct(path());
    // filters[0] stays default and matches every run; each of the others sets one or two
    // conditions.
    std::vector<RunFilter> filters(5);
    filters[1].material = "milk";
    filters[2].sample = "проба";
    // Lot L-3 belongs to run 3 only, which was included again above, so includeExcluded false
    // still keeps it.
    filters[3].lot = "L-3";
    filters[3].includeExcluded = false;
    filters[4].from = filters[4].to = "2026-03-02";
    for (const RunFilter& filter : filters) {
        const auto servedRuns = store.runs(filter);
        const auto directRuns = direct.runs(filter);
        ASSERT_EQ(servedRuns.size(), directRuns.size());
        for (std::size_t i = 0; i < servedRuns.size(); ++i)
            ExpectSameSummary(servedRuns[i], directRuns[i]);
        const auto servedFigures = store.figures(filter);
        const auto directFigures = direct.figures(filter);
        ASSERT_EQ(servedFigures.size(), directFigures.size());
        for (std::size_t i = 0; i < servedFigures.size(); ++i) {
            ExpectSameSummary(servedFigures[i].first, directFigures[i].first);
            EXPECT_EQ(servedFigures[i].second, directFigures[i].second);
        }
    }

    const auto stored = store.run(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->project, SomeRun(1).project);
    // Run 1 was first recorded with the Reader source, so its stored transcript is that run's
    // transcript.
    EXPECT_EQ(stored->transcript, SomeRun(1, DensitySource::Reader).densities.transcript);
    EXPECT_EQ(stored->hash, first.hash);
    ExpectSameSummary(stored->summary, direct.run(1)->summary);
    EXPECT_FALSE(store.run(42));
    const auto found = store.findByContent(SomeRun(3).project, SomeRun(3).calcJson);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->summary.run, 3);
    EXPECT_FALSE(store.findByContent("other", "{}"));

    EXPECT_EQ(store.head().hash, direct.head().hash);
    // Three runs, since the second record of run 1 was not added.
    EXPECT_EQ(store.head().runs, 3);
    EXPECT_TRUE(store.holdsEntry(first.hash));
    EXPECT_FALSE(store.holdsEntry(std::string(64, '0')));

    const ChainCheck check = store.verify();
    EXPECT_EQ(check.runs, 3);
    // verify must reach the same head hash as the direct store and find no broken entry.
    EXPECT_EQ(check.headHash, direct.verify().headHash);
    EXPECT_FALSE(check.firstBroken);
}

TEST_F(ServedRunStoreTest, AnArchiveThatCannotBeOpenedFailsEachCallWithItsReason)
{
    // A folder sits where the archive file should be, so opening it fails.
    std::filesystem::create_directories(m_folder / "taken");
    const std::string blocked = Utf8FromPath(m_folder / "taken");
    RunStore& store = served(blocked);
    try {
        store.record(SomeRun(1));
        FAIL() << "recorded into a folder";
    } catch (const ArchiveError& error) {
        // The child's error text reaches the caller and names the blocked path.
        EXPECT_NE(std::string(error.what()).find(blocked), std::string::npos) << error.what();
    }
    // The process is still there for the next call, which fails the same way.
    EXPECT_THROW(store.runs({}), ArchiveError);
}

TEST_F(ServedRunStoreTest, AGarbledAnswerIsAnArchiveErrorNotACrash)
{
    // An empty answer, one stray byte, sixteen 0xFF bytes, and a valid error answer with a byte
    // after it must each raise ArchiveError from both calls.
    for (const std::string& answer : {std::string(), std::string("\x01", 1), std::string(16, '\xFF'),
                                     RunStoreErrorResponse("Ошибка") + "x"}) {
        const auto store = MakeRunStoreClient([&answer](const std::string&) { return answer; });
        EXPECT_THROW(store->runs({}), ArchiveError);
        EXPECT_THROW(store->verify(), ArchiveError);
    }
    // A request that is no request gets an error answer.
    SqliteRunStore direct(path());
    // ServeRunStoreRequest is expected to answer a request it cannot parse with an error answer,
    // which the client turns into ArchiveError.
    const auto client = MakeRunStoreClient([&direct](const std::string&) {
        return ServeRunStoreRequest(direct, "garbage");
    });
    EXPECT_THROW(client->verify(), ArchiveError);
}

// The desktop names its archive in the child's environment, where a server's address does
// not show in the process list; the variable set for the child wins over this process's own.
TEST_F(ServedRunStoreTest, TheArchiveCanBeNamedInTheChildsEnvironment)
{
    const std::string elsewhere = Utf8FromPath(m_folder / "elsewhere.sqlite");
    // This process points QUVO_ARCHIVE elsewhere, and the child's own value must win. Unsetting it
    // right after the start shows the child took its environment when it started.
    test::SetVariable("QUVO_ARCHIVE", elsewhere);
    MessageChild child(QUVO_CLI, {"archive-serve"}, {{"QUVO_ARCHIVE", path()}});
    test::SetVariable("QUVO_ARCHIVE", std::nullopt);
    const auto store = MakeRunStoreClient([&child](const std::string& request) { return child.exchange(request); });
    EXPECT_EQ(store->record(SomeRun(1)).run, 1);
    EXPECT_EQ(SqliteRunStore(path()).runs({}).size(), 1u);
    // The other file must not even be created.
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(elsewhere)));
}

TEST_F(ServedRunStoreTest, AChildThatHasGoneIsAnErrorForItsCaller)
{
#ifdef _WIN32
    MessageChild child("quvo-process-probe", {"exit", "3"}); // answers nothing and ends
#else
    MessageChild child("quvo-reader-sim", {"--no-such-option"}); // answers nothing and ends
#endif
    // A child that ended before answering makes exchange throw ChildProcessError; a missing
    // program throws at construction.
    EXPECT_THROW(child.exchange("x"), ChildProcessError);
    EXPECT_THROW(MessageChild("no-such-program", {}), ChildProcessError);
}

} // namespace
} // namespace quvo
