/*
 * Checks the two family implementations behind the IP worksheet against tables written out by
 * hand. Most cases use one fixture that holds both implementations and a page without any ranges,
 * and look labels and row builders up by pin group id. The builder table serves two cases: one
 * compares which ids share a builder, the other calls the builder of each listed id and expects it
 * to stop at its first read of an IP input. The last case leaves the fixture and uses a recording
 * subclass, so that the calls made by initialize and the table they fill become visible.
 */
#include "ip_worksheet_impl.h"

#include "ip_worksheet.h"
#include "ip_worksheet_impl_kz.h"
#include "wavenholt/ip_worksheet_impl_wv.h"
#include "worksheet_factory.h"
#include "xml_parser_zan.h"

#include "field_type_world.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The implementations of the two families, with a page to hand to their
// builders.
class IpWorksheetImpl : public ::testing::Test
{
protected:
    IpWorksheetImpl()
    {
        // The GUI element is empty on purpose: the page gets no ranges, so a builder that reads an
        // IP input fails at once, which EveryIdReachesABuiltBuilder relies on. Giving this page a
        // range could let a builder run further and change the message.
        XML_PARSER_ZAN reader;
        reader.load_file(m_folder.write("gui.xml", "<ARCHITECTURE><GUI/></ARCHITECTURE>"), nullptr, 0);
        m_page = create_worksheet(FIELD_TYPE_WORLD::s_family, "IO-IP", m_world.model(), reader);
    }

    // The message of the failure of the builder registered for the id.
    std::string builder_failure(IP_WORKSHEET_IMPL& impl, int32_t id)
    {
        // The lookup stays outside the captured lambda, so a failure to find a builder is not
        // mistaken for the message of the builder itself.
        const ROW_BUILDER builder = impl.get_row_builder(id);
        // Only the pin group id is filled in. That is enough here, because the builders are
        // expected to fail on the page's missing inputs before a row is complete.
        IP_GENERATED_ROW record;
        record.m_pin_group_id = id;
        // A row builder is a pointer to member, so it needs the implementation it came from as its
        // object. The id goes in twice, inside the record and as the last argument, and both must
        // agree.
        return failure_message([&] { (impl.*builder)(*m_page, 0, record, id); });
    }

    // Members are built in this order and destroyed in reverse: the world and the folder exist
    // before the constructor body creates the page from them, and both outlive it.
    FIELD_TYPE_WORLD m_world;
    TEMP_DIR m_folder;
    std::unique_ptr<WORKSHEET> m_page;
    IP_WORKSHEET_IMPL_KZ m_kazrin;
    IP_WORKSHEET_IMPL_WV m_wavenholt;
};

// Pin group -> label, the same in both families.
const std::map<int32_t, std::string> s_labels = {
    {0, "mem_dq Pin(s)"},
    {1, "mem_dqs Pin(s)"},
    {2, "mem_dbi Pin(s)"},
    {3, "mem_dm Pin(s)"},
    {4, "Memory address and controller Pin(s)"},
    {5, "mem_ck Pin(s)"},
    {6, "pll_ref_clk Pin"},
    {7, "oct_rzqin Pin"},
    {8, "bank address Pin"},
    {9, "mem_qk Pin(s)"},
    {10, "mem_dk Pin(s)"},
    {11, "mem_dq Pin(s)"},
    {12, "mem_k Pin(s)"},
    {13, "mem_cq Pin(s)"},
    {14, "Controller Pin(s)"},
    {15, "mem_d Pin(s)"},
    {16, "mem_q Pin(s)"},
    {17, "mem_bws_n Pin(s)"},
    {18, "mem_dka; mem_dkb Pin(s)"},
    {19, "mem_qka; mem_qkb Pin(s)"},
    {20, "mem_qda; mem_qdb Pin(s)"},
    {21, "QSPI IP pin(s)"},
    {22, "SDMMC IP pin(s)"},
    {23, "SPIM IP pin(s)"},
    {24, "SPIS IP pin(s)"},
    {25, "UART IP pin(s)"},
    {26, "I2C IP pin(s)"},
    {27, "NAND IP pin(s)"},
    {28, "USB IP pin(s)"},
    {29, "EMAC IP pin(s)"},
    {30, "TRACE IP pin(s)"},
    {31, "External Oscillator pin(s)"},
    {32, "SDMMC IP pin(s)"},
    {33, "USB IP pin(s)"},
    {34, "EMAC IP pin(s)"},
    {35, "SPIM IP pin(s)"},
    {36, "SPIS IP pin(s)"},
    {37, "UART IP pin(s)"},
    {38, "I2C IP pin(s)"},
    {39, "NAND IP pin(s)"},
    {40, "TRACE IP pin(s)"},
};

