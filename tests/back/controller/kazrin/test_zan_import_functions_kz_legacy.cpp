// The Kazrin import functions for older design files of our own format, on
// small files.

#include "make_field_value.h"
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "import_data.h"
#include "import_rule_support.h"
#include "rule_parameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZAN_FORMAT;
const std::string s_block = "rows";

// IMPORT_CALL and get_import_function both take this qualified name, so the prefix has to match
// the one the rules are looked up by.
std::string rule(const std::string& name)
{
    return "ZAN_IMPORT_FUNCTIONS_KZ::" + name;
}

// The texts of values_before are in the output list before the rule starts. Passing {"x"} shows
// that a rule appends to the list, and that row numbers in its messages count the values already
// there.
IMPORT_RESULT run(IMPORT_CALL& call, WRITTEN_EXPORT_FILE& file, TEXTS values_before = {})
{
    return call.run(file.data(), s_block, s_format, std::move(values_before));
}

// The target comes from a throwaway call of one rule, yet the text is compared with messages of
// the modulation and PDL rules too. That works only while the targets of separate calls lead to
// the same message text.
std::string missing(unsigned row, const std::string& key)
{
    IMPORT_CALL call(rule("calculate_digital_freq"));
    return make_row_missing_keys_message(row, &call.target(), s_block, key, s_format);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    IMPORT_CALL call(rule("calculate_digital_freq"));
    return make_row_unexpected_values_message(row, &call.target(), s_block, key, value, s_format);
}

// The left name is the one the rule looks up. For the parameters ending in _field the right text
// is a key of the file's lines; for the others it is a value that such a key may hold.
IMPORT_CALL& digital_frequency_parameters(IMPORT_CALL& call)
{
    return call.named("tile_field", "tile")
        .named("data_rate_field", "rate")
        .named("width_field", "width")
        .named("fec_field", "fec")
        .named("ehip_field", "ehip")
        .named("g_tile", "G")
        .named("bypass", "BYPASS")
        .named("interface_disabled", "DISABLED");
}

// The processor rule for the given target field on the file's block; the
// parameters name the count field hps:cores, the application field hps:app,
// the list and the per-core keys.
struct HPS_RESULT
{
    TEXTS values;
    std::string failure;
};

HPS_RESULT run_hps(IMPORT_DATA& data, const FIELD_TYPE_ID& target_id, const TEXTS& texts)
{
    // The parameter list holds bare pointers, so this vector must own the values until the rule
    // has returned.
    std::vector<std::unique_ptr<FIELD_VALUE>> owned;
    RULE_PARAMETER_LIST parameters;
    for (const std::string& text : texts)
    {
        owned.push_back(make_value(FIELD_DATA_TYPE::STRING, text));
        parameters.push_back(owned.back().get());
    }
    NAMED_RULE_PARAMETERS named;
    FIELD_TYPE_DESCRIPTION target;
    TEXTS messages;
    HPS_RESULT result;
    // A failure is kept as text, so the same helper serves runs that give values and runs that
    // must fail. A test that reads only the values does not notice a failure by itself.
    try
    {
        get_import_function(rule("import_hps_legacy_versions"))(&data, s_format, &target, &target_id, named, &s_block,
                                                                parameters, &messages, result.values);
    }
    catch (const ZAN_EXCEPTION& e)
    {
        result.failure = e.get_message();
    }
    // Checked after failing runs as well: neither an unknown application nor an absent core key is
    // reported as a message here.
    EXPECT_TRUE(messages.empty());
    return result;
}
} // namespace

TEST(KzLegacyImport, DigitalFrequencyOfTheLinesOfTheTile)
{
    WRITTEN_EXPORT_FILE file({
        "BLOCK,rows,tile,G,rate,25781.25,width,32,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,25781.25,width,32,fec,RS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,25781.25,width,32,fec,BYPASS,ehip,ON",
        "BLOCK,rows,tile,G,rate,25781.25,width,DISABLED,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,25781.25,width,-4,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,U,rate,fast,width,wide,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,fast,width,32,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,10000,width,32 bits,fec,BYPASS,ehip,BYPASS",
        "BLOCK,rows,tile,G,rate,10000,width,32",
    });
    IMPORT_CALL call(rule("calculate_digital_freq"));
    digital_frequency_parameters(call);
    // The "x" takes row 1, so the first line of the file is row 2 and the last one is row 10.
    const IMPORT_RESULT result = run(call, file, {"x"});
    // A plain line gives rate / width: 25781.25 / 32 = 805.664. Either FEC other than BYPASS or
    // EHIP other than BYPASS halves it to 402.832. A disabled or negative width gives 0. The line
    // of tile U gets an empty value and no message although its rate and width are not numbers, so
    // the tile is decided before they are reported.
    EXPECT_EQ(result.values, (TEXTS{"x", "805.664", "402.832", "402.832", "0", "0", "", "", "", ""}));
    // One line can give several messages but takes a single value: row 10 lacks both fec and ehip
    // and still adds only one empty text.
    EXPECT_EQ(result.messages, (TEXTS{unexpected(8, "rate", "fast"), unexpected(9, "width", "32 bits"),
                                      missing(10, "fec"), missing(10, "ehip")}));

    // The named parameters are complete here, so the extra positional one alone causes the
    // failure.
    IMPORT_CALL positional(rule("calculate_digital_freq"), {"tile"});
    digital_frequency_parameters(positional);
    expect_failure([&] { run(positional, file); }, "ERROR: Function expects exactly 0 unnamed parameters.");
    // The count check passes with no positional parameters; the run then ends at the lookup of a
    // named parameter that was not given.
    IMPORT_CALL unnamed(rule("calculate_digital_freq"));
    unnamed.named("tile_field", "tile");
    expect_failure([&] { run(unnamed, file); }, "iter != container.end()");
}

