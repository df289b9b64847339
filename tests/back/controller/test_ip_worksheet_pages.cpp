// The pages that the IO-IP page reads and writes, as the architecture
// descriptions of the two families lay them out: every column that a
// family's generated rows write is a range of the target page's row group.

#include "ip_worksheet_impl.h"

#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "ip_worksheet_impl_kz.h"
#include "wavenholt/ip_worksheet_impl_wv.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The shipped Kazrin description is read in place, not copied into the test, so a column removed
// or renamed there makes the Kazrin case below fail.
const std::string s_bundled_kazrin = std::string(WTR_TEST_SOURCE_DIR) + "/../data/wtr/arch_kazrin.wtrdb";

// The IP row's entries, the same in both families.
const std::vector<std::string> s_ip_inputs = {
    "IPUSERINPUT_IP_TYPE",        "IPUSERINPUT_MODULE",          "IPUSERINPUT_TAG",
    "IPUSERINPUT_DQ_PINS",        "IPUSERINPUT_DQS_GROUPS",      "IPUSERINPUT_ADDRESS_WIDTH",
    "IPUSERINPUT_DDR_RATE",       "IPUSERINPUT_PHY_RATE",        "IPUSERINPUT_MEM_CLOCK_FREQ",
    "IPUSERINPUT_PLL_CLOCK_FREQ", "IPUSERINPUT_NUM_MEM_DEVICES", "IPUSERINPUT_IO_VOLTAGE",
    "IPUSERINPUT_ADDR_IO_STD",    "IPUSERINPUT_DATA_IO_STD",     "IPUSERINPUT_DATA_DQS_IO_STD",
    "IPUSERINPUT_MEM_CLK_IO_STD", "IPUSERINPUT_OCT_RZQ_IO_STD",  "IPUSERINPUT_PLL_CLK_IO_STD"};

// Keys that the generated IO, Logic and PLL rows of both families write.
std::vector<std::string> shared_io_keys(const IP_WORKSHEET_IMPL& impl)
{
    using IMPL = IP_WORKSHEET_IMPL;
    // The last entry is why this is a function and not a constant: the comment key is composed
    // from the implementation's own page name, IOUSERINPUT_USER_COMMENTS for the page IO. The pin
    // count columns are left out, because the families differ there and each test passes its own.
    return {IMPL::s_io_module_key,
            IMPL::s_io_tag_key,
            IMPL::s_io_application_key,
            IMPL::s_io_application_ip_key,
            IMPL::s_io_bank_type_key,
            IMPL::s_io_emif_protocol_key,
            IMPL::s_io_standard_key,
            IMPL::s_io_input_termination_key,
            IMPL::s_io_output_termination_key,
            IMPL::s_io_clock_freq_key,
            IMPL::s_io_data_rate_key,
            IMPL::s_io_ddr_rate_key,
            IMPL::s_io_toggle_rate_key,
            IMPL::s_io_output_enable_key,
            IMPL::s_io_registered_pin_key,
            IMPL::s_io_dq_pins_key,
            IMPL::s_io_dqs_pins_key,
            IMPL::s_io_mem_devices_key,
            impl.get_user_comments_key(impl.get_io_worksheet_name())};
}

// Both families are checked against this one list, with no extra and no absent columns for Logic.
const std::vector<std::string> s_logic_keys = {
    IP_WORKSHEET_IMPL::s_logic_module_key, IP_WORKSHEET_IMPL::s_logic_num_ff_key,
    IP_WORKSHEET_IMPL::s_logic_num_half_alm_key, IP_WORKSHEET_IMPL::s_logic_clock_freq_key,
    IP_WORKSHEET_IMPL::s_logic_toggle_rate_key};

// Only the columns common to both families. The counters column is appended by the Serenta test
// and expected to be absent by the Talvex 10 test.
const std::vector<std::string> s_pll_keys = {IP_WORKSHEET_IMPL::s_pll_module_key, IP_WORKSHEET_IMPL::s_pll_type_key,
                                             IP_WORKSHEET_IMPL::s_pll_num_blocks_key,
                                             IP_WORKSHEET_IMPL::s_pll_vco_freq_key};

// One page of an architecture description: its groups and the group of
// each range.
struct PAGE
{
    // Keyed by group name, while range_groups is keyed by range name and gives the name of the
    // group that holds the range.
    XML_PARSER_ZAN::GUI_GROUP_MAP groups;
    XML_PARSER_ZAN::RANGE_GROUP_MAP range_groups;
};