// Pin groups by shared builder, with the builder's name.
struct BUILDER_CASE
{
    // An empty list means that the family has no id for this builder, as with the fabric USB row
    // on Kazrin.
    std::vector<int32_t> kazrin_ids;
    std::vector<int32_t> wavenholt_ids;
    // Used only in the output of a failed check. Nothing compares it with the function that is
    // registered.
    std::string name;
};

// Within a family each id from 0 to 48 stands in exactly one list, and each list is ascending,
// because it is compared element by element with what builder_partition collects. Ids 41 to 48
// have a builder but no entry in s_labels.
const std::vector<BUILDER_CASE> s_builders = {
    {{0}, {0}, "build_dq_row"},
    {{1}, {1}, "build_dqs_row"},
    {{2}, {2}, "build_dbi_row"},
    {{3}, {3}, "build_dm_row"},
    {{4}, {4}, "build_address_command_row"},
    {{5}, {5}, "build_ck_row"},
    {{6}, {6}, "build_pll_ref_clk_row"},
    {{7}, {7}, "build_oct_rzqin_row"},
    {{8}, {8}, "build_bank_address_row"},
    {{9}, {9}, "build_qk_row"},
    {{10, 17}, {10, 17}, "build_dk_row"},
    {{11}, {11}, "build_rldram_dq_row"},
    {{12}, {12}, "build_k_row"},
    {{13}, {13}, "build_cq_row"},
    {{14}, {14}, "build_controller_pins_row"},
    {{15}, {15}, "build_d_row"},
    {{16}, {16}, "build_q_row"},
    {{18, 19}, {18, 19}, "build_dka_dkb_row"},
    {{20}, {20}, "build_qda_qdb_row"},
    {{21}, {21}, "build_qspi_row"},
    {{22, 32}, {22, 32}, "build_sdmmc_row"},
    {{23, 35}, {23, 35}, "build_spim_row"},
    {{24, 36}, {24, 36}, "build_spis_row"},
    {{25, 37}, {25, 37}, "build_uart_row"},
    {{26, 38}, {26, 38}, "build_i2c_row"},
    {{27, 39}, {27, 39}, "build_nand_row"},
    {{28, 33}, {28}, "build_usb_row"},
    {{}, {33}, "build_usb_fabric_row"},
    {{29}, {29}, "build_emac_hps_row"},
    {{34}, {34}, "build_emac_row"},
    {{30, 40}, {30, 40}, "build_trace_row"},
    {{31}, {31}, "build_external_oscillator_row"},
    {{41, 43}, {41, 43}, "build_controller_half_alm_row"},
    {{42, 44}, {42, 44}, "build_controller_ff_row"},
    {{45, 46, 47, 48}, {45, 46, 47, 48}, "build_io_pll_row"},
};