TEST(KzLegacyImport, ProcessorSettingsFoldIntoOneValueFromTheLastLine)
{
    const FIELD_TYPE_ID count("hps", "cores");
    const FIELD_TYPE_ID application("hps", "app");
    // The first two pairs name the count field and the application field, then comes the list of
    // known applications split by bars, then one key for each core.
    const TEXTS parameters = {"hps", "cores", "hps", "app", "Idle|Light|Heavy", "core0", "core1"};

    WRITTEN_EXPORT_FILE one({"BLOCK,rows,core0,Heavy,core1,Idle"});
    EXPECT_EQ(run_hps(one.data(), application, parameters).values, (TEXTS{"Heavy"}));
    // Heavy counts as an active core and Idle does not, so the count is 1. A target that is
    // neither of the two fields still gets one value, an empty one.
    EXPECT_EQ(run_hps(one.data(), count, parameters).values, (TEXTS{"1"}));
    EXPECT_EQ(run_hps(one.data(), FIELD_TYPE_ID("hps", "other"), parameters).values, (TEXTS{""}));

    // A core without its key counts as active; the last line decides.
    WRITTEN_EXPORT_FILE three(
        {"BLOCK,rows,core0,Heavy,core1,Heavy", "BLOCK,rows,core0,Light,core1,Light", "BLOCK,rows,core0,Idle"});
    // Only the third line matters: core0 is Idle and core1 has no key, which gives the application
    // Idle but a count of 1.
    EXPECT_EQ(run_hps(three.data(), application, parameters).values, (TEXTS{"Idle"}));
    EXPECT_EQ(run_hps(three.data(), count, parameters).values, (TEXTS{"1"}));
    // Busy is not in the list, so no application is found, yet both cores are counted as active.
    WRITTEN_EXPORT_FILE unknown({"BLOCK,rows,core0,Busy,core1,Busy"});
    EXPECT_EQ(run_hps(unknown.data(), application, parameters).values, (TEXTS{""}));
    EXPECT_EQ(run_hps(unknown.data(), count, parameters).values, (TEXTS{"2"}));
    // Without the block there is no last line to fold, and the rule adds no value at all.
    WRITTEN_EXPORT_FILE absent({"BLOCK,other,core0,Heavy"});
    EXPECT_TRUE(run_hps(absent.data(), count, parameters).values.empty());

    // Five parameters leave out the core keys; the next case has six but no list to choose an
    // application from.
    EXPECT_EQ(run_hps(one.data(), count, {"hps", "cores", "hps", "app", "Idle|Heavy"}).failure,
              "ERROR: Function expects at least 6 parameters.");
    EXPECT_EQ(run_hps(one.data(), count, {"hps", "cores", "hps", "app", "", "core0"}).failure,
              "cpu_application_filter_field.size() > 0");
}

TEST(KzLegacyImport, BankTypesOfOlderFilesKeepTheCaseOfNamedBanks)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,rows,bank,IO_48_LVDS_TILE", "BLOCK,rows,bank,HPS", "BLOCK,rows,bank,Hps_1p8v",
                              "BLOCK,rows,bank,3vio", "BLOCK,rows,bank,IO_2A", "BLOCK,rows,other,hps"});
    IMPORT_CALL call(rule("import_io_bank_legacy_versions"), {"bank"});
    const IMPORT_RESULT result = run(call, file);
    // Matching ignores case, and the result has a fixed spelling of its own: HPS becomes hps, 3vio
    // becomes 3VIO. The LVDS tile becomes 1P8V. An unknown bank and a line without the key both
    // give an empty value.
    EXPECT_EQ(result.values, (TEXTS{"1P8V", "hps", "hps_1p8v", "3VIO", "", ""}));
    // Only the unknown bank is reported, without a row number and with its name in lower case; the
    // line without the key stays silent.
    EXPECT_EQ(result.messages, (TEXTS{"Field value \"io_2a\" is not a valid IO bank."}));

    IMPORT_CALL none(rule("import_io_bank_legacy_versions"));
    expect_failure([&] { run(none, file); }, "ERROR: Function expects at least 1 parameters.");
}