// Each call starts from empty maps, so ranges of one page cannot satisfy a check made on another.
PAGE read_page(const XML_PARSER_ZAN& reader, const std::string& name)
{
    PAGE page;
    reader.parse_gui_groups(name, page.groups, page.range_groups);
    return page;
}

// Every key is a range of the row-expandable group on the page; none of
// the absent keys is a range of the page.
void expect_columns(const XML_PARSER_ZAN& reader,
                    const std::string& page_name,
                    const std::string& group,
                    const std::vector<std::string>& keys,
                    const std::vector<std::string>& absent = {})
{
    const PAGE page = read_page(reader, page_name);
    const auto found = page.groups.find(group);
    // Fatal, since the iterator is dereferenced next. It returns from this function only, so
    // expect_pages still goes on to the remaining pages.
    ASSERT_NE(found, page.groups.end()) << page_name << " / " << group;
    EXPECT_TRUE(found->second->is_row_expandable()) << group;
    for (const std::string& key : keys)
    {
        // Being on the page is not enough: a key that sits in another group fails too. The
        // comparison with end comes first because it guards the dereference.
        const auto range = page.range_groups.find(key);
        EXPECT_TRUE(range != page.range_groups.end() && range->second == group) << page_name << ": " << key;
    }
    // Here the whole page is searched, whatever the group, so an unwanted column cannot hide in a
    // second group.
    for (const std::string& key : absent)
        EXPECT_EQ(page.range_groups.count(key), 0u) << page_name << ": " << key;
}

// Both families' target pages, checked against the family's own names.
void expect_pages(const XML_PARSER_ZAN& reader,
                  const IP_WORKSHEET_IMPL& impl,
                  const std::vector<std::string>& io_pin_keys,
                  const std::vector<std::string>& pll_keys,
                  const std::vector<std::string>& absent_io_keys,
                  const std::vector<std::string>& absent_pll_keys)
{
    // The page that the user fills in is named by literals, whereas the three target pages below
    // take page and group names from the implementation, so a name that does not match the
    // description fails as well.
    expect_columns(reader, "IO-IP", "ip_row_group", s_ip_inputs);
    // The family's pin columns are added to the shared ones, so that a single call checks the
    // complete IO row: 19 shared keys plus three on Kazrin or two on Wavenholt.
    std::vector<std::string> io_keys = shared_io_keys(impl);
    io_keys.insert(io_keys.end(), io_pin_keys.begin(), io_pin_keys.end());
    expect_columns(reader, impl.get_io_worksheet_name(), impl.get_io_group_name(), io_keys, absent_io_keys);
    expect_columns(reader, impl.get_logic_worksheet_name(), impl.get_logic_group_name(), s_logic_keys);
    expect_columns(reader, impl.get_pll_worksheet_name(), impl.get_pll_group_name(), pll_keys, absent_pll_keys);
}

TEST(IpWorksheetPages, BundledTalvex10HoldsEveryColumnOfItsGeneratedRows)
{
    XML_PARSER_ZAN reader;
    reader.load_file(s_bundled_kazrin, nullptr, 0);
    const IP_WORKSHEET_IMPL_KZ impl;
    // Kazrin counts pins in three columns, one per direction, and has no PLL counters. The single
    // count, its direction and the counters of the other family must therefore be absent.
    expect_pages(reader, impl,
                 {IP_WORKSHEET_IMPL_KZ::s_io_input_pins_key, IP_WORKSHEET_IMPL_KZ::s_io_output_pins_key,
                  IP_WORKSHEET_IMPL_KZ::s_io_bidir_pins_key},
                 s_pll_keys,
                 // One pin column per direction: no second copy of the input
                 // and output counts.
                 {IP_WORKSHEET_IMPL_WV::s_io_pins_key, IP_WORKSHEET_IMPL_WV::s_io_pin_dir_key, "IOInputs", "IOOutputs"},
                 {IP_WORKSHEET_IMPL_WV::s_pll_counters_key});
}

