// The Jaxmoor import functions of the DSP page, the PLL page and the device
// parameters of the main page (package, temperature grade, core voltages).

#include "jaxmoor/jx_dsp_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;

// A DSP rule runs only for the block of its own layout.
void check_ver6_dsp_block(const std::string& block_type)
{
    ZAN_ASSERT(block_type == JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_dsp_block_name);
}

// The counterpart for version-7 lines. Both checks take the block name by reference, so the
// callers dereference their block_type pointer before anything else runs; a DSP rule therefore
// needs a non-null block type.
void check_ver7_dsp_block(const std::string& block_type)
{
    ZAN_ASSERT(block_type == JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_dsp_block_name);
}

// The multiplier inputs of a version-7 line: the "a" group, then the "b"
// group.
std::vector<std::string> all_input_names()
{
    // Starts from a copy of the "a" names, so the shared constant stays as it is while the "b"
    // names are added behind them. This runs while the globals of this file are set up, so both
    // constant lists must already be constructed at that point.
    std::vector<std::string> names = JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_a_input_names;
    names.insert(names.end(), JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_b_input_names.begin(),
                 JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_b_input_names.end());
    return names;
}
// Built once and then only read by the version-7 DSP rules, which loop over it to average
// frequencies, find used groups, look for registered inputs and weigh toggle rates. A port added
// to the constants takes part in all of these.
const std::vector<std::string> s_input_ports = all_input_names();
// References to the shared constants, not copies, so the rules compare against the same text that
// the constants header offers.
const std::string& s_mode_two_18x19 = JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_two_18x19_mode;
const std::string& s_mode_key = JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_dsp_mode_key;

// The first port of each group; the groups are "a" ports then "b" ports.
bool is_port_of_group_a(const std::string& port)
{
    // Only the first character decides, and a name with another first letter counts as group "b".
    // A new port name must keep this convention, or the two-group tests of the count and toggle
    // rules put it in the wrong group.
    return port[0] == 'a';
}

// Whether the line's input register control of the port registers it.
bool input_port_registered(const IMPORT_LINE& line, const std::string& port)
{
    // Both the key and the expected value are built from the port name. For a port named ax the
    // key is "ds_dsp#dsp_inreg_ctrl_ax" and the value that counts as registered is
    // "REGISTERED_AX". A line without the key counts as unregistered.
    const std::string* control = find_line_value(line, "ds_dsp#dsp_inreg_ctrl_" + port);
    return control != nullptr && *control == HELPERS::to_upper("registered_" + port);
}

// Compares the whole text, case included. A missing key gives false, just as a different value
// does, so a caller that negates the result treats a missing key as "not the expected value"
// unless it has required the key beforehand.
bool line_value_is(const IMPORT_LINE& line, const std::string& key, const std::string& expected)
{
    const std::string* value = find_line_value(line, key);
    return value != nullptr && *value == expected;
}

// The common start of the row messages of this file, for example "Row 3: ". The number is printed
// as it is passed in, without an offset.
std::string row_prefix(unsigned row)
{
    return "Row " + std::to_string(row) + ": ";
}

// The mode shown is the text passed in; the version-6 mode rule passes the translated mode, the
// one that lands in the field, not the text from the file.
std::string unsupported_mode_message(unsigned row, const std::string& mode)
{
    return row_prefix(row) + "Unsupported mode found in the import file. Mode was set to \"" + mode +
           "\". Please review the imported mode to ensure that this is appropriate for your application.";
}

// The largest count a count field holds.
constexpr uint64_t s_largest_count = std::numeric_limits<unsigned>::max();

// The first line of the rail-voltage block holds the key.
bool rail_has_key(const IMPORT_DATA* data, const std::string& key)
{
    return data->key_exists_in_data(IMPORT_DATA::s_import_key_rail_voltages, key);
}

// Reads index 0 of the rail-voltage block, its first line. The three voltage rules ask
// rail_has_key first and read the value only when the key is there; a new caller should keep that
// order.
std::string rail_value(const IMPORT_DATA* data, const std::string& key)
{
    return data->get_value_for_key(IMPORT_DATA::s_import_key_rail_voltages, key, 0);
}

// The two part numbers that stand for a design without a chosen device.
bool is_placeholder_part_number(const std::string& part)
{
    return part == "DQV-TMOFIGYYN" || part == "DQV-TMOFIGLITEYYN";
}

// The version-6 package and temperature-grade rules cut the same header value apart with these
// three constants: after the first "__" come three characters of package, and the rest is the
// grade code. In "X__ABCE1S" the package is "ABC" and the code is "E1S".
const std::string s_part_key = "PART";
const std::string s_part_separator = "__";
constexpr std::size_t s_package_length = 3;

// Maps a grade code to the text of the temperature-grade field. The lookup needs the whole code to
// match, so the short forms "E1", "E3" and "I3" have entries of their own beside "E1S", "E3S" and
// "I3S", with the same text.
const std::unordered_map<std::string, std::string>& version6_temperature_grades()
{
    // A function-local static: the table is built at the first call and shared by the later ones,
    // and returning it by reference avoids a copy at each lookup.
    static const std::unordered_map<std::string, std::string> s_grades = {{"E1L", "Extended -1 Low"},
                                                                          {"E1M", "Extended -1 Multi-Voltage"},
                                                                          {"E1S", "Extended -1 Standard"},
                                                                          {"E1", "Extended -1 Standard"},
                                                                          {"I1L", "Industrial -1 Low"},
                                                                          {"E2L", "Extended -2 Low"},
                                                                          {"I1M", "Industrial -1 Multi-Voltage"},
                                                                          {"I2L", "Industrial -2 Low"},
                                                                          {"E3S", "Extended -3 Standard"},
                                                                          {"E3", "Extended -3 Standard"},
                                                                          {"I3S", "Industrial -3 Standard"},
                                                                          {"I3", "Industrial -3 Standard"}};
    return s_grades;
}

