/*
 * Drives column and row ranges through tables of actions and compares the signals, cells, locks,
 * dropdown lists, debug lines and failed assertions that result. A column range is indexed by row
 * and a row range by column, and many cases check that both behave alike along that axis. The
 * first test runs each action on a fresh BENCH, whose scripted back end answers pushed edits. The
 * other tests build ranges without an instance, which suffices as long as nothing is pushed.
 */
#include "grv_named_range_column.h"
#include "grv_named_range_row.h"

#include "captured_debug_lines.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_debug_level.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// How many times each signal of a range was emitted.
struct COUNTS
{
    // The cases fill these fields by position, so their order must stay that of the spies in
    // BENCH: COUNTS{2, 1, 0, 0, 0, 0} means two data_changed and one lock_changed.
    int data_changed = 0;
    int lock_changed = 0;
    int begin_resize = 0;
    int end_resize = 0;
    int detailed_error = 0;
    int dropdown_values_changed = 0;
};

// A range under test, registered with an instance on a scripted back end
// that echoes every pushed set_cell with the value followed by "!", as the
// back end echoes its normalised text; and a spy on each of its signals.
struct BENCH
{
    // Either kind of range starts with two cells along its axis: a row range as 1 row by 2
    // columns, a column range as 2 rows.
    BENCH(const QString& name, bool row_range)
    {
        if (row_range)
        {
            range = new GRV_NAMED_RANGE_ROW(world.instance.get(), name, PURPOSE::INPUT, nullptr);
            // Done before the spies exist, so that no signal of this first sizing enters the
            // counts.
            range->resize(1, 2);
            world.instance->add_named_range(range);
        }
        else
        {
            range = world.add_column(name, 2);
        }
        // The responder keeps a pointer to this bench, so a bench must stay where it was
        // constructed.
        world.back_end.set_responder([this](long id, const QVariant& message) {
            QVariantList echo = message.toList();
            // Place 4 holds the value, after the command, the name, the row and the column. A
            // pushed "007" thus comes back as "007!", which lets a check tell the echo from the
            // text first stored.
            echo[4] = echo[4].toString() + "!";
            world.back_end.queue(id, echo);
        });
        // The order of these spies is the index that counts() and emitted() use: 0 is
        // data_changed, 5 is dropdown_values_changed.
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::data_changed));
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::lock_changed));
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::begin_resize));
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::end_resize));
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::detailed_error));
        spies.emplace_back(new QSignalSpy(range, &GRV_NAMED_RANGE_BASE::dropdown_values_changed));
    }

    COUNTS counts() const
    {
        return COUNTS{spies[0]->count(), spies[1]->count(), spies[2]->count(),
                      spies[3]->count(), spies[4]->count(), spies[5]->count()};
    }
    // The arguments of every emission of signal `index` (as in COUNTS).
    std::vector<QVariantList> emitted(size_t index) const
    {
        // A spy is itself a list of argument lists, one for each emission; the copy gives the
        // checks a plain vector to compare.
        return std::vector<QVariantList>(spies[index]->begin(), spies[index]->end());
    }
    // The texts of all cells along the axis.
    QStringList values() const
    {
        QStringList texts;
        // The index runs along the axis, so for a row range it is the column, and the same loop
        // serves both kinds.
        for (int index = 0; index < range->get_primary_size(); ++index)
            texts << range->get_value(index);
        return texts;
    }

    // Members are destroyed in reverse order, so the spies go before the world in which their
    // range is registered.
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = nullptr;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of COUNTS.
// It lets a failed comparison name the signals.
void PrintTo(const COUNTS& c, std::ostream* stream)
{
    *stream << "data " << c.data_changed << ", lock " << c.lock_changed << ", begin " << c.begin_resize << ", end "
            << c.end_resize << ", detailed " << c.detailed_error << ", dropdown " << c.dropdown_values_changed;
}