// The pages of a Serenta design as data/README.md describes them: one pin
// count with its direction on IO, counters on PLL.
std::string serenta_fixture()
{
    // Builds one row-expandable group. The row expand type is what expect_columns asks of the
    // group, and each range name doubles as the field name. Texts are pasted in without escaping,
    // so names must not contain characters that are special in an XML attribute.
    const auto group = [](const std::string& name, const std::vector<std::string>& ranges) {
        std::string text = "<GROUP NAME=\"" + name + "\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"1\">";
        for (const std::string& range : ranges)
            text += "<FIELD CATEGORY=\"" + name + "\" NAME=\"" + range + "\" RANGE_NAME=\"" + range + "\"/>";
        return text + "</GROUP>";
    };
    // The column names are spelled out and not taken from the implementation's constants. A
    // changed constant then no longer finds its range, where a fixture built from the constants
    // would change along with it.
    const std::vector<std::string> io = {"IOUSERINPUT_MODULE",
                                         "IOUSERINPUT_TAG",
                                         "IOUSERINPUT_APPLICATION",
                                         "IOUSERINPUT_APPLICATION_IP",
                                         "IOUSERINPUT_BANK_TYPE",
                                         "IOUSERINPUT_EMIF_PROTOCOL",
                                         "IOUSERINPUT_IO_STANDARD",
                                         "IOUSERINPUT_INPUT_TERMINATION",
                                         "IOUSERINPUT_OUTPUT_TERMINATION",
                                         "IOUSERINPUT_CLOCK_FREQ",
                                         "IOUSERINPUT_DATA_RATE",
                                         "IOUSERINPUT_DDR_RATE",
                                         "IOUSERINPUT_TOGGLE_RATE",
                                         "IOUSERINPUT_OUTPUT_ENABLE",
                                         "IOUSERINPUT_REGISTERED_PIN",
                                         "IOUSERINPUT_DQ_PINS",
                                         "IOUSERINPUT_DQS_PINS",
                                         "IOUSERINPUT_MEM_DEVICES",
                                         "IOUSERINPUT_PINS",
                                         "IOUSERINPUT_PIN_DIR",
                                         "IOUSERINPUT_USER_COMMENTS"};
    // The prefix is upper case although the page is called Logic; ranges are looked up by their
    // exact text.
    const std::vector<std::string> logic = {"LOGICUSERINPUT_MODULE", "LOGICUSERINPUT_NUM_HALF_ALM",
                                            "LOGICUSERINPUT_NUM_FF", "LOGICUSERINPUT_CLOCK_FREQ",
                                            "LOGICUSERINPUT_TOGGLE_RATE"};
    // The four columns of s_pll_keys plus the counters that only the Serenta rows write.
    const std::vector<std::string> pll = {"PLLUSERINPUT_MODULE", "PLLUSERINPUT_TYPE", "PLLUSERINPUT_NUM_BLOCKS",
                                          "PLLUSERINPUT_VCO_FREQ", "PLLUSERINPUT_COUNTERS"};
    // The list fields whose texts the Serenta rows write: the PLL type and
    // the pin direction.
    const auto list = [](const std::string& category, const std::string& name, const std::vector<std::string>& values) {
        // The category has to be the name of the row group, because a field is identified by
        // category and name together, and group writes the same pair into the page.
        std::string text =
            "<CATEGORY NAME=\"" + category + "\"><FIELD NAME=\"" + name + "\" DATA_TYPE=\"string\" PURPOSE=\"input\">";
        // The first value is marked as the default, such as Input for the pin direction. The test
        // goes by text, so the values of one list must differ from each other. With an empty list
        // the loop body never runs and front is not called.
        for (const std::string& value : values)
            text += "<FIELD_VALUE NAME=\"" + value + "\"" + (value == values.front() ? " DEFAULT=\"1\"" : "") + "/>";
        return text + "</FIELD></CATEGORY>";
    };
    // The IO-IP page is made from s_ip_inputs, the list that expect_pages also checks it with. The
    // other three pages come from the literals above and are compared with the implementation's
    // keys.
    return "<ARCHITECTURE><FIELDS>" + list("pll_row_group", "PLLUSERINPUT_TYPE", {"Fractional PLL", "I/O Bank IOPLL"}) +
           list("io_row_group", "IOUSERINPUT_PIN_DIR", {"Input", "Output", "Bi-directional"}) +
           "</FIELDS><GUI>"
           "<PAGE NAME=\"IO-IP\">" +
           group("ip_row_group", s_ip_inputs) + "</PAGE><PAGE NAME=\"IO\">" + group("io_row_group", io) +
           "</PAGE><PAGE NAME=\"Logic\">" + group("logic_row_group", logic) + "</PAGE><PAGE NAME=\"PLL\">" +
           group("pll_row_group", pll) + "</PAGE></GUI></ARCHITECTURE>";
}