// Checks that the leading parameters exist one index after the other, failing
// with the text of the first missing one.
void check_leading_parameters(const RULE_PARAMETER_LIST& parameters, const std::vector<std::string>& texts_by_index)
{
    // The number of texts sets how many parameters are required. Only their presence is checked,
    // not their type or content. With three parameters and five texts, index 3 is the first one
    // missing and its text becomes the exception message.
    for (std::size_t index = 0; index < texts_by_index.size(); ++index)
    {
        if (index >= parameters.size())
            throw ZAN_EXCEPTION(texts_by_index[index], __FILE__, __LINE__);
    }
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
namespace
{
// Shared ending of the two messages below, kept in one place so that both give the same advice for
// unregistered operation.
std::string dsp_activity_advice()
{
    return "For unregistered operation, please use a combination of clock frequency and toggle rate percentage to "
           "approximate the expected activity of the DSP block.";
}
} // namespace

// Unlike the helpers above, this function and the next lie outside an unnamed namespace, so other
// source files can link to them and produce the identical text.
std::string dsp_clock_frequency_message(unsigned row)
{
    return row_prefix(row) +
           "Unable to determine clock frequency for DSP block. Please specify the clock frequency for this block. " +
           dsp_activity_advice();
}

std::string dsp_toggle_rate_message(unsigned row)
{
    return row_prefix(row) +
           "Unable to determine toggle rate percentage for DSP block. Please specify toggle rate percentage to enable "
           "dynamic power estimation for this block. " +
           dsp_activity_advice();
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX

// ---------------------------------------------------------------------------
// DSP
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6(IMPORT_DATA* import_data,
                                                      IMPORT_DATA::IMPORT_FORMAT import_format,
                                                      const FIELD_TYPE_DESCRIPTION* target,
                                                      const FIELD_TYPE_ID*,
                                                      NAMED_RULE_PARAMETERS&,
                                                      const std::string* block_type,
                                                      RULE_PARAMETER_LIST&,
                                                      std::vector<std::string>* messages,
                                                      std::vector<std::string>& values)
{
    // Runs before the rule body, so a wrong block type fails here before a row is read or a value
    // is appended.
    check_ver6_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6", block_type, values, [&] {
        // Each path through the row body appends exactly one value, an empty one when the row is
        // refused, so the values stay in step with the rows. A return without an append would
        // shift the values of the later rows.
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            // This test is what makes the dereference of find_line_value below valid: that
            // function returns a null pointer for a key the line does not have.
            if (!has_required_keys(line, row, {JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_count_key}, output))
                return output.append(std::string());
            // Read as a floating-point number, so a count written as "12.0" or "1e3" is accepted.
            // The same function also accepts "nan" and "inf", which is why the result is checked
            // for being finite before it is converted.
            const double count = std::stod(*find_line_value(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_count_key));
            // A negative, non-finite or too large count has no unsigned value.
            if (!std::isfinite(count) || count <= -1.0 || count >= static_cast<double>(s_largest_count) + 1.0)
            {
                output.add_message(make_row_import_error_message(row, target));
                return output.append(std::string());
            }
            // The cast drops the fraction: 2.9 becomes 2, and -0.5, which the check above lets
            // through, becomes 0. The range check has to come first, because converting a double
            // outside the range of unsigned is undefined in C++.
            output.append(std::to_string(static_cast<unsigned>(count)));
        });
    });
}

// Packs two register flags of a version-6 line into one number: 0 for no register, 1 for the input
// register alone, 2 for the output register alone and 3 for both. A line that lacks either key
// gets an empty value, not a partial number.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver6(IMPORT_DATA* import_data,
                                                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                  const FIELD_TYPE_DESCRIPTION* target,
                                                                  const FIELD_TYPE_ID*,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  const std::string* block_type,
                                                                  RULE_PARAMETER_LIST&,
                                                                  std::vector<std::string>* messages,
                                                                  std::vector<std::string>& values)
{
    check_ver6_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver6", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            if (!has_required_keys(line, row,
                                   {JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_input_reg_used_key,
                                    JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_output_reg_used_key},
                                   output))
                return output.append(std::string());
            // The input register adds 1 and the output register adds 2, so the sum tells which of
            // them are used. Any number other than 0 counts as used.
            int stages = 0;
            if (standard_stoi(*find_line_value(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_input_reg_used_key)) != 0)
                stages += 1;
            if (standard_stoi(*find_line_value(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_output_reg_used_key)) != 0)
                stages += 2;
            output.append(std::to_string(stages));
        });
    });
}

