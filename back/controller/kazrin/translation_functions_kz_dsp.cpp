// The Kazrin DSP rules: block attributes from the mode, the output routing
// toggle rate, the register controls and the toggle rates of the input ports.
#include "kazrin/translation_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{
using boost::algorithm::contains;
using namespace TRANSLATION_FUNCTIONS_KZ;

// The category of the fields that dsp_field reads. The register-control helpers take their
// category from the rule's parameters instead.
const std::string s_dsp = "dsp";

// Returns a reference, and dsp_mode passes on a reference to the text inside it. A local copy of
// the value in either helper would leave callers with a dangling reference.
const FIELD_VALUE& dsp_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_dsp, name));
}

// The whole mode text, with any "__" options still attached. Callers that compare for equality
// must decide whether the options should count and otherwise go through base_mode.
const std::string& dsp_mode(const ZAN_CONFIGURATION* configuration)
{
    return dsp_field(configuration, "mode").get_value_string();
}

// "YES" exactly; any other text, "yes" included, is no.
bool dsp_flag(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return dsp_field(configuration, name).get_value_string() == "YES";
}

// The mode text up to its first "__" option, or all of it.
std::string base_mode(const std::string& mode)
{
    // find returns npos when there is no "__", and substr then takes the whole text.
    // "ONE_27X27__SELECT_INT4" gives "ONE_27X27", and "ONE_27X27" stays as it is.
    return mode.substr(0, mode.find("__"));
}

// Compares whole texts, so a mode that carries an option matches no plain mode name. contains_any
// below is the looser test.
bool is_one_of(const std::string& text, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return text == name; });
}

// Matches a part anywhere in the text, so "FLOAT" also finds FLOAT_MULT and FLOAT_MULTCHAIN, and
// options after the mode name do not get in the way.
bool contains_any(const std::string& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char* part) { return contains(text, part); });
}

// The output width of the mode in bits and whether it packs two results per
// block (whose bit rate an odd number of blocks spreads over one more).
struct OUTPUT_WIDTH
{
    // Held as int64_t so that the product with the rounded bit rate in dsp_routing_tr is computed
    // in 64 bits.
    int64_t bits;
    bool paired;
};

// Looks for parts of the whole mode text and lets the first match win, so a part added here must
// not also occur in the modes of a later group.
OUTPUT_WIDTH output_width(const std::string& mode)
{
    // SUM_OF_2_18X19 does not contain "TWO_18X19", as it spells the number as a digit; it
    // therefore passes this test and is treated as unpaired by the next one.
    if (contains_any(mode, {"TWO_12X12", "TWO_18X19"}))
        return {contains(mode, "TWO_12X12") ? 48 : 72, true};
    if (contains_any(mode, {"SUM_OF_2_18X19", "ONE_18X19_PLUS_36"}))
        return {37, false};
    if (contains(mode, "ONE_27X27"))
        return {54, false};
    // The two TENSOR_ACC names ending in _TWO have to be spelled out to the end, because the same
    // names ending in _ONE are 64 bits wide and belong to the next group.
    if (contains_any(mode, {"FLOAT", "TENSOR_FP", "TENSOR_FXP", "TENSOR_ACC_FXP_TWO", "TENSOR_ACC_BF24",
                            "TENSOR_ACC_FP32_TWO", "SCALAR_8X8", "SCALAR_BF16", "SCALAR_BF24", "SCALAR_SWITCH_MODE",
                            "SCALAR_FP32", "VECTOR_FP", "VECTOR_FXP"}))
        return {32, false};
    if (contains_any(mode, {"TENSOR_ACC_FXP_ONE", "TENSOR_ACC_FP32_ONE"}))
        return {64, false};
    // An unknown mode fails instead of getting a default width, so a new mode has to be added to
    // one of the groups above before the routing rule accepts it.
    throw ZAN_EXCEPTION("Cannot determine dsp output width", __FILE__, __LINE__);
}

