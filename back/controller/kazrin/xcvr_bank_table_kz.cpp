/*
 * Turns the rows of a transceiver page into a map from die to occupied banks, each bank with a
 * voltage and a highest data rate. A caller fills ROWS, where read_row_filters takes the accepted
 * modes and types from a rule's parameters, and then asks kept or build for the table. kept runs
 * build once per distinct request while the manager has an update pass cache, and on every call
 * otherwise. build reads parallel lists, so one index addresses the same page row in each of them.
 */
#include "kazrin/xcvr_bank_table_kz.h"

#include "kazrin/resource_count_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "pe_manager_interface.h"
#include "zan_exception.h"

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// An empty field name gives an empty list without asking the manager, which is how an optional
// field stays unread.
std::vector<FIELD_VALUE*> row_values(PE_MANAGER_INTERFACE& pe_manager,
                                     const XCVR_BANK_TABLE_KZ::ROWS& rows,
                                     const std::string& name)
{
    std::vector<FIELD_VALUE*> values;
    if (!name.empty())
        pe_manager.get_field_values(FIELD_TYPE_ID(rows.category, name), rows.config_type, values);
    return values;
}

// The rows and filters as one text, one line each.
std::string rows_key(const XCVR_BANK_TABLE_KZ::ROWS& rows)
{
    // Every member of ROWS that build reads has to be part of this text; one left out would let
    // two different requests share a table.
    std::string key;
    for (const std::string* text : {&rows.config_type, &rows.category, &rows.channel_count_field, &rows.die_id_field,
                                    &rows.starting_channel_field, &rows.op_mode_field, &rows.velot_type_field,
                                    &rows.voltage_field, &rows.datarate_field})
        key += *text + '\n';
    // Sets iterate in sorted order, so the same filters given in another order make the same key.
    for (const std::set<std::string>* texts : {&rows.op_modes, &rows.velot_types})
    {
        for (const std::string& text : *texts)
            key += text + '\t';
        key += '\n';
    }
    key += rows.die_by_user_string ? "1" : "0";
    return key;
}
} // namespace

const XCVR_BANK_TABLE_KZ& XCVR_BANK_TABLE_KZ::kept(PE_MANAGER_INTERFACE& pe_manager,
                                                   const ROWS& rows,
                                                   XCVR_BANK_TABLE_KZ& unkept)
{
    UPDATE_PASS_CACHE* cache = pe_manager.get_update_pass_cache();
    if (cache == nullptr)
    {
        unkept = build(pe_manager, rows);
        return unkept;
    }
    typedef std::map<std::string, XCVR_BANK_TABLE_KZ> TABLES;
    // This slot must hold a shared_ptr to TABLES and nothing else, because any_cast throws on
    // another stored type.
    std::any& kept = (*cache)["kz_xcvr_bank_tables"];
    if (!kept.has_value())
        kept = std::make_shared<TABLES>();
    TABLES& tables = *std::any_cast<std::shared_ptr<TABLES>&>(kept);
    const std::string key = rows_key(rows);
    auto found = tables.find(key);
    // A build that throws adds no entry. Later insertions do not move map nodes, so references
    // handed out earlier stay valid while the map lives.
    if (found == tables.end())
        found = tables.emplace(key, build(pe_manager, rows)).first;
    return found->second;
}

void XCVR_BANK_TABLE_KZ::read_row_filters(const RULE_PARAMETER_LIST& parameters, std::size_t first, ROWS& rows)
{
    std::size_t index = first;
    // With first 4 and the texts "A", "B", "", "F", "T", the loop stops at index 6, the field is
    // read from 7 and the type from 8. Without an empty text the index reaches the end and the
    // check below fails.
    for (; index < parameters.size(); ++index)
    {
        const std::string& mode = parameters[index]->get_value_string();
        if (mode.empty())
            break;
        rows.op_modes.insert(mode);
    }
    // The empty text, the Velot type field after it and at least one type.
    ZAN_ASSERT_MSG(index + 2 < parameters.size(), "params_iter != params_end");
    rows.velot_type_field = parameters[index + 1]->get_value_string();
    for (index += 2; index < parameters.size(); ++index)
        rows.velot_types.insert(parameters[index]->get_value_string());
}