// Translates the mode text of a version-6 line through a table passed in as rule parameters. The
// first parameter names the key that holds the mode; after it come groups of three: the text in
// the file, the text for the field, and a flag that asks for a warning.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS&,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    check_ver6_dsp_block(*block_type);
    // Must come before the iterator is set up: begin() + 1 on an empty list would already be
    // undefined behaviour.
    ZAN_ASSERT(translation_parameters.size() >= 1);
    const std::string mode_key = parameter_text(translation_parameters, 0);
    std::unordered_map<std::string, std::string> modes;
    // Holds the same keys as the table of modes, since both are filled together for each group.
    // This is why the at() call in the row body finds its entry whenever the mode was found.
    std::unordered_map<std::string, bool> unsupported;
    auto translation_param_iter = translation_parameters.begin() + 1;
    const auto translation_param_end = translation_parameters.end();
    // Takes three parameters per turn. The two assertions inside catch a group that breaks off:
    // with five parameters in all, the key and one full group are read, then the fifth is taken as
    // a file text and the first assertion fails.
    while (translation_param_iter != translation_param_end)
    {
        const std::string file_mode = (*translation_param_iter++)->get_value_string();
        ZAN_ASSERT(translation_param_iter != translation_param_end);
        const std::string mode = (*translation_param_iter++)->get_value_string();
        ZAN_ASSERT(translation_param_iter != translation_param_end);
        const bool flag = (*translation_param_iter++)->get_value_bool();
        // A file text that appears in two groups takes its mode and its flag from the later one.
        modes[file_mode] = mode;
        unsupported[file_mode] = flag;
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            if (!has_required_keys(line, row, {mode_key}, output))
                return output.append(std::string());
            const std::string& file_mode = *find_line_value(line, mode_key);
            const auto found = modes.find(file_mode);
            // An unknown mode gives a message that names the key and the text found, and an empty
            // value keeps the row's place.
            if (found == modes.end())
            {
                output.add_message(output.unexpected_value_message(row, mode_key, file_mode));
                return output.append(std::string());
            }
            // The value is appended before the flag is looked at, so a mode flagged as unsupported
            // is still imported; the flag only adds a message that asks the user to look at it.
            output.append(found->second);
            if (unsupported.at(file_mode))
                output.add_message(unsupported_mode_message(row, found->second));
        });
    });
}

// Gives each version-7 line one clock frequency, the plain average over the input ports that carry
// one. With 100 on one port and 200 on another the result is 150; port widths play no part here,
// unlike in the toggle-rate rule.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_clock_freq_from_ver7(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                                           const FIELD_TYPE_DESCRIPTION* target,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS&,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST&,
                                                           std::vector<std::string>* messages,
                                                           std::vector<std::string>& values)
{
    check_ver7_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_clock_freq_from_ver7", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            double sum = 0;
            unsigned present = 0;
            // A port without a frequency key is left out of both the sum and the number of ports,
            // so it does not pull the average down. A port with the frequency 0 does count.
            for (const std::string& port : s_input_ports)
            {
                if (const std::string* frequency =
                        find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_clk_freq_suffix))
                {
                    sum += std::stod(*frequency);
                    ++present;
                }
            }
            // No port carries a frequency: the user is asked to supply it, and the early return
            // keeps the division below from dividing by zero.
            if (present == 0)
            {
                output.add_message(dsp_clock_frequency_message(row));
                return output.append(std::string());
            }
            output.append(format_fixed(sum / present));
        });
    });
}

// Takes the count of a version-7 line and doubles it when the line is in the two-18x19 mode and
// uses ports of both groups. The toggle-rate rule has the matching case: it doubles the toggle in
// this mode when only one group is used.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver7(IMPORT_DATA* import_data,
                                                      IMPORT_DATA::IMPORT_FORMAT import_format,
                                                      const FIELD_TYPE_DESCRIPTION* target,
                                                      const FIELD_TYPE_ID*,
                                                      NAMED_RULE_PARAMETERS&,
                                                      const std::string* block_type,
                                                      RULE_PARAMETER_LIST&,
                                                      std::vector<std::string>* messages,
                                                      std::vector<std::string>& values)
{
    check_ver7_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver7", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            if (!has_required_keys(line, row, {s_mode_key, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_count_key}, output))
                return output.append(std::string());
            // Held in 64 bits so that a count above the field's limit can still be seen and
            // refused below. The standard function reads "-1" as the largest 64-bit number, which
            // the same limit refuses.
            uint64_t count =
                std::stoull(*find_line_value(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_count_key), nullptr, 10);
            // Only this mode looks at the port widths; in other modes the count of the line passes
            // through unchanged.
            if (*find_line_value(line, s_mode_key) == s_mode_two_18x19)
            {
                bool a_used = false;
                bool b_used = false;
                for (const std::string& port : s_input_ports)
                {
                    // A port counts as used when its width is present and above 0. One used port
                    // is enough for its group.
                    const std::string* width =
                        find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_width_suffix);
                    // The conditional expression picks which of the two flags is set, so a single
                    // loop over all ports serves both groups.
                    if (width != nullptr && standard_stoi(*width) > 0)
                        (is_port_of_group_a(port) ? a_used : b_used) = true;
                }
                // A count already above the limit is left as it is, since doubling it could wrap
                // in 64 bits and come out small: twice 9223372036854775808 would be 0. Below the
                // limit doubling cannot wrap: 3000000000 becomes 6000000000, which the check that
                // follows refuses.
                if (a_used && b_used)
                    count = count > s_largest_count ? count : 2 * count;
            }
            // A count the field cannot hold is refused rather than cut.
            if (count > s_largest_count)
            {
                output.add_message(make_row_import_error_message(row, target));
                return output.append(std::string());
            }
            output.append(std::to_string(count));
        });
    });
}

