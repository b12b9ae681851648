// The shared archive on a real PostgreSQL server, through the real programs: quvo-cli hands
// each command line to quvo-cli-pg, several processes write at once, the server stops and
// comes back, the README's roles hold, and a workstation's file is copied in.

#include "tests/apps/cli/cli_test_support.h"
#include "tests/support/pg_test_server.h"

#include "platform/store/server_archive.h"
#include "platform/store/sqlite_run_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace quvo::test {
namespace {

// A program's exit status and both its outputs.
struct Outputs {
    // Stays -1 until a run sets it, so a result that was never filled cannot match 0.
    int status = -1;
    std::string out;
    std::string err;
    // Lets a check find text whichever stream the program used.
    std::string both() const { return out + err; }
};

// Each test gets its own database on the server, created in SetUp, with an owner URI and a writer
// URI.
class ServerArchive : public CliTest {
protected:
    // One server is built from QUVO_README for the whole suite and shared by every test; it is
    // destroyed once after the last test.
    static void SetUpTestSuite() { s_server = std::make_unique<PgTestServer>(QUVO_README); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        CliTest::SetUp();
        // The outbox lies beside the default archive: in this test's folder.
        ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
        ::unsetenv("QUVO_ARCHIVE");
        // The database is named after the lowercased test name, so "ANewerSchemaIsRefused" uses
        // "t_anewerschemaisrefused" and tests never share tables.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_database = "t_" + name;
        m_ownerUri = s_server->freshDatabase(m_database);
        // The owner's first connection makes the tables; the workstations write as the writer.
        const Outputs made = quvo("verify-archive --archive=" + m_ownerUri);
        ASSERT_EQ(made.status, 0) << made.err;
        // Every command the tests run through m_uri works with the writer role.
        m_uri = s_server->uri(PgTestServer::kWriter, m_database);
    }

    // quvo-cli with this command line (words quoted by the caller).
    Outputs quvo(const std::string& commandLine) const
    {
        // The error stream goes to one file in the test folder, which each call overwrites and
        // then reads back. The decimal separator is always ','.
        const std::string errors = path("stderr.txt");
        const ShellRun run = RunShell(ShellQuoted(QUVO_CLI) + " --decimal-separator=, " + commandLine + " 2>"
                                      + ShellQuoted(errors));
        return {run.status, run.out, Contents(errors)};
    }

    // A kit 01 plate; `number` varies a density so that each is another content.
    std::string plate(const std::string& name, int number = 0)
    {
        // The density in well (1,1) becomes "1," followed by the number, so 3 gives "1,3". Equal
        // numbers give equal contents, which the duplicate cases rely on, and saving under an
        // existing name rewrites that file.
        Workspace workspace = MeasuredPlate();
        workspace.layout.samples.rows[0].name = "Корова Зорька";
        workspace.calculation.densities.setCell(1, 1, "1," + std::to_string(number));
        return saveProject(name, workspace);
    }

    std::string record(const std::string& project, const std::string& at, const std::string& archive) const
    {
        // A nonzero status is reported but does not stop the test, so the caller still sees the
        // printed output.
        const Outputs recorded = quvo("record " + ShellQuoted(project) + " --at=" + at + " --archive=" + archive);
        EXPECT_EQ(recorded.status, 0) << recorded.err;
        return recorded.out;
    }