// The ids of each builder of the family, in ascending id order.
std::set<std::vector<int32_t>> builder_partition(const IP_WORKSHEET_IMPL& impl)
{
    // A vector searched linearly, because pointers to members can be compared for equality but
    // have no ordering, so they cannot be the keys of a std::map.
    std::vector<std::pair<ROW_BUILDER, std::vector<int32_t>>> groups;
    // Walking the ids upwards is what keeps every collected list ascending.
    for (int32_t id = 0; id <= 48; ++id)
    {
        const ROW_BUILDER builder = impl.get_row_builder(id);
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == builder; });
        // The first id of a builder opens its group, later ones join it. On Kazrin, 28 opens a
        // group and 33 is appended, giving {28, 33}; on Wavenholt 33 has another builder, giving
        // {28} and {33}.
        if (found == groups.end())
            groups.push_back({builder, {id}});
        else
            found->second.push_back(id);
    }
    // The builders themselves are dropped here. The result says which ids share a builder, not
    // which builder it is, and the set makes the order of discovery irrelevant.
    std::set<std::vector<int32_t>> partition;
    for (const auto& group : groups)
        partition.insert(group.second);
    return partition;
}

TEST_F(IpWorksheetImpl, TheFactoryGivesAnImplementationToSerentaAndTalvex10Only)
{
    // The raw pointer is only compared with null, so it does not matter that the temporary owning
    // the object ends with the statement.
    EXPECT_NE(dynamic_cast<IP_WORKSHEET_IMPL_WV*>(IP_WORKSHEET::create_impl(ZAN_FAMILY::WAVENHOLT).get()), nullptr);
    EXPECT_NE(dynamic_cast<IP_WORKSHEET_IMPL_KZ*>(IP_WORKSHEET::create_impl(ZAN_FAMILY::KAZRIN).get()), nullptr);
    // A family without an implementation, the invalid one included, gives a null pointer and not a
    // failure, so callers have to test the result.
    for (ZAN_FAMILY family : {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::JAXMOOR, ZAN_FAMILY::INVALID})
        EXPECT_EQ(IP_WORKSHEET::create_impl(family), nullptr) << static_cast<int>(family);
}

TEST_F(IpWorksheetImpl, BothFamiliesHoldTheSameFortyOneLabels)
{
    // The casts give both list elements one type; without them the braced list of two different
    // pointer types could not be deduced.
    for (const IP_WORKSHEET_IMPL* impl :
         {static_cast<const IP_WORKSHEET_IMPL*>(&m_kazrin), static_cast<const IP_WORKSHEET_IMPL*>(&m_wavenholt)})
    {
        const auto& labels = impl->get_pin_group_labels();
        // Copied into an ordered map so that the comparison has the type of s_labels and does not
        // depend on how the implementation orders its entries.
        const std::map<int32_t, std::string> sorted(labels.begin(), labels.end());
        EXPECT_EQ(sorted, s_labels);
        for (const auto& label : s_labels)
            EXPECT_EQ(impl->get_ip_config_type_name(label.first), label.second) << label.first;
        // 41, 45 and 48 do have row builders but no label, while 49 and -1 have neither. All of
        // them must fail with the same message.
        for (int32_t id : {41, 45, 48, 49, -1})
            expect_failure([&] { impl->get_ip_config_type_name(id); }, "Unknown IP Config type.");
    }
}

TEST_F(IpWorksheetImpl, EachFamilyRegistersFortyNineBuildersSharedAsItsTableSays)
{
    std::set<std::vector<int32_t>> kazrin;
    std::set<std::vector<int32_t>> wavenholt;
    for (const BUILDER_CASE& c : s_builders)
    {
        // builder_partition never yields an empty group, so inserting an empty list would make the
        // two sets differ.
        if (!c.kazrin_ids.empty())
            kazrin.insert(c.kazrin_ids);
        wavenholt.insert(c.wavenholt_ids);
    }
    // The partition looks only at ids 0 to 48. Together with the size of 49 it shows that nothing
    // is registered outside that range.
    EXPECT_EQ(m_kazrin.get_row_builders().size(), 49u);
    EXPECT_EQ(m_wavenholt.get_row_builders().size(), 49u);
    EXPECT_EQ(builder_partition(m_kazrin), kazrin);
    EXPECT_EQ(builder_partition(m_wavenholt), wavenholt);
    // The USB row of the general-purpose banks: the processor's builder on
    // Talvex 10, one of its own on Serenta.
    EXPECT_EQ(m_kazrin.get_row_builder(33), m_kazrin.get_row_builder(28));
    EXPECT_NE(m_wavenholt.get_row_builder(33), m_wavenholt.get_row_builder(28));
}