TEST(IpWorksheetPages, SerentaColumnsAreTheFixturePagesColumns)
{
    const TEMP_DIR folder;
    XML_PARSER_ZAN reader;
    reader.load_file(folder.write("arch_wavenholt.wtrdb", serenta_fixture()), nullptr, 0);
    const IP_WORKSHEET_IMPL_WV impl;
    // Copied before the counters column is added, since s_pll_keys is shared with the Talvex 10
    // test, which expects that column to be absent.
    std::vector<std::string> pll_keys = s_pll_keys;
    pll_keys.push_back(IP_WORKSHEET_IMPL_WV::s_pll_counters_key);
    // The mirror image of the Talvex 10 case: one pin count with a direction is required and the
    // three columns per direction must be absent. No PLL column is ruled out here, so the last
    // list is empty.
    expect_pages(reader, impl, {IP_WORKSHEET_IMPL_WV::s_io_pins_key, IP_WORKSHEET_IMPL_WV::s_io_pin_dir_key}, pll_keys,
                 {IP_WORKSHEET_IMPL_KZ::s_io_input_pins_key, IP_WORKSHEET_IMPL_KZ::s_io_output_pins_key,
                  IP_WORKSHEET_IMPL_KZ::s_io_bidir_pins_key},
                 {});
}

// The PLL type and the pin directions that the Serenta rows write are
// values of the fixture's list fields.
TEST(IpWorksheetPages, SerentaTextsAreValuesOfTheFixtureFields)
{
    const TEMP_DIR folder;
    XML_PARSER_ZAN reader;
    reader.load_file(folder.write("arch_wavenholt.wtrdb", serenta_fixture()), nullptr, 0);
    constexpr ZAN_FAMILY family = ZAN_FAMILY::WAVENHOLT;
    // The architecture is registered for the family first, because parse_fields is given the
    // registered object to fill and the lookups below fetch it from the same place.
    ZAN_ARCHITECTURE::install(family, std::make_unique<ZAN_ARCHITECTURE>(family));
    reader.parse_fields(family, *ZAN_ARCHITECTURE::get_architecture(family));
    // Collects the texts that a list field offers, found by its category and name. Both are
    // written as in the fixture, where the category is the row group.
    const auto offered = [&](const std::string& category, const std::string& name) {
        const FIELD_TYPE_DESCRIPTION* description =
            ZAN_ARCHITECTURE::get_architecture(family)->get_field_type_description(FIELD_TYPE_ID(category, name));
        // get_reset_values takes this as an argument along with the list, but the test has no use
        // for the default.
        const FIELD_VALUE* default_value = nullptr;
        FIELD_TYPE_DESCRIPTION::VALUE_LIST values;
        description->get_reset_values(default_value, &values);
        // The texts are gathered as strings in a set of their own, so the result holds no pointers
        // to the field values and stays usable once the architecture is removed. Order and repeats
        // no longer matter either.
        std::set<std::string> texts;
        for (const FIELD_VALUE* value : values)
            texts.insert(value->get_user_string_or_value());
        return texts;
    };
    const std::set<std::string> types = offered("pll_row_group", "PLLUSERINPUT_TYPE");
    const std::set<std::string> directions = offered("io_row_group", "IOUSERINPUT_PIN_DIR");
    // Registration outlives this test, so it is undone to keep the architecture from reaching
    // other tests in the same program. This has to come after both calls of offered, which look
    // the architecture up again.
    ZAN_ARCHITECTURE::install(family, nullptr);
    // The field offers two types and the rows write one of them, so being among them is enough.
    // The directions are compared as a whole set: an extra or a differently spelled one, say
    // Bidirectional without the hyphen, fails.
    EXPECT_EQ(types.count(IP_WORKSHEET_IMPL_WV::s_io_pll_type), 1u);
    EXPECT_EQ(directions, (std::set<std::string>{IP_WORKSHEET_IMPL_WV::s_input, IP_WORKSHEET_IMPL_WV::s_output,
                                                 IP_WORKSHEET_IMPL_WV::s_bidirectional}));
}

} // namespace
