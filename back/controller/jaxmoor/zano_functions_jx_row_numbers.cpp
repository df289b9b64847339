// The Jaxmoor import functions that number the rows of a page: one number per
// row that the page's other rules make from the same source, continuing after
// the values already there, so that numbering runs on across the block types
// of one field rule. The clock page's rule lives with the clock rules, whose
// walk of the clock cells it shares.

#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "helpers.h"
#include "import_function_support.h"
#include "lutram_import_info.h"

#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;

// Appends the next count row numbers.
void append_row_numbers(std::size_t count, std::vector<std::string>& values)
{
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(HELPERS::unsigned_to_string(static_cast<unsigned>(values.size() + 1)));
}

// One number per line of the block; none when the file lacks it.
void number_block_lines(IMPORT_DATA* import_data, const std::string* block_type, std::vector<std::string>& values)
{
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines != nullptr)
        append_row_numbers(lines->size(), values);
}
} // namespace

void ZANO_IMPORT_FUNCTIONS_JX::jx_populate_with_row_number(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT,
                                                           const FIELD_TYPE_DESCRIPTION*,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS&,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST&,
                                                           std::vector<std::string>*,
                                                           std::vector<std::string>& values)
{
    number_block_lines(import_data, block_type, values);
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_populate_with_row_number_logic_ver7(IMPORT_DATA*,
                                                                      IMPORT_DATA::IMPORT_FORMAT,
                                                                      const FIELD_TYPE_DESCRIPTION*,
                                                                      const FIELD_TYPE_ID*,
                                                                      NAMED_RULE_PARAMETERS&,
                                                                      const std::string*,
                                                                      RULE_PARAMETER_LIST&,
                                                                      std::vector<std::string>*,
                                                                      std::vector<std::string>& values)
{
    append_row_numbers(full_alm_groups.size() + la_le_register_groups.size(), values);
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_populate_with_row_number_ram_ver7(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT,
                                                                    const FIELD_TYPE_DESCRIPTION*,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                                    std::vector<std::string>*,
                                                                    std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 1);
    const std::string& lutram_block = parameter_text(translation_parameters, 0);
    if (block_type == nullptr || *block_type != lutram_block)
    {
        number_block_lines(import_data, block_type, values);
        return;
    }
    // The LUTRAM rows: one per LUTRAM line of each clock's record, as the
    // LUTRAM rules walk them.
    for (const auto& entry : lutram_import_infos)
        append_row_numbers(entry.second.lutram_depth_ff_count_per_lutram.size(), values);
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_populate_with_row_number_xcvr_ver7(IMPORT_DATA* import_data,
                                                                     IMPORT_DATA::IMPORT_FORMAT,
                                                                     const FIELD_TYPE_DESCRIPTION*,
                                                                     const FIELD_TYPE_ID*,
                                                                     NAMED_RULE_PARAMETERS&,
                                                                     const std::string* block_type,
                                                                     RULE_PARAMETER_LIST&,
                                                                     std::vector<std::string>*,
                                                                     std::vector<std::string>& values)
{
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
        append_row_numbers(jx_xcvr_line_splits_rx_tx(*line) ? 2 : 1, values);
}
