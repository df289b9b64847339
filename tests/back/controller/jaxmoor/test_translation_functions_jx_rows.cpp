/*
 * Runs the row-based translation rules one by one and compares their results, or the text of their
 * failures, with worked values. A test stores field texts in the fixture's map, then run() turns
 * that map into a fresh configuration row, puts the row, the manager and the attribute name into a
 * context and lets the named call write into a result of the requested kind. Fields, manager
 * answers and the attribute name stay in the fixture between runs of one test, so later checks
 * often depend on what earlier lines left set or removed. Failure checks lean on this to show the
 * order in which a rule validates and reads its input.
 */
#include "jaxmoor/translation_functions_jx.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Put in front of a bare rule name to form the full name that TRANSLATION_CALL is given.
const std::string s_jx = "TRANSLATION_FUNCTIONS_JX::";

// These kinds serve both for fields of the row and for the result. The result kind matters:
// several rules are run once with D and once with L, and the L run shows how a fraction is turned
// into a whole number.
const auto U = FIELD_DATA_TYPE::UNSIGNED_INT;
const auto I = FIELD_DATA_TYPE::INT;
const auto D = FIELD_DATA_TYPE::DOUBLE;
const auto S = FIELD_DATA_TYPE::STRING;
const auto L = FIELD_DATA_TYPE::LONG64;

// One device with a logic resource count and two I/O flags.
const char* const s_devices = R"(<ROOT><FAMILIES><FAMILY VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="K1" DATA_TYPE="string">
  <LABS VALUE="300" DATA_TYPE="int"/>
  <FEW_LABS VALUE="3" DATA_TYPE="int"/>
  <DIFFERENTIAL VALUE="true" DATA_TYPE="bool"/>
  <DUAL_PIN VALUE="false" DATA_TYPE="bool"/>
  <PIN_COUNT VALUE="4" DATA_TYPE="int"/>
</DEVICE>
</DEVICES></FAMILY></FAMILIES></ROOT>)";

// A row of the device K1; the tests set its fields, and every run builds the
// row afresh from them.
class JxRowRules : public ::testing::Test
{
protected:
    // Assigning through the map key replaces both kind and text, so a test can turn the same field
    // from an integer into a string, as the bit-slip test does. The value stays until it is set
    // again or unset.
    void set(const std::string& category, const std::string& name, FIELD_DATA_TYPE type, const std::string& text)
    {
        m_fields[{category, name}] = {type, text};
    }
    // Erasing a field that is not there does nothing. Removing one makes a read of it fail, which
    // the tests use both to check the failure and to show that a rule does not read it.
    void unset(const std::string& category, const std::string& name) { m_fields.erase({category, name}); }

    // Runs the call on the row; the result starts as the text in the kind.
    std::unique_ptr<FIELD_VALUE> run(TRANSLATION_CALL& call,
                                     FIELD_DATA_TYPE type,
                                     const std::string& start = "0",
                                     bool with_manager = true)
    {
        // The row and the context are locals and the context holds plain pointers to them, so both
        // serve this one call. The result is handed to the caller and outlives them.
        ZAN_CONFIGURATION row;
        // Ties the row to K1, the device in s_devices whose values the device paths of a call lead
        // to.
        add_field(row, device_field(), S, "K1");
        for (const auto& field : m_fields)
            add_field(row, FIELD_TYPE_ID(field.first.first, field.first.second), field.second.first,
                      field.second.second);
        // The kind is fixed here, before the call, so a rule has to store a value that fits it;
        // some tests ask for an unsuitable kind on purpose and expect a failure.
        std::unique_ptr<FIELD_VALUE> result = make_value(type, start);
        TRANSLATION_CONTEXT context;
        context.configuration = &row;
        context.pe_manager = with_manager ? &m_manager : nullptr;
        // An empty m_attribute means that no name is passed at all: the rule sees a null pointer
        // and not an empty name.
        context.attribute_name = m_attribute.empty() ? nullptr : &m_attribute;
        call.run(context, *result);
        return result;
    }
    // Shortcut for rules that need no device path: it builds a new call from the rule name and its
    // parameters and runs it with the manager present and "0" as the starting text.
    std::unique_ptr<FIELD_VALUE> run(const std::string& rule,
                                     FIELD_DATA_TYPE type,
                                     const std::vector<PARAMETER_TEXT>& parameters = {})
    {
        TRANSLATION_CALL call(s_jx + rule);
        call.add(parameters);
        return run(call, type);
    }
    // Gives the text of the failure that the run raises. Where the exact wording is not of
    // interest, the tests just compare it with an empty text to see that something failed.
    std::string failure(const std::string& rule,
                        FIELD_DATA_TYPE type,
                        const std::vector<PARAMETER_TEXT>& parameters = {})
    {
        return failure_message([&] { run(rule, type, parameters); });
    }

    // GoogleTest creates a new fixture object for each test, so the device data, manager answers,
    // attribute name and fields set in one test do not reach the next.
    FIELD_TYPE_WORLD m_world{s_devices};
    // Answers are stored under the text of the query, for example
    // "pe_count(ram_row_configuration|mlab)", and stay in force for later runs of the same test.
    RECORDING_PE_MANAGER m_manager;
    std::string m_attribute;
    // (category, name) to kind and text.
    std::map<std::pair<std::string, std::string>, std::pair<FIELD_DATA_TYPE, std::string>> m_fields;
};

// Asks an empty configuration for the field and returns the resulting failure text. Tests compare
// a rule's failure with it, which proves which field was missed without repeating the message
// here.
std::string missing(const std::string& category, const std::string& name)
{
    return failure_message([&] { ZAN_CONFIGURATION().get_field_value(FIELD_TYPE_ID(category, name)); });
}

// ---------------------------------------------------------------------------
// Clock toggle rates, enables, DSP mode, thresholds
// ---------------------------------------------------------------------------

