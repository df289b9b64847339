// The Jaxmoor import functions of the estimator's own older files: the module
// group id of the power-module rows and the regulator groups of a file of
// format version 1, whose rail list differs from the current one.

#include "jaxmoor/zan_import_functions_jx.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_value.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <set>
#include <string>
#include <vector>

// Appends one group id per line of the module block, in line order, so that the n-th id belongs to
// the n-th line. The two parameters are the block's name and the key of the id. Three lines with
// the ids A, none and B give "A", "2", "B".
void ZAN_IMPORT_FUNCTIONS_JX::dovriant_pcg_id(IMPORT_DATA* import_data,
                                              IMPORT_DATA::IMPORT_FORMAT,
                                              const FIELD_TYPE_DESCRIPTION*,
                                              const FIELD_TYPE_ID*,
                                              NAMED_RULE_PARAMETERS&,
                                              const std::string* block_type,
                                              RULE_PARAMETER_LIST& translation_parameters,
                                              std::vector<std::string>*,
                                              std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count(translation_parameters, 2);
    const std::string& module_block = parameter_text(translation_parameters, 0);
    const std::string& key = parameter_text(translation_parameters, 1);
    ZAN_ASSERT(block_type != nullptr);
    // A call for another block type leaves the values as they are.
    if (*block_type != module_block)
        return;
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    // A line without the key forms a group of its own, numbered by its place.
    unsigned position = 0;
    for (const IMPORT_LINE* line : *lines)
    {
        // Counts every line, with or without the key, from 1, so the number is the line's place in
        // the block and not a count of missing ids.
        ++position;
        const std::string* value = find_line_value(*line, key);
        values.push_back(value == nullptr ? std::to_string(position) : *value);
    }
}

// Copies the values of the key in line order, leaving out two rails and adding empty entries for
// new ones. With the dropped rails 2 and 4 and an insertion after 3, the values a, b, c, d, e
// become a, c, "", e.
void ZAN_IMPORT_FUNCTIONS_JX::report_import_regulator_group_version_1(IMPORT_DATA* import_data,
                                                                      IMPORT_DATA::IMPORT_FORMAT,
                                                                      const FIELD_TYPE_DESCRIPTION*,
                                                                      const FIELD_TYPE_ID*,
                                                                      NAMED_RULE_PARAMETERS&,
                                                                      const std::string* block_type,
                                                                      RULE_PARAMETER_LIST& translation_parameters,
                                                                      std::vector<std::string>*,
                                                                      std::vector<std::string>& values)
{
    const std::size_t minimum_count = 3;
    // Three is the least because the list of insertions, which starts at the fourth parameter, may
    // be empty.
    ZAN_ASSERT_MSG(translation_parameters.size() >= minimum_count,
                   "ERROR: Function expects at least " + std::to_string(minimum_count) + " parameters.");
    const std::string& key = parameter_text(translation_parameters, 0);
    // The two rails that the current rail list no longer has, and the rails
    // after which it has a new one.
    const std::set<int> dropped_lines{translation_parameters[1]->get_value_int(),
                                      translation_parameters[2]->get_value_int()};
    // A set, so a rail number given twice still adds one empty entry, and a number beyond the last
    // rail has no effect.
    std::set<int> insert_after_lines;
    for (std::size_t index = minimum_count; index < translation_parameters.size(); ++index)
        insert_after_lines.insert(translation_parameters[index]->get_value_int());

    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    int line_number = 0;
    for (const IMPORT_LINE* line : *lines)
    {
        const std::string* value = find_line_value(*line, key);
        // A line without the key is not counted, so the rail numbers refer to the lines that have
        // it.
        if (value == nullptr)
            continue;
        ++line_number;
        if (dropped_lines.count(line_number) == 0)
            values.push_back(*value);
        // Tested apart from the dropping: a rail that is in both lists has its value replaced by
        // an empty entry.
        if (insert_after_lines.count(line_number) != 0)
            values.emplace_back();
    }
}
