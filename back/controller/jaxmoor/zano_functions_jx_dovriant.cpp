// The Jaxmoor import functions of the power tree of a version-6 export file:
// the rows of the power-module page, one per regulator number, and the
// regulator group of every supply rail.

#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;

// The highest regulator number a power-module line may carry; the page has
// one row per number up to the highest, so a larger number is refused rather
// than filling memory with empty rows.
constexpr int s_max_regulator_number = 1000;

const std::string s_power_good_key = "REGULATOR_POK";
const std::string s_power_tree_key = "POWER_TREE_DESIGN";
const std::string s_custom_power_tree = "CUSTOM";
const std::string s_regulator_grouping_block = "REGULATOR_GROUPING";
const std::string s_ungrouped_rail_group = "0";
const std::string s_ungrouped_rails_warning =
    "Some supply rails do not have a regulator group in the imported file and are currently assigned to group 0, "
    "please go to the Report page and verify the regulator group table!";

// The regulator number of a line's text, read as std::stoi reads a number
// (blanks, a sign, then digits; what follows is ignored), but without its
// failures: a text that begins with no number reads 0, which no line may
// carry, and a number beyond the range of long long reads as its bound, so
// that both get the refusal of a number out of range.
long long read_regulator_number(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The value of a line with its regulator number.
typedef std::function<std::string(const IMPORT_LINE&, int)> REGULATOR_LINE_VALUE;

// Fills one row per regulator number of the named block, from 1 up to the
// highest number, in file order: a number without a line gets the gap value.
// The numbers must rise strictly from line to line and stay within
// s_max_regulator_number; otherwise nothing is appended.
void import_regulator_rows(const char* function_name,
                           IMPORT_DATA* import_data,
                           const std::string& module_block,
                           std::vector<std::string>& values,
                           const std::string& gap_value,
                           const REGULATOR_LINE_VALUE& line_value)
{
    run_import_rule(function_name, &module_block, values, [&] {
        const IMPORT_LINES* lines = find_import_block(import_data, &module_block);
        if (lines == nullptr)
            return;
        std::vector<std::string> rows;
        int previous = 0;
        int line_number = 0;
        for (const IMPORT_LINE* line : *lines)
        {
            ++line_number;
            const std::string* number_text = find_line_value(*line, module_block);
            ZAN_ASSERT(number_text != nullptr);
            const long long number = read_regulator_number(*number_text);
            ZAN_ASSERT_MSG(number > previous && number <= s_max_regulator_number,
                           "Line " + std::to_string(line_number) + " of the block \"" + module_block +
                               "\" of the import file has the regulator number " + *number_text +
                               "; regulator numbers must rise from line to line and stay between 1 and " +
                               std::to_string(s_max_regulator_number) + ".");
            rows.resize(static_cast<std::size_t>(number - 1), gap_value);
            rows.push_back(line_value(*line, static_cast<int>(number)));
            previous = static_cast<int>(number);
        }
        values.insert(values.end(), rows.begin(), rows.end());
    });
}
} // namespace

void ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6(IMPORT_DATA* import_data,
                                                         IMPORT_DATA::IMPORT_FORMAT,
                                                         const FIELD_TYPE_DESCRIPTION*,
                                                         const FIELD_TYPE_ID*,
                                                         NAMED_RULE_PARAMETERS&,
                                                         const std::string*,
                                                         RULE_PARAMETER_LIST& translation_parameters,
                                                         std::vector<std::string>*,
                                                         std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 2);
    const std::string& module_block = parameter_text(translation_parameters, 0);
    const std::string& key = parameter_text(translation_parameters, 1);
    import_regulator_rows("ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6", import_data, module_block, values,
                          std::string(), [&](const IMPORT_LINE& line, int) {
                              const std::string* value = find_line_value(line, key);
                              const std::string text = value == nullptr ? std::string() : *value;
                              if (key == s_power_good_key)
                                  return std::string(text == "0" ? "No" : "Yes");
                              return text;
                          });
}

void ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6_is_intermediate_supply(
    IMPORT_DATA* import_data,
    IMPORT_DATA::IMPORT_FORMAT,
    const FIELD_TYPE_DESCRIPTION*,
    const FIELD_TYPE_ID*,
    NAMED_RULE_PARAMETERS&,
    const std::string*,
    RULE_PARAMETER_LIST& translation_parameters,
    std::vector<std::string>*,
    std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 2);
    const std::string& module_block = parameter_text(translation_parameters, 0);
    const std::string& constant = parameter_text(translation_parameters, 1);
    import_regulator_rows("ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6_is_intermediate_supply", import_data,
                          module_block, values, constant, [&](const IMPORT_LINE&, int) { return constant; });
}

void ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6_pcg_id(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT,
                                                                const FIELD_TYPE_DESCRIPTION*,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string*,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>*,
                                                                std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 1);
    const std::string& module_block = parameter_text(translation_parameters, 0);
    // Every module forms a regulator group of its own, numbered as the module.
    import_regulator_rows("ZANO_IMPORT_FUNCTIONS_JX::dovriant_import_version_6_pcg_id", import_data, module_block,
                          values, s_ungrouped_rail_group, [](const IMPORT_LINE&, int number) {
                              return HELPERS::unsigned_to_string(static_cast<unsigned>(number));
                          });
}

void ZANO_IMPORT_FUNCTIONS_JX::report_import_regulator_group_version_6(IMPORT_DATA* import_data,
                                                                       IMPORT_DATA::IMPORT_FORMAT,
                                                                       const FIELD_TYPE_DESCRIPTION*,
                                                                       const FIELD_TYPE_ID*,
                                                                       NAMED_RULE_PARAMETERS&,
                                                                       const std::string*,
                                                                       RULE_PARAMETER_LIST& translation_parameters,
                                                                       std::vector<std::string>* messages,
                                                                       std::vector<std::string>& values)
{
    ZAN_ASSERT(import_data != nullptr);
    if (!import_data->key_exists_in_header(s_power_tree_key) ||
        import_data->get_header_data(s_power_tree_key) != s_custom_power_tree)
        return;
    // A file without its grouping line (the last line of an export, the
    // first that a cut file loses), or with one that holds no rail pair,
    // groups no rail: every rail takes group 0 with the warning.
    const IMPORT_LINES* block_data = find_import_block(import_data, &s_regulator_grouping_block);
    const IMPORT_LINE* grouping = block_data == nullptr || block_data->empty() ? nullptr : block_data->front();
    bool any_ungrouped = false;
    for (const auto& parameter : translation_parameters)
    {
        const std::string* group =
            grouping == nullptr ? nullptr : find_line_value(*grouping, parameter->value_to_string());
        any_ungrouped = any_ungrouped || group == nullptr;
        values.push_back(group == nullptr ? s_ungrouped_rail_group : *group);
    }
    if (any_ungrouped)
    {
        ZAN_ASSERT(messages != nullptr);
        messages->push_back(s_ungrouped_rails_warning);
    }
    // A custom power tree is exported with its power modules and its
    // grouping line: a file that lacks them lost them.
    std::vector<std::string> lacking;
    if (import_data->get_num_lines_for_block(IMPORT_DATA_STORE::s_regulator_key) == 0)
        lacking.push_back(IMPORT_DATA_STORE::s_regulator_key);
    if (grouping == nullptr)
        lacking.push_back(s_regulator_grouping_block);
    if (!lacking.empty())
    {
        import_data->add_error(
            "the import file's power tree is " + s_custom_power_tree + " (" + s_power_tree_key + "), but it holds no " +
            (lacking.size() == 1 ? lacking[0] : lacking[0] + " or " + lacking[1]) + " line, which such a file holds: " +
            (grouping == nullptr ? "every rail takes regulator group " + s_ungrouped_rail_group
                                 : std::string("the Dovriant page holds no regulator")) +
            ".");
    }
}