// The register-control parameters: the count of the field (#1, #2), the
// threshold #3 and the text parameters.
int control_count(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // The comments number the parameters from 1 and the code indexes them from 0, so #1 is
    // parameters[0]. None of the control helpers checks the list's size; each calling rule asserts
    // its own count first.
    return get_rule_field_value(configuration, *parameters[0], *parameters[1]).get_value_int();
}

// The threshold is part of the rule, not of the configuration, so each rule can set how many
// registers its stage needs.
int control_threshold(const RULE_PARAMETER_LIST& parameters)
{
    return parameters[2]->get_value_int();
}

// The index is counted from 0, so index 4 is parameter #5.
const std::string& control_text(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// The mode text of the field (#1, #4).
const std::string& control_mode(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // Shares the category #1 with control_count, so the count and the mode are read from the same
    // category.
    return get_rule_field_value(configuration, *parameters[0], *parameters[3]).get_value_string();
}

// Whether the input register feeding the port is bypassed in the mode
// (compared whole: a mode with options matches none of these).
bool input_register_bypassed(const std::string& attribute, const std::string& mode, bool preadder)
{
    // The attribute is matched by the port letters it contains. The y and z groups are tested
    // separately, and an attribute with none of the four parts is never bypassed.
    if (contains(attribute, "ay") || contains(attribute, "by"))
    {
        if (mode == "FLOAT_ADD")
            return true;
        // In these modes it is the pre-adder that makes the difference: with it the y registers
        // are bypassed, without it they are kept.
        if (is_one_of(mode, {"TWO_18X19", "SUM_OF_2_18X19"}) && preadder)
            return true;
    }
    if (contains(attribute, "az") || contains(attribute, "bz"))
    {
        // The opposite sense to the y case: here the z registers are bypassed when the pre-adder
        // is off. An "az" attribute in ONE_27X27 with the pre-adder on falls through to false.
        if (mode == "ONE_27X27" && !preadder)
            return true;
        // Bypassed whatever the pre-adder setting.
        if (is_one_of(mode, {"ONE_18X19_PLUS_36", "FLOAT_MULT", "FLOAT_MULTACC", "FLOAT_MULTCHAIN"}))
            return true;
    }
    return false;
}

// A port bit "bus[index]": the bus name and the decimal bit index.
struct PORT_BIT
{
    std::string bus;
    unsigned index;
};

// Splits a name such as "ax[13]" into bus "ax" and index 13. A name that does not have this form
// fails with the port name in the message.
PORT_BIT parse_port_bit(const std::string& port_name)
{
    const std::size_t open = port_name.find('[');
    const std::size_t close = port_name.find(']');
    // With no "[" in the name, substr takes the whole text as the bus; the assertion below then
    // rejects the name, so such a bus is not returned.
    PORT_BIT bit{port_name.substr(0, open), 0};
    // Requires at least one character between the brackets, so "ax[]" is rejected. The npos tests
    // come first because open + 1 would wrap to 0 for a missing bracket, and the subtraction in
    // the next line relies on this order.
    const bool bracketed = open != std::string::npos && close != std::string::npos && close > open + 1;
    const std::string digits = bracketed ? port_name.substr(open + 1, close - open - 1) : std::string();
    // all_of is true for an empty text, so the bracket test has to be part of the condition. The
    // cast is needed because isdigit is undefined for negative char values.
    const bool decimal = bracketed && std::all_of(digits.begin(), digits.end(), [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) != 0;
                         });
    // The digit test runs before the conversion and turns away signs and spaces, as in "ax[+3]". A
    // conversion that reports failure is rejected in the same way.
    ZAN_ASSERT_MSG(decimal && HELPERS::stoui(digits, bit.index), "Invalid port name \"" + port_name + "\"");
    return bit;
}