// Builds the mode text of a version-7 line from its base mode and the settings that differ from
// their plain value. The floating-point modes listed here stay bare; other modes get up to three
// suffixes.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver7_kz(IMPORT_DATA* import_data,
                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                        const FIELD_TYPE_ID*,
                                                        NAMED_RULE_PARAMETERS&,
                                                        const std::string* block_type,
                                                        RULE_PARAMETER_LIST&,
                                                        std::vector<std::string>* messages,
                                                        std::vector<std::string>& values)
{
    static const std::vector<std::string> s_floating_point_modes = {
        "FLOAT_ADD", "FLOAT_MULT", "FLOAT_MULTCHAIN", "FLOAT_MULTADD", "FLOAT_MULTACC", "FLOAT_VECONE", "FLOAT_VECTWO"};
    check_ver7_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver7_kz", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            // The keys are required even for a floating-point mode, whose text gets no suffix.
            // Because they are known to be present, a failed comparison below means a different
            // value and not a missing key.
            if (!has_required_keys(line, row,
                                   {s_mode_key, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_dsp_chain_key,
                                    JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_double_acc_en_key,
                                    JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_fp_sub_en_key,
                                    JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_systolic_reg_en_key},
                                   output))
                return output.append(std::string());
            // A copy, since the suffixes are added to it and the line itself must stay unchanged.
            std::string mode = *find_line_value(line, s_mode_key);
            if (std::find(s_floating_point_modes.begin(), s_floating_point_modes.end(), mode) ==
                s_floating_point_modes.end())
            {
                // Whatever differs from the plain value adds the suffix. The order of the three
                // tests is part of the result: a mode M with chain and systolic register set gives
                // "M__CHAIN__SYSTOLIC_REG", so reordering them would change the texts that the
                // field receives.
                if (!line_value_is(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_dsp_chain_key, "REGULAR_OUTPUT"))
                    mode += "__CHAIN";
                if (!line_value_is(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_double_acc_en_key, "DOUBLE_ACC_DISABLED"))
                    mode += "__DOUBLE_ACC";
                if (!line_value_is(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_systolic_reg_en_key,
                                   "SYSTOLIC_REG_DISABLED"))
                    mode += "__SYSTOLIC_REG";
            }
            output.append(mode);
        });
    });
}

// Reduces the register controls of a version-7 line to one number from 0 to 4, the highest one
// whose register is set. No key is required: a missing control counts as unregistered, so each row
// gets a number and no message is written.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver7(IMPORT_DATA* import_data,
                                                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                  const FIELD_TYPE_DESCRIPTION* target,
                                                                  const FIELD_TYPE_ID*,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  const std::string* block_type,
                                                                  RULE_PARAMETER_LIST&,
                                                                  std::vector<std::string>* messages,
                                                                  std::vector<std::string>& values)
{
    check_ver7_dsp_block(*block_type);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver7", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned) {
            unsigned stages = 0;
            // Tested from the highest number down, so the first hit wins. A line with both the
            // PREG and the OREG control registered gives 3; testing in the other order would give
            // 2. Lower registers are not checked for, so 3 does not mean that the others are set
            // as well.
            if (line_value_is(line, "ds_dsp#dsp_fpaddireg_ctrl", "REGISTERED_FPADDIREG"))
                stages = 4;
            else if (line_value_is(line, "ds_dsp#dsp_preg_ctrl", "REGISTERED_PREG"))
                stages = 3;
            else if (line_value_is(line, "ds_dsp#dsp_oreg_ctrl", "REGISTERED_OREG"))
                stages = 2;
            else if (std::any_of(s_input_ports.begin(), s_input_ports.end(),
                                 [&](const std::string& port) { return input_port_registered(line, port); }))
                stages = 1;
            output.append(std::to_string(stages));
        });
    });
}