// EXPECT_EQ on COUNTS relies on this. A new field has to be added here, in PrintTo and in
// counts(), or a difference in it goes unnoticed.
bool operator==(const COUNTS& a, const COUNTS& b)
{
    return a.data_changed == b.data_changed && a.lock_changed == b.lock_changed && a.begin_resize == b.begin_resize &&
           a.end_resize == b.end_resize && a.detailed_error == b.detailed_error &&
           a.dropdown_values_changed == b.dropdown_values_changed;
}

// An invalid QVariant is what get_dropdown_values gives for a cell without a list, as distinct
// from a list that is empty.
const QVariant s_none;
const GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST s_own = GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OWN_NAME;
} // namespace

// Each case gives an action, the number of signals it must cause, and a check of the state it
// leaves behind. Setting or resizing a dropdown list emits none of the watched signals; only
// writing a place in it does.
TEST(GrvNamedRange, EditsResizesLocksAndDropdowns)
{
    const struct
    {
        const char* what;
        const char* name;
        bool row_range;
        std::function<void(BENCH&)> act;
        COUNTS counts;
        std::function<void(BENCH&)> check;
    } cases[] = {
        {"a pushed edit equal to the stored text does nothing", "Owner", false,
         [](BENCH& b) { b.range->push_update_data(1, 0, ""); }, COUNTS{},
         [](BENCH& b) { EXPECT_TRUE(b.world.back_end.pushed().empty()); }},
        {"a pushed edit is stored, pushed and replaced by the echo", "Owner", false,
         [](BENCH& b) { b.range->push_update_data(1, 0, "007"); }, COUNTS{2, 0, 0, 0, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.world.back_end.pushed_to(b.world.id()),
                       std::vector<std::string>{"(\"set_cell\", \"Owner\", int 1, int 0, \"007\")"});
             EXPECT_EQ(b.values(), (QStringList{"", "007!"}));
             // The edit is signalled twice for the same cell: once when "007" is stored, once when
             // the echo replaces it.
             EXPECT_EQ(b.emitted(0), (std::vector<QVariantList>{{1, 0}, {1, 0}}));
         }},
        {"a row range pushes its column", "Owner_values", true, [](BENCH& b) { b.range->push_update_data(0, 1, "x"); },
         COUNTS{2, 0, 0, 0, 0, 0},
         [](BENCH& b) {
             // The place along the axis travels as the column: cell 1 of a row range is pushed as
             // row 0, column 1.
             EXPECT_EQ(b.world.back_end.pushed_to(b.world.id()),
                       std::vector<std::string>{"(\"set_cell\", \"Owner_values\", int 0, int 1, \"x\")"});
             EXPECT_EQ(b.range->get_value(0, 1), "x!");
         }},
        {"every pulled set_cell is signalled, also with the same text", "Owner", false,
         [](BENCH& b) {
             b.range->pull_update_data(0, 0, "x");
             // Unlike push_update_data, which drops an edit equal to the stored text, a pull is
             // not filtered, so this second call signals again.
             b.range->pull_update_data(0, 0, "x");
         },
         COUNTS{2, 0, 0, 0, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.values(), (QStringList{"x", ""}));
         }},
        {"a pulled set_cell outside the range is signalled but not stored", "Owner", false,
         [](BENCH& b) {
             // With two rows, the rows 2, -1 and 5 all lie outside. The signals still go out, but
             // the range neither stores the values nor grows to hold them.
             b.range->pull_update_data(2, 0, "x");
             b.range->pull_update_data(-1, 0, "x");
             b.range->pull_lock(5, 0, true);
         },
         COUNTS{2, 1, 0, 0, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.values(), (QStringList{"", ""}));
             EXPECT_EQ(b.range->get_num_rows(), 2);
         }},
        {"growing gives empty unlocked cells", "Owner", false,
         [](BENCH& b) {
             // Text and lock are set before the resize, so that the check can tell cells that were
             // kept from cells that were added.
             b.range->pull_update_data(1, 0, "kept");
             b.range->pull_lock(1, 0, true);
             b.range->pull_resize(4, 1);
         },
         COUNTS{1, 1, 1, 1, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.values(), (QStringList{"", "kept", "", ""}));
             EXPECT_TRUE(b.range->is_locked(1));
             EXPECT_FALSE(b.range->is_locked(3));
             // begin_resize carries the new size, rows first.
             EXPECT_EQ(b.emitted(2), (std::vector<QVariantList>{{4, 1}}));
         }},
        {"shrinking drops cells with their dropdown lists", "Owner", false,
         [](BENCH& b) {
             b.range->set_dropdown_list(1, {"Low"}, s_own);
             b.range->pull_resize(1, 1);
             // Growing back to two rows shows that the list of cell 1 was really dropped and not
             // merely out of reach.
             b.range->pull_resize(2, 1);
         },
         COUNTS{0, 0, 2, 2, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.range->get_dropdown_values(1), s_none);
             EXPECT_EQ(b.range->get_dropdown_list_name(1), GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE);
             EXPECT_EQ(b.values(), (QStringList{"", ""}));
         }},
        {"a range of the multi-column table takes its width and keeps one text per row", "PowerRailConfig", false,
         [](BENCH& b) {
             // The width of this name is 2, so pull_resize accepts two columns and passes them on
             // in the signal as (3, 2). The range itself still stores one text per row and reports
             // one column.
             b.range->pull_resize(3, 2);
             b.range->pull_update_data(2, 0, "VCC");
         },
         COUNTS{1, 0, 1, 1, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.values(), (QStringList{"", "", "VCC"}));
             EXPECT_EQ(b.range->get_num_cols(), 1);
             EXPECT_EQ(b.emitted(2), (std::vector<QVariantList>{{3, 2}}));
         }},
        {"the DSP configuration takes three columns", "DSPUSERINPUT_CONFIG", false,
         [](BENCH& b) { b.range->pull_resize(5, 3); }, COUNTS{0, 0, 1, 1, 0, 0},
         [](BENCH& b) { EXPECT_EQ(b.range->get_num_rows(), 5); }},
        {"a dropdown list beyond the end adds cells but not rows", "Owner", false,
         [](BENCH& b) {
             // A list may be set before the rows arrive: index 5 gets a cell to hold it while the
             // row count stays 2.
             b.range->set_dropdown_list(5, {"", "Mid", ""}, s_own);
         },
         COUNTS{},
         [](BENCH& b) {
             EXPECT_EQ(b.range->get_num_rows(), 2);
             EXPECT_EQ(b.range->get_dropdown_values(5).toStringList(), (QStringList{"", "Mid", ""}));
             // The size asked for equals the current one, yet the surplus cells are removed. This
             // happens inside the check, after the signals were counted.
             b.range->resize(2, 1);
             EXPECT_EQ(b.range->get_dropdown_values(5), s_none) << "a resize trims the cells again";
         }},
        {"every place written into a list tells its owner, also one beyond the list", "Owner", false,
         [](BENCH& b) {
             b.range->set_dropdown_list(1, {"", "", ""}, s_own);
             // Four writes give four signals, also for the repeated "Low" and for place 3 of a
             // list with the places 0 to 2. Each signal names the cell that owns the list, not the
             // place written, and the text beyond the end is not stored.
             b.range->pull_dropdown_value(1, 2, "High");
             b.range->pull_dropdown_value(1, 0, "Low");
             b.range->pull_dropdown_value(1, 0, "Low");
             b.range->pull_dropdown_value(1, 3, "beyond");
         },
         COUNTS{0, 0, 0, 0, 0, 4},
         [](BENCH& b) {
             EXPECT_EQ(b.emitted(5), (std::vector<QVariantList>{{1, 0}, {1, 0}, {1, 0}, {1, 0}}));
             EXPECT_EQ(b.range->get_dropdown_values(1, 0).toStringList(), (QStringList{"Low", "", "High"}));
             EXPECT_EQ(b.range->get_dropdown_values(0, 0), s_none);
         }},
        {"a row range reports the column of its dropdown cell as row and 0", "Owner_values", true,
         [](BENCH& b) {
             // The index is a column here. The signal reports it first, as (1, 0), whereas reading
             // the list back by coordinates takes row 0, column 1.
             b.range->set_dropdown_list(1, {"", "", ""}, s_own);
             b.range->pull_dropdown_value(1, 0, "A");
         },
         COUNTS{0, 0, 0, 0, 0, 1},
         [](BENCH& b) {
             EXPECT_EQ(b.emitted(5), (std::vector<QVariantList>{{1, 0}}));
             EXPECT_EQ(b.range->get_dropdown_values(0, 1).toStringList(), (QStringList{"A", "", ""}));
         }},
        {"a list resized keeps its first places and adds empty ones; a list set anew replaces it", "Owner", false,
         [](BENCH& b) {
             const QStringList given{"a", "b", "c"};
             b.range->set_dropdown_list(0, given, s_own);
             b.range->resize_dropdown_list(0, 2);
             // QStringList shares its data implicitly and copies on write, so cutting the stored
             // list must leave this one whole.
             EXPECT_EQ(given, (QStringList{"a", "b", "c"})) << "the list given is the caller's own";
             EXPECT_EQ(b.range->get_dropdown_list(0), (QStringList{"a", "b"}));
             // Growing again fills up with empty texts: the "c" cut off before does not come back.
             b.range->resize_dropdown_list(0, 4);
             EXPECT_EQ(b.range->get_dropdown_list(0), (QStringList{"a", "b", "", ""}));
             b.range->set_dropdown_list(0, {"new"}, GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OTHER_NAME);
         },
         COUNTS{},
         [](BENCH& b) {
             EXPECT_EQ(b.range->get_dropdown_values(0).toStringList(), QStringList{"new"});
             EXPECT_EQ(b.range->get_dropdown_list_name(0), GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OTHER_NAME);
             // For a cell without a list this getter gives an empty list, where
             // get_dropdown_values gives an invalid QVariant.
             EXPECT_EQ(b.range->get_dropdown_list(1), QStringList());
         }},
        {"a pulled lock is stored and signalled", "Owner", false,
         [](BENCH& b) {
             b.range->pull_lock(1, 0, true);
             // Cell 0 was not locked, yet unlocking it signals too, which makes the count 2.
             b.range->pull_lock(0, 0, false);
         },
         COUNTS{0, 2, 0, 0, 0, 0},
         [](BENCH& b) {
             EXPECT_TRUE(b.range->is_locked(1, 0));
             EXPECT_FALSE(b.range->is_locked(0));
             EXPECT_EQ(b.emitted(1), (std::vector<QVariantList>{{1, 0}, {0, 0}}));
         }},
        {"a row range has one row whatever the back end sends", "Owner_values", true,
         [](BENCH& b) {
             // For a row range the second number is the size along the axis, so four columns give
             // four cells and a primary size of 4.
             b.range->pull_resize(1, 4);
             b.range->pull_update_data(0, 3, "v");
             b.range->pull_lock(0, 2, true);
         },
         COUNTS{1, 1, 1, 1, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.range->get_num_rows(), 1);
             EXPECT_EQ(b.range->get_num_cols(), 4);
             EXPECT_EQ(b.range->get_primary_size(), 4);
             EXPECT_EQ(b.values(), (QStringList{"", "", "", "v"}));
             EXPECT_TRUE(b.range->is_locked(0, 2));
         }},
        {"a column range has one column whatever the back end sends", "IOUSERINPUT_IO_STANDARD", false,
         [](BENCH& b) { b.range->pull_resize(6, 2); }, COUNTS{0, 0, 1, 1, 0, 0},
         [](BENCH& b) {
             EXPECT_EQ(b.range->get_num_cols(), 1);
             EXPECT_EQ(b.range->get_num_rows(), 6);
         }},
    };
    for (const auto& c : cases)
    {
        BENCH bench(c.name, c.row_range);
        c.act(bench);
        // The counts are compared before the check runs, because a check may itself change the
        // range.
        EXPECT_EQ(bench.counts(), c.counts) << c.what;
        SCOPED_TRACE(c.what);
        c.check(bench);
    }
}