TEST_F(JxRowRules, ClockToggleRatesAreTwiceTheFrequencyInHertz)
{
    // This rule is told where to read: the first parameter is the category and the second the
    // field name. The other clock rule reads the same field without parameters, so both must
    // agree.
    const std::vector<PARAMETER_TEXT> clock = {p_string("clock_category"), p_string("clock_frequency")};
    // 125 MHz gives 125 * 2 * 1000000 = 250000000. The last case shows rounding: 0.0001234 MHz is
    // 123.4 Hz, doubled 246.8, stored as 247, where cutting would give 246.
    const struct
    {
        const char* mhz;
        int64_t rate;
    } cases[] = {{"125", 250000000}, {"250", 500000000}, {"0", 0}, {"0.0001234", 247}};
    for (const auto& c : cases)
    {
        set("clock_category", "clock_frequency", D, c.mhz);
        EXPECT_EQ(run("jx_clock_toggle_rate_from_clock_freq", L)->get_value_long64(), c.rate) << c.mhz;
        EXPECT_EQ(run("jx_clock_toggle_rate_from_field", L, clock)->get_value_long64(), c.rate) << c.mhz;
    }
    // One parameter and three parameters are both refused, so the count must be exactly two.
    for (const std::vector<PARAMETER_TEXT>& wrong :
         {std::vector<PARAMETER_TEXT>{p_string("clock_category")},
          {p_string("clock_category"), p_string("clock_frequency"), p_string("x")}})
        EXPECT_EQ(failure("jx_clock_toggle_rate_from_field", L, wrong), "translation_parameters.size() == 2");
    // The result is always a 64-bit integer.
    EXPECT_NE(failure("jx_clock_toggle_rate_from_clock_freq", D), "");

    // Here the frequency is multiplied by the toggle share and not doubled: 300 MHz * 0.125 =
    // 37500000. The share is a fraction, so 0.125 is used as it stands and not divided by 100.
    const struct
    {
        const char* mhz;
        const char* toggle;
        int64_t rate;
    } logic[] = {{"300", "0.125", 37500000}, {"200", "0.125", 25000000}, {"100", "0", 0}};
    for (const auto& c : logic)
    {
        set("logic_category", "clock_frequency", D, c.mhz);
        set("logic_category", "toggle_percentage", D, c.toggle);
        EXPECT_EQ(run("jx_toggle_rate_from_clock_freq_and_toggle_rate", L)->get_value_long64(), c.rate) << c.mhz;
    }
    // The toggle share is still in the row, so the failure can come from the frequency alone.
    unset("logic_category", "clock_frequency");
    EXPECT_EQ(failure("jx_toggle_rate_from_clock_freq_and_toggle_rate", L),
              missing("logic_category", "clock_frequency"));
}

TEST_F(JxRowRules, EnableFractionsArePrintedAsAStreamPrintsThem)
{
    // The fraction is not scaled to a percentage. A stream's default format keeps six significant
    // digits and drops trailing zeros, hence "1" without decimals and 0.333333333 shortened to
    // "0.333333".
    const struct
    {
        const char* fraction;
        const char* text;
    } cases[] = {{"0.5", "0.5"}, {"1", "1"}, {"0.125", "0.125"}, {"0", "0"}, {"0.333333333", "0.333333"}};
    for (const auto& c : cases)
    {
        set("clock_category", "global_enable", D, c.fraction);
        set("clock_category", "local_enable", D, c.fraction);
        EXPECT_EQ(run("jx_double_from_percent_to_string_clock_global_enable", S)->get_value_string(), c.text);
        EXPECT_EQ(run("jx_double_from_percent_to_string_clock_local_enable", S)->get_value_string(), c.text);
    }
    // The global field stays set, so the failure shows that the local rule reads its own field and
    // does not fall back on the other.
    unset("clock_category", "local_enable");
    EXPECT_EQ(failure("jx_double_from_percent_to_string_clock_local_enable", S),
              missing("clock_category", "local_enable"));
}

TEST_F(JxRowRules, DspModeAttributeDropsOptionsAndMapsThePairedMode)
{
    // The text is cut at the first double underscore and what remains is compared as a whole. A
    // single underscore does not cut, so TWO_12X12_X is neither shortened nor mapped; lower case
    // is not mapped either, and a mode that starts with the double underscore leaves nothing.
    const struct
    {
        const char* mode;
        const char* attribute;
    } cases[] = {
        {"TWO_12X12", "TWO_18X19"},
        {"TWO_12X12__CASCADE_ENABLED", "TWO_18X19"},
        {"TWO_18X19", "TWO_18X19"},
        {"ONE_27X27__SELECT_INT4__CASCADE_ENABLED", "ONE_27X27"},
        {"ONE_18X19_PLUS_36", "ONE_18X19_PLUS_36"},
        {"TWO_12X12_X", "TWO_12X12_X"},
        {"__CASCADE_ENABLED", ""},
        {"two_12x12", "two_12x12"},
    };
    for (const auto& c : cases)
    {
        set("dsp", "mode", S, c.mode);
        EXPECT_EQ(run("jx_ds_dsp_dsp_mode_attr", S)->get_value_string(), c.attribute) << c.mode;
    }
}