XCVR_BANK_TABLE_KZ XCVR_BANK_TABLE_KZ::build(PE_MANAGER_INTERFACE& pe_manager, const ROWS& rows)
{
    const std::vector<FIELD_VALUE*> xcvr_ch_count = row_values(pe_manager, rows, rows.channel_count_field);
    const std::vector<FIELD_VALUE*> op_mode = row_values(pe_manager, rows, rows.op_mode_field);
    const std::vector<FIELD_VALUE*> xcvr_die_id = row_values(pe_manager, rows, rows.die_id_field);
    const std::vector<FIELD_VALUE*> velot_type = row_values(pe_manager, rows, rows.velot_type_field);
    const std::vector<FIELD_VALUE*> starting_channel = row_values(pe_manager, rows, rows.starting_channel_field);
    const std::vector<FIELD_VALUE*> vccer = row_values(pe_manager, rows, rows.voltage_field);
    const std::vector<FIELD_VALUE*> datarate = row_values(pe_manager, rows, rows.datarate_field);
    ZAN_ASSERT(xcvr_ch_count.size() == op_mode.size());
    ZAN_ASSERT(xcvr_ch_count.size() == xcvr_die_id.size());
    ZAN_ASSERT(xcvr_ch_count.size() == velot_type.size());
    ZAN_ASSERT(xcvr_ch_count.size() == starting_channel.size());
    ZAN_ASSERT(rows.voltage_field.empty() || xcvr_ch_count.size() == vccer.size());
    ZAN_ASSERT(rows.datarate_field.empty() || xcvr_ch_count.size() == datarate.size());

    const int64_t channels_per_bank = RESOURCE_COUNT_FUNCTIONS_KZ::constant_six();
    XCVR_BANK_TABLE_KZ table;
    for (std::size_t row = 0; row < xcvr_ch_count.size(); ++row)
    {
        const int channel_count = xcvr_ch_count[row]->get_value_int();
        const std::string& mode = op_mode[row]->get_value_string();
        const std::string& type = velot_type[row]->get_value_string();
        // Rows are filtered before their starting channel is checked, so an unused row may hold a
        // negative one.
        if (channel_count <= 0 || rows.op_modes.count(mode) == 0 || rows.velot_types.count(type) == 0)
            continue;
        const int cur_starting_channel_int = starting_channel[row]->get_value_int();
        ZAN_ASSERT(cur_starting_channel_int >= 0);
        const std::string die = rows.die_by_user_string ? xcvr_die_id[row]->get_user_string_or_value()
                                                        : xcvr_die_id[row]->get_value_string();
        const double voltage = rows.voltage_field.empty() ? 0.0 : vccer[row]->get_value_double();
        const double rate = rows.datarate_field.empty() ? 0.0 : datarate[row]->get_value_double();
        // In 64 bits, so that the last channel of a row near the int range
        // does not wrap.
        const int64_t first_bank = cur_starting_channel_int / channels_per_bank;
        // With six channels per bank, a row of 5 channels starting at 4 ends at channel 8 and
        // occupies banks 0 and 1.
        const int64_t last_bank = (int64_t{cur_starting_channel_int} + channel_count - 1) / channels_per_bank;
        std::map<unsigned, BANK>& banks = table.m_dies[die];
        for (int64_t bank = first_bank; bank <= last_bank; ++bank)
        {
            BANK& entry = banks[static_cast<unsigned>(bank)];
            if (rate > entry.max_datarate)
                entry.max_datarate = rate;
            // Rows are visited in page order, so a later row on a shared bank replaces the
            // voltage, while the data rate only grows.
            entry.voltage = voltage;
        }
    }
    return table;
}

std::size_t XCVR_BANK_TABLE_KZ::bank_count() const
{
    // A bank shared by several rows counts once, and the same bank number on two dies counts
    // twice.
    std::size_t count = 0;
    for (const auto& die : m_dies)
        count += die.second.size();
    return count;
}