    static std::unique_ptr<PgTestServer> s_server;
    std::string m_database;
    std::string m_ownerUri;
    std::string m_uri;
};

std::unique_ptr<PgTestServer> ServerArchive::s_server;

// The listing with the exclusions' times left out: each archive took its own.
std::string WithoutExclusionTimes(std::string listing)
{
    // Blanks the value of each exclusion's "at" field, so "exclusion":{"at":"…" becomes
    // "exclusion":{"at":"" and listings from the two archives can be compared.
    static const std::regex kTime(R"("exclusion":\{"at":"[^"]*")");
    return std::regex_replace(listing, kTime, R"("exclusion":{"at":"")");
}

TEST_F(ServerArchive, HoldsWhatTheFileHoldsAndPrintsTheSame)
{
    const std::string file = path("runs.sqlite");
    const std::vector<std::string> commands{"runs", "runs --kit=01 --sample=ЗОРЬ --from=2026-03-01",
                                            "qc --kit=1 --figure=s0", "qc --kit=1 --figure=s0 --format=csv",
                                            "qc --kit=1 --list-figures"};
    // Runs every command against both the file and the server and requires equal standard output
    // apart from exclusion times; the stage label tells which comparison failed.
    auto compare = [&](const std::string& stage) {
        for (const std::string& command : commands) {
            const Outputs fromFile = quvo(command + " --archive=" + file);
            const Outputs fromServer = quvo(command + " --archive=" + m_uri);
            EXPECT_EQ(fromServer.status, 0) << stage << ", " << command << ": " << fromServer.err;
            EXPECT_EQ(WithoutExclusionTimes(fromServer.out), WithoutExclusionTimes(fromFile.out)) << stage << ", " << command;
        }
    };
    // The same four records go to both archives in the same order. Repeating a.qdn with number 1
    // gives the same content, which is reported as run 1 already archived. c.qdn has the earliest
    // time but becomes run 3, so numbers follow recording order.
    for (const std::string& archive : {file, m_uri}) {
        EXPECT_EQ(record(plate("a.qdn", 1), "2026-03-01T10:00:00", archive), "1\n");
        EXPECT_EQ(record(plate("b.qdn", 2), "2026-03-02T10:00:00", archive), "2\n");
        EXPECT_EQ(record(plate("a.qdn", 1), "2026-03-03T10:00:00", archive), "1 (already archived)\n");
        EXPECT_EQ(record(plate("c.qdn", 3), "2026-02-27T10:00:00", archive), "3\n");
    }
    compare("runs recorded");
    // The same entries in the same order: the same chain, head for head.
    const Outputs fileChain = quvo("verify-archive --archive=" + file);
    const Outputs serverChain = quvo("verify-archive --archive=" + m_uri);
    EXPECT_EQ(serverChain.status, 0) << serverChain.err;
    // The server prints the file's lines plus a trailing outbox count, which is 0 here.
    EXPECT_EQ(serverChain.out, fileChain.out + "outbox 0\n");

    for (const std::string& archive : {file, m_uri}) {
        // These steps run against both archives. Excluding run 3 a second time is refused with
        // status 1, and the reason with a space reaches the program through shell quotes.
        EXPECT_EQ(quvo("exclude 2 --reason=Контроль --archive=" + archive).out, "2 excluded\n");
        EXPECT_EQ(quvo("include 2 --reason=Ошибка --archive=" + archive).out, "2 included\n");
        EXPECT_EQ(quvo("exclude 3 --reason='Лот 5' --archive=" + archive).out, "3 excluded\n");
        EXPECT_EQ(quvo("exclude 3 --reason=again --archive=" + archive).status, 1);
    }
    compare("exclusions made");
    EXPECT_EQ(quvo("verify-archive --archive=" + m_uri).status, 0);
}

TEST_F(ServerArchive, FourWritersAtOnceKeepOneChain)
{
    // Four processes record five distinct plates each. Numbers 10 to 29 keep all twenty contents
    // different.
    constexpr int kWriters = 4, kRunsEach = 5;
    std::vector<std::string> projects;
    for (int i = 0; i < kWriters * kRunsEach; ++i)
        projects.push_back(plate("p" + std::to_string(i) + ".qdn", i + 10));
    std::vector<std::thread> writers;
    // Each thread appends only to its own slot, so the threads share no written element.
    std::vector<std::string> failures(kWriters);
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back([&, writer] {
            for (int i = 0; i < kRunsEach; ++i) {
                // No time is given and the error stream is merged into the output, so any failure
                // text is collected.
                const ShellRun run = RunShell(ShellQuoted(QUVO_CLI) + " record "
                                              + ShellQuoted(projects[static_cast<std::size_t>(writer * kRunsEach + i)])
                                              + " --archive=" + m_uri + " 2>&1");
                // A queued run means the server was not reached, which counts as a failure here.
                if (run.status != 0 || run.out.starts_with("queued"))
                    failures[static_cast<std::size_t>(writer)] += run.out;
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    const Outputs chain = quvo("verify-archive --archive=" + m_uri);
    EXPECT_EQ(chain.status, 0) << chain.err;
    // All twenty runs are present, and their ids in insertion order run from 1 to 20 with no gap
    // or repeat.
    EXPECT_TRUE(chain.out.starts_with("runs 20\n")) << chain.out;
    const auto ids = s_server->sql(m_database, "SELECT string_agg(id::text, ',' ORDER BY seq) FROM quvo.runs;");
    EXPECT_EQ(ids.out, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n");
}

TEST_F(ServerArchive, SamePlateFromTwoPlacesAtOnceIsStoredOnce)
{
    const std::string project = plate("same.qdn", 4);
    // Two processes record the same content with the same time at once. Which one wins is not
    // fixed, so the outputs are sorted before comparing, and exactly one run is stored.
    std::vector<std::string> outputs(2);
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        writers.emplace_back([&, i] {
            outputs[i] = RunShell(ShellQuoted(QUVO_CLI) + " record " + ShellQuoted(project)
                                  + " --at=2026-04-01T09:00:00 --archive=" + m_uri + " 2>&1")
                             .out;
        });
    for (std::thread& writer : writers)
        writer.join();
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"1\n", "1 (already archived)\n"}));
    EXPECT_TRUE(quvo("verify-archive --archive=" + m_uri).out.starts_with("runs 1\n"));
}

TEST_F(ServerArchive, RunsWaitInTheOutboxWhileTheServerIsDown)
{
    record(plate("before.qdn", 1), "2026-05-01T08:00:00", m_uri);
    s_server->stop();
    // With the server down, record still exits with 0 and prints its place in the queue.
    EXPECT_EQ(record(plate("down1.qdn", 2), "2026-05-01T09:00:00", m_uri), "queued 1\n");
    EXPECT_EQ(record(plate("down2.qdn", 3), "2026-05-01T10:00:00", m_uri), "queued 2\n");
    const Outputs listing = quvo("runs --archive=" + m_uri);
    // Reading cannot fall back to the outbox: runs exits with 2 and names the unreachable archive,
    // and archive-sync exits with 1 and reports two queued runs.
    EXPECT_EQ(listing.status, 2);
    EXPECT_NE(listing.err.find("Нет связи с архивом " + m_uri), std::string::npos) << listing.err;
    const Outputs sync = quvo("archive-sync --archive=" + m_uri);
    EXPECT_EQ(sync.status, 1);
    EXPECT_NE(sync.err.find("в очереди 2"), std::string::npos) << sync.err;
    EXPECT_TRUE(std::filesystem::exists(path("data/Quvo/outbox.sqlite")));

    s_server->start();
    // After the restart, listing does not deliver: it warns that two runs are waiting, and verify
    // still shows one stored run and two in the outbox.
    EXPECT_NE(quvo("runs --archive=" + m_uri).err.find("ждут запуски этого места: 2"), std::string::npos);
    EXPECT_EQ(quvo("verify-archive --archive=" + m_uri).out.substr(0, 7), "runs 1\n");
    EXPECT_TRUE(quvo("verify-archive --archive=" + m_uri).out.ends_with("outbox 2\n"));
    // Only archive-sync delivers, and a second sync finds nothing to do.
    EXPECT_EQ(quvo("archive-sync --archive=" + m_uri).out, "delivered 2\nwaiting 0\n");
    EXPECT_EQ(quvo("archive-sync --archive=" + m_uri).out, "delivered 0\nwaiting 0\n");

    // Down again: the next record to the server delivers the waiting run before its own.
    s_server->stop();
    // The queue number keeps counting after the earlier delivery, so this run is reported as 3.
    EXPECT_EQ(record(plate("down3.qdn", 4), "2026-05-02T09:00:00", m_uri), "queued 3\n");
    s_server->start();
    // With the server back up, record first delivers the waiting run as 4 and then stores its own
    // as 5. Each row keeps the time it was recorded with.
    EXPECT_EQ(record(plate("after.qdn", 5), "2026-05-02T11:00:00", m_uri), "5\n");
    const auto stored = s_server->sql(m_database, "SELECT string_agg(id || ' ' || at, ',' ORDER BY seq) FROM quvo.runs;");
    EXPECT_EQ(stored.out, "1 2026-05-01T08:00:00,2 2026-05-01T09:00:00,3 2026-05-01T10:00:00,"
                          "4 2026-05-02T09:00:00,5 2026-05-02T11:00:00\n");
    const Outputs chain = quvo("verify-archive --archive=" + m_uri);
    EXPECT_EQ(chain.status, 0) << chain.err;
    EXPECT_TRUE(chain.out.ends_with("outbox 0\n")) << chain.out;
}

// The desktop's archive process keeps one connection for hours: a server restarted under
// it costs no run, and the first call after the restart goes through on a new connection.
TEST_F(ServerArchive, ALongLivedConnectionOutlivesARestart)
{
    // Uses the archive class in process with the outbox in the test folder and a clock that always
    // returns the same time.
    quvo::ServerArchive archive(m_uri, path("data/Quvo/outbox.sqlite"), [] { return std::string("2026-07-01T00:00:00"); });
    NewRun run;
    run.facts = {.at = "2026-07-01T10:00:00", .kit = 1, .material = "serum", .lot = {}, .operatorName = "Петров",
                 .valid = true, .file = "a.qdn", .samples = {"1"}};
    run.project = "project 1";
    run.calcJson = "{}";
    // The first record reaches the server and gets run 1.
    EXPECT_EQ(archive.record(run).run, 1);
    s_server->stop();
    s_server->start();
    EXPECT_EQ(archive.runs({}).size(), 1u); // the old connection is gone; a new one answers
    s_server->stop();
    run.project = "project 2";
    // While the server is down the run is queued and one run waits; reading throws
    // ArchiveUnreachable instead of returning an empty list.
    const RecordOutcome queued = archive.record(run);
    EXPECT_EQ(queued.queued, 1);
    EXPECT_EQ(queued.waiting, 1);
    EXPECT_THROW(archive.runs({}), ArchiveUnreachable);
    s_server->start();
    run.project = "project 3";
    const RecordOutcome third = archive.record(run);
    // After the restart the queued run is delivered as 2 before this one, which becomes 3, and
    // nothing is left waiting.
    EXPECT_EQ(third.run, 3);
    EXPECT_FALSE(third.queued);
    EXPECT_EQ(archive.waitingRuns(), 0);
    EXPECT_EQ(archive.verify().runs, 3);
    EXPECT_FALSE(archive.verify().firstBroken);
}

TEST_F(ServerArchive, AnEntryChangedInTheOutboxStopsTheDelivery)
{
    s_server->stop();
    EXPECT_EQ(record(plate("one.qdn", 1), "2026-05-01T09:00:00", m_uri), "queued 1\n");
    s_server->start();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("data/Quvo/outbox.sqlite").c_str(), &db), SQLITE_OK);
    // Changes the queued time of the waiting entry directly in the outbox file.
    sqlite3_exec(db, "UPDATE entries SET queued_at = '2026-05-01T09:30:00'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const Outputs sync = quvo("archive-sync --archive=" + m_uri);
    // Sync detects the edited entry, exits with 1, names the entry it starts from, and delivers
    // nothing, so the server still holds no run.
    EXPECT_EQ(sync.status, 1);
    EXPECT_NE(sync.err.find("изменена, начиная с записи 1"), std::string::npos) << sync.err;
    EXPECT_TRUE(quvo("verify-archive --archive=" + m_uri).out.starts_with("runs 0\n"));
}

TEST_F(ServerArchive, TheThreeRolesDoWhatTheyMay)
{
    const std::string reader = s_server->uri(PgTestServer::kReader, m_database);
    EXPECT_EQ(record(plate("a.qdn", 1), "2026-06-01T10:00:00", m_uri), "1\n");
    EXPECT_EQ(quvo("exclude 1 --reason=Проверка --archive=" + m_uri).status, 0);

    // The reader reads everything and writes nothing; its refusal queues nothing.
    for (const std::string command : {"runs", "verify-archive", "qc --kit=1 --figure=s0"})
        EXPECT_EQ(quvo(std::string(command) + " --archive=" + reader).status, 0) << command;
    // A record with the reader role is refused with status 2 and a permission message. No outbox
    // file appears, so a refusal is not treated like an unreachable server.
    const Outputs refused = quvo("record " + ShellQuoted(plate("b.qdn", 2)) + " --archive=" + reader);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Нет права на это в архиве " + reader), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(path("data/Quvo/outbox.sqlite")));

    // The writer only adds rows; even the owner cannot change or delete one.
    for (const std::string role : {PgTestServer::kWriter, PgTestServer::kReader})
        EXPECT_NE(s_server->sql(m_database, "DELETE FROM quvo.exclusions;", role).out.find("permission denied"),
                  std::string::npos)
            << role;
    // Even the owner's update is refused, with the append-only message.
    EXPECT_NE(s_server->sql(m_database, "UPDATE quvo.runs SET valid = false;", PgTestServer::kOwner).out.find("append-only"),
              std::string::npos);
    // Nor may a writer make the tables of a database the owner never opened.
    s_server->freshDatabase(m_database + "_new");
    // A writer connecting to a database whose tables the owner never created gets status 2 and a
    // message naming the owner role.
    const Outputs early = quvo("runs --archive=" + s_server->uri(PgTestServer::kWriter, m_database + "_new"));
    EXPECT_EQ(early.status, 2);
    EXPECT_NE(early.err.find("роль-владелец"), std::string::npos) << early.err;
    EXPECT_EQ(quvo("verify-archive --archive=" + m_uri).status, 0);
}

TEST_F(ServerArchive, ANewerSchemaIsRefused)
{
    // Raises the stored schema version above the 1 this program knows.
    ASSERT_EQ(s_server->sql(m_database, "UPDATE quvo.schema_version SET version = 2;").status, 0);
    for (const std::string command : {"runs", "verify-archive"}) {
        const Outputs refused = quvo(std::string(command) + " --archive=" + m_uri);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("версия схемы 2 новее, чем знает эта программа (1)"), std::string::npos)
            << refused.err;
    }
    // A record under the newer schema is also refused with status 2 and is not queued.
    const Outputs record = quvo("record " + ShellQuoted(plate("a.qdn")) + " --archive=" + m_uri);
    EXPECT_EQ(record.status, 2);
    EXPECT_FALSE(record.out.starts_with("queued"));
}

TEST_F(ServerArchive, APasswordInTheUriIsNeverPrinted)
{
    const std::string secret = PgTestServer::kPassword;
    // Four URIs: the right password, a wrong password in the user part, a wrong password as a
    // query parameter, and the right password on port 1, where no server answers.
    const std::string withPassword = "postgresql://quvo_writer:" + secret + "@127.0.0.1:"
                                     + std::to_string(s_server->port()) + "/" + m_database;
    const std::string wrong = "postgresql://quvo_writer:Wr0ng-" + secret + "@127.0.0.1:"
                              + std::to_string(s_server->port()) + "/" + m_database;
    const std::string wrongParameter = "postgresql://quvo_writer@127.0.0.1:" + std::to_string(s_server->port()) + "/"
                                       + m_database + "?connect_timeout=3&password=Wr0ng-" + secret;
    const std::string closed = "postgresql://quvo_writer:" + secret + "@127.0.0.1:1/" + m_database;
    const std::string project = plate("a.qdn");
    struct Case {
        std::string commandLine;
        int status;
        std::string says;
    };
    // Each case gives its command line, expected status and a text expected in the outputs. The
    // query-parameter case expects the URI to be printed without the password parameter but with
    // connect_timeout kept.
    const Case cases[] = {
        {"record " + ShellQuoted(project) + " --archive=" + withPassword, 0, "1\n"},
        {"runs --archive=" + withPassword, 0, "\"run\":1"},
        {"record " + ShellQuoted(project) + " --archive=" + wrong, 2, "password authentication failed"},
        {"verify-archive --archive=" + ShellQuoted(wrongParameter), 2,
         "Не удается открыть архив postgresql://quvo_writer@127.0.0.1:" + std::to_string(s_server->port()) + "/"
             + m_database + "?connect_timeout=3:"},
        {"record " + ShellQuoted(project) + " --archive=" + closed, 0, "queued 1\n"},
        {"runs --archive=" + closed, 2, "Нет связи с архивом postgresql://quvo_writer@127.0.0.1:1/"},
        {"archive-sync --archive=" + closed, 1, "Нет связи с архивом postgresql://quvo_writer@127.0.0.1:1/"},
    };
    for (const Case& c : cases) {
        const Outputs outputs = quvo(c.commandLine);
        EXPECT_EQ(outputs.status, c.status) << c.commandLine << "\n" << outputs.both();
        EXPECT_NE(outputs.both().find(c.says), std::string::npos) << c.commandLine << "\n" << outputs.both();
        // The password must appear in neither stream, whatever the outcome.
        EXPECT_EQ(outputs.both().find(secret), std::string::npos) << c.commandLine << "\n" << outputs.both();
    }
    // The outbox names the server without the password too.
    EXPECT_EQ(Contents(path("data/Quvo/outbox.sqlite")).find(secret), std::string::npos);
}

TEST_F(ServerArchive, ACopiedFileKeepsItsProtocolHashes)
{
    const std::string file = path("workstation.sqlite");
    // Builds a workstation file with three runs and the same exclude, include and exclude steps,
    // which are the three qc changes counted by the copy.
    for (int i = 1; i <= 3; ++i)
        record(plate("w" + std::to_string(i) + ".qdn", i), "2026-01-0" + std::to_string(i) + "T10:00:00", file);
    quvo("exclude 2 --reason=Контроль --archive=" + file);
    quvo("include 2 --reason=Ошибка --archive=" + file);
    quvo("exclude 3 --reason=Лот --archive=" + file);
    // What a protocol of run 2 printed before the copy.
    const std::string printed = SqliteRunStore(file).run(2)->hash;
    // A run recorded straight to the server already is skipped, its exclusions left alone.
    record(plate("w1.qdn", 1), "2026-01-01T10:00:00", m_uri);

    const Outputs copy = quvo("archive-copy --from=" + ShellQuoted(file) + " --to=" + m_uri);
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(copy.out, "copied 2\nskipped 1\nqc changes 3\n");
    // A second copy copies nothing and adds no qc change.
    EXPECT_EQ(quvo("archive-copy --from=" + ShellQuoted(file) + " --to=" + m_uri).out, "copied 0\nskipped 3\nqc changes 0\n");
    EXPECT_EQ(quvo("runs --archive=" + m_uri).out, quvo("runs --archive=" + file).out);
    // The hash read from the file is found on the server after the copy. A hash of 64 'a'
    // characters does not match, and verify exits with 1.
    const Outputs expected = quvo("verify-archive --archive=" + m_uri + " --expect=" + printed);
    EXPECT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(quvo("verify-archive --archive=" + m_uri + " --expect=" + std::string(64, 'a')).status, 1);

    // A changed file is refused whole.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Edits a stored run in the file, after which a copy into a fresh database is refused with
    // status 1 and copies no run at all.
    sqlite3_exec(db, "UPDATE runs SET operator = 'Иванов' WHERE id = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string other = s_server->freshDatabase(m_database + "_b");
    const Outputs refused = quvo("archive-copy --from=" + ShellQuoted(file) + " --to=" + other);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("изменен после записи, начиная с запуска 1"), std::string::npos) << refused.err;
    EXPECT_TRUE(quvo("verify-archive --archive=" + other).out.starts_with("runs 0\n"));
}

} // namespace
} // namespace quvo::test