TEST_F(IpWorksheetImpl, EveryIdReachesABuiltBuilder)
{
    // No builder is a placeholder any more: on this empty page each fails
    // reading the first IP input it needs, in both families (a Serenta
    // peripheral that refuses builds its GPIO columns first).
    const std::string unread = "Access attempted on unknown range: IPUSERINPUT_";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // which input is read first may differ from builder to builder.
    for (const BUILDER_CASE& c : s_builders)
    {
        for (int32_t id : c.kazrin_ids)
            EXPECT_EQ(builder_failure(m_kazrin, id).rfind(unread, 0), 0u) << c.name << " " << id;
        for (int32_t id : c.wavenholt_ids)
            EXPECT_EQ(builder_failure(m_wavenholt, id).rfind(unread, 0), 0u) << c.name << " " << id;
    }
}

TEST_F(IpWorksheetImpl, AnIdWithoutBuilderFailsNamingItAndAddsNothing)
{
    for (int32_t id : {49, -1, 1000})
    {
        expect_failure([&] { m_kazrin.get_row_builder(id); },
                       "No row builder for pin group " + std::to_string(id) + ".");
        expect_failure([&] { m_wavenholt.get_row_builder(id); },
                       "No row builder for pin group " + std::to_string(id) + ".");
    }
    // The sizes are read after the failed lookups, because a lookup that inserts a missing key, as
    // operator[] of a map does, would have enlarged the tables.
    EXPECT_EQ(m_kazrin.get_row_builders().size(), 49u);
    EXPECT_EQ(m_wavenholt.get_row_builders().size(), 49u);
}

TEST_F(IpWorksheetImpl, PagesGroupsAndUserCommentKeys)
{
    for (const IP_WORKSHEET_IMPL* impl :
         {static_cast<const IP_WORKSHEET_IMPL*>(&m_kazrin), static_cast<const IP_WORKSHEET_IMPL*>(&m_wavenholt)})
    {
        EXPECT_EQ(impl->get_io_worksheet_name(), "IO");
        EXPECT_EQ(impl->get_io_group_name(), "io_row_group");
        EXPECT_EQ(impl->get_logic_worksheet_name(), "Logic");
        EXPECT_EQ(impl->get_logic_group_name(), "logic_row_group");
        EXPECT_EQ(impl->get_pll_worksheet_name(), "PLL");
        EXPECT_EQ(impl->get_pll_group_name(), "pll_row_group");
        // The prefix keeps its case: the IO page's key is upper case because
        // its name is.
        EXPECT_EQ(impl->get_user_comments_key(impl->get_io_worksheet_name()), "IOUSERINPUT_USER_COMMENTS");
        // The page name is put in front unchanged. For Logic the key is therefore mixed case,
        // unlike the upper-case LOGICUSERINPUT_ prefix of that page's other columns.
        EXPECT_EQ(impl->get_user_comments_key("Logic"), "LogicUSERINPUT_USER_COMMENTS");
        EXPECT_EQ(impl->get_user_comments_key(""), "USERINPUT_USER_COMMENTS");
    }
}