// A coordinate across the axis that is not 0 is reported in the debug output and otherwise
// ignored, so the call acts on the cell along the axis.
TEST(GrvNamedRange, WorkAcrossTheAxisIsDoneAlongItAndLogged)
{
    const struct
    {
        bool row_range;
        std::function<void(GRV_NAMED_RANGE_COLUMN&)> act;
        // In the expected text the brackets hold the condition that made the line appear. A call
        // with column 0 on a column range expects no output at all.
        const char* lines;
    } cases[] = {
        {false, [](GRV_NAMED_RANGE_COLUMN& r) { r.update_data(1, 2, "x"); },
         "ZANM_FRONT: GRV_NAMED_RANGE_COLUMN::update_data: range='R', row=1, col=2 [!= 0]\n"},
        {false, [](GRV_NAMED_RANGE_COLUMN& r) { r.update_lock(1, 1, true); },
         "ZANM_FRONT: GRV_NAMED_RANGE_COLUMN::update_lock: range='R', row=1, col=1 [!= 0]\n"},
        {false, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_dropdown_values(1, 3); },
         "ZANM_FRONT: get column dropdown values: range='R', row=1, col=3 [!= 0]\n"},
        {false,
         [](GRV_NAMED_RANGE_COLUMN& r) {
             // Of these three calls only the one at index 4 is logged, since the range has two
             // rows; setting a list at index 1, even a second time, is silent.
             r.set_dropdown_list(1, {"x"}, s_own);
             r.set_dropdown_list(4, {"x"}, s_own);
             r.set_dropdown_list(1, {"y"}, s_own);
         },
         "ZANM_FRONT: GRV_NAMED_RANGE_COLUMN::set_dropdown_list: range='R', row=4 [>= 2]\n"},
        // A row range swaps the coordinates before the column range's line.
        {true, [](GRV_NAMED_RANGE_COLUMN& r) { r.update_data(2, 1, "x"); },
         "ZANM_FRONT: GRV_NAMED_RANGE_COLUMN::update_data: range='R', row=1, col=2 [!= 0]\n"},
        {true, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_dropdown_values(2, 1); },
         "ZANM_FRONT: get row dropdown values: range='R', row=2 [!= 0], col=1\n"},
        {false, [](GRV_NAMED_RANGE_COLUMN& r) { r.update_data(1, 0, "x"); }, ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<GRV_NAMED_RANGE_COLUMN> range;
        if (c.row_range)
            range.reset(new GRV_NAMED_RANGE_ROW(nullptr, "R", PURPOSE::INPUT, nullptr));
        else
            range.reset(new GRV_NAMED_RANGE_COLUMN(nullptr, "R", "input", nullptr));
        range->resize(c.row_range ? 1 : 2, c.row_range ? 2 : 1);
        EXPECT_EQ(captured_debug_lines(4, [&] { c.act(*range); }), c.lines);
    }
    GRV_NAMED_RANGE_COLUMN column(nullptr, "R", "input", nullptr);
    column.resize(2, 1);
    // Besides being logged, the write must take effect: column 5 is disregarded and the text lands
    // in row 1.
    column.update_data(1, 5, "across");
    EXPECT_EQ(column.get_value(1), "across");
}

