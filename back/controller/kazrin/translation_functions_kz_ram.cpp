// The Kazrin RAM block rules: static probabilities and clock toggle rates
// chosen by a field of the row, the physical width mode and the routing
// toggle rate.
#include "kazrin/translation_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "physical_ram_width.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using namespace TRANSLATION_FUNCTIONS_KZ;

// Category name that ram_field pairs with a field name. It serves the two rules that ignore their
// parameter list, physical width and routing; the selector rules take their category from
// parameter #1 instead.
const std::string s_ram = "ram";

// The index counts from zero while the comments here count parameters from one, so #3 is index 2.
// No range check is made here: each rule that takes parameters asserts the list's size before
// anything reaches this helper. Callers compare the returned reference at once and do not keep it.
const std::string& text_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// The text form of the selector field (#1, #2).
std::string selector_text(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // The field is turned into text whatever it holds, because it is matched against text
    // parameters. The match is std::string equality, so case and spacing count.
    return get_rule_field_value(configuration, *parameters[0], *parameters[1]).value_to_string();
}

// The number of the field of category #1 named by the parameter of that index.
double number_of_field(const ZAN_CONFIGURATION* configuration,
                       const RULE_PARAMETER_LIST& parameters,
                       std::size_t name_index)
{
    // The category is parameter #1, the same one the selector uses, so the selector and the number
    // it picks must be fields of one category. Only the field name varies with name_index.
    return get_rule_field_value(configuration, *parameters[0], *parameters[name_index]).get_value_double();
}

// The number of field #4 when the selector's text is #3, else of field #5;
// only the chosen field is read.
double choose_by_one_text(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // A selector text other than #3 is not an error; it simply takes the else branch. For a
    // selector that reads "x" and a #3 of "x", index 3 is used and the field named by #4 is read;
    // for "y" it is index 4, the field named by #5.
    const bool first = selector_text(configuration, parameters) == text_parameter(parameters, 2);
    return number_of_field(configuration, parameters, first ? 3 : 4);
}

// The number of field #5 when the selector's text is #3 or #4, else of
// field #6; only the chosen field is read.
double choose_by_two_texts(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // Kept in a local because it may be compared twice, which saves a second field lookup and
    // conversion.
    const std::string selector = selector_text(configuration, parameters);
    const bool first = selector == text_parameter(parameters, 2) || selector == text_parameter(parameters, 3);
    // The second accepted text moves both field names one place along compared with
    // choose_by_one_text: indices 4 and 5 here, 3 and 4 there.
    return number_of_field(configuration, parameters, first ? 4 : 5);
}

// A clock of the frequency in MHz toggles twice per cycle.
void store_clock_toggle_rate(FIELD_VALUE& result, double frequency_mhz)
{
    // The product is formed in double and rounded last, so fractions of a MHz survive: 0.25 gives
    // 500000 and 300 gives 600000000. The 64-bit result matters, since any clock above about 1073
    // MHz would already exceed a signed 32-bit integer.
    result.set_value_long64(HELPERS::round_to_int64(frequency_mhz * 2000000.0));
}

// Passes on the reference from get_rule_field_value without copying the value. The name is the
// full field name inside the "ram" category, so callers add any port prefix themselves.
const FIELD_VALUE& ram_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_ram, name));
}

// One port's clock in MHz, clock enable and read enable.
struct PORT_ACTIVITY
{
    // Stays in MHz here; port_routing_rate converts it to Hz.
    double frequency_mhz;
    // Used as a plain factor in port_routing_rate, so zero here brings the port's whole rate to
    // zero; read_enable acts the same way.
    double clock_enable;
    double read_enable;
};

// The port argument is a name prefix: "port_a" leads to port_a_fmax, port_a_clken and port_a_rden.
PORT_ACTIVITY port_activity(const ZAN_CONFIGURATION* configuration, const std::string& port)
{
    // The values fill PORT_ACTIVITY by position. All three members are doubles, so reordering the
    // struct without reordering this list would still compile and would swap the figures silently.
    return {ram_field(configuration, port + "_fmax").get_value_double(),
            ram_field(configuration, port + "_clken").get_value_double(),
            ram_field(configuration, port + "_rden").get_value_double()};
}

// The routing toggle rate the port drives: its clock in Hz times its clock
// and read enables, the output toggle rate and the physical width, in that
// order, rounded on its own.
int64_t port_routing_rate(const PORT_ACTIVITY& port, double output_toggle_rate, unsigned physical_width)
{
    // Floating-point products can differ in the last bit when regrouped, which could tip the
    // rounding, so keep the order of the factors. Because the product starts as a double, the
    // unsigned width is converted too and no integer overflow arises before the rounding. For 300
    // MHz, enables of 0.5 and 0.5, an output rate of 0.25 and a width of 20, the result is
    // 375000000.
    return HELPERS::round_to_int64(port.frequency_mhz * 1000000.0 * port.clock_enable * port.read_enable *
                                   output_toggle_rate * physical_width);
}
} // namespace

// Exposes physical_ram_width under this namespace. It returns the width as computed, without the
// ten-bit minimum that kz_m20k_get_physical_width applies, and the routing rule relies on that
// plain form.
unsigned TRANSLATION_FUNCTIONS_KZ::kz_get_physical_ram_width(unsigned logical_width)
{
    return physical_ram_width(logical_width);
}

