// What the Kazrin manager does before the worksheets import an export file,
// and its developer dumps of the MOS savings and the VID voltage.

#include "kazrin/pe_manager_kz.h"

#include "captured_debug_lines.h"
#include "current_dir.h"
#include "make_field_value.h"
#include "read_file.h"
#include "rule_function_calls.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "unsupported_block_warning.h"
#include "zan_failure.h"

#include "import_data.h"
#include "ini_settings.h"
#include "jaxmoor/zano_functions_jx.h"
#include "lutram_import_info.h"
#include "zan_configuration.h"

#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_kz/pe_kz_leakage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups;
using ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups;

namespace
{
// A Kazrin export file with one logic line, one register line, one LUTRAM
// line and the given number of lines of each named block.
IMPORT_DATA kazrin_file(const std::vector<std::pair<std::string, unsigned>>& blocks = {})
{
    // The three known blocks are added in a fixed order and the named blocks come last; without an
    // argument the file holds just the known three. expect_caches_of_the_kazrin_file spells out
    // the numbers that follow from the values used here, so the two functions must be changed
    // together.
    IMPORT_DATA data;
    data.add_header_data("ZANTHEM_FILE_FORMAT_VERSION", "15");
    // A toggle rate of 30000000 at a clock rate of 200000000 is 15 percent, which gives the cache
    // key "freq200000000perc15.0".
    add_block_lines(data, "full_alm",
                    {{{"COUNT", "10"},
                      {"REGOUT_TOP#clock_rate", "200000000"},
                      {"REGOUT_TOP#toggle_rate", "30000000"},
                      {"routing", "1"}}});
    // Here 5000000 of 100000000 is 5 percent, so the key is "freq100000000perc5.0".
    add_block_lines(data, "la_le_register",
                    {{{"COUNT", "4"}, {"clock_rate", "100000000"}, {"toggle_rate", "5000000"}, {"routing", "1"}}});
    // The toggle rate of the clock pin, 300000000, becomes the key in lutram_import_infos; the
    // "we#SP" value 50 is kept there beside the count of 2.
    add_block_lines(data, "lutram", {{{"COUNT", "2"}, {"we#SP", "50"}, {"rowclk_buf[1]#toggle_rate", "300000000"}}});
    // The number of the pair says how many identical COUNT 1 lines the block gets, so {"M10K
    // block", 3} adds three lines.
    for (const auto& block : blocks)
        add_block_lines(data, block.first, std::vector<IMPORT_LINE_TEXT>(block.second, {{"COUNT", "1"}}));
    return data;
}

// The caches hold what kazrin_file gives and nothing else.
void expect_caches_of_the_kazrin_file()
{
    // The size is asserted before begin() is dereferenced, which an empty map does not allow. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(full_alm_groups.size(), 1u);
    EXPECT_EQ(full_alm_groups.begin()->first, "freq200000000perc15.0");
    // The line has COUNT 10 and the cache is expected to hold 20, so the cached number is not the
    // bare COUNT.
    EXPECT_EQ(full_alm_groups.begin()->second.at(0).first, 20);
    ASSERT_EQ(la_le_register_groups.size(), 1u);
    EXPECT_EQ(la_le_register_groups.begin()->first, "freq100000000perc5.0");
    ASSERT_EQ(lutram_import_infos.size(), 1u);
    EXPECT_EQ(lutram_import_infos.begin()->first, 300000000);
    EXPECT_EQ(lutram_import_infos.begin()->second.lutram_counts, (std::vector<int64_t>{2}));
    EXPECT_EQ(lutram_import_infos.begin()->second.lutram_we_percentages, (std::vector<int64_t>{50}));
}

// The Kazrin manager whose VID rails and chosen VID voltage a test sets.
class KZ_DUMP_MANAGER : public PE_MANAGER_KZ
{
public:
    // Returned by reference, so that a test can assign or clear the rails between two dumps of the
    // same manager.
    std::vector<UTN_MICRO_TNODES_ENUM>& vid_rails() { return m_vid_rails; }
    int get_max_calculated_vid_voltage_in_mv() const override
    {
        // A negative m_chosen_mv means that the test chose nothing and the manager's own result is
        // used; 0 and above replace it.
        return m_chosen_mv < 0 ? PE_MANAGER_KZ::get_max_calculated_vid_voltage_in_mv() : m_chosen_mv;
    }
    int m_chosen_mv = -1;