TEST(KzLegacyImport, ModulationByThresholdWithEqualAtOrAbove)
{
    WRITTEN_EXPORT_FILE file({
        "BLOCK,rows,mode,AUTO,rate,25000",
        "BLOCK,rows,mode,AUTO,rate,28000",
        "BLOCK,rows,mode,AUTO,rate,53125",
        "BLOCK,rows,mode,NRZ,rate,53125",
        "BLOCK,rows,mode,AUTO,rate,fast",
        "BLOCK,rows,rate,25000",
        "BLOCK,rows,mode,AUTO",
    });
    IMPORT_CALL call(rule("import_modulation_mode_legacy_versions"), {"mode", "AUTO", "rate"});
    // The threshold is added apart from the texts because it has to be a DOUBLE value. NRZ is the
    // result below it and PAM4 the result from it upwards.
    call.add(FIELD_DATA_TYPE::DOUBLE, "28000").add("NRZ").add("PAM4");
    const IMPORT_RESULT result = run(call, file);
    // 25000 is below 28000 and gives NRZ, while 28000 itself already gives PAM4. A mode other than
    // AUTO passes through whatever its rate, so the fourth line stays NRZ at 53125. An unreadable
    // rate leaves AUTO in place and adds a message.
    EXPECT_EQ(result.values, (TEXTS{"NRZ", "PAM4", "PAM4", "NRZ", "AUTO", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{unexpected(5, "rate", "fast"), missing(6, "mode"), missing(7, "rate")}));

    IMPORT_CALL five(rule("import_modulation_mode_legacy_versions"), {"mode", "AUTO", "rate", "28000", "NRZ"});
    expect_failure([&] { run(five, file); }, "ERROR: Function expects exactly 6 parameters.");
}

TEST(KzLegacyImport, PdlFrequencyWarnsForTheFourthGenerationOnly)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,rows,protocol,G4X16", "BLOCK,rows,protocol,G3X16", "BLOCK,rows,protocol,G4X4",
                              "BLOCK,rows,other,G4X16", "BLOCK,rows,protocol,G4X8"});
    const auto named = [](IMPORT_CALL& call) {
        call.named("protocol_field", "protocol")
            .named("pcie_g4_x16", "G4X16")
            .named("pcie_g4_x8x8", "G4X8")
            .named("pcie_g4_x4x4x4x4", "G4X4");
    };
    IMPORT_CALL call(rule("import_pdl_freq_and_issue_warning"));
    named(call);
    const IMPORT_RESULT result = run(call, file, {"x"});
    // The rule never writes a frequency: each line adds an empty value, and only the messages tell
    // the lines apart.
    EXPECT_EQ(result.values, (TEXTS{"x", "", "", "", "", ""}));
    const std::string warning = ": The PDL Clock Frequency will be imported as default value. Please confirm that "
                                "this value is appropriate for you application.";
    // Row 3 holds G3X16 and stays silent. Row 5 has no protocol key and gets the message for a
    // missing key in place of the warning.
    EXPECT_EQ(result.messages,
              (TEXTS{"Row 2" + warning, "Row 4" + warning, missing(5, "protocol"), "Row 6" + warning}));

    IMPORT_CALL positional(rule("import_pdl_freq_and_issue_warning"), {"protocol"});
    named(positional);
    expect_failure([&] { run(positional, file); }, "ERROR: Function expects exactly 0 unnamed parameters.");
}

TEST(KzLegacyImport, AutoComputedJunctionTemperatureGivesOneValue)
{
    const std::string notice =
        "Auto-computing junction temperature for Talvex 10 devices requires additional parameters compared to "
        "previous families. Junction temperature will be set to user entered mode. Please review Thermal page for "
        "detailed thermal analysis requirements.";
    WRITTEN_EXPORT_FILE file({"BLOCK,rows,tj,auto_compute", "BLOCK,rows,tj,Auto_Compute", "BLOCK,rows,tj,user",
                              "BLOCK,rows,other,AUTO_COMPUTE"});
    IMPORT_CALL call(rule("kz_import_auto_compute_from_jx_zan"), {"tj", "AUTO_COMPUTE", "USER_ENTERED"});
    const IMPORT_RESULT result = run(call, file, {"x"});
    // Two lines match regardless of case and each adds the notice, but the block as a whole gives
    // one value. The later line with user does not take that value back.
    EXPECT_EQ(result.values, (TEXTS{"x", "USER_ENTERED"}));
    EXPECT_EQ(result.messages, (TEXTS{notice, notice}));

    // Without the block, or without the key, one empty value.
    WRITTEN_EXPORT_FILE without({"BLOCK,rows,other,AUTO_COMPUTE", "BLOCK,more,tj,auto_compute"});
    const IMPORT_RESULT keyless = run(call, without);
    EXPECT_EQ(keyless.values, (TEXTS{""}));
    EXPECT_TRUE(keyless.messages.empty());
    EXPECT_EQ(call.run(without.data(), "absent", s_format).values, (TEXTS{""}));

    IMPORT_CALL two(rule("kz_import_auto_compute_from_jx_zan"), {"tj", "AUTO_COMPUTE"});
    expect_failure([&] { run(two, file); }, "ERROR: Function expects at least 3 parameters.");
}