// Computes one toggle value per version-7 line as an average over the used input ports, weighted
// by width, with the chain input added when present. The parameters are four mode keys, then
// groups of five: four mode texts and the full width that belongs to them. The first key must be
// that of the DSP mode, since the last correction compares its value with the two-18x19 mode.
void ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_toggle_rate_from_ver7(IMPORT_DATA* import_data,
                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                            const FIELD_TYPE_ID*,
                                                            NAMED_RULE_PARAMETERS&,
                                                            const std::string* block_type,
                                                            RULE_PARAMETER_LIST& translation_parameters,
                                                            std::vector<std::string>* messages,
                                                            std::vector<std::string>& values)
{
    // The four mode values of a line in the order of the four mode keys. A tuple has a built-in
    // ordering, which lets it serve directly as the key of a std::map.
    typedef std::tuple<std::string, std::string, std::string, std::string> MODE_TEXTS;
    check_ver7_dsp_block(*block_type);
    // The size check alone would pass three parameters: the difference wraps.
    ZAN_ASSERT(translation_parameters.size() >= 4);
    // Accepts 4, 9, 14 and so on: the four keys followed by whole groups of five. This is also
    // what keeps index + 4 inside the list in the loop below.
    ZAN_ASSERT((translation_parameters.size() - 4) % 5 == 0);
    std::vector<std::string> mode_keys;
    for (std::size_t index = 0; index < 4; ++index)
        mode_keys.push_back(parameter_text(translation_parameters, index));
    // The full input width for each combination of mode values. Combinations without an entry are
    // allowed and skip the scaling by width.
    std::map<MODE_TEXTS, unsigned> full_widths;
    for (std::size_t index = 4; index < translation_parameters.size(); index += 5)
    {
        const MODE_TEXTS modes{
            parameter_text(translation_parameters, index), parameter_text(translation_parameters, index + 1),
            parameter_text(translation_parameters, index + 2), parameter_text(translation_parameters, index + 3)};
        // When a combination of modes is listed twice, the later width replaces the earlier one.
        full_widths[modes] = translation_parameters[index + 4]->get_value_unsigned_int();
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_toggle_rate_from_ver7", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            // A port takes part only when its toggle rate, clock frequency and width are all
            // present. The clock enable is not asked for here because it has a default.
            const auto port_complete = [&](const std::string& port) {
                return find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_avg_tr_suffix) != nullptr &&
                       find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_clk_freq_suffix) != nullptr &&
                       find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_width_suffix) != nullptr;
            };
            // Both checks run before the row is given up, so a line that lacks port data as well
            // as a mode key is reported for both in a single import.
            bool usable = true;
            if (std::none_of(s_input_ports.begin(), s_input_ports.end(), port_complete))
            {
                output.add_message(dsp_toggle_rate_message(row));
                usable = false;
            }
            if (!has_required_keys(line, row, mode_keys, output))
                usable = false;
            if (!usable)
                return output.append(std::string());

            // The values must be read in the same order as the keys in the parameters, or the
            // lookup of the full width would miss its entry.
            const MODE_TEXTS modes{*find_line_value(line, mode_keys[0]), *find_line_value(line, mode_keys[1]),
                                   *find_line_value(line, mode_keys[2]), *find_line_value(line, mode_keys[3])};
            // The reset probability is optional. Its default of 1 leaves both the ratio of a
            // registered port and the factor of the chain input unreduced.
            const std::string* reset = find_line_value(line, JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_rst_sp_key);
            const double reset_probability = reset != nullptr ? std::stod(*reset) : 1.0;

            double toggle_sum = 0;
            double used_width = 0;
            unsigned total_buses_used = 0;
            double frequency_sum = 0;
            double enable_sum = 0;
            // These two record which groups have a used port. They serve only the two-18x19
            // correction at the end.
            bool a_used = false;
            bool b_used = false;
            for (const std::string& port : s_input_ports)
            {
                if (!port_complete(port))
                    continue;
                const double toggle_rate =
                    std::stod(*find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_avg_tr_suffix));
                const double frequency =
                    std::stod(*find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_clk_freq_suffix));
                const auto width = static_cast<uint32_t>(std::stoul(
                    *find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_width_suffix), nullptr, 10));
                const std::string* enable_text =
                    find_line_value(line, port + JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_clken_sp_suffix);
                // A port without an enable value counts as enabled all the time.
                const double enable = enable_text != nullptr ? std::stod(*enable_text) : 1.0;
                // A port of width 0 carries no signal. It is skipped before the sums, so its
                // frequency and enable do not shift the averages used for the chain input.
                if (width == 0)
                    continue;
                used_width += width;
                ++total_buses_used;
                frequency_sum += frequency;
                enable_sum += enable;
                // Turns the toggle rate into a share of the port's clock frequency: a rate of 20
                // at a frequency of 100 gives 0.2. A frequency of 0 gives the ratio 0 and avoids a
                // division by zero.
                double ratio = frequency > 0 ? toggle_rate / frequency : 0;
                // Only a registered port is reduced by its enable and by the reset value: a ratio
                // of 0.2 with enable 0.5 and reset 0.8 becomes 0.08. An unregistered port keeps
                // its ratio.
                if (input_port_registered(line, port))
                    ratio = enable * ratio * reset_probability;
                (is_port_of_group_a(port) ? a_used : b_used) = true;
                // Weighted by width so that a wide port counts for more: a width of 18 at 0.2 and
                // a width of 6 at 0.4 add up to 6.0, which over the used width of 24 gives 0.25.
                toggle_sum += width * ratio;
            }
            // Guards the two divisions that follow. It fails when the complete ports of the line
            // all have width 0, a case that the earlier check for a complete port does not catch.
            ZAN_ASSERT(total_buses_used != 0);
            const double average_clk_freq = frequency_sum / total_buses_used;
            const double average_enable = enable_sum / total_buses_used;
            // Moves each probability halfway towards 1 and takes the smaller result. With reset
            // 1.0 and an average enable of 0.6 the two terms are 1.0 and 0.8, so the factor is
            // 0.8. For probabilities from 0 to 1 it stays between 0.5 and 1.
            const double factor = std::min(1 - (1 - reset_probability) * 0.5, 1 - (1 - average_enable) * 0.5);

            const std::string* chain_rate = find_line_value(line, "chainin#avg_tr");
            const std::string* chain_width = find_line_value(line, "chainin#width");
            // The chain input has no frequency of its own here, so it needs the averages from the
            // port loop and must come after it. It is added only when both its rate and its width
            // are present.
            if (chain_rate != nullptr && chain_width != nullptr)
            {
                const double chain_toggle_rate = std::stod(*chain_rate);
                const auto width = static_cast<uint32_t>(std::stoul(*chain_width, nullptr, 10));
                // The chain rate is divided by the average port frequency, so that average must
                // not be 0. The check sits inside this branch because a line without a chain input
                // does not need it.
                ZAN_ASSERT(average_clk_freq != 0);
                // With a rate of 20, an average frequency of 200, a width of 64 and a factor of
                // 0.8 this adds 0.1 * 64 * 0.8 = 5.12 to the weighted sum. The full 64 goes into
                // the used width, so the factor lowers the average.
                toggle_sum += (chain_toggle_rate / average_clk_freq) * width * factor;
                used_width += width;
            }

            double toggle = used_width != 0 ? toggle_sum / used_width : 0;
            // When fewer inputs are used than the mode offers, the toggle is spread over the full
            // width: 18 used of 36 at 0.2 gives 0.1. A full width of 0 does not reach the
            // division, because the used width cannot be below it.
            const auto full = full_widths.find(modes);
            if (full != full_widths.end() && used_width < full->second)
                toggle = used_width * toggle / full->second;
            // With only one group used, the count rule leaves the count of a two-18x19 line
            // undoubled; here the toggle is doubled instead, for example from 0.1 to 0.2. This
            // comes after the scaling by width, so it works on the scaled value.
            if (std::get<0>(modes) == s_mode_two_18x19 && !(a_used && b_used))
                toggle = 2 * toggle;
            // The limit is applied last, because the doubling can raise a value that was still
            // within it. The row and the output are passed along with the value.
            output.append(format_fixed(limit_toggle_ratio(toggle, row, output)));
        });
    });
}