// Whether the bit of the bus carries no data in the configuration: base mode
// b, whole mode text containing "CHAIN", pre-adder and coefficient storage
// in use.
bool port_bit_unused(const PORT_BIT& bit, const std::string& b, bool chain, bool preadder, bool coefficient)
{
    // Each bus below has its own condition for being idle, and true makes the caller store a rate
    // of 0. The caller has already replaced TWO_12X12 by TWO_18X19, so the 12x12 mode needs no
    // case of its own.
    const unsigned i = bit.index;
    const bool is_float = contains(b, "FLOAT");
    const bool paired_18 = is_one_of(b, {"TWO_18X19", "SUM_OF_2_18X19"});
    if (bit.bus == "ax")
        return is_float && i >= 14;
    // In FLOAT_ADD and in the paired 18x19 modes with the pre-adder the whole bus is idle. The
    // other cases cut off the upper bits: from 14 in float modes and from 8 in ONE_27X27 with the
    // pre-adder.
    if (bit.bus == "ay")
        return (is_float && (i >= 14 || b == "FLOAT_ADD")) || (b == "ONE_27X27" && preadder && i >= 8) ||
               (paired_18 && preadder);
    // The 18x19 cases work from the other end and idle the low bits: in TWO_18X19 without
    // coefficients az[16] is unused and az[17] carries data. ONE_27X27 uses bits 0 to 8, and those
    // just with the pre-adder.
    if (bit.bus == "az")
        return (is_float && (i >= 14 || is_one_of(b, {"FLOAT_MULT", "FLOAT_MULTACC"}))) ||
               (b == "TWO_18X19" && !coefficient && i < 17) || (b == "ONE_27X27" && !preadder) ||
               (b == "ONE_27X27" && preadder && i > 8) || (b == "SUM_OF_2_18X19" && !preadder && i < 17) ||
               b == "ONE_18X19_PLUS_36";
    if (bit.bus == "bx")
        return b == "ONE_27X27" && i > 8;
    // Without the pre-adder ONE_27X27 uses bits 0 to 8 here; with it this test leaves the whole
    // bus active.
    if (bit.bus == "by")
        return b == "FLOAT_ADD" || (b == "ONE_27X27" && !preadder && i > 8) || (paired_18 && preadder);
    // For TWO_18X19 the low 17 bits are idle only if both the coefficients and the pre-adder are
    // off, whereas az looks at the coefficients alone.
    if (bit.bus == "bz")
        return (b == "TWO_18X19" && !coefficient && !preadder && i < 17) || (b == "ONE_27X27" && !preadder) ||
               (b == "SUM_OF_2_18X19" && !preadder && i < 17) || (b == "ONE_18X19_PLUS_36" && i < 17) ||
               is_one_of(b, {"FLOAT_MULT", "FLOAT_MULTACC"});
    // Written as the negation of the one case that uses the bus: bits 0 to 18 in a paired 18x19
    // mode with the pre-adder.
    if (bit.bus == "cascadein")
        return !(paired_18 && preadder && i < 19);
    if (bit.bus == "redcascadein")
        return true;
    // chain comes from the whole mode text, so a "CHAIN" in an option counts as much as one in the
    // base mode. FLOAT_VECTWO uses the bus without it.
    if (bit.bus == "chainin")
        return b != "FLOAT_VECTWO" && !chain;
    // A bus not listed above is an error, not an idle port, so a misspelt name cannot quietly
    // lower the estimate.
    throw ZAN_EXCEPTION("Bus name \"" + bit.bus + "\" not supported in DSP.", __FILE__, __LINE__);
}
} // namespace

