/*
 * Drives AddSampleRow and DeleteSampleRow through scripted edit sequences and compares the rows
 * that result. Both calls use grid row numbers, where row 0 is the header and data rows start at
 * 1. Each case starts from its own rows under the list's default header, which must survive every
 * edit.
 */
#include "core/plate/sample_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quvo {
namespace {

using Rows = std::vector<SampleRow>;

// One step of an edit: add a row, or delete the given grid row.
struct Edit {
    // When add is true the row is ignored; it matters only for a delete.
    bool add;
    int row = 0;
};
// Leaves the row at 0, which an add never reads.
constexpr Edit kAdd{true};
constexpr Edit Delete(int row) { return {false, row}; }

struct SampleListCase {
    const char* name;
    Rows initial;
    std::vector<Edit> edits;
    Rows expected;
};

void PrintTo(const SampleListCase& c, std::ostream* out) { *out << c.name; }

const Rows kThree{{"1", "Проба №1", "4"}, {"2", "Проба №2", "5"}, {"3", "Проба №3", "6"}};

class SampleListEdit : public testing::TestWithParam<SampleListCase> {};

TEST_P(SampleListEdit, GivesTheExpectedRows)
{
    const SampleListCase& c = GetParam();
    SampleList list;
    list.rows = c.initial;
    for (const Edit& edit : c.edits) {
        // pastEnd is refilled before every edit, so each add, and each delete of a real data row,
        // must be seen to clear it again.
        list.pastEnd = {"7", "Старая строка", "3"}; // what a project file may leave there
        if (edit.add) {
            const int added = AddSampleRow(list);
            // The returned grid row equals the new data-row count because the header holds grid
            // row 0: after three data rows, the added one is grid row 3.
            EXPECT_EQ(added, static_cast<int>(list.rows.size()));
            EXPECT_EQ(list.pastEnd, SampleRow{});
        } else {
            // Only grid rows 1 to rowCount()-1 are data rows; for the header row or a row past the
            // end, pastEnd is not checked and the case rows show the list unchanged.
            const bool valid = edit.row >= 1 && edit.row < list.rowCount();
            DeleteSampleRow(list, edit.row);
            if (valid) {
                EXPECT_EQ(list.pastEnd, SampleRow{});
            }
        }
    }
    EXPECT_EQ(list.rows, c.expected);
    EXPECT_EQ(list.header, (std::array<std::string, 3>{"№", "Проба ", "Кол-во"}));
}

// Rows after a deleted one are renumbered from its position, while rows before it keep their
// numbers. An added row gets the next number, the name Проба №n and the count 1. Deleting the only
// row leaves one replacement row with its own default name instead of an empty list.
const SampleListCase kCases[] = {
    {"AddToDefault", Rows{{"1", "Проба №1", "1"}}, {kAdd}, Rows{{"1", "Проба №1", "1"}, {"2", "Проба №2", "1"}}},
    {"AddTwice", Rows{{"1", "Корова", "8"}}, {kAdd, kAdd},
        Rows{{"1", "Корова", "8"}, {"2", "Проба №2", "1"}, {"3", "Проба №3", "1"}}},
    {"AddToEmptyList", Rows{}, {kAdd}, Rows{{"1", "Проба №1", "1"}}},
    {"DeleteOnlyRow", Rows{{"1", "Проба №1", "1"}}, {Delete(1)}, Rows{{"1", "Проба крови №1", "1"}}},
    {"DeleteOnlyRowReplacesItsContent", Rows{{"1", "Корова", "12"}}, {Delete(1)}, Rows{{"1", "Проба крови №1", "1"}}},
    {"DeleteRow2Of3ThenAdd", kThree, {Delete(2), kAdd},
        Rows{{"1", "Проба №1", "4"}, {"2", "Проба №3", "6"}, {"3", "Проба №3", "1"}}},
    {"DeleteFirstOf3", kThree, {Delete(1)}, Rows{{"1", "Проба №2", "5"}, {"2", "Проба №3", "6"}}},
    {"DeleteLastOf3", kThree, {Delete(3)}, Rows{{"1", "Проба №1", "4"}, {"2", "Проба №2", "5"}}},
    {"DeleteFirstOf2", Rows{{"1", "Корова", "2"}, {"2", "Овца", "3"}}, {Delete(1)}, Rows{{"1", "Овца", "3"}}},
    {"DeleteDownToOneThenOnlyRow", kThree, {Delete(1), Delete(1), Delete(1)}, Rows{{"1", "Проба крови №1", "1"}}},
    {"NumbersBeforeTheDeletedRowStay", Rows{{"5", "a", "1"}, {"9", "b", "2"}, {"9", "c", "3"}}, {Delete(2)},
        Rows{{"5", "a", "1"}, {"2", "c", "3"}}},
    {"DeleteHeaderRowDoesNothing", kThree, {Delete(0)}, kThree},
    {"DeletePastTheLastRowDoesNothing", kThree, {Delete(4)}, kThree},
    {"DeleteFromEmptyListDoesNothing", Rows{}, {Delete(1)}, Rows{}},
};
INSTANTIATE_TEST_SUITE_P(Edits, SampleListEdit, testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

// A default list already holds one data row, so the first add lands on grid row 2 and rowCount,
// with the header, becomes 3.
TEST(SampleListEdit, AddReturnsTheNewGridRow)
{
    SampleList list;
    EXPECT_EQ(AddSampleRow(list), 2);
    EXPECT_EQ(list.rowCount(), 3);
}

} // namespace
} // namespace quvo