TEST_F(JxRowRules, ThresholdsChooseTheFirstTripleAtOrBelowTheValue)
{
    const std::string rule = "jx_set_based_on_thresholds_on_field_value";
    // The first three parameters are the category and name of the field to judge and the default
    // answer. Further parameters come in threes: a category, a threshold and the answer for that
    // threshold.
    const std::vector<PARAMETER_TEXT> decision = {p_string("logic_category"), p_string("count"), p_string("LOW")};
    std::vector<PARAMETER_TEXT> triples = decision;
    // Adds two literal thresholds, 100 and 50, with one between them that is read from the field
    // logic_category/limit. That makes twelve parameters, a multiple of three as the rule demands.
    for (const PARAMETER_TEXT& p :
         {p_string(""), p_unsigned("100"), p_string("HIGH"), p_string("logic_category"), p_string("limit"),
          p_string("FIELD"), p_string(""), p_unsigned("50"), p_string("MID")})
        triples.push_back(p);
    set("logic_category", "limit", U, "80");
    // With limit at 80 the thresholds are 100, 80 and 50, tried in that order. 99 misses 100 but
    // reaches 80, so FIELD is chosen; 120 reaches all three and takes the first. Equality counts
    // as reached, and 49 reaches none, which leaves the default.
    const struct
    {
        const char* value;
        const char* chosen;
    } cases[] = {{"120", "HIGH"}, {"100", "HIGH"}, {"99", "FIELD"}, {"80", "FIELD"},
                 {"79", "MID"},   {"50", "MID"},   {"49", "LOW"},   {"0", "LOW"}};
    for (const auto& c : cases)
    {
        set("logic_category", "count", U, c.value);
        EXPECT_EQ(run(rule, S, triples)->get_value_string(), c.chosen) << c.value;
        // The default alone is always the answer.
        EXPECT_EQ(run(rule, S, decision)->get_value_string(), "LOW") << c.value;
    }

    // Fewer than three parameters or an incomplete triple are refused before
    // anything is read.
    unset("logic_category", "count");
    // The count field was just removed, so a rule that read first would report the missing field
    // in place of this message.
    EXPECT_EQ(failure(rule, S, {p_string("logic_category"), p_string("count")}),
              "ERROR: Function expects 3 or more parameters.");
    EXPECT_EQ(failure(rule, S, {}), "ERROR: Function expects 3 or more parameters.");
    // Three parameters plus two make five, and 5 % 3 is 2, so the last triple lacks its answer.
    std::vector<PARAMETER_TEXT> incomplete = decision;
    incomplete.push_back(p_string(""));
    incomplete.push_back(p_unsigned("100"));
    EXPECT_EQ(failure(rule, S, incomplete), "(translation_parameters.size() % 3) == 0");

    // A literal threshold of another kind fails after the default is stored.
    set("logic_category", "count", U, "10");
    // The call is run by hand here because run() gives its result back only on success, and this
    // check needs to look at the result after the failure.
    TRANSLATION_CALL call(s_jx + rule);
    call.add(decision).add({p_string(""), p_int("5"), p_string("HIGH")});
    ZAN_CONFIGURATION row;
    add_field(row, FIELD_TYPE_ID("logic_category", "count"), U, "10");
    // The starting text differs from the default, so finding "LOW" afterwards proves that the rule
    // wrote it before it failed. A caller that catches the failure therefore holds a changed
    // result.
    const std::unique_ptr<FIELD_VALUE> result = make_value(S, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    EXPECT_NE(failure_message([&] { call.run(context, *result); }), "");
    EXPECT_EQ(result->get_value_string(), "LOW");
    // A threshold field the row does not hold fails.
    EXPECT_EQ(failure(rule, S,
                      {p_string("logic_category"), p_string("count"), p_string("LOW"), p_string("logic_category"),
                       p_string("absent"), p_string("X")}),
              missing("logic_category", "absent"));
}

// ---------------------------------------------------------------------------
// Utilisation and RAM routing
// ---------------------------------------------------------------------------

TEST_F(JxRowRules, UtilisationIsDividedInSinglePrecision)
{
    // These counts are weighted by the rules. Each lab_alm counts as 2, each mlab as 20 in the LAB
    // figures and as 40 in the register figures, while lab_register counts as 1: the combined
    // shares are (50 * 2 + 2 * 20) / 300 and (90 + 2 * 40) / 300.
    m_manager.answers["pe_count(logic_row_configuration|lab_alm)"] = 50;
    m_manager.answers["pe_count(logic_row_configuration|lab_register)"] = 90;
    m_manager.answers["pe_count(ram_row_configuration|mlab)"] = 2;
    const struct
    {
        const char* rule;
        // The expected numbers are the nearest single-precision values widened to double. 1/3
        // becomes 0.3333333432674408, and since the comparison is exact, a division done in double
        // would fail the test.
        double share;
    } cases[] = {
        {"jx_lab_utilization", 0.3333333432674408},                // 100 / 300
        {"jx_lab_plus_mlab_utilization", 0.46666666865348816},     // 140 / 300
        {"jx_mlab_utilization", 0.13333334028720856},              // 40 / 300
        {"jx_logic_ff_utilization", 0.30000001192092896},          // 90 / 300
        {"jx_logic_plus_ram_ffs_utilization", 0.5666666626930237}, // 170 / 300
        {"jx_ff_mlab_utilization", 0.2666666805744171},            // 80 / 300
    };
    for (const auto& c : cases)
    {
        TRANSLATION_CALL call(s_jx + c.rule);
        call.path(make_device_path("LABS"));
        EXPECT_EQ(run(call, D)->get_value_double(), c.share) << c.rule;

        // Without a manager the rule is refused instead of crashing.
        TRANSLATION_CALL without(s_jx + c.rule);
        // The path is given here too, so the missing manager is the one thing wrong with this
        // call.
        without.path(make_device_path("LABS"));
        EXPECT_EQ(failure_message([&] { run(without, D, "0", false); }), "pe_manager != nullptr") << c.rule;
        // The resource count comes from the first device-data path.
        TRANSLATION_CALL no_path(s_jx + c.rule);
        EXPECT_EQ(failure_message([&] { run(no_path, D); }), "index < mdev_data_paths.size()") << c.rule;
    }

    // 2 of 3 stored through single precision.
    m_manager.answers["pe_count(logic_row_configuration|lab_alm)"] = 1;
    // One lab_alm counts as 2 and FEW_LABS holds 3. The changed divisor shows that the total comes
    // from the path given to the call and not from a fixed name.
    TRANSLATION_CALL two_of_three(s_jx + "jx_lab_utilization");
    two_of_three.path(make_device_path("FEW_LABS"));
    EXPECT_EQ(run(two_of_three, D)->get_value_double(), 0.6666666865348816);

    // Without MLABs the combined figure is the logic figure.
    m_manager.answers["pe_count(ram_row_configuration|mlab)"] = 0;
    // The check above lowered this answer to 1; it goes back to 50 so that the combined figure is
    // again 100 / 300.
    m_manager.answers["pe_count(logic_row_configuration|lab_alm)"] = 50;
    TRANSLATION_CALL mlab(s_jx + "jx_mlab_utilization");
    mlab.path(make_device_path("LABS"));
    EXPECT_EQ(run(mlab, D)->get_value_double(), 0.0);
    TRANSLATION_CALL combined(s_jx + "jx_lab_plus_mlab_utilization");
    combined.path(make_device_path("LABS"));
    EXPECT_EQ(run(combined, D)->get_value_double(), 0.3333333432674408);
}

// A RAM row's port settings for the routing toggle rate.
struct RAM_ROW
{
    // The first three members are texts because they go into the row as field texts; the rate is
    // the expected result.
    const char* mode;
    const char* width;
    const char* depth;
    double rate;
};

TEST_F(JxRowRules, RamRoutingRateByModeDeratingAndSmallBlocks)
{
    // Sets the seven activity fields that the cases of one group share: frequency in MHz, clock
    // enable and read enable for each port, and the output toggle share.
    const auto ports = [&](const char* a_fmax, const char* a_clken, const char* a_rden, const char* b_fmax,
                           const char* b_clken, const char* b_rden, const char* output_tr) {
        set("ram", "port_a_fmax", D, a_fmax);
        set("ram", "port_a_clken", D, a_clken);
        set("ram", "port_a_rden", D, a_rden);
        set("ram", "port_b_fmax", D, b_fmax);
        set("ram", "port_b_clken", D, b_clken);
        set("ram", "port_b_rden", D, b_rden);
        set("ram", "output_tr", D, output_tr);
    };
    const auto check = [&](const RAM_ROW& c) {
        set("ram", "mode", S, c.mode);
        set("ram", "width", U, c.width);
        set("ram", "depth", U, c.depth);
        // The same row is run for both result kinds. The expected rates are whole numbers, so the
        // cast in the second check loses nothing.
        EXPECT_DOUBLE_EQ(run("jx_m20k_routing_tr", D)->get_value_double(), c.rate)
            << c.mode << " " << c.width << " " << c.depth;
        EXPECT_EQ(run("jx_m20k_routing_tr", L)->get_value_long64(), static_cast<int64_t>(c.rate))
            << c.mode << " " << c.width << " " << c.depth;
    };

    // With these settings port A contributes 200 MHz * 1 * 0.5 * 0.25 = 25000000 and port B 100
    // MHz * 0.5 * 1 * 0.25 = 12500000, before the width is applied.
    ports("200", "1", "0.5", "100", "0.5", "1", "0.25");
    for (const RAM_ROW& c : {
             // The logical width is raised to a physical one, 32 to 40 and 16 to 20. So tdp gives
             // (25000000 + 12500000) * 40 = 1500000000, and sdp gives 12500000 * 20 = 250000000.
             // The small sp block gives 25000000 * 20 doubled, which is 1000000000. Modes are
             // matched exactly, so "SP" and the unlisted "sqp" give 0 and no failure.
             RAM_ROW{"tdp", "32", "512", 1500000000.0}, // both ports, pw 40
             RAM_ROW{"tdp", "32", "1024", 750000000.0}, // derated by 2
             RAM_ROW{"sp", "16", "256", 1000000000.0},  // port A doubled
             RAM_ROW{"rom", "16", "256", 500000000.0},  // port B doubled
             RAM_ROW{"sdp", "16", "256", 250000000.0},  // port B only
             RAM_ROW{"sdp_ecc", "16", "256", 250000000.0},
             RAM_ROW{"sp", "40", "256", 1000000000.0}, // too wide to double
             RAM_ROW{"sp", "16", "1024", 500000000.0}, // 20 x 1024 bits: not small
             RAM_ROW{"SP", "16", "256", 0.0},
             RAM_ROW{"sqp", "16", "256", 0.0},
         })
        check(c);

    // Port B only, fully enabled: derated by depth.
    ports("0", "0", "0", "150", "1", "1", "0.2");
    // Width 8 becomes 10, so the full rate is 150 MHz * 0.2 * 10 = 300000000. At this width the
    // rate is divided by the number of 2048-deep steps, rounded up: 4096 gives 2, and a single
    // word more gives 3 and so 100000000.
    check({"sdp", "8", "2048", 300000000.0});
    check({"sdp", "8", "4096", 150000000.0});
    check({"sdp", "8", "4097", 100000000.0});

    set("ram", "mode", S, "sdp");
    set("ram", "depth", U, "0");
    // A depth of 0 is refused with a message of its own and does not pass as a rate of 0.
    EXPECT_EQ(failure("jx_m20k_routing_tr", D), "physical_depth != 0");
    // The two values lie just outside the allowed range of 1 to 40, while width 40 was accepted
    // above.
    for (const char* width : {"0", "41"})
    {
        set("ram", "width", U, width);
        set("ram", "depth", U, "512");
        EXPECT_EQ(failure("jx_m20k_routing_tr", D), "logical_width > 0 && logical_width <= 40") << width;
    }
    set("ram", "width", U, "8");
    // The width is back in range first, so the missing mode is the only thing wrong with the row.
    unset("ram", "mode");
    EXPECT_EQ(failure("jx_m20k_routing_tr", D), missing("ram", "mode"));
}

// ---------------------------------------------------------------------------
// I/O rules
// ---------------------------------------------------------------------------

TEST_F(JxRowRules, BufferRatesByApplication)
{
    set("io_category", "pin_oe", D, "0.3");
    set("io_category", "pin_freq", D, "200");
    set("io_category", "pin_dr", S, "SDR");
    set("io_category", "pin_tr", D, "0.5");
    // These five applications are treated alike: the enable rate is pin_oe unchanged, and the
    // toggle rate is 200 MHz * 0.5 = 100000000, with no doubling for SDR.
    for (const char* application : {"gpio", "emif_io", "serdes", "emif", "soft_emif"})
    {
        set("io_category", "application", S, application);
        EXPECT_EQ(run("jx_io_buffer_oe_rate", D)->get_value_double(), 0.3) << application;
        EXPECT_EQ(run("jx_io_buffer_toggle_rate", L)->get_value_long64(), 100000000) << application;
    }
    // Other applications read nothing further.
    unset("io_category", "pin_oe");
    // With both fields gone, a rule that read them would fail. Getting 0 for the other
    // applications shows that the application is tested first.
    unset("io_category", "pin_freq");
    for (const char* application : {"", "GPIO", "hps"})
    {
        set("io_category", "application", S, application);
        EXPECT_EQ(run("jx_io_buffer_oe_rate", D)->get_value_double(), 0.0) << application;
        EXPECT_EQ(run("jx_io_buffer_toggle_rate", L)->get_value_long64(), 0) << application;
    }

    set("io_category", "application", S, "gpio");
    // DDR doubles the rate: 150.7 MHz * 2 * 0.4 = 120560000. The spelling must match exactly, so
    // "ddr" is handled as single rate and gives 100.5 MHz * 0.25 = 25125000. Unlike the clock
    // rules, which round, a fraction of a hertz is cut off here.
    const struct
    {
        const char* mhz;
        const char* data_rate;
        const char* toggle;
        int64_t rate;
    } cases[] = {
        {"200", "DDR", "0.5", 200000000},    {"150.7", "DDR", "0.4", 120560000}, {"100.5", "DDR", "0.25", 50250000},
        {"100.5", "ddr", "0.25", 25125000},  {"0.0000015", "SDR", "1", 1}, // 1.5 Hz cut to 1
        {"10", "SDR", "0.3333333", 3333333},
    };
    for (const auto& c : cases)
    {
        set("io_category", "pin_freq", D, c.mhz);
        set("io_category", "pin_dr", S, c.data_rate);
        set("io_category", "pin_tr", D, c.toggle);
        EXPECT_EQ(run("jx_io_buffer_toggle_rate", L)->get_value_long64(), c.rate) << c.mhz << " " << c.toggle;
    }
    // pin_oe is still missing from the block above; now that the application is gpio again, the
    // rule does read it and fails.
    EXPECT_EQ(failure("jx_io_buffer_oe_rate", D), missing("io_category", "pin_oe"));
}

TEST_F(JxRowRules, PinFrequencyTakesTheSerdesRateOfSerdesRows)
{
    set("io_category", "pin_freq", D, "200");
    set("io_category", "serdes_rate", D, "1250");
    set("io_category", "application", S, "gpio");
    // Both rates are present in each of these runs, so the application alone decides which one is
    // returned.
    EXPECT_EQ(run("jx_io_calculate_pin_freq", D)->get_value_double(), 200.0);
    set("io_category", "application", S, "serdes");
    EXPECT_EQ(run("jx_io_calculate_pin_freq", D)->get_value_double(), 1250.0);
    TRANSLATION_CALL call(s_jx + "jx_io_calculate_pin_freq");
    // A manager is demanded even though both answers above come from fields of the row.
    EXPECT_EQ(failure_message([&] { run(call, D, "0", false); }), "pe_manager != nullptr");
}

TEST_F(JxRowRules, PhyClockRatesForBothFactorKinds)
{
    const std::string phase = "jx_io_emif_and_serdes_block__phyclk_phs_toggle_rate";
    const std::string clock = "jx_io_emif_and_serdes_block__phyclk_toggle_rate";
    set("io_category", "ddr_rate", S, "Quarter");
    set("io_category", "jfactor", U, "8");
    set("io_category", "serdes_rate", D, "1000");
    // For emif and soft_emif the clock is the pin frequency divided by 4 for "Quarter": 300 / 4 =
    // 75. The phase rate is double the frequency at 300 but equal to it at 700 and 800. For serdes
    // the pin frequency plays no part: the phase is serdes_rate, 1000, and the clock is 1000 /
    // jfactor = 125. A negative frequency gives 0 for both, as do gpio and emif_io.
    const struct
    {
        const char* application;
        const char* mhz;
        double phase;
        double clock;
    } cases[] = {
        {"emif", "300", 600.0, 75.0},     {"emif", "700", 700.0, 175.0}, {"soft_emif", "800", 800.0, 200.0},
        {"serdes", "100", 1000.0, 125.0}, {"gpio", "800", 0.0, 0.0},     {"emif_io", "800", 0.0, 0.0},
        {"emif", "-5", 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        set("io_category", "application", S, c.application);
        set("io_category", "pin_freq", D, c.mhz);
        // The factor's kind goes with the result's kind: a double factor for a D result and a
        // 64-bit factor for an L result.
        EXPECT_DOUBLE_EQ(run(phase, D, {p_double("2")})->get_value_double(), 2.0 * c.phase) << c.application << c.mhz;
        EXPECT_EQ(run(phase, L, {{L, "2"}})->get_value_long64(), static_cast<int64_t>(2.0 * c.phase))
            << c.application << c.mhz;
        EXPECT_DOUBLE_EQ(run(clock, D, {p_double("1")})->get_value_double(), c.clock) << c.application << c.mhz;
        // The clock values in the table are whole numbers, so casting before the multiplication
        // keeps the expected value exact.
        EXPECT_EQ(run(clock, L, {{L, "1000000"}})->get_value_long64(), static_cast<int64_t>(c.clock) * 1000000)
            << c.application << c.mhz;
        // A plain int factor is neither of the two accepted kinds. It is refused even for gpio and
        // emif_io, whose rate would be 0, so an application without a rate does not hide a bad
        // factor.
        EXPECT_EQ(failure(phase, D, {p_int("2")}), "Unkonwn conversion factor type") << c.application;
        EXPECT_EQ(failure(clock, D, {p_int("2")}), "Unkonwn conversion factor type") << c.application;
    }
    // Leaving out the factor is a different failure from giving one of the wrong kind, and the two
    // rules word it differently.
    EXPECT_EQ(failure(phase, D), "Undefined toggle-rate conversion factor");
    EXPECT_EQ(failure(clock, D), "Undefined conversion factor");

    set("io_category", "application", S, "emif");
    set("io_category", "ddr_rate", S, "quarter");
    // The rate name is matched with its capital letter, so "quarter" is refused and not taken as a
    // default.
    EXPECT_EQ(failure(clock, D, {p_double("1")}), "Unkonwn DDR_rate conversion factor");
    set("io_category", "application", S, "serdes");
    set("io_category", "jfactor", U, "0");
    // The width factor divides the serdes rate, so 0 is refused before it can be used as a
    // divisor.
    EXPECT_EQ(failure(clock, D, {p_double("1")}), "jfactor != 0");
}

TEST_F(JxRowRules, FlagsFromDeviceData)
{
    // Builds a call with one device path per leaf, in the order given, and returns the flag as
    // text; the result starts out empty so that a "true" or "false" must come from the rule.
    const auto flag = [&](const std::string& rule, const std::vector<std::string>& leaves) {
        TRANSLATION_CALL call(s_jx + rule);
        for (const std::string& leaf : leaves)
            call.path(make_device_path(leaf));
        return run(call, S, "")->get_value_string();
    };
    // The leaf at the path decides the answer, not the name of the rule: K1 has DIFFERENTIAL true
    // and DUAL_PIN false, so each rule gives both answers depending on the path.
    EXPECT_EQ(flag("jx_io_is_differential", {"DIFFERENTIAL"}), "true");
    EXPECT_EQ(flag("jx_io_is_differential", {"DUAL_PIN"}), "false");
    // This rule accepts a second path and still answers "true", although DUAL_PIN is false. The
    // dual-pin rule below insists on exactly one path.
    EXPECT_EQ(flag("jx_io_is_differential", {"DIFFERENTIAL", "DUAL_PIN"}), "true");
    EXPECT_EQ(flag("jx_io_is_dual_pin", {"DUAL_PIN"}), "false");
    EXPECT_EQ(flag("jx_io_is_dual_pin", {"DIFFERENTIAL"}), "true");
    EXPECT_EQ(failure_message([&] {
                  flag("jx_io_is_dual_pin", {"DUAL_PIN", "DIFFERENTIAL"});
              }),
              "(mdev_data_paths.size() == 1)");
    EXPECT_EQ(failure_message([&] { flag("jx_io_is_dual_pin", {}); }), "(mdev_data_paths.size() == 1)");
    EXPECT_EQ(failure_message([&] { flag("jx_io_is_differential", {}); }),
              "Function expects 1 device data path parameters.");
    // The value at the path must be a boolean.
    EXPECT_NE(failure_message([&] { flag("jx_io_is_differential", {"PIN_COUNT"}); }), "");
    // K1 has no entry called ABSENT, and a missing entry is a failure, not a "false".
    EXPECT_NE(failure_message([&] { flag("jx_io_is_dual_pin", {"ABSENT"}); }), "");
}

// ---------------------------------------------------------------------------
// Transceiver rules
// ---------------------------------------------------------------------------

TEST_F(JxRowRules, VodVoltageFromTheSettingStep)
{
    const std::string rule = "jx_xcvr_calculate_vod_voltage";
    // Builds the five parameters: category and name of the setting, category and name of the
    // supply voltage, and the largest setting as an unsigned literal.
    const auto vod = [&](const char* maximum) {
        return std::vector<PARAMETER_TEXT>{p_string("xcvr"), p_string("vod_setting"), p_string("xcvr"), p_string("vcc"),
                                           p_unsigned(maximum)};
    };
    // The result is (setting - 1) / (maximum - 1) of the supply, in millivolts: 8 of 15 gives 7 /
    // 14 * 1000 = 500. Settings 0 and 1 both give 0, and setting 0 works even with a maximum of 1,
    // where the divisor would be 0. A setting above the maximum is not capped: 20 of 15 at 0.7 V
    // gives 19 / 14 * 700 = 950.
    const struct
    {
        const char* setting;
        const char* maximum;
        const char* volts;
        unsigned millivolts;
    } cases[] = {
        {"8", "15", "1.0", 500}, {"16", "31", "0.9", 450}, {"15", "15", "1.0", 1000}, {"1", "15", "1.0", 0},
        {"0", "15", "1.0", 0},   {"0", "1", "1.0", 0},     {"20", "15", "0.7", 950},
    };
    for (const auto& c : cases)
    {
        set("xcvr", "vod_setting", U, c.setting);
        set("xcvr", "vcc", D, c.volts);
        EXPECT_EQ(run(rule, U, vod(c.maximum))->get_value_unsigned_int(), c.millivolts)
            << c.setting << "/" << c.maximum;
    }
    set("xcvr", "vod_setting", U, "2");
    // With a setting of 2 the division is really needed, so a maximum of 1 is now refused.
    EXPECT_EQ(failure(rule, U, vod("1")), "(maximum_allowed_vod_setting - 1) != 0");
    // A maximum of 0 fails before the voltage is read.
    unset("xcvr", "vcc");
    EXPECT_EQ(failure(rule, U, vod("0")), "(maximum_allowed_vod_setting != 0)");
    set("xcvr", "vcc", D, "-1.0");
    // The setting is still 2, so the step is 1 / 14 of -1000 mV, about -71. A negative result is
    // refused, which matters because the result kind is unsigned.
    EXPECT_EQ(failure(rule, U, vod("15")), "vod_voltage_in_mv >= 0");
    std::vector<PARAMETER_TEXT> four = vod("15");
    four.pop_back();
    EXPECT_EQ(failure(rule, U, four), "ERROR: Function expects 5 parameters");
}

TEST_F(JxRowRules, ProtocolModeAttributesOfReceiverAndTransmitter)
{
    const std::string rule = "jx_xcvr_hd_pcs_channel_prot_mode_rx_tx";
    // Two pairs of category and name: first the operation mode, then the protocol. Which side is
    // asked for does not come from the parameters but from the attribute name in the context.
    const std::vector<PARAMETER_TEXT> fields = {p_string("xcvr"), p_string("operation_mode"), p_string("xcvr"),
                                                p_string("protocol")};
    // Several protocols share a result: sata gives the same as basic, and the PCIe entries do not
    // depend on hip or no_hip. basic and basic_rm differ on the receiver side only.
    const struct
    {
        const char* protocol;
        const char* rx;
        const char* tx;
    } table[] = {
        {"basic", "BASIC_8GPCS_RM_DISABLE_RX", "BASIC_8GPCS_TX"},
        {"basic_10g", "BASIC_10GPCS_RX", "BASIC_10GPCS_TX"},
        {"basic_pcs_direct", "PCS_DIRECT_RX", "PCS_DIRECT_TX"},
        {"basic_rm", "BASIC_8GPCS_RM_ENABLE_RX", "BASIC_8GPCS_TX"},
        {"cpri", "CPRI_8B10B_RX", "CPRI_8B10B_TX"},
        {"gige", "GIGE_RX", "GIGE_TX"},
        {"interlaken", "INTERLAKEN_RX", "INTERLAKEN_TX"},
        {"pcie1_hip", "PCIE_G1_CAPABLE_RX", "PCIE_G1_CAPABLE_TX"},
        {"pcie1_no_hip", "PCIE_G1_CAPABLE_RX", "PCIE_G1_CAPABLE_TX"},
        {"pcie2_hip", "PCIE_G2_CAPABLE_RX", "PCIE_G2_CAPABLE_TX"},
        {"pcie2_no_hip", "PCIE_G2_CAPABLE_RX", "PCIE_G2_CAPABLE_TX"},
        {"pcie3_hip", "PCIE_G3_CAPABLE_RX", "PCIE_G3_CAPABLE_TX"},
        {"pcie3_no_hip", "PCIE_G3_CAPABLE_RX", "PCIE_G3_CAPABLE_TX"},
        {"sata", "BASIC_8GPCS_RM_DISABLE_RX", "BASIC_8GPCS_TX"},
        {"sfis", "SFIS_RX", "SFIS_TX"},
        {"teng_baser", "TENG_BASER_RX", "TENG_BASER_TX"},
        {"teng_baser_1588", "TENG_1588_BASER_RX", "TENG_1588_BASER_TX"},
        {"teng_baser_fec", "TENG_BASEKR_KRFEC_RX", "TENG_BASEKR_KRFEC_TX"},
    };
    // The name is left in m_attribute after the call and applies to later runs until it is changed
    // or cleared.
    const auto attribute = [&](const std::string& name) {
        m_attribute = name;
        return run(rule, S, fields)->get_value_string();
    };
    set("xcvr", "operation_mode", S, "duplex");
    for (const auto& row : table)
    {
        set("xcvr", "protocol", S, row.protocol);
        EXPECT_EQ(attribute("prot_mode_rx"), row.rx) << row.protocol;
        EXPECT_EQ(attribute("prot_mode_tx"), row.tx) << row.protocol;
    }

    // A receiver's transmitter (and the reverse) is disabled without a look-up.
    set("xcvr", "protocol", S, "nonsense");
    set("xcvr", "operation_mode", S, "rx");
    // The protocol is one the table does not hold, so a look-up would fail as it does in the next
    // check. The disabled value proves that the mode was tested first.
    EXPECT_EQ(attribute("prot_mode_tx"), "DISABLED_PROT_MODE_TX");
    EXPECT_EQ(failure_message([&] { attribute("prot_mode_rx"); }), "Unsupported PCS/HIP Mode.");
    set("xcvr", "operation_mode", S, "tx");
    EXPECT_EQ(attribute("prot_mode_rx"), "DISABLED_PROT_MODE_RX");
    set("xcvr", "protocol", S, "gige");
    EXPECT_EQ(attribute("prot_mode_tx"), "GIGE_TX");
    set("xcvr", "operation_mode", S, "rx");
    EXPECT_EQ(attribute("prot_mode_rx"), "GIGE_RX");

    // Other attribute names: the protocol is looked up first.
    EXPECT_EQ(failure_message([&] { attribute("prot_mode"); }), "Unsupported attribute prot_mode");
    set("xcvr", "protocol", S, "nonsense");
    EXPECT_EQ(failure_message([&] { attribute("prot_mode"); }), "Unsupported PCS/HIP Mode.");

    set("xcvr", "operation_mode", S, "RX");
    // The protocol is still the unknown one, yet the mode is what gets reported, so the mode is
    // checked before the look-up. Upper case is not accepted.
    EXPECT_EQ(failure_message([&] { attribute("prot_mode_rx"); }),
              "(operation_mode == XCVR_CONSTANTS_JX::s_xcvr_rx_mode) || (operation_mode == "
              "XCVR_CONSTANTS_JX::s_xcvr_tx_mode) || (operation_mode == XCVR_CONSTANTS_JX::s_xcvr_duplex_mode)");
    m_attribute.clear();
    // The row still holds the bad mode and the unknown protocol; the absent attribute name is
    // reported ahead of both.
    EXPECT_EQ(failure(rule, S, fields), "attribute_name != nullptr");
    m_attribute = "prot_mode_rx";
    EXPECT_EQ(failure(rule, S, {p_string("xcvr"), p_string("operation_mode"), p_string("xcvr")}),
              "ERROR: Function expects 4 parameters.");
}

TEST_F(JxRowRules, PcsClockRateFromTheDataRateAndWidth)
{
    const std::string rule = "jx_xcvr_pcs_clock_toggle_rate_from_datarate_mbps";
    // Three pairs of category and name, in the order data rate, protocol, width. The protocol has
    // to be present in the row even though the rates below follow from the other two alone.
    const std::vector<PARAMETER_TEXT> fields = {p_string("xcvr"),     p_string("data_rate"), p_string("xcvr"),
                                                p_string("protocol"), p_string("xcvr"),      p_string("pma_width")};
    set("xcvr", "protocol", S, "basic");
    // The rate is the data rate divided by the width, then doubled, in hertz: 100 / 20 * 2 = 10
    // MHz. The division keeps fractions, as 10312.5 / 64 * 2 = 322.265625 shows.
    const struct
    {
        const char* mbps;
        const char* width;
        double rate;
    } cases[] = {{"100", "20", 10000000.0},
                 {"64", "32", 4000000.0},
                 {"10312.5", "64", 322265625.0},
                 {"1", "3", 666666.6666666666}};
    for (const auto& c : cases)
    {
        set("xcvr", "data_rate", D, c.mbps);
        set("xcvr", "pma_width", U, c.width);
        EXPECT_DOUBLE_EQ(run(rule, D, fields)->get_value_double(), c.rate) << c.mbps;
    }
    // The last case is still in the row: 1 Mb/s over a width of 3 gives 666666.67, which is
    // rounded up for a 64-bit result.
    EXPECT_EQ(run(rule, L, fields)->get_value_long64(), 666667);
    // Width 0 fails only after the middle field has been read.
    set("xcvr", "pma_width", U, "0");
    EXPECT_EQ(failure(rule, D, fields), "pma_data_width != 0");
    unset("xcvr", "protocol");
    // The width is still 0 here, but with the protocol gone the message changes, which proves that
    // the protocol is read before the width is checked.
    EXPECT_EQ(failure(rule, D, fields), missing("xcvr", "protocol"));
    std::vector<PARAMETER_TEXT> five = fields;
    five.pop_back();
    EXPECT_EQ(failure(rule, D, five), "ERROR: Function expects 6 parameters.");
}

TEST_F(JxRowRules, BitSlipBypassMatchesTypedCandidates)
{
    const std::string rule = "jx_xcvr_pm_deser_bitslip_bypass";
    // The fixed parameters are the category and name of the field, the answer on a match and the
    // answer otherwise. The candidates to compare with follow them, in whatever number.
    const auto choose = [&](const std::vector<PARAMETER_TEXT>& candidates) {
        std::vector<PARAMETER_TEXT> parameters = {p_string("xcvr"), p_string("width"), p_string("BYPASS"),
                                                  p_string("USED")};
        parameters.insert(parameters.end(), candidates.begin(), candidates.end());
        return run(rule, S, parameters)->get_value_string();
    };
    set("xcvr", "width", I, "10");
    EXPECT_EQ(choose({p_int("10")}), "BYPASS");
    // A match at a later position is enough; the first candidate here is 8.
    EXPECT_EQ(choose({p_int("8"), p_int("10"), p_int("20")}), "BYPASS");
    EXPECT_EQ(choose({p_int("8")}), "USED");
    // Different kinds never match.
    EXPECT_EQ(choose({p_unsigned("10"), p_string("10"), p_double("10")}), "USED");
    set("xcvr", "width", S, "10");
    EXPECT_EQ(choose({p_int("10")}), "USED");
    EXPECT_EQ(choose({p_string("10")}), "BYPASS");
    set("xcvr", "width", D, "0.3");
    // The second candidate is the double right after 0.3, so it differs in the last bit and still
    // matches. Doubles are thus compared with a tolerance, and a candidate need not be
    // bit-identical.
    EXPECT_EQ(choose({p_double("0.1"), p_double("0.30000000000000004")}), "BYPASS");
    // With the four fixed parameters alone there is nothing to compare with, and that is refused
    // rather than answered with "USED".
    EXPECT_EQ(failure(rule, S, {p_string("xcvr"), p_string("width"), p_string("BYPASS"), p_string("USED")}),
              "ERROR: Function expects 5 or more parameters.");
    // The copied value keeps its kind: the result must be of the same kind.
    EXPECT_NE(
        failure(rule, I, {p_string("xcvr"), p_string("width"), p_string("BYPASS"), p_string("USED"), p_double("0.3")}),
        "");
}

TEST_F(JxRowRules, TransmitterDataRateAndSupplyVoltage)
{
    const std::vector<PARAMETER_TEXT> pll = {p_string("xcvr"), p_string("tx_pll_freq")};
    // The rate is the frequency doubled, in bits per second: 2500 MHz gives 5000000000, and
    // 0.00000025 MHz, a quarter of a hertz, gives 0.5.
    const struct
    {
        const char* mhz;
        double bps;
    } cases[] = {{"2500", 5e9}, {"5", 1e7}, {"0", 0.0}, {"0.00000025", 0.5}};
    for (const auto& c : cases)
    {
        set("xcvr", "tx_pll_freq", D, c.mhz);
        EXPECT_DOUBLE_EQ(run("jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps", D, pll)->get_value_double(), c.bps);
    }
    // Rounded for a 64-bit result: 0.5 b/s gives 1.
    EXPECT_EQ(run("jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps", L, pll)->get_value_long64(), 1);
    set("xcvr", "tx_pll_freq", D, "2500");
    // This value does not fit in 32 bits, so it also shows that the full 64-bit width is kept.
    EXPECT_EQ(run("jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps", L, pll)->get_value_long64(), 5000000000);
    EXPECT_EQ(failure("jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps", D, {p_string("xcvr")}),
              "ERROR: Function expects 2 parameters");

    const std::vector<PARAMETER_TEXT> vcc = {p_string("xcvr"), p_string("vccer")};
    // Volts become whole millivolts by rounding to the nearest: 0.9004 V is 900.4 and gives 900,
    // while 0.9005 V is 900.5 and gives 901.
    const struct
    {
        const char* volts;
        int millivolts;
    } voltages[] = {{"0.95", 950}, {"1.03", 1030}, {"0.9004", 900}, {"0.9005", 901}, {"0", 0}};
    for (const auto& c : voltages)
    {
        set("xcvr", "vccer", D, c.volts);
        EXPECT_EQ(run("jx_xcvr_voltage_vccer_vccet_convert_vccer_vccet_field", I, vcc)->get_value_int(), c.millivolts)
            << c.volts;
    }
    // Three parameters are too many here, as one was too few for the data-rate rule above.
    EXPECT_EQ(failure("jx_xcvr_voltage_vccer_vccet_convert_vccer_vccet_field", I,
                      {p_string("xcvr"), p_string("vccer"), p_string("x")}),
              "ERROR: Function expects 2 parameters");
}

} // namespace