// One function serves three block attributes, all derived from the single mode text; the named
// parameter attribute_name says which one this rule wants.
void TRANSLATION_FUNCTIONS_KZ::dsp_block_attribute_from_mode(RULE_PARAMETER_LIST& translation_parameters,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                             ZAN_CONFIGURATION* configuration,
                                                             PE_MANAGER_INTERFACE*,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const REQUIRED_CONFIGURATIONS*,
                                                             const PE_TYPE_ID*,
                                                             const std::string*,
                                                             int,
                                                             const std::string*,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const std::string*,
                                                             FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.empty(), count_message(COUNT_FORM::C, 0));
    const std::string& attrib_name = named_parameter(named_translation_parameters, "attribute_name").get_value_string();
    // Restricts the name to the three handled below, so that the last else can stand for
    // dsp_sel_int4 without testing for it. A new attribute needs a branch as well as a place here.
    ZAN_ASSERT((attrib_name == "dsp_mode") || (attrib_name == "dsp_cascade") || (attrib_name == "dsp_sel_int4"));

    const std::string& mode = dsp_mode(configuration);
    // Mode "TENSOR_FXP__CASCADE_ENABLED" gives "TENSOR_FXP", "CASCADE_ENABLED" and "SELECT_INT8"
    // for the three attributes. An option that is absent yields the disabled or INT8 text, not an
    // empty one.
    if (attrib_name == "dsp_mode")
        result.set_value_string(base_mode(mode));
    else if (attrib_name == "dsp_cascade")
        result.set_value_string(contains(mode, "__CASCADE_ENABLED") ? "CASCADE_ENABLED" : "CASCADE_DISABLED");
    else
        result.set_value_string(contains(mode, "__SELECT_INT4") ? "SELECT_INT4" : "SELECT_INT8");
}

// Stores the toggles per second summed over the output bits of a block: the clock in Hz times the
// toggle rate, times the output width of the mode.
void TRANSLATION_FUNCTIONS_KZ::dsp_routing_tr(RULE_PARAMETER_LIST&,
                                              MDEV_DATA_PATH_LIST&,
                                              NAMED_RULE_PARAMETERS&,
                                              ZAN_CONFIGURATION* configuration,
                                              PE_MANAGER_INTERFACE*,
                                              const std::string*,
                                              const unsigned*,
                                              const REQUIRED_CONFIGURATIONS*,
                                              const PE_TYPE_ID*,
                                              const std::string*,
                                              int,
                                              const std::string*,
                                              const std::string*,
                                              const unsigned*,
                                              const std::string*,
                                              FIELD_VALUE& result)
{
    const double frequency_mhz = dsp_field(configuration, "clock_freq").get_value_double();
    const double toggle_rate = dsp_field(configuration, "toggle_rate").get_value_double();
    const std::string& mode = dsp_mode(configuration);
    // The clock field is in MHz. The toggle rate is used as a plain factor per clock cycle, with
    // no division by 100.
    double bit_rate = frequency_mhz * 1000000.0 * toggle_rate;

    const OUTPUT_WIDTH width = output_width(mode);
    if (width.paired)
    {
        const unsigned instances = dsp_field(configuration, "num_instances").get_value_unsigned_int();
        // An odd count n fills (n + 1) / 2 blocks with one half left empty, so the average block
        // runs at n / (n + 1) of the rate: 3 instances give 3/4, and a single one gives 1/2. An
        // even count fills its blocks and needs no correction.
        if (instances % 2 == 1)
            bit_rate = (instances * bit_rate) / (instances + 1.0);
    }
    // The rate of one bit is rounded before the multiplication, so the result is a whole multiple
    // of the width. In TWO_18X19, 100 MHz at 0.125 with 3 instances gives 9375000 per bit, and
    // times 72 that is 675000000.
    result.set_value_long64(width.bits * HELPERS::round_to_int64(bit_rate));
}

// Stores #7 if the register count reaches the threshold or the mode calls for it, else #8. The
// mode text can thus select the first value even with too few registers.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_set_dsp_fpaddireg_ctrl(RULE_PARAMETER_LIST& translation_parameters,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS&,
                                                             ZAN_CONFIGURATION* configuration,
                                                             PE_MANAGER_INTERFACE*,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const REQUIRED_CONFIGURATIONS*,
                                                             const PE_TYPE_ID*,
                                                             const std::string*,
                                                             int,
                                                             const std::string*,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const std::string*,
                                                             FIELD_VALUE& result)
{
    ZAN_ASSERT(translation_parameters.size() == 8);
    const int count = control_count(configuration, translation_parameters);
    const int threshold = control_threshold(translation_parameters);
    const std::string& mode = control_mode(configuration, translation_parameters);
    // #5 may occur anywhere in the mode, while #6 has to be the whole mode text, options included.
    const bool first = count >= threshold || contains(mode, control_text(translation_parameters, 4)) ||
                       mode == control_text(translation_parameters, 5);
    result.set_value_string(control_text(translation_parameters, first ? 6 : 7));
}