// Chooses between two numbers given directly in the parameters: #4 when the selector's text equals
// #3, otherwise #5. The configuration is read only for the selector.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_byte_enable_sp(RULE_PARAMETER_LIST& translation_parameters,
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
    // Must come before any indexing, as the code below reaches up to index 4.
    ZAN_ASSERT_MSG(translation_parameters.size() == 5, count_message(COUNT_FORM::F, 5));
    // The same test as in choose_by_one_text, but that helper cannot be used here: it would treat
    // #4 and #5 as field names to look up, whereas they are the values themselves.
    const bool first =
        selector_text(configuration, translation_parameters) == text_parameter(translation_parameters, 2);
    // With #4 as 0.5 and #5 as 1.0, a matching selector stores 0.5 and any other text stores 1.0.
    result.set_value_double(translation_parameters[first ? 3 : 4]->get_value_double());
}

// Stores the number of the chosen field unscaled, as a double. Unlike the byte enable rule, #4 and
// #5 name fields of the row, so the result follows the configuration.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_port_sp(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 5, count_message(COUNT_FORM::F, 5));
    result.set_value_double(choose_by_one_text(configuration, translation_parameters));
}

// The counterpart of kz_m20k_port_sp for a choice in which two selector texts lead to the same
// field.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_clkben_sp(RULE_PARAMETER_LIST& translation_parameters,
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
    // Six parameters: category, selector, two accepted texts and two field names. The helper
    // indexes up to 5 without a check of its own.
    ZAN_ASSERT_MSG(translation_parameters.size() == 6, count_message(COUNT_FORM::F, 6));
    result.set_value_double(choose_by_two_texts(configuration, translation_parameters));
}

// Makes the same choice as kz_m20k_port_sp, but the chosen field must hold a frequency in MHz, and
// the result is a rounded 64-bit integer instead of a double.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_clock_tr(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT(translation_parameters.size() == 5);
    // A chosen field of 250 is stored as 500000000.
    store_clock_toggle_rate(result, choose_by_one_text(configuration, translation_parameters));
}

// Combines the two-text choice of kz_m20k_clkben_sp with the MHz scaling of kz_m20k_clock_tr.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_clockb_tr(RULE_PARAMETER_LIST& translation_parameters,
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
    // Guards the helper's highest index, 5.
    ZAN_ASSERT(translation_parameters.size() == 6);
    store_clock_toggle_rate(result, choose_by_two_texts(configuration, translation_parameters));
}

// Builds the width mode's name from the row's "width" field. The parameter list is ignored, so the
// field name is fixed here and not set by the rule.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_get_physical_width(RULE_PARAMETER_LIST&,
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
    const unsigned width = ram_field(configuration, "width").get_value_unsigned_int();
    // Has to precede the class choice: a width of 0 would otherwise pass the "<= 10" test and
    // quietly become X10_MODE.
    ZAN_ASSERT_MSG(width >= 1 && width <= 40, "Width has illegal value.");
    // The width modes know three classes; the narrow ones all use ten bits.
    const unsigned width_class = width <= 10 ? 10 : physical_ram_width(width);
    // A width of 8 gives "X10_MODE", as does 10 itself; from 11 upwards the number in the name is
    // whatever physical_ram_width returns.
    result.set_value_string("X" + std::to_string(width_class) + "_MODE");
}

// Adds up the routing toggle rates of the ports that read in the row's mode. Like the physical
// width rule it ignores its parameters and uses fixed field names.
void TRANSLATION_FUNCTIONS_KZ::kz_m20k_routing_tr(RULE_PARAMETER_LIST&,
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
    // One output toggle rate and one physical width are shared by both ports; only the clock and
    // the enables differ between them.
    const double output_toggle_rate = ram_field(configuration, "output_tr").get_value_double();
    // The ten-bit minimum of the mode name is not applied here, so for a narrow RAM this width
    // need not equal the number in that name.
    const unsigned physical_width =
        kz_get_physical_ram_width(ram_field(configuration, "width").get_value_unsigned_int());
    // Both ports are read before the mode is looked at, so all six port fields are requested from
    // the row even when one port, or neither, contributes to the sum.
    const PORT_ACTIVITY activity_a = port_activity(configuration, "port_a");
    const PORT_ACTIVITY activity_b = port_activity(configuration, "port_b");
    const std::string& mode = ram_field(configuration, "mode").get_value_string();

    // Port A reads in the single-port, true dual-port and quad-port modes,
    // port B in the simple dual-port, ROM, true dual-port and quad-port ones.
    const bool port_a = mode == "sp" || mode == "tdp" || mode == "sqp";
    // The "tdp" and "sqp" modes appear in both tests, so both ports count there. A mode in neither
    // list raises no error and yields a rate of 0.
    const bool port_b = mode == "sdp" || mode == "sdp_ecc" || mode == "rom" || mode == "tdp" || mode == "sqp";
    const int64_t rate_a = port_a ? port_routing_rate(activity_a, output_toggle_rate, physical_width) : 0;
    const int64_t rate_b = port_b ? port_routing_rate(activity_b, output_toggle_rate, physical_width) : 0;
    // The two rates are already integers, so this can differ from rounding one combined product:
    // 10.4 and 10.4 give 10 + 10 = 20, while their sum of 20.8 would round to 21.
    result.set_value_long64(rate_a + rate_b);
}
