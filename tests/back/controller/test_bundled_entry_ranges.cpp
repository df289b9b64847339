// Entries outside the physical range of their fields, on the bundled samples
// of both families: refused at the cell with the field's message, and not
// taken when a design file holds them (an import warning naming the page, the
// row and the field instead).

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "bundled_entry_cases.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "read_file.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace bundled_entries;

const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

ZAN_FAMILY zan_family_of(const FAMILY& family)
{
    return &family == &s_serenta ? ZAN_FAMILY::WAVENHOLT : ZAN_FAMILY::KAZRIN;
}

// One model of a family on its bundled sample, driven through the exported
// controller as a front end drives it.
class BUNDLED_ENTRY_MODEL
{
public:
    explicit BUNDLED_ENTRY_MODEL(const FAMILY& family) : m_family(family)
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", family.m_name});
        pull_all();
    }

    ~BUNDLED_ENTRY_MODEL()
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(zan_family_of(m_family), nullptr);
    }

    BUNDLED_ENTRY_MODEL(const BUNDLED_ENTRY_MODEL&) = delete;
    BUNDLED_ENTRY_MODEL& operator=(const BUNDLED_ENTRY_MODEL&) = delete;

    // Opens the design; the display messages it brought.
    std::vector<std::string> import(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        return pull_all();
    }

    // Enters the text in the cell as a user would; the display messages the
    // entry brought.
    std::vector<std::string> edit(const ENTRY_CASE& entry, const std::string& text)
    {
        push({"set_cell", entry.m_range, QString::number(entry.m_row), "0", QString::fromStdString(text)});
        return pull_all();
    }

    std::string cell(const std::string& page, const std::string& range, int row = 0) const
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet(page)->get_range(range)->get(row, 0);
    }

    // The display messages ("kind | text | ...") of everything pulled.
    std::vector<std::string> pull_all()
    {
        std::vector<std::string> displays;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return displays;
            const QStringList texts = next.toStringList();
            if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                displays.push_back(texts.join(" | ").toStdString());
        }
    }

private:
    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    const FAMILY& m_family;
    long m_id = -1;
};

class BundledEntryRanges : public ::testing::TestWithParam<const FAMILY*>
{
protected:
    std::vector<const ENTRY_CASE*> cases() const
    {
        std::vector<const ENTRY_CASE*> found;
        for (const ENTRY_CASE& entry : s_cases)
            if (entry.m_family == GetParam())
                found.push_back(&entry);
        return found;
    }

