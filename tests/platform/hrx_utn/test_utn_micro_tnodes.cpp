/*
 * Checks the table that ties node-type numbers to names, in both directions. One function turns a
 * number into its name, another turns a name into its number while ignoring case, and unknown
 * input gives the invalid value or its name instead of an error. Device data, database files and
 * element code depend on particular numbers and spellings, so fixed lists pin those down here.
 * Further tests walk the raw table itself to check rules that lookups alone would not reveal, such
 * as uniqueness.
 */
#include "hrx_utn/utn_micro_tnodes.h"
#include "hrx_utn/utn_micro_tnodes_table.h"
#include "ksb_mem/mem_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Takes a copy because stl_tolower changes its argument in place; the caller's text stays as it
// was.
std::string lower(std::string text)
{
    stl_tolower(text);
    return text;
}

// compare stops at the end of a shorter text, so "POWER" against "POWERUP" is simply unequal and
// needs no length check.
bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Asks for the text instead of spelling it out, so these tests do not depend on its wording.
std::string invalid_name()
{
    return utn_get_debug_string(UTN_MICRO_TNODES_INVALID);
}

// Node-type numbers that the element code and the power databases rely on.
std::vector<UTN_MICRO_TNODES_ENUM> fixed_values()
{
    std::vector<UTN_MICRO_TNODES_ENUM> values = {
        7043, 3639, 6123, 8740, 9374, 3031, 3043, 6003, 3044, 3045, 8457, 3036, 8856, 3761, 5733, 563,
        4857, 9532, 185,  5849, 5850, 5851, 5852, 3905, 3982, 3992, 4000, 4086, 4744, 5260, 5283, 5808,
        5933, 5212, 5213, 4023, 3059, 5214, 5737, 3990, 3991, 8675, 8676, 8677, 8774, 8775, 8776, 8778,
        8779, 3937, 3928, 3959, 5136, 4010, 6301, 5998, 5997, 6464, 15779, 3984, 6945, 6924, 8292, 8809,
        15723, 8537, 8533, 8574, 8575, 8577, 8576, 8680, 8681, 8682, 5999, 6002, 7605, 6979, 7616, 7611,
        6972, 7618, 6971, 7622, 8332, 9512, 9513, 15860, 15863, 9514, 9515, 9516, 9517, 9518, 9519, 9520,
        9521, 9522, 9523, 9524, 9525, 15859, 15861, 15864, 15865, 15862, 15866, 9526,
    };
    // Both ends are included, which adds 22 numbers. Together with 5260 and 5283 from the list
    // above they form one unbroken run; 5284 is expected to have no name in a later test.
    for (UTN_MICRO_TNODES_ENUM clock = 5261; clock <= 5282; ++clock)
        values.push_back(clock);
    return values;
}

// Top-level types whose names are part of power-database file names.
const UTN_MICRO_TNODES_ENUM s_database_types[] = {
    185, 3905, 3982, 3992, 4000, 4086, 4744, 5261, 5282, 5808, 6301, 5998, 6464, 15779,
    3984, 6945, 8740, 6924, 8292, 8809, 15723, 8537, 8533, 5212, 5213,
};

// Texts that name a node type by themselves, as device data, architecture
// files and the element code write them.
const char* const s_fixed_texts[] = {
    "KZ_VELOT2", "KZ_VELOT3", "BLOCK", "DEVICE", "k4293a", "k6604a", "KZ4", "KZ4H", "KZ4P", "KZ2",
    "aibvl3_avmm1", "aibvl3_avmm2", "aibvl3_rxdatapath_rx", "aibvl3_txdatapath_tx", "vt3aibadapt",
    "vt3xcvr", "vt3xcvrctrl", "vl3iopads", "ehip_core", "ehiplane", "rsfec_top",
    "SIPTOPSSKZ4H_SAMSUNG_4HI", "SIPTOPSSKZ4H_SAMSUNG_8HI", "SIPTOPSSKZ4H_SKH_4HI", "SIPTOPSSKZ4H_SKH_8HI",
    "SIPBOTSSKZ4H_SAMSUNG_4HI", "SIPBOTSSKZ4H_SAMSUNG_8HI", "SIPBOTSSKZ4H_SKH_4HI", "SIPBOTSSKZ4H_SKH_8HI",
    "SIPSSKZ2_SAMSUNG_4HI", "SIPSSKZ2_SAMSUNG_8HI", "SIPSSKZ2_SKH_4HI", "SIPSSKZ2_SKH_8HI",
    "la_lab", "clock", "le_comb", "le_ff_q",
    "POWERDOWN_TX", "POWERDOWN_RX", "POWERUP_DIFF_TX", "POWERUP_LVDS_RX", "POWERUP_DQS_RX",
    "POWERUP_DQS_RX_POD12", "POWERUP_SE_TX_TERM_2ON", "POWERUP_SE_TX_TERM_1ON", "POWERUP_SE_TX_2ON",
    "POWERUP_SE_TX_1ON", "POWERUP_SE_TX_1TERM", "POWERUP_SE_HPRX_2ON", "POWERUP_SE_HPRX_1ON",
    "POWERUP_SE_LPRX_2ON", "POWERUP_SE_LPRX_1ON", "POWERUP_SE_LPRX_HPRX",
    "X10_MODE", "X20_MODE", "X40_MODE", "Samsung_4HI", "Samsung_8HI", "SKH_4HI", "SKH_8HI",
    "0", "1", "9", "64", "500MV", "505MV", "900MV", "3300MV", "0.8V", "0.9V", "1.0V", "1.8V", "3.3V",
    "clockb", "rden", "byteena", "routing", "ax[0]", "ay[18]", "bz[17]", "cascadein[36]", "redcascadein[0]",
    "chainin[39]",
};

