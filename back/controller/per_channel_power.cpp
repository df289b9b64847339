/*
 * Reads a rule's parameters with one iterator that only moves forward, so each part begins where
 * the part before it ended. The configuration type and field read this way have the form the
 * channel sum takes. Neither function keeps state between calls.
 */
#include "per_channel_power.h"

#include "field_data_type.h"
#include "field_value.h"
#include "pe_manager_interface.h"
#include "zan_exception.h"

PER_CHANNEL_POWER_PARAMETERS read_per_channel_power_parameters(const RULE_PARAMETER_LIST& translation_parameters,
                                                               const std::string& filter_type)
{
    PER_CHANNEL_POWER_PARAMETERS read;
    std::vector<std::string>& config_types = read.config_types;
    auto params_iter = translation_parameters.cbegin();
    const auto params_end = translation_parameters.cend();
    for (; params_iter != params_end; ++params_iter)
    {
        const std::string& text = (*params_iter)->get_value_string();
        if (text.empty())
            break;
        config_types.push_back(text);
    }
    ZAN_ASSERT(!config_types.empty());
    // The loop stops on the empty separator or runs off the end. For "A", "B", "" the iterator
    // stands on the third entry and passes; for "A", "B" it is at the end and fails.
    ZAN_ASSERT(params_iter != params_end);
    ++params_iter;
    // The order of these pointers is the order in which the parameters are expected.
    for (std::string* text : {&read.channel_config_type, &read.channel_field.category, &read.channel_field.name})
    {
        ZAN_ASSERT(params_iter != params_end);
        *text = (*params_iter++)->get_value_string();
    }

    if (params_iter == params_end)
        return read;
    const std::string& given_filter_type = (*params_iter++)->get_value_string();
    ZAN_ASSERT_MSG(given_filter_type == filter_type, "Unsupported filter type: " + given_filter_type);
    ZAN_ASSERT(params_iter != params_end);
    read.filtered = true;
    read.filter_category = (*params_iter)->get_value_string();
    return read;
}

uint64_t sum_channel_counts(PE_MANAGER_INTERFACE& pe_manager,
                            const std::string& config_type,
                            const FIELD_TYPE_ID& channel_field)
{
    std::vector<FIELD_VALUE*> channel_counts;
    pe_manager.get_field_values(channel_field, config_type, channel_counts);
    uint64_t channels = 0;
    for (const FIELD_VALUE* count : channel_counts)
    {
        if (count->get_type() == FIELD_DATA_TYPE::UNSIGNED_INT)
        {
            channels += count->get_value_unsigned_int();
            continue;
        }
        ZAN_ASSERT_MSG(count->get_type() == FIELD_DATA_TYPE::INT,
                       "Field " + field_id_to_string(channel_field) + " has unexpected data type.");
        const int channel_count_int = count->get_value_int();
        ZAN_ASSERT(channel_count_int >= 0);
        // The check above keeps a negative count from turning into a huge unsigned one here. Rows
        // of 4 and 8 give 12; no rows give 0.
        channels += static_cast<uint64_t>(channel_count_int);
    }
    return channels;
}