// Records the add-IP-type operations that initialize runs, each adding its
// name as an IP type of the table.
class RECORDING_IMPL : public IP_WORKSHEET_IMPL_KZ
{
public:
    // One entry per call, in call order, so a repeated or misplaced call shows up when the whole
    // list is compared.
    std::vector<std::string> m_calls;

private:
// The macro takes the method name and the recorded text from one argument, so they cannot drift
// apart, and override stops the build if the base has no such virtual method. The overrides may be
// private, since the base reaches them through virtual dispatch.
#define RECORD_ADD(NAME)                                                      \
    void NAME(IP_TYPE_TABLE& table) override                                  \
    {                                                                         \
        m_calls.push_back(#NAME);                                             \
        table[#NAME].push_back(IP_TYPE_TARGET{get_io_worksheet_name(), {0}}); \
    }
    // The order of these lines has no effect on the test; the recorded order comes from initialize
    // alone.
    RECORD_ADD(add_ip_type_ddr3_sdram_hmc)
    RECORD_ADD(add_ip_type_ddr4_sdram_hmc)
    RECORD_ADD(add_ip_type_ddr3l_sdram_hmc)
    RECORD_ADD(add_ip_type_lpddr3_sdram_hmc)
    RECORD_ADD(add_ip_type_rldram3_koraphy)
    RECORD_ADD(add_ip_type_qdr2_plus_sram)
    RECORD_ADD(add_ip_type_qdr4)
    RECORD_ADD(add_ip_type_qspi_hps)
    RECORD_ADD(add_ip_type_sdmmc_hps)
    RECORD_ADD(add_ip_type_usb_hps)
    RECORD_ADD(add_ip_type_emac_hps)
    RECORD_ADD(add_ip_type_spim_hps)
    RECORD_ADD(add_ip_type_spis_hps)
    RECORD_ADD(add_ip_type_uart_hps)
    RECORD_ADD(add_ip_type_i2c_hps)
    RECORD_ADD(add_ip_type_nand_hps)
    RECORD_ADD(add_ip_type_trace_hps)
    RECORD_ADD(add_ip_type_external_oscillator_hps)
    RECORD_ADD(add_ip_type_sdmmc)
    RECORD_ADD(add_ip_type_usb)
    RECORD_ADD(add_ip_type_emac)
    RECORD_ADD(add_ip_type_spim)
    RECORD_ADD(add_ip_type_spis)
    RECORD_ADD(add_ip_type_uart)
    RECORD_ADD(add_ip_type_i2c)
    RECORD_ADD(add_ip_type_nand)
    RECORD_ADD(add_ip_type_trace)
#undef RECORD_ADD
};

TEST(IpWorksheetImplInitialize, RunsEveryAddIpTypeOperationOnceInOrderIntoTheTable)
{
    RECORDING_IMPL impl;
    IP_TYPE_TABLE table;
    impl.initialize(table);
    // The 27 names in the order expected of initialize: seven memory types, eleven operations
    // ending in _hps, then nine peripherals without that ending.
    const std::vector<std::string> order = {"add_ip_type_ddr3_sdram_hmc",
                                            "add_ip_type_ddr4_sdram_hmc",
                                            "add_ip_type_ddr3l_sdram_hmc",
                                            "add_ip_type_lpddr3_sdram_hmc",
                                            "add_ip_type_rldram3_koraphy",
                                            "add_ip_type_qdr2_plus_sram",
                                            "add_ip_type_qdr4",
                                            "add_ip_type_qspi_hps",
                                            "add_ip_type_sdmmc_hps",
                                            "add_ip_type_usb_hps",
                                            "add_ip_type_emac_hps",
                                            "add_ip_type_spim_hps",
                                            "add_ip_type_spis_hps",
                                            "add_ip_type_uart_hps",
                                            "add_ip_type_i2c_hps",
                                            "add_ip_type_nand_hps",
                                            "add_ip_type_trace_hps",
                                            "add_ip_type_external_oscillator_hps",
                                            "add_ip_type_sdmmc",
                                            "add_ip_type_usb",
                                            "add_ip_type_emac",
                                            "add_ip_type_spim",
                                            "add_ip_type_spis",
                                            "add_ip_type_uart",
                                            "add_ip_type_i2c",
                                            "add_ip_type_nand",
                                            "add_ip_type_trace"};
    EXPECT_EQ(impl.m_calls, order);
    // An operation that the recorder does not override would leave no trace in m_calls, but an IP
    // type it added under another name changes this size. The check has to precede the loop, where
    // operator[] could insert missing names.
    EXPECT_EQ(table.size(), order.size());
    for (const std::string& name : order)
    {
        // This one is fatal because the next line indexes the vector. A size of 1 also shows that
        // the operation added its target once.
        ASSERT_EQ(table[name].size(), 1u) << name;
        EXPECT_EQ(table[name][0].m_page_name, "IO");
    }
}

} // namespace