// Supply rails: device data names them in lower case and the element code
// uses the text of a rail's node type as a lower-case key.
const char* const s_rails[] = {
    "vccn", "vccn3v_io", "vccbat_sdm", "vcceht", "vccert", "vccert_pll", "vccl_hssi", "vccl",
    "vccn2p5v_io", "vccpd", "vcc_hssi", "vccadc_vl", "vccpd3v_vl", "vccpd_3v", "vccm_word", "vcceht_umt",
    "vccert_umt", "vccfuse_umt", "vccn1p8v_io", "vccet", "vcced", "vcceht_pll", "vcceht_pvt",
    "vcc_hssi_umt", "avdd09", "avdd12", "avdd18", "vdd", "vdd_otp", "dvdd", "vccer", "vccio_uib", "vcc",
};
} // namespace

// Goes from number to name and back. Landing on the same number also proves that no other entry
// takes over the name in a lookup.
TEST(UtnMicroTnodes, EveryFixedNumberHasANameThatLeadsBack)
{
    for (UTN_MICRO_TNODES_ENUM value : fixed_values())
    {
        const std::string name = utn_get_debug_string(value);
        // A number without an entry yields the name of the invalid value, not null, so this
        // comparison is what detects a missing entry.
        EXPECT_NE(name, invalid_name()) << value;
        EXPECT_TRUE(utn_exists_utn_micro_tnodes_enum_by_string(name.c_str())) << value;
        EXPECT_EQ(utn_get_utn_micro_tnodes_enum_by_string(name.c_str()), value) << name;
    }
}

// The round trip above would still pass if two entries had swapped names, for example vccer (3044)
// and vccet (3045). Only fixed pairs notice that.
TEST(UtnMicroTnodes, TextsTiedToNumbersKeepTheirNumbers)
{
    const struct
    {
        const char* name;
        UTN_MICRO_TNODES_ENUM value;
    } cases[] = {
        {"BLOCK", 3639},     {"vccer", 3044},      {"vccet", 3045}, {"vccert", 8457},
        {"VCCEDM_IN", 9374}, {"VCCH_AIB00", 8856}, {"vccl", 3036},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(utn_get_utn_micro_tnodes_enum_by_string(c.name), c.value) << c.name;
        // This comparison respects case, so it pins the spelling as well as the number.
        EXPECT_STREQ(utn_get_debug_string(c.value), c.name);
    }
}

TEST(UtnMicroTnodes, NamedTextsAndRailsExistAsWritten)
{
    // Collects pointers only; the texts are literals that live as long as the program.
    std::vector<const char*> texts(std::begin(s_fixed_texts), std::end(s_fixed_texts));
    texts.insert(texts.end(), std::begin(s_rails), std::end(s_rails));
    for (const char* text : texts)
    {
        const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(text);
        EXPECT_NE(value, UTN_MICRO_TNODES_INVALID) << text;
        // Lookup ignores case, so finding the text does not prove its spelling. Had the table held
        // "VCCL", "vccl" would still be found, and only this line would fail.
        EXPECT_STREQ(utn_get_debug_string(value), text);
    }
}

// Any case finds the entry, but the name handed back is the table's own spelling, so callers that
// compare names must use that one and not what they asked with.
TEST(UtnMicroTnodes, LookupIgnoresCaseAndGivesTheNameBackAsWritten)
{
    const struct
    {
        const char* asked;
        const char* written;
    } cases[] = {
        {"VCCL", "vccl"},
        {"block", "BLOCK"},
        {"vccedm_in", "VCCEDM_IN"},
        {"samsung_4hi", "Samsung_4HI"},
        {"900mv", "900MV"},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(utn_exists_utn_micro_tnodes_enum_by_string(c.asked)) << c.asked;
        EXPECT_STREQ(utn_get_debug_string(utn_get_utn_micro_tnodes_enum_by_string(c.asked)), c.written);
    }
}