TEST(GrvNamedRange, DescriptionAndFullDisplayName)
{
    const SCOPED_DEBUG_LEVEL level(3);
    // The constructor itself writes the line checked below, so both the level and the capture must
    // be in place before the range is built.
    testing::internal::CaptureStderr();
    GRV_NAMED_RANGE_COLUMN range(nullptr, "CoreVoltage", "input_output", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZANM_FRONT: created new named range 'CoreVoltage' (type 2)\n");
    EXPECT_EQ(range.get_purpose(), PURPOSE::INPUT_OUTPUT);
    EXPECT_EQ(range.get_data_type(), GRV_NAMED_RANGE_BASE::DATA_TYPE::UNDEFINED);
    // Before any resize a range already has one row with an empty, readable cell.
    EXPECT_EQ(range.get_num_rows(), 1);
    EXPECT_EQ(range.get_value(0), "");
    EXPECT_FALSE(range.is_attached_to_gui());
    range.set_data_type("double");
    EXPECT_EQ(range.get_data_type(), GRV_NAMED_RANGE_BASE::DATA_TYPE::DOUBLE);
    // An unknown type text does not keep the previous type: DOUBLE falls back to UNDEFINED.
    range.set_data_type("real");
    EXPECT_EQ(range.get_data_type(), GRV_NAMED_RANGE_BASE::DATA_TYPE::UNDEFINED);

    range.set_header_text("Core Voltage");
    EXPECT_EQ(range.get_full_display_name(), "Core Voltage");
    // The display name joins the header text and the first text of each stack entry with blanks;
    // the second text, such as the tip, is left out.
    range.set_header_stack({{"Group A", "<qt>tip</qt>"}, {"Page B", ""}});
    EXPECT_EQ(range.get_full_display_name(), "Core Voltage Group A Page B");
}

// These are the agreements a caller must keep, each guarded by an assertion that ends the program.
// Reading across the axis is fatal here, while update_data and get_dropdown_values only log it.
TEST(GrvNamedRangeDeathTest, BrokenAgreementsStopTheProgram)
{
    const struct
    {
        const char* name;
        bool row_range;
        std::function<void(GRV_NAMED_RANGE_COLUMN&)> act;
        // A regular expression searched for in the child's stderr, which is why the parentheses of
        // a function call are escaped. A row range can fail with the text of the column range:
        // column 2 of two gives "row < m_rows", because the coordinates are swapped first.
        const char* output;
    } cases[] = {
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_value(0, 1); }, "col == 0"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.is_locked(0, 1); }, "col == 0"},
        {"R", true, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_value(1, 0); }, "row == 0"},
        {"R", true, [](GRV_NAMED_RANGE_COLUMN& r) { r.is_locked(1, 0); }, "row == 0"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_value(2); }, "row < m_rows"},
        {"R", true, [](GRV_NAMED_RANGE_COLUMN& r) { r.get_value(0, 2); }, "row < m_rows"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.is_locked(-1); }, "row >= 0"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.resize(2, 2); }, "cols == 1"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.pull_resize(2, 0); }, "cols == 1"},
        {"R", true, [](GRV_NAMED_RANGE_COLUMN& r) { r.resize(2, 2); }, "cols == 1"},
        {"DSPUSERINPUT_CONFIG", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.resize(2, 2); }, "cols == 1"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.pull_resize(-1, 1); }, "rows >= 0"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.set_dropdown_list(-1, {}, s_own); }, "index >= 0"},
        {"R", false,
         [](GRV_NAMED_RANGE_COLUMN& r) { r.set_dropdown_list(0, {}, GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE); },
         "named != DROPDOWN_LIST::NONE"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.pull_dropdown_value(1, 0, "x"); },
         "get_dropdown_list_name\\(index\\) != DROPDOWN_LIST::NONE"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.resize_dropdown_list(7, 1); },
         "get_dropdown_list_name\\(index\\) != DROPDOWN_LIST::NONE"},
        {"R", false, [](GRV_NAMED_RANGE_COLUMN& r) { r.push_update_data(0, 0, "x"); }, "m_instance != nullptr"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<GRV_NAMED_RANGE_COLUMN> range;
        if (c.row_range)
            range.reset(new GRV_NAMED_RANGE_ROW(nullptr, c.name, PURPOSE::INPUT, nullptr));
        else
            range.reset(new GRV_NAMED_RANGE_COLUMN(nullptr, c.name, "input", nullptr));
        // Two cells along the axis make index 2 the first one outside.
        range->resize(c.row_range ? 1 : 2, c.row_range ? 2 : 1);
        // The statement runs in a child process, so the range in this process is left unchanged.
        EXPECT_DEATH(c.act(*range), c.output) << c.output;
    }
    // A column range takes its purpose as a text, and "Input" with a capital letter reads as
    // INVALID. A row range is given the enumerator directly and must refuse it too.
    EXPECT_DEATH(GRV_NAMED_RANGE_COLUMN(nullptr, "R", "Input", nullptr), "m_purpose != GUI_PURPOSE::INVALID");
    EXPECT_DEATH(GRV_NAMED_RANGE_ROW(nullptr, "R", PURPOSE::INVALID, nullptr), "m_purpose != GUI_PURPOSE::INVALID");
}