    // A top-level leakage element of the family's leakage tree.
    PE_JX_LEAKAGE* add_top_level_leakage()
    {
        ZAN_CONFIGURATION config;
        config.add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        PE_JX_LEAKAGE* top =
            create_leakage_pe("leakage", 0, config, "top", PE_JX_LEAKAGE::s_top_level_type, nullptr, true, false);
        // The MOS savings are read from the element registered here; without this call the dump
        // fails with "top_leakage_pe".
        set_top_level_leakage_pe(top);
        return top;
    }
};

// The caches are variables of the program and not members of the manager, so they are emptied
// before and after each test. Otherwise entries of one test could be taken for the result of the
// next.
class PeManagerKzImport : public ::testing::Test
{
protected:
    PeManagerKzImport() { clear(); }
    ~PeManagerKzImport() override { clear(); }

    static void clear()
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
        lutram_import_infos.clear();
    }

    PE_MANAGER_KZ m_manager;
};

// The dumps of one manager whose working directory is a fresh folder.
class PeManagerKzDumps : public ::testing::Test
{
protected:
    std::string dump() const
    {
        std::ostringstream stream;
        m_manager.dump(stream);
        return stream.str();
    }
    std::string file(const char* name) const
    {
        const std::filesystem::path path = m_dir.path() / name;
        // A missing file gives a text of its own, which keeps it apart from a file that exists but
        // is empty.
        return std::filesystem::exists(path) ? read_file(path.string()) : "<none>";
    }

    SCOPED_INI_SETTINGS m_settings;
    TEMP_DIR m_dir;
    // Built from m_dir.path(), so m_dir has to be declared first. Members are destroyed in reverse
    // order, so the folder also outlasts this object.
    CURRENT_DIR m_current{m_dir.path()};
    // Mutable, so that the const helper dump() can use it like a non-const object.
    mutable KZ_DUMP_MANAGER m_manager;
};