// Stores #8 or #9. Unlike the other control rules that store their first value on reaching the
// threshold, this one also needs the mode to agree.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_set_dsp_fppreg_ctrl(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST&,
                                                          NAMED_RULE_PARAMETERS&,
                                                          ZAN_CONFIGURATION* configuration,
                                                          PE_MANAGER_INTERFACE*,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const REQUIRED_CONFIGURATIONS*,
                                                          const PE_TYPE_ID*,
                                                          const std::string*,
                                                          int,
                                                          const std::string*,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const std::string*,
                                                          FIELD_VALUE& result)
{
    ZAN_ASSERT(translation_parameters.size() == 9);
    const int count = control_count(configuration, translation_parameters);
    const int threshold = control_threshold(translation_parameters);
    const std::string& mode = control_mode(configuration, translation_parameters);
    // The conditions are joined by "and": enough registers, a mode containing #5, and neither of
    // the two exceptions #6 and #7. The exceptions are compared whole, so one of those modes with
    // an option added is no longer excepted.
    const bool first = count >= threshold && contains(mode, control_text(translation_parameters, 4)) &&
                       mode != control_text(translation_parameters, 5) &&
                       mode != control_text(translation_parameters, 6);
    result.set_value_string(control_text(translation_parameters, first ? 7 : 8));
}

// Stores #6 when the count reaches the threshold or the mode carries the option named by #5, else
// #7.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_set_dsp_oreg_ctrl(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION* configuration,
                                                        PE_MANAGER_INTERFACE*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const REQUIRED_CONFIGURATIONS*,
                                                        const PE_TYPE_ID*,
                                                        const std::string*,
                                                        int,
                                                        const std::string*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const std::string*,
                                                        FIELD_VALUE& result)
{
    ZAN_ASSERT(translation_parameters.size() == 7);
    const int count = control_count(configuration, translation_parameters);
    const int threshold = control_threshold(translation_parameters);
    const std::string& mode = control_mode(configuration, translation_parameters);
    // The "__" is added here, so the rule gives the option's name without it. The prefix keeps the
    // same word inside a base mode name from matching, unless "__" stands before it.
    const bool first = count >= threshold || contains(mode, "__" + control_text(translation_parameters, 4));
    result.set_value_string(control_text(translation_parameters, first ? 5 : 6));
}

// Stores #6 when the count reaches the threshold or the mode is exactly #5, else #7.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_set_dsp_preg_ctrl(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION* configuration,
                                                        PE_MANAGER_INTERFACE*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const REQUIRED_CONFIGURATIONS*,
                                                        const PE_TYPE_ID*,
                                                        const std::string*,
                                                        int,
                                                        const std::string*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const std::string*,
                                                        FIELD_VALUE& result)
{
    ZAN_ASSERT(translation_parameters.size() == 7);
    const int count = control_count(configuration, translation_parameters);
    const int threshold = control_threshold(translation_parameters);
    const std::string& mode = control_mode(configuration, translation_parameters);
    // Equality with the whole text: if #5 is a plain mode name, the same mode with an option
    // matches only through its count.
    const bool first = count >= threshold || mode == control_text(translation_parameters, 4);
    result.set_value_string(control_text(translation_parameters, first ? 5 : 6));
}

