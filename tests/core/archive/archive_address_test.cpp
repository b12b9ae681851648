// Which archive locations are servers, and how messages name them.

#include "core/archive/archive_address.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

TEST(ArchiveAddress, OnlyTheTwoSchemesNameAServer)
{
    const struct {
        const char* location;
        bool server;
    } cases[] = {
        {"postgresql://lab/quvo", true},
        {"postgres://lab", true},
        {"postgresql:///quvo?host=/run/postgresql", true},
        {"/home/lab/archive.sqlite", false},
        {"postgresql:/lab", false},          // one slash: a file of that name
        {"POSTGRESQL://lab", false},         // libpq takes the scheme as written
        {"./postgresql://lab", false},
        {"archive.sqlite?postgresql://", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerArchive(c.location), c.server) << c.location;
}

TEST(ArchiveAddress, MessagesNeverNameThePassword)
{
    const struct {
        const char* location;
        const char* shown;
    } cases[] = {
        {"postgresql://writer:s3cret@lab:5432/quvo", "postgresql://writer@lab:5432/quvo"},
        {"postgres://writer:p@ss:w@rd@lab/quvo", "postgres://writer@lab/quvo"},
        {"postgresql://writer@lab/quvo?password=s3cret&sslmode=verify-full",
         "postgresql://writer@lab/quvo?sslmode=verify-full"},
        {"postgresql://lab?sslmode=require&password=s3cret", "postgresql://lab?sslmode=require"},
        {"postgresql://:s3cret@lab", "postgresql://@lab"},
        {"postgresql://lab/quvo", "postgresql://lab/quvo"},
        {"/data/writer:s3cret@archive.sqlite", "/data/writer:s3cret@archive.sqlite"}, // a file: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveDisplayName(c.location), c.shown) << c.location;
}

} // namespace
} // namespace quvo