    std::string sample_file() const { return s_data_dir + "/samples/" + GetParam()->m_sample; }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

TEST_P(BundledEntryRanges, AnEntryOutsideItsRangeIsRefusedAtTheCellWithTheFieldsMessage)
{
    BUNDLED_ENTRY_MODEL model(*GetParam());
    model.import(sample_file());

    for (const ENTRY_CASE* entry : cases())
    {
        const std::string before = model.cell(entry->m_page, entry->m_range, entry->m_row);
        // The cell's own value entered again is taken without a message
        // (some pages bring their generated rows up to date on any edit).
        EXPECT_EQ(model.edit(*entry, before), std::vector<std::string>()) << entry->m_range;
        const std::string total = model.cell("Report", "Main_TotalPower");
        ASSERT_FALSE(total.empty());
        for (const std::string text : {entry->m_below, entry->m_above, s_text_entry})
        {
            SCOPED_TRACE(std::string(entry->m_range) + " = " + text);
            const std::vector<std::string> displays = model.edit(*entry, text);
            ASSERT_EQ(displays.size(), 1u);
            EXPECT_EQ(displays[0].rfind(std::string("display_message | Input field \"") + entry->m_field_name +
                                            "\" has an invalid value of \"",
                                        0),
                      0u)
                << displays[0];
            EXPECT_NE(displays[0].find(" | true"), std::string::npos) << displays[0];
            EXPECT_EQ(model.cell(entry->m_page, entry->m_range, entry->m_row), before);
            EXPECT_EQ(model.cell("Report", "Main_TotalPower"), total);
        }
    }
}

// A memory-stack row's channel is one of the stack's eight, offered as a
// list: a text that is none of them is not taken, the cell keeps a channel.
TEST(BundledHbmChannel, TheChannelTakesOnlyAChannelOfTheStack)
{
    TEMP_DIR work;
    CURRENT_DIR inside{work.path()};
    SCOPED_ENV common{"WTR_COMMON_DIR", s_data_dir};
    BUNDLED_ENTRY_MODEL model(s_talvex10);
    model.import(s_data_dir + "/samples/" + s_talvex10.m_sample);
    const ENTRY_CASE channel{&s_talvex10, "HBM", "hbm_row_group", "HBMChannel", 0, "Channel", "-1", "8"};

    model.edit(channel, "7");
    EXPECT_EQ(model.cell("HBM", "HBMChannel"), "7");
    for (const std::string text : {"-1", "8", "1.5", s_text_entry})
    {
        SCOPED_TRACE(text);
        model.edit(channel, text);
        const std::string kept = model.cell("HBM", "HBMChannel");
        EXPECT_TRUE(kept.size() == 1 && kept[0] >= '0' && kept[0] <= '7') << kept;
    }
}

// A design holding the entries opens with each field at its default and one
// import warning per entry, on the field's page, naming its row and field;
// a number below or above its range and a text are treated alike, and none
// reaches the engine. The page's error list (which a batch run writes to its
// outputs and which makes it end with code 3) names the page, the row, the
// field, the value read and the value used.
TEST_P(BundledEntryRanges, ADesignHoldingAnEntryOutsideItsRangeOpensWithTheFieldDefaultedAndAWarning)
{
    const std::string sample = read_file(sample_file());
    for (const int kind : {0, 1, 2})
    {
        const auto entry_text = [kind](const ENTRY_CASE& entry) -> std::string {
            return kind == 0 ? entry.m_below : kind == 1 ? entry.m_above : s_text_entry;
        };
        std::string design = sample;
        for (const ENTRY_CASE* entry : cases())
            design = with_entry(design, *entry, entry_text(*entry));
        const std::string file = m_work.write("entries.wtr", design);

        BUNDLED_ENTRY_MODEL model(*GetParam());
        const std::vector<std::string> displays = model.import(file);
        ASSERT_EQ(displays.size(), 1u) << ::testing::PrintToString(displays);
        const std::string& warnings = displays[0];
        ASSERT_EQ(warnings.rfind("display_custom_message | Import Warnings on ", 0), 0u) << warnings;
        for (const ENTRY_CASE* entry : cases())
        {
            const std::string text = entry_text(*entry);
            SCOPED_TRACE(std::string(entry->m_range) + " = " + text);
            // What the file holds for a page the window lacks is named once,
            // as not read.
            if (!shown_by_window(*entry))
            {
                EXPECT_NE(warnings.find(std::string(entry->m_page) + " rows, which the window of this family does "
                                                                     "not show: they are not read."),
                          std::string::npos)
                    << warnings;
                continue;
            }
            EXPECT_TRUE(warns_of(warnings, *entry, text)) << warnings;
            const std::string used = model.cell(entry->m_page, entry->m_range, entry->m_row);
            EXPECT_NE(used, text);
            std::string error_range = std::string(entry->m_page) + "_Errors";
            error_range.erase(std::remove(error_range.begin(), error_range.end(), '-'), error_range.end());
            const std::string errors = model.cell(entry->m_page, error_range);
            // The field by the label its page shows, and the value the
            // validation put in (a computed cell shows its result since).
            const std::string listed = std::string(entry->m_page) + " page, row " + std::to_string(entry->m_row + 1) +
                                       ", \"";
            const std::string held = "\": the file holds \"" + text + "\", which is not a valid value; \"";
            bool found = false;
            for (std::size_t at = errors.find(listed); at != std::string::npos && !found;
                 at = errors.find(listed, at + 1))
                found = errors.substr(at, errors.find('\n', at) - at).find(held) != std::string::npos;
            EXPECT_TRUE(found) << listed << "..." << held << "\n" << errors;
        }
    }
}

// Entries within their fields' ranges that together use more than the
// sample's part (T10M027 in PK45B, S5M050 in SP42A) holds: the page lists the
// capacity error until the design fits again.
struct CAPACITY_CASE
{
    const char* m_page;
    struct CELL
    {
        const char* m_range;
        int m_row;
        const char* m_text = nullptr; // the case's text when none
    };
    std::vector<CELL> m_cells;
    const char* m_text;
    const char* m_error;
    const FAMILY* m_family = &s_talvex10;
};

class BundledCapacityChecks : public ::testing::TestWithParam<CAPACITY_CASE>
{
protected:
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

TEST_P(BundledCapacityChecks, ADesignUsingMoreThanThePartHoldsListsTheErrorOnItsPage)
{
    const CAPACITY_CASE& capacity = GetParam();
    const FAMILY& family = *capacity.m_family;
    const std::string errors_range = std::string(capacity.m_page) + "_Errors";
    BUNDLED_ENTRY_MODEL model(family);
    model.import(s_data_dir + "/samples/" + family.m_sample);
    EXPECT_EQ(model.cell(capacity.m_page, errors_range), "Errors (0)");

    std::vector<std::string> before;
    for (const auto& cell : capacity.m_cells)
    {
        const ENTRY_CASE entry{&family, capacity.m_page, "", cell.m_range, cell.m_row, "", "", ""};
        before.push_back(model.cell(capacity.m_page, cell.m_range, cell.m_row));
        EXPECT_EQ(model.edit(entry, cell.m_text != nullptr ? cell.m_text : capacity.m_text),
                  std::vector<std::string>());
    }
    EXPECT_NE(model.cell(capacity.m_page, errors_range).find(capacity.m_error), std::string::npos)
        << model.cell(capacity.m_page, errors_range);

    for (size_t index = 0; index < capacity.m_cells.size(); ++index)
    {
        const auto& cell = capacity.m_cells[index];
        model.edit({&family, capacity.m_page, "", cell.m_range, cell.m_row, "", "", ""}, before[index]);
    }
    EXPECT_EQ(model.cell(capacity.m_page, errors_range), "Errors (0)");
}

INSTANTIATE_TEST_SUITE_P(
    Talvex10,
    BundledCapacityChecks,
    ::testing::Values(
        CAPACITY_CASE{"Logic",
                      {{"LOGICUSERINPUT_NUM_HALF_ALM", 0}},
                      "99999999",
                      "ERROR: Total number of ALMs is 50009280, which exceeds the maximum allowed value of 270000."},
        CAPACITY_CASE{"RAM",
                      {{"RAMBlocks", 0}},
                      "2601",
                      "ERROR: Total number of RAM blocks is 2601, which exceeds the maximum allowed value of 2600."},
        CAPACITY_CASE{"DSP", {{"DSPBlocks", 0}}, "1000000", "which exceeds the maximum allowed value of 1600."},
        CAPACITY_CASE{"PLL",
                      {{"PLLUSERINPUT_NUM_BLOCKS", 0}},
                      "16",
                      "ERROR: Total number of PLLs is 17, which exceeds the maximum allowed value of 16."},
        CAPACITY_CASE{"XCVR",
                      {{"XCVRChannels", 0}, {"XCVRChannels", 1}},
                      "24",
                      "ERROR: Total number of transceiver channels is 60, which exceeds the maximum allowed value of "
                      "48."}),
    [](const ::testing::TestParamInfo<CAPACITY_CASE>& param_info) { return std::string(param_info.param.m_page); });

// S5M050 in SP42A. The memory ALMs of the LUTRAM rows and of the MLAB rows of
// the RAM page share one count of the part: either page lists their total.
// The transceiver channels in use are counted per tile (a channel two rows
// share counts once): the second row moves to the other tile.
INSTANTIATE_TEST_SUITE_P(
    Serenta,
    BundledCapacityChecks,
    ::testing::Values(
        CAPACITY_CASE{"Logic",
                      {{"LOGICUSERINPUT_NUM_HALF_ALM", 0}},
                      "1000000000",
                      "ERROR: Total number of logic blocks is 100015000, which exceeds the maximum allowed value of "
                      "32000.",
                      &s_serenta},
        CAPACITY_CASE{"Logic",
                      {{"LUTRAMUSERINPUT_NUM_HALF_ALM", 0}},
                      "20000000",
                      "ERROR: Total number of memory ALMs is 10000000, which exceeds the maximum allowed value of "
                      "20000.",
                      &s_serenta},
        CAPACITY_CASE{"RAM",
                      {{"RAMType", 2, "Logic array memory"}, {"RAMBlocks", 2}},
                      "100000",
                      "ERROR: Total number of memory ALMs is ",
                      &s_serenta},
        CAPACITY_CASE{"RAM",
                      {{"RAMBlocks", 0}},
                      "2000",
                      "ERROR: Total number of RAM blocks is 2256, which exceeds the maximum allowed value of 2000.",
                      &s_serenta},
        CAPACITY_CASE{"DSP",
                      {{"DSPBlocks", 0}},
                      "20000",
                      "ERROR: Total number of DSP blocks is 20256, which exceeds the maximum allowed value of 1600.",
                      &s_serenta},
        CAPACITY_CASE{"PLL",
                      {{"PLLUSERINPUT_NUM_BLOCKS", 0}},
                      "23",
                      "ERROR: Total number of PLLs is 25, which exceeds the maximum allowed value of 24.",
                      &s_serenta},
        CAPACITY_CASE{
            "XCVR",
            {{"XCVRChannels", 0}, {"XCVRDieId", 1, "1"}, {"XCVRStartingChannel", 1, "0"}, {"XCVRChannels", 1, "16"}},
            "24",
            "Total number of XCVR channels utilized is 40, which exceeds the maximum allowed value of 32",
            &s_serenta}),
    [](const ::testing::TestParamInfo<CAPACITY_CASE>& param_info) {
        return std::string(param_info.param.m_page) + "_" + param_info.param.m_cells[0].m_range;
    });

INSTANTIATE_TEST_SUITE_P(BothFamilies,
                         BundledEntryRanges,
                         ::testing::Values(&s_talvex10, &s_serenta),
                         [](const ::testing::TestParamInfo<const FAMILY*>& param_info) {
                             return std::string(param_info.param == &s_talvex10 ? "Talvex10" : "Serenta");
                         });
} // namespace
