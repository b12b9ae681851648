#pragma once

// A real PostgreSQL server for the tests of the shared archive: Debian's own programs
// (pg_config --bindir, else /usr/lib/postgresql/15/bin), a cluster made by initdb in a
// fresh folder, listening on 127.0.0.1 at a free port and on a socket in that folder, run
// as an unprivileged user (the "postgres" account when the tests run as root). The
// administrator's lines from the README make the archive's database and its three roles;
// each role has a password, kept in a password file that PGPASSFILE names, as a lab would
// keep it. Every step runs under a time limit; the server stops with the object.

#include "tests/support/shell.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quvo::test {

class PgTestServer {
public:
    // The roles the README creates, and the passwords the tests give them.
    static constexpr const char* kOwner = "quvo_owner";
    static constexpr const char* kWriter = "quvo_writer";
    static constexpr const char* kReader = "quvo_reader";
    static constexpr const char* kPassword = "Pa55-word-of-the-lab";

    // Starts the server; `readme` is the README whose first ```sql block makes the database.
    explicit PgTestServer(const std::string& readme)
    {
        m_bin = BinFolder();
        char pattern[] = "/tmp/quvo-pg-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            throw std::runtime_error("mkdtemp failed");
        m_folder = made;
        std::filesystem::permissions(m_folder, std::filesystem::perms::all);
        m_port = FreePort();
        m_user = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (::geteuid() == 0)
            Run("chown postgres " + m_folder.string());
        Run(m_user + "timeout 120 " + tool("initdb") + " -D " + data() + " -U quvo_admin -E UTF8 --locale=C"
            + " --auth-local=trust --auth-host=scram-sha-256 --no-sync >" + m_folder.string() + "/initdb.log 2>&1");
        start();
        admin("postgres", ReadmeSql(readme));
        for (const char* role : {kOwner, kWriter, kReader})
            admin("postgres", std::string("ALTER ROLE ") + role + " PASSWORD '" + kPassword + "';");
        // The template every test's database is made from: as the README leaves it.
        admin("postgres", "ALTER DATABASE quvo IS_TEMPLATE true;");
        std::ofstream(passFile()) << "127.0.0.1:" << m_port << ":*:*:" << kPassword << "\n";
        std::filesystem::permissions(passFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        ::setenv("PGPASSFILE", passFile().c_str(), 1);
    }
    ~PgTestServer()
    {
        std::system((m_user + "timeout 60 " + tool("pg_ctl") + " -D " + data() + " -m immediate stop >/dev/null 2>&1").c_str());
        std::filesystem::remove_all(m_folder);
    }
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    void start()
    {
        Run(m_user + "timeout 120 " + tool("pg_ctl") + " -D " + data() + " -w -t 60 -l " + m_folder.string()
            + "/server.log -o \"-p " + std::to_string(m_port) + " -c listen_addresses=127.0.0.1"
            + " -c unix_socket_directories=" + m_folder.string() + " -c fsync=off -c max_connections=60\" start"
            + " >/dev/null");
    }
    void stop()
    {
        Run(m_user + "timeout 120 " + tool("pg_ctl") + " -D " + data() + " -m fast -w -t 60 stop >/dev/null");
    }

    // A database of its own for one test, made from the README's: its URI for `role`.
    std::string freshDatabase(const std::string& name)
    {
        admin("postgres", "CREATE DATABASE " + name + " TEMPLATE quvo OWNER " + kOwner + ";");
        return uri(kOwner, name);
    }
    std::string uri(const std::string& role, const std::string& database) const
    {
        return "postgresql://" + role + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
    }
    int port() const { return m_port; }

    // SQL run by the administrator (or `role` through the password file) in the database;
    // psql's output and exit status.
    using Outcome = ShellRun;
    Outcome sql(const std::string& database, const std::string& statements, const std::string& role = "quvo_admin") const
    {
        const std::string file = m_folder.string() + "/statements.sql";
        std::ofstream(file) << statements;
        const std::string host = role == "quvo_admin" ? m_folder.string() : "127.0.0.1";
        return RunShell("timeout 60 " + tool("psql") + " -X -q -A -t -v ON_ERROR_STOP=1 -h " + host + " -p "
                       + std::to_string(m_port) + " -U " + role + " -d " + database + " -f " + file + " 2>&1");
    }

private:
    static std::string BinFolder()
    {
        const Outcome found = RunShell("pg_config --bindir 2>/dev/null");
        std::string folder = found.out.substr(0, found.out.find('\n'));
        if (found.status != 0 || !std::filesystem::exists(folder + "/initdb"))
            folder = "/usr/lib/postgresql/15/bin";
        return folder;
    }

    static int FreePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    static std::string ReadmeSql(const std::string& readme)
    {
        std::ifstream file(readme);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const std::size_t begin = text.find("```sql\n");
        const std::size_t end = text.find("```", begin + 7);
        if (begin == std::string::npos || end == std::string::npos)
            throw std::runtime_error("no ```sql block in " + readme);
        return text.substr(begin + 7, end - begin - 7);
    }

    static void Run(const std::string& command)
    {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    void admin(const std::string& database, const std::string& statements) const
    {
        const Outcome outcome = sql(database, statements);
        if (outcome.status != 0)
            throw std::runtime_error("psql failed: " + outcome.out);
    }

    std::string tool(const std::string& name) const { return m_bin + "/" + name; }
    std::string data() const { return m_folder.string() + "/data"; }
    std::string passFile() const { return m_folder.string() + "/pgpass"; }

    std::string m_bin;
    std::filesystem::path m_folder;
    int m_port = 0;
    std::string m_user;
};

} // namespace quvo::test
