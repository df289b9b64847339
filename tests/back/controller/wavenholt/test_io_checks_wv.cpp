/*
 * Runs three registered I/O checks over hand-made rows and element counts and compares their
 * findings as text. The helper check builds a new rule for each call, adds positional and named
 * parameters and, on request, a device data path, then returns the findings or the failure's text.
 * check_3vio puts the parameters of the 3VIO check on top of it. The tests set up m_manager step
 * by step, so the later expectations of a test depend on the rows and counts added before them.
 */
#include "wavenholt/global_validation_functions_wv.h"

#include "function_maps_auto.h"
#include "global_validation_message.h"
#include "global_validation_rule.h"

#include "captured_debug_lines.h"
#include "rule_function_calls.h"
#include "wv_io_test_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A registered Wavenholt I/O check over the rows of a table manager, on a
// Serenta device whose standards have VCCIO3V voltages.
class WvIoChecks : public ::testing::Test
{
protected:
    // Two standards share 3300 mV, so a bank can hold different standards and still need one
    // voltage; 2_5V is the one that conflicts.
    WvIoChecks()
        : m_device_data({serenta_device({dd_node("IO_STANDARDS",
                                                 {dd_string("STANDARD", "3_3V_LVCMOS", {dd_int("VCCIO3V", 3300)}),
                                                  dd_string("STANDARD", "3_3V_LVTTL", {dd_int("VCCIO3V", 3300)}),
                                                  dd_string("STANDARD", "2_5V", {dd_int("VCCIO3V", 2500)})})})})
    {
        m_manager.no_rows(s_io_rows);
    }

    // Each row carries the device field because the rule runs without a configuration of its own,
    // and the device data path has to find the device in the rows.
    void add_row(const std::string& bank, const std::string& standard, int pins)
    {
        m_manager.add_row(s_io_rows, {serenta_device_field(), io_string("bank", bank), io_string("io_std", standard),
                                      io_int("pin_count", pins)});
    }