// ---------------------------------------------------------------------------
// PLL
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_JX::jx_pll_count_import_function(IMPORT_DATA* import_data,
                                                            IMPORT_DATA::IMPORT_FORMAT,
                                                            const FIELD_TYPE_DESCRIPTION*,
                                                            const FIELD_TYPE_ID*,
                                                            NAMED_RULE_PARAMETERS&,
                                                            const std::string* block_type,
                                                            RULE_PARAMETER_LIST&,
                                                            std::vector<std::string>*,
                                                            std::vector<std::string>& values)
{
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_count_import_function", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line_hash, unsigned) {
            // The key is required on each line, even on one whose PLL is disabled and whose count
            // is then not used.
            const auto count_iter = line_hash.find("COUNT");
            ZAN_ASSERT(count_iter != line_hash.end());
            // A disabled PLL counts as "0"; otherwise the text of the file is passed on without
            // being parsed. A line without "ctrl_mode" is treated as enabled.
            values.push_back(line_value_is(line_hash, "ctrl_mode", "PLL_DISABLED") ? "0" : count_iter->second);
        });
    });
}

// Derives one frequency per PLL line from its "vco" value, and leaves the value empty for a
// disabled PLL. The row stays in place either way, so these values line up with those of the count
// rule above.
void ZANO_IMPORT_FUNCTIONS_JX::jx_pll_frequency_import_function(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT,
                                                                const FIELD_TYPE_DESCRIPTION*,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST&,
                                                                std::vector<std::string>*,
                                                                std::vector<std::string>& values)
{
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_frequency_import_function", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line_hash, unsigned) {
            const auto vco_iter = line_hash.find("vco");
            // Checked before the disabled case, so a disabled line must carry the key too.
            ZAN_ASSERT(vco_iter != line_hash.end());
            if (line_value_is(line_hash, "ctrl_mode", "PLL_DISABLED"))
                return values.push_back(std::string());
            // Halves the value and divides it by a million in one step: 1200000000 becomes 600.
            values.push_back(format_fixed(parse_double(vco_iter->second) / 2e6));
        });
    });
}

// Counts the enabled outputs of each line by looking at nine keys, "c0_out_en" to "c8_out_en".
// Unlike the two PLL rules above it does not look at "ctrl_mode".
void ZANO_IMPORT_FUNCTIONS_JX::jx_iopll_counter_import_function(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT,
                                                                const FIELD_TYPE_DESCRIPTION*,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST&,
                                                                std::vector<std::string>*,
                                                                std::vector<std::string>& values)
{
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_iopll_counter_import_function", block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line_hash, unsigned) {
            unsigned enabled = 0;
            for (unsigned digit = 0; digit <= 8; ++digit)
            {
                const std::string number = std::to_string(digit);
                const auto counter_iter = line_hash.find("c" + number + "_out_en");
                // All nine keys must be present; a missing one fails the rule and is not taken as
                // a disabled output.
                ZAN_ASSERT(counter_iter != line_hash.end());
                // The value repeats the number of the counter, so "c3_out_en" counts only with the
                // text "C3_OUTPUT_ENABLE". Any other text leaves the counter out.
                if (counter_iter->second == "C" + number + "_OUTPUT_ENABLE")
                    ++enabled;
            }
            values.push_back(std::to_string(enabled));
        });
    });
}

// ---------------------------------------------------------------------------
// Device and package
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_JX::jx_import_package_name_from_version6(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT,
                                                                    const FIELD_TYPE_DESCRIPTION*,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST&,
                                                                    std::vector<std::string>*,
                                                                    std::vector<std::string>& values)
{
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_package_name_from_version6", block_type, values, [&] {
        // Starts empty and stays so when the header has no part or the part has no separator. One
        // value is appended in each case, without a message.
        std::string package;
        if (import_data->key_exists_in_header(s_part_key))
        {
            const std::string part = import_data->get_header_data(s_part_key);
            const std::size_t separator = part.find(s_part_separator);
            // The start is at most the length of the part, because the separator was found in it,
            // so the substring call cannot fail. A tail shorter than three characters gives a
            // shorter package text.
            if (separator != std::string::npos)
                package = part.substr(separator + s_part_separator.size(), s_package_length);
        }
        values.push_back(package);
    });
}