// Works in the opposite sense to the other control rules: it looks for reasons to store the second
// text, #5, namely too few registers or a bypassed port, and stores #4 if there are none.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_set_inreg_ctrl(RULE_PARAMETER_LIST& translation_parameters,
                                                     MDEV_DATA_PATH_LIST&,
                                                     NAMED_RULE_PARAMETERS&,
                                                     ZAN_CONFIGURATION* configuration,
                                                     PE_MANAGER_INTERFACE*,
                                                     const std::string*,
                                                     const unsigned*,
                                                     const REQUIRED_CONFIGURATIONS*,
                                                     const PE_TYPE_ID*,
                                                     const std::string*,
                                                     int,
                                                     const std::string* attribute_name,
                                                     const std::string*,
                                                     const unsigned*,
                                                     const std::string*,
                                                     FIELD_VALUE& result)
{
    // Here #4 and #5 are the two texts to store, so no parameter names a mode field. That is why
    // the mode is read with dsp_mode and not with control_mode, which would take #4 as a field
    // name.
    ZAN_ASSERT((translation_parameters.size() == 5));
    ZAN_ASSERT(attribute_name != nullptr);
    const int count = control_count(configuration, translation_parameters);
    const int threshold = control_threshold(translation_parameters);
    const std::string& mode = dsp_mode(configuration);
    const bool preadder = dsp_flag(configuration, "preadder");
    // A bypass overrides the count: however many registers are configured, a "by" attribute in
    // FLOAT_ADD gets the second text.
    const bool second = count < threshold || input_register_bypassed(*attribute_name, mode, preadder);
    result.set_value_string(control_text(translation_parameters, second ? 4 : 3));
}

// Stores the toggles per second of one input port bit, or 0 if the configured mode leaves that bit
// idle. Parsing the name and judging its use are left to parse_port_bit and port_bit_unused.
void TRANSLATION_FUNCTIONS_KZ::kz_dsp_toggle_rate_for_ports(RULE_PARAMETER_LIST&,
                                                            MDEV_DATA_PATH_LIST&,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            PE_MANAGER_INTERFACE*,
                                                            const std::string*,
                                                            const unsigned*,
                                                            const REQUIRED_CONFIGURATIONS*,
                                                            const PE_TYPE_ID*,
                                                            const std::string*,
                                                            int,
                                                            const std::string*,
                                                            const std::string*,
                                                            const unsigned*,
                                                            const std::string* port_name,
                                                            FIELD_VALUE& result)
{
    ZAN_ASSERT(port_name != nullptr);
    const std::string& mode = dsp_mode(configuration);
    // Taken from the whole mode text, before the options are cut off. It is true for
    // FLOAT_MULTCHAIN as well as for a mode with a chain option.
    const bool chain = contains(mode, "CHAIN");
    const bool preadder = dsp_flag(configuration, "preadder");
    const bool coefficient = dsp_flag(configuration, "coefficient");
    const double frequency_mhz = dsp_field(configuration, "clock_freq").get_value_double();
    double toggle_rate = dsp_field(configuration, "toggle_rate").get_value_double();

    // Two 12x12 multipliers use the ports of two 18x19 ones, 24 of their 37
    // input bits each.
    std::string base = base_mode(mode);
    // Compared after the options are removed, so a 12x12 mode with options is converted too.
    if (base == "TWO_12X12")
    {
        base = "TWO_18X19";
        // Spreads the activity of 24 bits over 37: a toggle rate of 0.37 becomes 0.24, which at
        // 100 MHz is 24000000 per bit. This must happen before the rate is computed below.
        toggle_rate = (toggle_rate * 24) / 37;
    }
    const int64_t rate = HELPERS::round_to_int64(toggle_rate * (frequency_mhz * 1000000.0));
    const PORT_BIT bit = parse_port_bit(*port_name);
    // In TWO_12X12 without pre-adder and coefficients, bz[5] stores 0 and bz[17] stores the scaled
    // rate, as the mode is judged by the TWO_18X19 cases.
    result.set_value_long64(port_bit_unused(bit, base, chain, preadder, coefficient) ? 0 : rate);
}
