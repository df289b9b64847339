/*
 * Checks how many high-speed tiles a design is taken to use, and what fraction of the device's
 * tiles that is. The usage text of a configuration picks a share, which is applied to the tiles
 * filled by the manager's power elements; imported counts or an ini value can take the place of
 * that calculation. PeManagerJxTiles fills the rows with add_logic and builds configurations with
 * logic_fields. PeManagerJxDeviceTiles writes a small device database, loads it and selects a
 * device before it asks for the fraction.
 */
#include "jx_group_test_manager.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "zan_configuration.h"
#include "zan_failure.h"

#include "ini_settings.h"
#include "moravel_device_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_logic = "logic_row_configuration";
const std::string s_ram = "ram_row_configuration";

// A configuration holding the three logic fields that the tile count reads.
std::unique_ptr<ZAN_CONFIGURATION> logic_fields(const std::string& usage, int lab_tiles = 0, int mlab_tiles = 0)
{
    auto config = std::make_unique<ZAN_CONFIGURATION>();
    // The usage goes in unchecked, so that unknown texts reach the manager and fail there.
    config->add_field(FIELD_TYPE_ID("logic_category", "high_speed_tile_usage"),
                      make_value(FIELD_DATA_TYPE::STRING, usage));
    config->add_field(FIELD_TYPE_ID("logic_category", "imported_lab_hs_tiles"),
                      make_value(FIELD_DATA_TYPE::INT, std::to_string(lab_tiles)));
    config->add_field(FIELD_TYPE_ID("logic_category", "imported_mlab_hs_tiles"),
                      make_value(FIELD_DATA_TYPE::INT, std::to_string(mlab_tiles)));
    return config;
}

// One row of the usage table: the elements to place and the tiles expected from them. Ten ALMs or
// forty registers fill a LAB tile, and each MLAB is a tile of its own.
struct TILE_CASE
{
    std::string usage;
    uint32_t lab_alms;
    uint32_t lab_registers;
    uint32_t mlabs;
    unsigned tiles;
};

class PeManagerJxTiles : public ::testing::Test
{
protected:
    void add_logic(uint32_t lab_alms, uint32_t lab_registers, uint32_t mlabs)
    {
        // Split over two rows, so that the count sums over ids.
        m_manager.add_group(s_logic, "lab_alm", lab_alms / 2, {}, {}, 0);
        // Taking the remainder keeps odd counts whole: 35 becomes 17 and 18.
        m_manager.add_group(s_logic, "lab_alm", lab_alms - lab_alms / 2, {}, {}, 1);
        m_manager.add_group(s_logic, "lab_register", lab_registers);
        m_manager.add_group(s_ram, "mlab", mlabs);
        // Elements of other rows or types do not count.
        m_manager.add_group("dsp_row_configuration", "lab_alm", 1000);
        m_manager.add_group(s_logic, "dsp", 1000);
    }

    unsigned usage(const std::string& text, int lab_tiles = 0, int mlab_tiles = 0)
    {
        // The temporary configuration lives until the call has returned, so the reference to it
        // stays valid.
        return m_manager.get_high_speed_tile_usage(*logic_fields(text, lab_tiles, mlab_tiles));
    }

    // Declared before the manager, so the ini scope opens before the manager exists and closes
    // after it is gone.
    SCOPED_INI_SETTINGS m_ini;
    JX_GROUP_TEST_MANAGER m_manager;
};