// Takes the grade from the same header value as the package rule, from what follows the package. A
// missing part or separator gives an empty value in silence; a code that is not in the table gives
// a message as well.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6(IMPORT_DATA* import_data,
                                                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                  const FIELD_TYPE_DESCRIPTION* target,
                                                                  const FIELD_TYPE_ID*,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  const std::string* block_type,
                                                                  RULE_PARAMETER_LIST&,
                                                                  std::vector<std::string>* messages,
                                                                  std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6", block_type, values, [&] {
        if (!import_data->key_exists_in_header(s_part_key))
            return output.append(std::string());
        const std::string part = import_data->get_header_data(s_part_key);
        const std::size_t separator = part.find(s_part_separator);
        if (separator == std::string::npos)
            return output.append(std::string());
        // Takes everything to the end, so extra characters after a known code make the lookup
        // miss. At least three characters must follow the separator: the standard substring call
        // throws when its start lies beyond the end. With exactly three, the code is empty and not
        // in the table.
        const std::string code = part.substr(separator + s_part_separator.size() + s_package_length);
        const auto grade = version6_temperature_grades().find(code);
        if (grade != version6_temperature_grades().end())
            return output.append(grade->second);
        // Reports the whole part number and not just the code, so the user can find the text in
        // the import file.
        output.add_message(make_unexpected_values_message(target, *block_type, s_part_key, part, import_format));
        output.append(std::string());
    });
}

// Cuts a fixed piece out of the part number in the header. The key, both length limits, the start
// and the length all come from the parameters, so one function can serve several fields.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn(IMPORT_DATA* import_data,
                                                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                  const FIELD_TYPE_DESCRIPTION* target,
                                                                  const FIELD_TYPE_ID*,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  const std::string* block_type,
                                                                  RULE_PARAMETER_LIST& translation_parameters,
                                                                  std::vector<std::string>* messages,
                                                                  std::vector<std::string>& values)
{
    const auto text = [](const std::string& what, std::size_t index) {
        return "ERROR: Function expects the " + what + " to be at index " + std::to_string(index) +
               " of the translation parameters";
    };
    // Checked before the parameters are read by index below, which would otherwise reach past the
    // end of a short list. This happens outside the rule body, so it does not depend on the import
    // data.
    check_leading_parameters(translation_parameters,
                             {text("part key", 0), text("minimum opn size", 1), text("maximum opn size", 2),
                              text("string idx", 3), text("string length", 4)});
    const std::string key = translation_parameters[0]->get_value_string();
    const unsigned minimum_length = translation_parameters[1]->get_value_unsigned_int();
    const unsigned maximum_length = translation_parameters[2]->get_value_unsigned_int();
    const unsigned start = translation_parameters[3]->get_value_unsigned_int();
    const unsigned length = translation_parameters[4]->get_value_unsigned_int();

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn", block_type, values, [&] {
        // The page has one row: a value must come, or the page's other fields
        // would stand alone and the import would stop. Without a part number
        // the field keeps its default, with a notice.
        if (!import_data->key_exists_in_header(key))
        {
            output.add_message(make_missing_keys_message(target, *block_type, key, import_format));
            return output.append(std::string());
        }
        const std::string part = import_data->get_header_data(key);
        // A placeholder gives an empty value without a message. It is tested before the length, so
        // that it is not reported as an unexpected part number.
        if (is_placeholder_part_number(part))
            return output.append(std::string());
        // Both limits are exclusive: with 10 and 14, lengths from 11 to 13 pass. A start no
        // greater than the minimum therefore lies inside each accepted part; the length may run
        // past the end, where the substring simply stops.
        if (minimum_length < part.size() && part.size() < maximum_length)
            return output.append(part.substr(start, length));
        output.add_message(make_unexpected_values_message(target, *block_type, key, part, import_format));
        output.append(std::string());
    });
}

// Cuts the grade code out of the part number and translates it through pairs given in the
// parameters: from index 5 on, a code and then its text. The limits come after the start and
// length here, while the substring rule above takes them before.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version7(IMPORT_DATA* import_data,
                                                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                  const FIELD_TYPE_DESCRIPTION* target,
                                                                  const FIELD_TYPE_ID*,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  const std::string* block_type,
                                                                  RULE_PARAMETER_LIST& translation_parameters,
                                                                  std::vector<std::string>* messages,
                                                                  std::vector<std::string>& values)
{
    const auto text = [](const std::string& what, std::size_t index) {
        return "ERROR: Function expects " + what + " at index " + std::to_string(index);
    };
    check_leading_parameters(translation_parameters,
                             {text("part_key", 0), text("temp_grade_index", 1), text("temp_grade_len", 2),
                              text("opn_size_min", 3), text("opn_size_max", 4)});
    const std::string key = translation_parameters[0]->get_value_string();
    const int start = translation_parameters[1]->get_value_int();
    const int length = translation_parameters[2]->get_value_int();
    const int minimum_length = translation_parameters[3]->get_value_int();
    const int maximum_length = translation_parameters[4]->get_value_int();
    std::unordered_map<std::string, std::string> grades;
    // The condition index + 1 < size lets only whole pairs in, so a single code left at the end is
    // ignored. A code listed twice takes the later text.
    for (std::size_t index = 5; index + 1 < translation_parameters.size(); index += 2)
        grades[translation_parameters[index]->get_value_string()] =
            translation_parameters[index + 1]->get_value_string();

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version7", block_type, values, [&] {
        // As the part-number substring rule above: a default with a notice.
        if (!import_data->key_exists_in_header(key))
        {
            output.add_message(make_missing_keys_message(target, *block_type, key, import_format));
            return output.append(std::string());
        }
        const std::string part = import_data->get_header_data(key);
        if (is_placeholder_part_number(part))
            return output.append(std::string());
        // Converted to a signed type because the limits are signed. Compared with an unsigned
        // size, a minimum of -1 would turn into a huge number and refuse each part.
        const auto part_length = static_cast<int64_t>(part.size());
        if (minimum_length < part_length && part_length < maximum_length)
        {
            // A negative start or length reads as the standard substring's
            // out-of-range start or as "to the end".
            const std::string code = part.substr(static_cast<std::size_t>(static_cast<int64_t>(start)),
                                                 static_cast<std::size_t>(static_cast<int64_t>(length)));
            // A code without an entry falls out of the block to the message below, so a wrong
            // length and an unknown code are reported in the same way.
            const auto grade = grades.find(code);
            if (grade != grades.end())
                return output.append(grade->second);
        }
        output.add_message(make_unexpected_values_message(target, *block_type, key, part, import_format));
        output.append(std::string());
    });
}