TEST(UtnMicroTnodes, UnknownNamesAndValues)
{
    // Mostly near misses. "vccl " shows that blanks are not trimmed, "65" and "495MV" lie just
    // outside values that exist, "ax[40]" has an index with no entry, and "ax" lacks the index.
    for (const char* name : {"no_such_node", "", "vccl ", "495MV", "65", "-1", "ax[40]", "dx[0]", "ax"})
    {
        EXPECT_FALSE(utn_exists_utn_micro_tnodes_enum_by_string(name)) << '"' << name << '"';
        EXPECT_EQ(utn_get_utn_micro_tnodes_enum_by_string(name), UTN_MICRO_TNODES_INVALID) << name;
    }
    // A null name is answered with false, so callers need no check of their own before asking.
    EXPECT_FALSE(utn_exists_utn_micro_tnodes_enum_by_string(nullptr));

    // The text of the invalid value is itself a name, so messages and paths
    // that print it can be read back.
    EXPECT_TRUE(utn_exists_utn_micro_tnodes_enum_by_string(invalid_name().c_str()));
    // The number alone cannot tell this known name from an unknown one, as both give the invalid
    // value. The exists function is the one that separates them.
    EXPECT_EQ(utn_get_utn_micro_tnodes_enum_by_string(invalid_name().c_str()), UTN_MICRO_TNODES_INVALID);
    for (UTN_MICRO_TNODES_ENUM value : {0, 5284, 19999, 23065})
        EXPECT_EQ(utn_get_debug_string(value), invalid_name()) << value;
}

// Duplicates would make a lookup depend on which entry is met first, so new entries must keep both
// columns unique.
TEST(UtnMicroTnodes, TableHoldsEveryNameAndEveryValueOnce)
{
    std::size_t size = 0;
    const UTN_MICRO_TNODES_ENTRY* table = utn_micro_tnodes_table(&size);
    std::set<std::string> names;
    std::set<UTN_MICRO_TNODES_ENUM> values;
    for (std::size_t i = 0; i < size; ++i)
    {
        // Must stop the test here, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(table[i].name, nullptr);
        EXPECT_FALSE(std::string(table[i].name).empty()) << table[i].value;
        // Compared in lower case since lookup ignores case: "Clock" next to "clock" would count as
        // a duplicate. insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(lower(table[i].name)).second) << table[i].name;
        EXPECT_TRUE(values.insert(table[i].value).second) << table[i].value;
    }
}

TEST(UtnMicroTnodes, PowerModeSettingsBeginWithTheUpperCaseWord)
{
    // The power-mode code tells settings apart by a case-sensitive look at
    // the beginning of the name; a mixed-case spelling would be misread.
    std::size_t size = 0;
    const UTN_MICRO_TNODES_ENTRY* table = utn_micro_tnodes_table(&size);
    int downs = 0;
    int ups = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const std::string name = table[i].name;
        for (const std::string word : {"POWERDOWN", "POWERUP"})
        {
            // First a search without regard to case, to find candidates in any spelling; the check
            // below then insists on capitals. A name such as "PowerUp_X" would pass here and fail
            // there.
            if (!starts_with(lower(name), lower(word)))
                continue;
            EXPECT_TRUE(starts_with(name, word)) << name;
            // The conditional picks one of the two counters, and the increment applies to that
            // one.
            ++(word == "POWERDOWN" ? downs : ups);
        }
    }
    // Without these counts the test would pass on a table that holds no such settings at all.
    EXPECT_GT(downs, 0);
    EXPECT_GT(ups, 0);
}

TEST(UtnMicroTnodes, AuxiliaryBlockMarkIsFoundOnlyInAuxiliaryDestinationIds)
{
    // Transceiver package-net destinations are matched lower-cased against
    // this text: the auxiliary blocks of a tile hold it, its banks do not.
    const std::string mark = utn_get_debug_string(5214);
    // If the number lost its name, the searches below would look for the invalid text instead, so
    // the test ends here.
    ASSERT_NE(mark, invalid_name());
    // Destinations are lowered before the search, so a single capital in the mark would keep it
    // from ever matching.
    EXPECT_EQ(mark, lower(mark));
    for (const char* destination : {"HSSI_AUX_0", "hssi_aux_1"})
        EXPECT_NE(lower(destination).find(mark), std::string::npos) << destination;
    // A mark that is too short or too general would also occur in these and make ordinary banks
    // look like auxiliary blocks.
    for (const char* destination : {"HSSI_0_1", "hssi_1_7", "hssi_0_ch0", "BANK_2A", "io_bank_3c"})
        EXPECT_EQ(lower(destination).find(mark), std::string::npos) << destination;
}

// A database key may hold letters, digits and "_". These names are held to lower case on top of
// that, so a name used in a key keeps one spelling on file systems that respect case.
TEST(UtnMicroTnodes, DatabaseTypeNamesFitIntoFileNames)
{
    for (UTN_MICRO_TNODES_ENUM value : s_database_types)
    {
        const std::string name = utn_get_debug_string(value);
        // Needed besides the character check, which an empty name would pass.
        EXPECT_FALSE(name.empty()) << value;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << name;
    }
}