    // The findings as "<page>|<type>|<message>", or the failure's text after "!".
    std::vector<std::string> check(const std::string& name,
                                   const std::vector<std::string>& parameters,
                                   const NAMED_TEXTS& named = {},
                                   bool with_path = false,
                                   bool with_manager = true)
    {
        // A new rule for each call keeps the parameters of one expectation out of the next.
        GLOBAL_VALIDATION_RULE rule(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::" + name));
        // The positional parameters are all passed as STRING, and their order is what gives them
        // their meaning.
        for (const std::string& parameter : parameters)
            rule.add_parameter(make_value(FIELD_DATA_TYPE::STRING, parameter));
        for (const auto& parameter : named)
            rule.add_named_parameter(parameter.first, make_value(parameter.second.type, parameter.second.text));
        if (with_path)
            rule.add_mdev_data_path(serenta_device_path({"IO_STANDARDS"}));
        try
        {
            std::vector<std::string> lines;
            for (const GLOBAL_VALIDATION_MESSAGE& finding : rule.execute(nullptr, with_manager ? &m_manager : nullptr))
                lines.push_back(finding.page + "|" + std::to_string(finding.type) + "|" + finding.message);
            return lines;
        }
        catch (const ZAN_EXCEPTION& e)
        {
            // A failure gives this one text and drops whatever was gathered, so a test cannot
            // mistake it for a finding.
            return {"!" + e.get_message()};
        }
    }

    // Runs the 3VIO check with its four named parameters, less those listed in missing. An entry
    // there is matched by its name alone; its value plays no part.
    std::vector<std::string> check_3vio(unsigned max_pin = 10, const NAMED_TEXTS& missing = {})
    {
        NAMED_TEXTS named = {{"page", p_string("IO")},
                             {"bank", p_string("3A")},
                             {"max_pin", p_unsigned(std::to_string(max_pin))},
                             {"path_append", p_string("VCCIO3V")}};
        for (const auto& drop : missing)
        {
            // std::remove_if only moves the kept entries to the front, and erase then cuts off the
            // rest.
            named.erase(std::remove_if(named.begin(), named.end(),
                                       [&drop](const auto& entry) { return entry.first == drop.first; }),
                        named.end());
        }
        return check("gpio_3vio_pins_can_fit_wv", {}, named, true);
    }

    LOADED_DEVICE_DATA m_device_data;
    TABLE_PE_MANAGER m_manager;
};

namespace
{
typedef std::vector<std::string> FINDINGS;

// The expected texts include the page and the type number, so a finding that turned from a warning
// (0) into an error (1) would fail the comparison.
const std::string s_differential_warning = "IO|0|Differential I/O standards are being used. Please check that each "
                                           "differential pin pair is entered as one pin.";
const std::string s_voltage_error =
    "IO|1|Error: The 3VIO bank only supports 1 VCCIO3V voltage, but multiple IO standards of varying VCCIO3V "
    "voltages have been assigned to this bank. Please change the IO standards for pins assigned to the 3VIO bank "
    "to ensure that VCCIO3V is only operating at 1 unique voltage.";

std::string pin_error(unsigned max_pin)
{
    return "IO|1|Error: The 3VIO bank only has " + std::to_string(max_pin) +
           " available pins! Please remove/change pins from the 3VIO bank.";
}
} // namespace

TEST_F(WvIoChecks, DifferentialPinsWarnOnce)
{
    // The order is page, configuration type, attribute, the attribute's single-ended value and
    // then one or more element types.
    const std::vector<std::string> parameters = {
        "IO", s_io_rows, "a_iob_diff_io_standard", "IOSTD_DIFF_OFF", "wv_io_lane", "wv_clock_sector"};
    // No elements of the types at all, then all single-ended.
    EXPECT_EQ(check("differential_pin_used_wv", parameters), FINDINGS());
    // The check compares two totals: 6 + 2 = 8 elements in all against 6 + 2 = 8 at the
    // single-ended value, so nothing is differential.
    m_manager.pe_counts[{s_io_rows, "wv_io_lane"}] = 6;
    m_manager.pe_counts[{s_io_rows, "wv_clock_sector"}] = 2;
    m_manager.pe_counts_with_attribute[{s_io_rows, "wv_io_lane", "a_iob_diff_io_standard", "IOSTD_DIFF_OFF"}] = 6;
    m_manager.pe_counts_with_attribute[{s_io_rows, "wv_clock_sector", "a_iob_diff_io_standard", "IOSTD_DIFF_OFF"}] = 2;
    EXPECT_EQ(check("differential_pin_used_wv", parameters), FINDINGS());
    // One element at another value: one warning, whatever the number.
    m_manager.pe_counts_with_attribute[{s_io_rows, "wv_clock_sector", "a_iob_diff_io_standard", "IOSTD_DIFF_OFF"}] = 1;
    // Now 7 of the 8 elements are single-ended, and the difference of one is enough for the
    // warning.
    EXPECT_EQ(check("differential_pin_used_wv", parameters), FINDINGS({s_differential_warning}));
    m_manager.pe_counts_with_attribute.clear();
    // With no single-ended elements at all the warning is still given once, not once for each
    // element.
    EXPECT_EQ(check("differential_pin_used_wv", parameters), FINDINGS({s_differential_warning}));

    // Four parameters leave no element type and fail the minimum; the fifth in the next call
    // passes it, and the failure moves on to the type's name.
    EXPECT_EQ(check("differential_pin_used_wv", {"IO", s_io_rows, "a", "v"}),
              FINDINGS({"!parameters.size() >= MIN_EXPECTED_PARAMETERS"}));
    EXPECT_EQ(check("differential_pin_used_wv", {"IO", s_io_rows, "a", "v", "no_such_type"}),
              FINDINGS({"!UTN enum does not exist for no_such_type"}));
}

TEST_F(WvIoChecks, ThreeVioBankVoltageAndPins)
{
    // Without rows there is no configuration from which to read the device, so this check fails
    // instead of returning no findings.
    EXPECT_EQ(check_3vio(), FINDINGS({"!Config ID 0 not found for configuration type io_row_configuration. This can "
                                      "hapen if a field that is meant to be a singleton, such as a backend field, "
                                      "is placed into an expandable GUI group."}));
    add_row("3A", "3_3V_LVCMOS", 4);
    add_row("3A", "3_3V_LVTTL", 6);
    // This row has another voltage and many pins, but in another bank; it must affect neither
    // result.
    add_row("2A", "2_5V", 100);
    // One voltage, a total equal to the limit: no finding.
    EXPECT_EQ(check_3vio(10), FINDINGS());
    // One pin more.
    EXPECT_EQ(check_3vio(9), FINDINGS({pin_error(9)}));
    // A row of another voltage, even of no pins: the voltage error first.
    add_row("3A", "2_5V", 0);
    // The row has no pins, so the total stays at 4 + 6 = 10 and the pin error is absent, yet its
    // standard still counts as a second voltage.
    EXPECT_EQ(check_3vio(10), FINDINGS({s_voltage_error}));
    EXPECT_EQ(check_3vio(9), FINDINGS({s_voltage_error, pin_error(9)}));

    // A standard that the device data does not know ends the check, so the voltage error that the
    // other rows would cause is not reported.
    add_row("3A", "NO_SUCH_STANDARD", 1);
    EXPECT_EQ(check_3vio(), FINDINGS({"!voltage_from_mdev"}));
    // The unknown standard has to go, or its failure could hide the size checks that follow.
    m_manager.clear_rows();
    add_row("3A", "2_5V", 1);
    m_manager.short_fields = {"bank"};
    EXPECT_EQ(check_3vio(), FINDINGS({"!bank_list.size() == num_rows"}));
    m_manager.short_fields = {"io_std"};
    EXPECT_EQ(check_3vio(), FINDINGS({"!io_std_list.size() == num_rows"}));
    m_manager.short_fields.clear();
    // Each parameter is left out in turn, since each of the four has to be present.
    for (const std::string missing : {"page", "bank", "max_pin", "path_append"})
        EXPECT_EQ(check_3vio(10, {{missing, p_string("")}}), FINDINGS({"!iter != container.end()"})) << missing;
}

TEST_F(WvIoChecks, EveryMessageOfTheBankFitIsAnError)
{
    // After the page come the two supply texts, the attribute and its value. Then follow the
    // configuration types, a separator entry and the element types.
    const std::vector<std::string> parameters = {
        "IO", "supply", "vccio", "a_iob_diff_io_standard", "IOSTD_DIFF_OFF", s_io_rows, "", "wv_io_lane"};
    EXPECT_EQ(check("gpio_pins_can_fit_wv", parameters), FINDINGS());
    // The page is used for the findings only and is not passed on to the manager.
    EXPECT_EQ(m_manager.calls.back(),
              "pins_fit_in_banks(0|supply|vccio|wv_io_lane|io_row_configuration|a_iob_diff_io_standard|"
              "IOSTD_DIFF_OFF)");
    // Each message of the manager becomes one error on the page, in the same order and with its
    // line breaks kept.
    m_manager.pin_messages = {"Could not allocate the following pins to any bank:\n - 3 pins at 1200 mV\n", "second"};
    EXPECT_EQ(
        check("gpio_pins_can_fit_wv", parameters),
        FINDINGS({"IO|1|Could not allocate the following pins to any bank:\n - 3 pins at 1200 mV\n", "IO|1|second"}));

    // Two configuration types and two element types.
    EXPECT_EQ(check("gpio_pins_can_fit_wv",
                    {"IO", "1", "2", "3", "4", s_io_rows, "other_rows", "", "wv_io_lane", "wv_clock_sector"})
                  .size(),
              2u);
    // The separator lets both lists vary in length. The element types arrive sorted, not in the
    // order in which they were given.
    EXPECT_EQ(m_manager.calls.back(),
              "pins_fit_in_banks(0|1|2|wv_clock_sector,wv_io_lane|io_row_configuration,other_rows|3|4)");

    // Seven parameters are one short of the minimum of eight, which is one configuration type, the
    // separator and one element type after the first five.
    EXPECT_EQ(check("gpio_pins_can_fit_wv", {"IO", "1", "2", "3", "4", s_io_rows, "wv_io_lane"}),
              FINDINGS({"!parameters.size() >= MIN_EXPECTED_PARAMETERS"}));
    // Eight parameters pass the minimum, but without a separator the search for it runs to the end
    // of the list.
    EXPECT_EQ(check("gpio_pins_can_fit_wv", {"IO", "1", "2", "3", "4", s_io_rows, "other_rows", "wv_io_lane"}),
              FINDINGS({"!params_iter != params_end"}));
    // A separator directly after the first five leaves no configuration types; one at the very
    // end, as in the next call, leaves no element types.
    EXPECT_EQ(check("gpio_pins_can_fit_wv", {"IO", "1", "2", "3", "4", "", "wv_io_lane", "wv_clock_sector"}),
              FINDINGS({"!!configs.empty()"}));
    EXPECT_EQ(check("gpio_pins_can_fit_wv", {"IO", "1", "2", "3", "4", s_io_rows, "other_rows", ""}),
              FINDINGS({"!!pe_types.empty()"}));
    EXPECT_EQ(check("gpio_pins_can_fit_wv", parameters, {}, false, false), FINDINGS({"!pe_manager != nullptr"}));
}

TEST_F(WvIoChecks, TheFullBankNoticeIsPrintedOncePerProcess)
{
    // A fresh process, so that no earlier test has printed the notice.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The style is changed for this test alone and put back at the end, as the flag applies to the
    // whole process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            add_row("3A", "2_5V", 12);
            const std::string lines = captured_debug_lines(2, [this] {
                // The 12 pins exceed a limit of 10 but fit within 20. The third call meets the
                // same condition as the first and must not print the notice again.
                check_3vio(10);
                check_3vio(20);
                check_3vio(10);
            });
            std::exit(occurrences(lines, "Notice: the pins of 3VIO bank 3A exceed its 10 pins.") == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