// Converts the "VCC" rail of a version-6 file to whole millivolts. A missing or empty rail appends
// nothing at all, whereas the version-7 rule below appends a value in both cases.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version6(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT,
                                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST&,
                                                                    std::vector<std::string>* messages,
                                                                    std::vector<std::string>& values)
{
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version6", block_type, values, [&] {
        if (!rail_has_key(import_data, "VCC"))
            return;
        const std::string text = rail_value(import_data, "VCC");
        if (text.empty())
            return;
        // Extra decimals are dropped; the small offset keeps a millivolt that
        // binary rounding would lose (1.005 V is 1004.999... mV as a double).
        const double millivolts = std::floor(std::stod(text) * 1000.0 + 1e-6);
        // Written as a negated range test so that "not a number" is refused as well: each
        // comparison with it is false. The test must precede the cast to int, which is undefined
        // for a double outside the range of int.
        if (!(millivolts >= std::numeric_limits<int>::min() && millivolts <= std::numeric_limits<int>::max()))
        {
            // This rule writes to the message list directly, so it checks the pointer itself; a
            // null list drops the message but still appends the empty value.
            if (messages != nullptr)
                messages->push_back(make_import_error_message_for_field(target));
            return values.push_back(std::string());
        }
        values.push_back(std::to_string(static_cast<int>(millivolts)));
    });
}

// Reads the same rail from a version-7 file and appends one value on each path: empty with a
// message when the key is missing, "0" when the text is empty, and otherwise the millivolts.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version7(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST&,
                                                                    std::vector<std::string>* messages,
                                                                    std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version7", block_type, values, [&] {
        if (!rail_has_key(import_data, "VCC"))
        {
            output.add_message(make_missing_keys_message(target, *block_type, "VCC", import_format));
            return output.append(std::string());
        }
        const std::string text = rail_value(import_data, "VCC");
        // A text without a leading number is no voltage: the field keeps
        // its default, named.
        const std::size_t first = text.find_first_not_of(' ');
        // The position where the first digit must stand, after leading blanks and at most one
        // decimal point: index 2 in " .85". A text of blanks only leaves the "not found" position,
        // which is larger than any index and so fails the test below.
        const std::size_t digit = first != std::string::npos && text[first] == '.' ? first + 1 : first;
        // An empty text is let through because it has its own result, "0". A sign is not skipped,
        // so "-0.85" is refused along with words.
        if (!text.empty() && (digit >= text.size() || text[digit] < '0' || text[digit] > '9'))
            return output.append_unexpected_value("VCC", text);
        output.append(text.empty() ? "0" : std::to_string(HELPERS::voltage_text_to_millivolts(text)));
    });
}

// Gives the millivolts of a rail that only some devices need. The parameters name the part key, a
// text that marks such a device within its part number, and the rail key.
void ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_hps_voltage_from_version7(IMPORT_DATA* import_data,
                                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                                        const FIELD_TYPE_ID*,
                                                                        NAMED_RULE_PARAMETERS&,
                                                                        const std::string* block_type,
                                                                        RULE_PARAMETER_LIST& translation_parameters,
                                                                        std::vector<std::string>* messages,
                                                                        std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 3);
    const std::string part_key = parameter_text(translation_parameters, 0);
    const std::string marker = parameter_text(translation_parameters, 1);
    const std::string rail_key = parameter_text(translation_parameters, 2);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_hps_voltage_from_version7", block_type, values, [&] {
        // The marker may stand anywhere in the part number. A header without the part key counts
        // as a device without the processor.
        const bool has_processor = import_data->key_exists_in_header(part_key) &&
                                   import_data->get_header_data(part_key).find(marker) != std::string::npos;
        // The marker matters only when the rail is missing. Without it, nothing is appended and
        // nothing is reported, since no such rail is expected; with it, the missing rail is
        // reported and an empty value appended. A rail that is present is used whatever the part
        // number says.
        if (!rail_has_key(import_data, rail_key))
        {
            if (!has_processor)
                return;
            output.add_message(make_missing_keys_message(target, *block_type, rail_key, import_format));
            return output.append(std::string());
        }
        const std::string text = rail_value(import_data, rail_key);
        // As in the rule above, an empty text becomes "0" and is not handed to the conversion.
        output.append(text.empty() ? "0" : std::to_string(HELPERS::voltage_text_to_millivolts(text)));
    });
}