TEST_F(PeManagerJxTiles, EveryUsageGivesItsShareOfTheFullestTiles)
{
    // The LAB tiles are the larger of ALMs / 10 and registers / 40. The share is 0 for typical,
    // 0.1 for high_performance and 0.25 for atypical, and the result is rounded up: 400 registers
    // are 10 tiles, and 10 x 0.25 = 2.5 gives 3.
    const std::vector<TILE_CASE> cases = {
        {"typical", 200, 800, 40, 0},
        {"typical_after_import", 200, 800, 40, 0},
        // 20 tiles at 0.1 in single precision are just above 2.
        {"high_performance", 200, 0, 0, 3},
        {"high_performance_after_import", 200, 0, 0, 3},
        // 10 tiles by either count.
        {"high_performance", 100, 400, 0, 2},
        // max(3.5, 2.0) x 0.25 = 0.875, and 8 MLAB tiles x 0.25 = 2.
        {"atypical", 35, 80, 0, 1},
        {"atypical_after_import", 35, 80, 8, 3},
        {"atypical", 0, 400, 0, 3},
        {"atypical", 0, 0, 0, 0},
    };
    for (const TILE_CASE& tile_case : cases)
    {
        SCOPED_TRACE(tile_case.usage + " " + std::to_string(tile_case.lab_alms) + " " +
                     std::to_string(tile_case.lab_registers) + " " + std::to_string(tile_case.mlabs));
        // Elements of the case before would otherwise add to this one. The groups in the DSP rows
        // may pile up, as they do not count.
        m_manager.remove_power_elements_all(s_logic);
        m_manager.remove_power_elements_all(s_ram);
        add_logic(tile_case.lab_alms, tile_case.lab_registers, tile_case.mlabs);
        EXPECT_EQ(usage(tile_case.usage), tile_case.tiles);
    }
}

// The 200 ALMs are there to show that the rows play no part once the counts are imported.
TEST_F(PeManagerJxTiles, ImportedCountsAreTakenAsTheyStand)
{
    add_logic(200, 0, 0);
    EXPECT_EQ(usage("imported", 12, 3), 15U);
    // A negative MLAB count is left out and not subtracted, so the answer is 12 and not 11.
    EXPECT_EQ(usage("imported", 12, -1), 12U);
    EXPECT_EQ(usage("imported", 0, 0), 0U);
    // The sum would be 4, so the check has to look at the LAB count before the MLAB count is
    // added.
    expect_failure([&] { usage("imported", -1, 5); }, "hs_tiles >= 0");
}

TEST_F(PeManagerJxTiles, AnUnknownUsageFails)
{
    // The text must match exactly: neither a capital letter nor a space in place of the underscore
    // is forgiven.
    for (const char* text : {"Typical", "", "high performance"})
        expect_failure([&] { usage(text); }, "usage_iter != usage_end");
}

TEST_F(PeManagerJxTiles, TheIniValueOverridesTheRows)
{
    add_logic(200, 0, 0);
    struct INI_CASE
    {
        std::string value;
        unsigned tiles;
    };
    // The value is read as std::stoul does it: leading blanks are skipped and reading stops at the
    // first character that is no digit. A "0" still overrides the rows, and 4294967295 is the
    // largest value that fits.
    for (const INI_CASE& ini_case :
         std::vector<INI_CASE>{{"7", 7}, {"7abc", 7}, {"  12", 12}, {"0", 0}, {"4294967295", 4294967295U}})
    {
        SCOPED_TRACE(ini_case.value);
        // A scope for each case keeps one value from reaching the next.
        SCOPED_INI_SETTINGS scope;
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_ppt_high_speed_lab_tiles, ini_case.value);
        // The configuration is not read at all.
        EXPECT_EQ(m_manager.get_high_speed_tile_usage(ZAN_CONFIGURATION()), ini_case.tiles);
    }
}

TEST_F(PeManagerJxTiles, ABadIniValueFails)
{
    struct INI_CASE
    {
        std::string value;
        std::string text;
    };
    // Where long has 64 bits, std::stoul accepts 4294967296 and turns "-1" into its largest value,
    // so a separate limit of 32 bits has to refuse both.
    for (const INI_CASE& ini_case : std::vector<INI_CASE>{{"abc", "invalid stoul argument"},
                                                          {"x7", "invalid stoul argument"},
                                                          {"4294967296", "stoul argument out of range"},
                                                          {"-1", "stoul argument out of range"},
                                                          {"99999999999999999999999", "stoul argument out of range"}})
    {
        SCOPED_TRACE(ini_case.value);
        SCOPED_INI_SETTINGS scope;
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_ppt_high_speed_lab_tiles, ini_case.value);
        // "typical" would give 0 without any failure, so the failure can only come from the ini
        // value.
        expect_failure([&] { usage("typical"); }, ini_case.text);
    }
}