TEST_F(PeManagerKzImport, UnsupportedBlocksAreReportedOnTheirWorksheetsBeforeTheCachesAreBuilt)
{
    struct CASE
    {
        std::vector<std::pair<std::string, unsigned>> blocks;
        IMPORT_WARNINGS_BY_PAGE expected;
    };
    // "M10K block" lines are reported on the RAM page and "DSP block" lines on the DSP page, with
    // their number in the text. "M20K block" and "dspsubcoreprime" give no warning. The "earlier"
    // entry is in each expectation because existing warnings must be kept.
    const std::vector<CASE> cases = {
        {{{"DSP block", 2}}, {{"Logic", {"earlier"}}, {"DSP", {unsupported_block_warning("DSP block", 2)}}}},
        {{{"M10K block", 1}}, {{"Logic", {"earlier"}}, {"RAM", {unsupported_block_warning("M10K block", 1)}}}},
        {{{"M10K block", 3}, {"DSP block", 1}, {"M20K block", 4}},
         {{"Logic", {"earlier"}},
          {"RAM", {unsupported_block_warning("M10K block", 3)}},
          {"DSP", {unsupported_block_warning("DSP block", 1)}}}},
        {{{"M20K block", 1}, {"dspsubcoreprime", 2}}, {{"Logic", {"earlier"}}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.blocks.front().first);
        // Stale entries are planted before the import. If they were not removed, the maps would
        // have two entries and the size checks of expect_caches_of_the_kazrin_file would fail.
        full_alm_groups["earlier"] = {{1, 0.0}};
        lutram_import_infos[1].lutram_counts = {1};
        IMPORT_DATA data = kazrin_file(c.blocks);
        IMPORT_WARNINGS_BY_PAGE warnings = {{"Logic", {"earlier"}}};
        m_manager.prepare_import_data(data, warnings);
        EXPECT_EQ(warnings, c.expected);
        expect_caches_of_the_kazrin_file();
    }
}

// One manager and one set of warnings go through four imports: a good file, one with an unreadable
// line, the good one again and one without blocks. The caches must depend on the latest file
// alone.
TEST_F(PeManagerKzImport, EveryImportEmptiesTheCachesFirstAlsoAfterAFailedOne)
{
    IMPORT_DATA good = kazrin_file();
    IMPORT_WARNINGS_BY_PAGE warnings;
    m_manager.prepare_import_data(good, warnings);
    expect_caches_of_the_kazrin_file();

    // A LUTRAM line without clock pins is named and not read: nothing of the
    // earlier file is left for the rules, nor of the line.
    IMPORT_DATA lacking;
    lacking.add_header_data("ZANTHEM_FILE_FORMAT_VERSION", "15");
    add_block_lines(lacking, "lutram", {{{"COUNT", "1"}, {"we#SP", "10"}}});
    add_block_lines(lacking, "M10K block", {{{"COUNT", "1"}}});
    m_manager.prepare_import_data(lacking, warnings);
    EXPECT_TRUE(full_alm_groups.empty());
    EXPECT_TRUE(la_le_register_groups.empty());
    EXPECT_TRUE(lutram_import_infos.empty());
    // Among the header lines the file lacks, the line is named.
    std::string errors;
    // The messages are joined, so the check below does not depend on the position of the LUTRAM
    // error among the others.
    for (unsigned error = 0; error < lacking.get_num_of_errors(); ++error)
        errors += lacking.get_error(error) + "\n";
    EXPECT_NE(errors.find("holds none of lsim[3]#toggle_rate"), std::string::npos) << errors;
    // The warnings were not reset since the first import, so exactly one entry also shows that the
    // good file added none to this page.
    EXPECT_EQ(warnings.at("RAM"), (std::vector<std::string>{unsupported_block_warning("M10K block", 1)}));

    // The errors of the previous file must not keep the same manager from reading a good one.
    m_manager.prepare_import_data(good, warnings);
    expect_caches_of_the_kazrin_file();

    // A file without the blocks leaves them empty.
    IMPORT_DATA empty;
    empty.add_header_data("ZANTHEM_FILE_FORMAT_VERSION", "12");
    m_manager.prepare_import_data(empty, warnings);
    EXPECT_TRUE(full_alm_groups.empty());
    EXPECT_TRUE(la_le_register_groups.empty());
    EXPECT_TRUE(lutram_import_infos.empty());
}

// The top-level element is there in every pass, so empty output comes from the switches and not
// from a missing element. The sets are no switch, both dump switches without developer rights, and
// developer rights without a dump switch.
TEST_F(PeManagerKzDumps, NothingIsWrittenUnlessADumpSwitchAndTheDeveloperSwitchAreOn)
{
    m_manager.add_top_level_leakage();
    const std::vector<std::vector<std::string>> switch_sets = {
        {},
        {INI_SETTINGS::s_dump_mos_savings, INI_SETTINGS::s_dump_vid_voltage},
        {"get_developer_rights"},
    };
    for (const auto& switches : switch_sets)
    {
        // Each pass has settings of its own. If the dump switches of the second set stayed on, the
        // third set would complete them with developer rights and the files would be written.
        SCOPED_INI_SETTINGS settings;
        for (const std::string& key : switches)
            settings.switch_on(key);
        EXPECT_EQ(dump(), "");
        m_manager.write_developer_dumps();
        EXPECT_EQ(file("mos_savings.dump"), "<none>");
        EXPECT_EQ(file("vid_voltage.dump"), "<none>");
    }
}

TEST_F(PeManagerKzDumps, WithoutVidRailsTheExportSays900MillivoltsAndTheFileThatVidIsOff)
{
    m_settings.switch_on(INI_SETTINGS::s_dump_vid_voltage);
    m_settings.switch_on("get_developer_rights");
    m_manager.m_chosen_mv = 850;
    // The chosen 850 mV does not show up, because without VID rails the export uses 900 mV,
    // written again as 0.9 V.
    EXPECT_EQ(dump(), "0,VID_VOLTAGE_MV,900\n0,VID_VOLTAGE,0.9\n");
    m_manager.write_developer_dumps();
    EXPECT_EQ(file("vid_voltage.dump"), "VID is not enabled\n");
    // The MOS switch is off: no top-level element is needed.
    EXPECT_EQ(file("mos_savings.dump"), "<none>");
}

TEST_F(PeManagerKzDumps, WithVidRailsBothCarryTheChosenVoltageAndEachRecalculationRewritesTheFiles)
{
    m_settings.switch_on(INI_SETTINGS::s_dump_vid_voltage);
    m_settings.switch_on(INI_SETTINGS::s_dump_mos_savings);
    m_settings.switch_on("get_developer_rights");
    PE_JX_LEAKAGE* top = m_manager.add_top_level_leakage();
    std::ostringstream savings;
    // The expected text is computed from the element itself and formatted by a default stream, so
    // the dumps must use the same number format. The cast to a reference throws if the element is
    // not a PE_KZ_LEAKAGE.
    savings << dynamic_cast<PE_KZ_LEAKAGE&>(*top).calculate_statistical_max_of_sum_savings();

    m_manager.vid_rails() = {PE_BASE::utn_get_micro_tnode_enum_from_string("vccl")};
    // Before a VID calculation the calculator reports its default step.
    EXPECT_EQ(dump(), "0,MOS_SAVINGS," + savings.str() + "\n0,VID_VOLTAGE_MV,900\n0,VID_VOLTAGE,0.9\n");

    m_manager.m_chosen_mv = 850;
    EXPECT_EQ(dump(), "0,MOS_SAVINGS," + savings.str() + "\n0,VID_VOLTAGE_MV,850\n0,VID_VOLTAGE,0.85\n");
    m_manager.write_developer_dumps();
    EXPECT_EQ(file("vid_voltage.dump"), "850\n");
    EXPECT_EQ(file("mos_savings.dump"), savings.str() + "\n");

    // The file must then hold "940" alone, so the second write replaces the 850 and does not
    // append to it.
    m_manager.m_chosen_mv = 940;
    m_manager.write_developer_dumps();
    EXPECT_EQ(file("vid_voltage.dump"), "940\n");
    // With the rails gone the file must say that VID is off, although 940 is still the chosen
    // voltage.
    m_manager.vid_rails().clear();
    m_manager.write_developer_dumps();
    EXPECT_EQ(file("vid_voltage.dump"), "VID is not enabled\n");
    EXPECT_EQ(file("mos_savings.dump"), savings.str() + "\n");
}

TEST_F(PeManagerKzDumps, TheMosSavingsNeedTheTopLevelLeakageElement)
{
    m_settings.switch_on(INI_SETTINGS::s_dump_mos_savings);
    m_settings.switch_on(INI_SETTINGS::s_dump_vid_voltage);
    m_settings.switch_on("get_developer_rights");
    std::ostringstream stream;
    // In the export the MOS savings come before the VID lines, so the failure leaves the stream
    // empty even though the VID switch is on.
    expect_failure([&] { m_manager.dump(stream); }, "top_leakage_pe");
    EXPECT_EQ(stream.str(), "");
    // The VID file comes first and is written; the MOS file is not opened.
    expect_failure([&] { m_manager.write_developer_dumps(); }, "top_leakage_pe");
    EXPECT_EQ(file("vid_voltage.dump"), "VID is not enabled\n");
    EXPECT_EQ(file("mos_savings.dump"), "<none>");
}

TEST_F(PeManagerKzDumps, AFileThatCannotBeWrittenGivesOneDebugLineNamingIt)
{
    m_settings.switch_on(INI_SETTINGS::s_dump_vid_voltage);
    m_settings.switch_on("get_developer_rights");
    // A folder stands where the file would go.
    std::filesystem::create_directory(m_dir.path() / "vid_voltage.dump");
    const std::string lines = captured_debug_lines(4, [&] { m_manager.write_vid_voltage_dump(); });
    const std::string path = (m_dir.path() / "vid_voltage.dump").string();
    const std::string expected = "The developer file \"" + path + "\" could not be written.";
    const std::size_t first = lines.find(expected);
    EXPECT_NE(first, std::string::npos) << lines;
    // The search resumes one character after the first hit, so a second line with the same text
    // would be found. If there was no first hit, npos + 1 wraps to 0 and the whole text is
    // searched again without harm.
    EXPECT_EQ(lines.find(expected, first + 1), std::string::npos) << lines;
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

} // namespace
