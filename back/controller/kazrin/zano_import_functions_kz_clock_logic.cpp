// The Kazrin import functions whose rows come from aggregates of the whole
// export file: the clock utilisation factors of the clock-cell, LAB and
// LUTRAM lines, and the toggle percentages of the logic clock groups that the
// pre-import step built.

#include "kazrin/zano_device_name_kz.h"
#include "kazrin/zano_import_functions_kz.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_type_id.h"
#include "import_data.h"
#include "zan_exception.h"
#include "zan_family.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The header key of the ordering part number.
const std::string s_key_opn = "PART";
// Register toggle percentages above 100 % are set to 100 %; those clearly
// above (beyond the single-precision 1.05) are also reported.
const double s_register_ratio_limit = 1.0;
const float s_register_ratio_report_threshold = 1.05f;
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_KZ
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;

std::string device_name_from_opn(const IMPORT_DATA& data, const std::string& device)
{
    // Without a part number of the device's seven characters, the device
    // is taken as the file names it (and named where no device fits it).
    if (device.find("4TQ") == std::string::npos || !data.key_exists_in_header(s_key_opn) ||
        data.get_header_data(s_key_opn).length() < 7)
        return device;
    std::string name = data.get_header_data(s_key_opn).substr(0, 7);
    // A device text holding "4TQ" is at least three characters long.
    if (device.find("_S") != std::string::npos)
        name += device.substr(device.size() - 3);
    return name;
}

void kz_clock_utilization_factor_import_ver10(IMPORT_DATA* import_data,
                                              IMPORT_DATA::IMPORT_FORMAT,
                                              const FIELD_TYPE_DESCRIPTION*,
                                              const FIELD_TYPE_ID*,
                                              NAMED_RULE_PARAMETERS&,
                                              const std::string* block_type,
                                              RULE_PARAMETER_LIST& translation_parameters,
                                              std::vector<std::string>* messages,
                                              std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 4);
    run_import_rule("kz_clock_utilization_factor_import_ver10", block_type, values, [&] {
        const bool write_factor = bool_parameter(translation_parameters, 0);
        const unsigned level_count = unsigned_parameter(translation_parameters, 1);
        const FIELD_TYPE_ID voltage_field(parameter_text(translation_parameters, 2),
                                          parameter_text(translation_parameters, 3));
        import_clock_utilization_factors(
            import_data, write_factor, level_count, voltage_field, ZAN_FAMILY::KAZRIN,
            [&](const std::string& device) { return device_name_from_opn(*import_data, device); }, messages, values);
    });
}

void kz_logic_toggle_percentage_import(IMPORT_DATA*,
                                       IMPORT_DATA::IMPORT_FORMAT,
                                       const FIELD_TYPE_DESCRIPTION* target,
                                       const FIELD_TYPE_ID*,
                                       NAMED_RULE_PARAMETERS&,
                                       const std::string* block_type,
                                       RULE_PARAMETER_LIST&,
                                       std::vector<std::string>* messages,
                                       std::vector<std::string>& values)
{
    run_import_rule("kz_logic_toggle_percentage_import", block_type, values, [&] {
        // The logic-cell groups, then the register groups, one row per group
        // numbered across both; only register percentages are limited.
        const std::pair<const LOGIC_CLOCK_GROUPS*, bool> tables[] = {{&full_alm_groups, false},
                                                                     {&la_le_register_groups, true}};
        std::vector<std::string> rows;
        std::vector<std::string> row_messages;
        unsigned row = 0;
        for (const auto& table : tables)
            for (const auto& group : *table.first)
            {
                ++row;
                const std::string& key = group.first;
                const std::size_t perc_index = key.find("perc");
                ZAN_ASSERT(perc_index != key.npos);
                const std::size_t after_perc_index = perc_index + 4;
                ZAN_ASSERT(after_perc_index < key.length());
                double ratio = parse_double(key.substr(after_perc_index)) / 100;
                if (table.second && ratio > s_register_ratio_limit)
                {
                    if (ratio > static_cast<double>(s_register_ratio_report_threshold))
                        row_messages.push_back(limited_ratio_message(row, target, s_register_ratio_limit, ratio));
                    ratio = s_register_ratio_limit;
                }
                rows.push_back(format_fixed(ratio));
            }
        // Rows and messages are kept back until every key has been read, so a
        // key that fails leaves both lists as they were.
        values.insert(values.end(), rows.begin(), rows.end());
        messages->insert(messages->end(), row_messages.begin(), row_messages.end());
    });
}
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