TEST_F(PeManagerJxTiles, TheTileCountChecksItsInputs)
{
    add_logic(35, 80, 0);
    // max(35 / 10, 80 / 40) = 3.5 tiles at a full share round up to 4.
    EXPECT_EQ(m_manager.get_high_speed_tile_count(1.0, s_logic, {{3991, 10}, {3990, 40}}), 4U);
    EXPECT_EQ(m_manager.get_high_speed_tile_count(0.5, "no_such_rows", {{3991, 10}}), 0U);
    expect_failure(
        [&] {
            m_manager.get_high_speed_tile_count(-0.1, s_logic, {{3991, 10}});
        },
        "hs_tile_percentage >= 0.0f");
    // The elements per tile are a divisor, so a zero is refused even when another entry is usable.
    expect_failure(
        [&] {
            m_manager.get_high_speed_tile_count(0.5, s_logic, {{3991, 10}, {3990, 0}});
        },
        "num_pes_per_tile_iter->second != 0");
}

// The tile sizes are keyed by these numbers while the groups are added by name, so the two must
// agree or the elements would not be counted.
TEST(PeManagerJxTileNames, TheTileElementTypesAreTheEngines)
{
    EXPECT_EQ(JX_GROUP_TEST_MANAGER::node_type("lab_alm"), 3991);
    EXPECT_EQ(JX_GROUP_TEST_MANAGER::node_type("lab_register"), 3990);
    EXPECT_EQ(JX_GROUP_TEST_MANAGER::node_type("mlab"), 3992);
}

std::string device(const std::string& name, const std::string& counts)
{
    return "<DEVICE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + counts + "</DEVICE>";
}

std::string le_comb(int count)
{
    return "<DEVICE_RESOURCE_COUNTS><LE_COMB VALUE=\"" + std::to_string(count) +
           "\" DATA_TYPE=\"int\"/></DEVICE_RESOURCE_COUNTS>";
}

// Devices with 2000 combinational elements (100 tiles), with none, and
// without the count.
class PeManagerJxDeviceTiles : public ::testing::Test
{
protected:
    PeManagerJxDeviceTiles() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>" +
                                          device("D1", le_comb(2000)) + device("ZERO", le_comb(0)) +
                                          device("NONE", "<DEVICE_RESOURCE_COUNTS/>") +
                                          "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>");
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        // Loading has to follow the writing of the files and come before select, which picks a
        // device out of them.
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        m_manager.select("Fam", "D1", "X", "P");
    }

    // The ini value fixes the number of tiles, so an empty configuration is enough and only the
    // division by the device's tiles is tested.
    double fraction(const std::string& tiles)
    {
        SCOPED_INI_SETTINGS scope;
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_ppt_high_speed_lab_tiles, tiles);
        return m_manager.get_device_resource_count(ZAN_CONFIGURATION());
    }

    // The order of these members matters. The directory must exist before the next two use its
    // path, and they are undone before it is destroyed.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    JX_GROUP_TEST_MANAGER m_manager;
};

TEST_F(PeManagerJxDeviceTiles, TheFractionOfTheDevicesTilesIsCappedAtOne)
{
    EXPECT_DOUBLE_EQ(fraction("0"), 0.0);
    EXPECT_DOUBLE_EQ(fraction("25"), 0.25);
    EXPECT_DOUBLE_EQ(fraction("100"), 1.0);
    EXPECT_DOUBLE_EQ(fraction("150"), 1.0);

    // From the rows: 20 full tiles at "atypical" are 5 of the 100.
    m_manager.add_group(s_logic, "lab_alm", 200);
    // The scope inside fraction has ended, so no ini value is active and the rows decide again.
    EXPECT_DOUBLE_EQ(m_manager.get_device_resource_count(*logic_fields("atypical")), 0.05);
}

TEST_F(PeManagerJxDeviceTiles, AMissingOrEmptyCountFails)
{
    m_manager.select("Fam", "ZERO", "X", "P");
    // A count of zero would be a divisor of zero, so it is refused. A device without the count
    // fails earlier, when the node is looked up.
    expect_failure([&] { fraction("1"); }, "resource_count > 0.0");
    m_manager.select("Fam", "NONE", "X", "P");
    EXPECT_NE(failure_message([&] { fraction("1"); }).find("Cannot find data node 'LE_COMB'"), std::string::npos);
}

} // namespace
