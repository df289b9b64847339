/*
 * Counts transceiver elements for rules, in two ways. Some functions look at the single row they
 * are called for, while others ignore it and go over all the rows that the PE manager holds for a
 * configuration type, so that blocks shared by several rows can be counted together. For the
 * second way, rule parameters name the columns to read; the values are then gathered into a set, a
 * tally or a bank table, and the total is taken from that. One function only tests the device and
 * hands the count to another registered function. The positions of the parameters differ from
 * function to function, so a rule must follow the layout of the one it names.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "kazrin/hard_ip_surveys_kz.h"
#include "kazrin/resource_count_kz_support.h"
#include "kazrin/xcvr_bank_table_kz.h"
#include "kazrin/xcvr_limits_kz.h"
#include "mdev_data_branch_path.h"
#include "pe_manager_interface.h"
#include "resource_count_functions.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

// Counts of the transceiver side of the device: ADC ports, Ethernet hard IP
// blocks and their AIBs, auxiliary transceiver elements, banks in selected
// modes, the Velot-type dispatcher, third-generation AIBs, FEC blocks and
// PCIe hard IP blocks.

namespace
{
// The field columns that the given parameters name, in that order, over the
// configuration type of parameter 0 and the field category of parameter 1;
// every column holds one value per row.
std::vector<std::vector<FIELD_VALUE*>> columns_of(PE_MANAGER_INTERFACE* pe_manager,
                                                  const RULE_PARAMETER_LIST& parameters,
                                                  std::initializer_list<std::size_t> field_parameters)
{
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    const std::string& config_type = parameter_text(parameters, 0);
    const std::string& category = parameter_text(parameters, 1);
    std::vector<std::vector<FIELD_VALUE*>> columns;
    // Room for every column is set aside first, so adding one does not move those already filled.
    columns.reserve(field_parameters.size());
    for (const std::size_t index : field_parameters)
    {
        // emplace_back adds an empty column and returns a reference to it, which get_field_values
        // then fills in place. The columns hold pointers to the field values, and nothing here
        // deletes them.
        pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, index)), config_type,
                                     columns.emplace_back());
        // Callers use one row index across all the columns, so a shorter column would be read past
        // its end. The first column is compared with itself, and each later one with the first.
        ZAN_ASSERT(columns.back().size() == columns.front().size());
    }
    // A column's position follows the caller's index list, not the parameter number: for {3, 2, 5,
    // 4}, columns[0] holds the field that parameter 3 names.
    return columns;
}

// The distinct Ethernet blocks that the rows whose setting is one of
// parameters 6 onward use, over the configuration type of parameter 0.
std::size_t used_ehip_slots(const RULE_PARAMETER_LIST& parameters, PE_MANAGER_INTERFACE* pe_manager)
{
    // Parameters 2 to 5 name the fields for the die, the starting channel, the channel count and
    // the Ethernet setting, in that order.
    const std::vector<std::vector<FIELD_VALUE*>> columns = columns_of(pe_manager, parameters, {2, 3, 4, 5});
    const std::string& config_type = parameter_text(parameters, 0);
    const std::vector<FIELD_VALUE*>& die_names = columns[0];
    const std::vector<FIELD_VALUE*>& starting_channels = columns[1];
    const std::vector<FIELD_VALUE*>& channel_counts = columns[2];
    const std::vector<FIELD_VALUE*>& ehip_settings = columns[3];
    const std::size_t num_rows = die_names.size();

    // A set makes the test per row a lookup and lets a rule repeat a setting to fill its fixed
    // number of parameters without changing the count.
    std::set<std::string> settings;
    for (std::size_t index = 6; index < parameters.size(); ++index)
        settings.insert(parameters[index]->value_to_string());

    // Blocks are collected as keys and not added up per row, because two rows may occupy channels
    // of the same block, which must count once.
    std::set<std::string> slots;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const std::string die = die_names[row]->value_to_string();
        const int first = starting_channels[row]->get_value_int();
        const int count = channel_counts[row]->get_value_int();
        const std::string setting = ehip_settings[row]->value_to_string();
        // Rows without channels or with another setting are dropped before the range check, so
        // their starting channel may hold any number. A negative channel count is not dropped here
        // and does reach the check.
        if (count == 0 || settings.count(setting) == 0)
            continue;
        // The row index, counted from 0, serves as the row's name in this call.
        TRANSLATION_FUNCTIONS_KZ::check_channel_range(std::to_string(row), config_type, first, count);
        // One row can span several blocks, so the callback may run more than once for it. Its
        // second argument is not needed for counting blocks.
        TRANSLATION_FUNCTIONS_KZ::for_each_ehip_of_channels(first, count, [&](int ehip_number, int) {
            // The die is part of the key, so blocks with the same number on two dies stay
            // separate.
            slots.insert(TRANSLATION_FUNCTIONS_KZ::ehip_key(die, ehip_number));
        });
    }
    return slots.size();
}
} // namespace

// Takes named parameters only: category and port_id locate a field of the row, and num_pes is the
// number to return. All three must be present, even for a row that ends up with 0.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::count_adc(RULE_PARAMETER_LIST& translation_parameters,
                                                MDEV_DATA_PATH_LIST&,
                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                ZAN_CONFIGURATION* configuration,
                                                const PE_TYPE_DESCRIPTION*,
                                                const PE_TYPE_ID*,
                                                PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects exactly 0 un-named parameters");
    const std::string& category = HELPERS::find_or_throw(named_translation_parameters, "category")->get_value_string();
    const std::string& port = HELPERS::find_or_throw(named_translation_parameters, "port_id")->get_value_string();
    const unsigned num_pes = HELPERS::find_or_throw(named_translation_parameters, "num_pes")->get_value_unsigned_int();
    const int port_value = get_rule_field_value(configuration, FIELD_TYPE_ID(category, port)).get_value_int();
    // Port 0 is a valid port, so only a negative value means that there is none. The port number
    // does not scale the result: with num_pes of 2, ports 0 and 3 both give 2.
    return port_value >= 0 ? num_pes : 0;
}

// The result covers all rows of the configuration type and does not depend on the row that the
// rule is being applied to.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::count_ehip(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST&,
                                                 NAMED_RULE_PARAMETERS&,
                                                 ZAN_CONFIGURATION*,
                                                 const PE_TYPE_DESCRIPTION*,
                                                 const PE_TYPE_ID*,
                                                 PE_MANAGER_INTERFACE* pe_manager)
{
    // The first six parameters describe the columns, which leaves exactly six settings, at indices
    // 6 to 11.
    ZAN_ASSERT_MSG(translation_parameters.size() == 12, "ERROR: Function expects 12 parameters");
    return kz_checked_count(static_cast<int64_t>(used_ehip_slots(translation_parameters, pe_manager)), "count_ehip");
}

// Counts the same distinct blocks as count_ehip but takes two AIBs for each, so 3 blocks in use
// give 6.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::count_aib_for_ehip(RULE_PARAMETER_LIST& translation_parameters,
                                                         MDEV_DATA_PATH_LIST&,
                                                         NAMED_RULE_PARAMETERS&,
                                                         ZAN_CONFIGURATION*,
                                                         const PE_TYPE_DESCRIPTION*,
                                                         const PE_TYPE_ID*,
                                                         PE_MANAGER_INTERFACE* pe_manager)
{
    // Six parameters for the columns and two for the settings, at indices 6 and 7.
    ZAN_ASSERT_MSG(translation_parameters.size() == 8, "ERROR: Function expects 8 parameters");
    // The slot count is widened before doubling, so the product is formed in 64 bits.
    return kz_checked_count(2 * static_cast<int64_t>(used_ehip_slots(translation_parameters, pe_manager)),
                            "count_aib_for_ehip");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::count_hssi_vl_aux(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION*,
                                                        const PE_TYPE_DESCRIPTION*,
                                                        const PE_TYPE_ID*,
                                                        PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects 0 parameters");
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    // The call fills three containers at once. Only the heat sources are counted; the dies and
    // names are there because the call asks for them.
    XCVR_DIE_RAIL_VOLTAGES dies;
    std::vector<std::string> names;
    GLOBAL_HEAT_SOURCE_SET heat_sources;
    pe_manager->get_xcvr_die_global_heat_sources(dies, names, heat_sources);
    return kz_checked_count(static_cast<int64_t>(heat_sources.size()), "count_hssi_vl_aux");
}

// Leaves the reading of rows and the filtering to XCVR_BANK_TABLE_KZ: this function only maps the
// parameters to field names and returns the number of banks in the resulting table.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::count_mode_banks(RULE_PARAMETER_LIST& translation_parameters,
                                                       MDEV_DATA_PATH_LIST&,
                                                       NAMED_RULE_PARAMETERS&,
                                                       ZAN_CONFIGURATION*,
                                                       const PE_TYPE_DESCRIPTION*,
                                                       const PE_TYPE_ID*,
                                                       PE_MANAGER_INTERFACE* pe_manager)
{
    // Six parameters name the columns, so this minimum leaves at least four for the row filters.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 10, "ERROR: Function expects at least 10 parameters");
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    XCVR_BANK_TABLE_KZ::ROWS rows;
    // The order differs from that of the Ethernet counts: here the channel count comes at 2,
    // before the die at 3 and the starting channel at 4. A parameter list cannot be carried over
    // from one to the other.
    rows.config_type = parameter_text(translation_parameters, 0);
    rows.category = parameter_text(translation_parameters, 1);
    rows.channel_count_field = parameter_text(translation_parameters, 2);
    rows.die_id_field = parameter_text(translation_parameters, 3);
    rows.starting_channel_field = parameter_text(translation_parameters, 4);
    rows.op_mode_field = parameter_text(translation_parameters, 5);
    // Everything from index 6 onward is read as filters into the same structure, so this must come
    // before the table is built from it.
    XCVR_BANK_TABLE_KZ::read_row_filters(translation_parameters, 6, rows);
    // The call to kept needs this second table, but the count is taken only from the table that it
    // returns.
    XCVR_BANK_TABLE_KZ unkept;
    return kz_checked_count(static_cast<int64_t>(XCVR_BANK_TABLE_KZ::kept(*pe_manager, rows, unkept).bank_count()),
                            "count_mode_banks");
}

// The parameter list has a variable layout: parameter 0 is the number n of device types, 1 to n
// are those types, n + 1 names the function to run, and the rest are that function's own
// parameters.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::create_pe_by_velot_type(RULE_PARAMETER_LIST& translation_parameters,
                                                              MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                              NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                              ZAN_CONFIGURATION* configuration,
                                                              const PE_TYPE_DESCRIPTION* pe_type_description,
                                                              const PE_TYPE_ID* pe_type,
                                                              PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "(mdev_data_paths.size() == 1)");
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "ERROR: Function expects at least 2 parameters.");
    const FIELD_VALUE& device_value =
        MDEV_DATA_BRANCH_PATH::get_node_value(get_single_mdev_path(mdev_data_paths, configuration));
    const int type_count = translation_parameters[0]->get_value_int();
    // With no types nothing can match, so the result is 0 and the later parameters are not looked
    // at. This also keeps a negative number from becoming huge in the unsigned cast below.
    if (type_count <= 0)
        return 0;
    // The parameters that belong to this function: the number, the types and the function name.
    // For n = 2 that is 4, with the name at index 3 and the passed-on parameters starting at index
    // 4.
    const std::size_t needed = static_cast<std::size_t>(type_count) + 2;
    ZAN_ASSERT_MSG(translation_parameters.size() >= needed,
                   "ERROR: Function expects at least " + std::to_string(needed) + " parameters.");
    bool matched = false;
    // Compares field values with one another and not their texts, and stops at the first match.
    for (std::size_t index = 1; index <= static_cast<std::size_t>(type_count) && !matched; ++index)
        matched = device_value == *translation_parameters[index];
    // A device that is not listed returns before the function name is looked up.
    if (!matched)
        return 0;
    // The registry is a closed table: only registered names can be reached.
    const RESOURCE_COUNT_FUNCTION function =
        get_resource_count_function(parameter_text(translation_parameters, needed - 1));
    // Drops this function's own parameters, so the called one counts its own from index 0; the
    // list is empty if the rule gives none.
    RULE_PARAMETER_LIST parameters(translation_parameters.begin() + static_cast<std::ptrdiff_t>(needed),
                                   translation_parameters.end());
    // The result is returned unchanged, and the paths and named parameters are passed on as
    // received, so the called function's own checks apply to them too.
    return function(parameters, mdev_data_paths, named_translation_parameters, configuration, pe_type_description,
                    pe_type, pe_manager);
}

// Works on the current row alone. Parameter 0 is the category, 1, 2 and 4 name fields in it, 3 is
// the text that marks a row as having none, and those from 5 onward are the accepted values of the
// field that parameter 4 names.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::xcvr_count_vt3_aibs(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST&,
                                                          NAMED_RULE_PARAMETERS&,
                                                          ZAN_CONFIGURATION* configuration,
                                                          const PE_TYPE_DESCRIPTION*,
                                                          const PE_TYPE_ID*,
                                                          PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 6, "ERROR: Function expects at least 6 parameters");
    const std::string& category = parameter_text(translation_parameters, 0);
    const std::string& compared =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, parameter_text(translation_parameters, 2)))
            .get_value_string();
    const std::string& text_for_none = parameter_text(translation_parameters, 3);
    const int ch_count =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, parameter_text(translation_parameters, 1)))
            .get_value_int();
    // The count is signed when read; this check is what makes the cast to unsigned at the return
    // keep its value.
    ZAN_ASSERT(ch_count >= 0);
    // Either sign of an unused row is enough for 0: no channels, or the marker text in the
    // compared field.
    if (ch_count == 0 || compared == text_for_none)
        return 0;
    const FIELD_VALUE& selector =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, parameter_text(translation_parameters, 4)));
    // Returns at the first accepted value, so listing a value twice does not double the count. A
    // row with 4 channels and an accepted selector gives 4, one for each channel.
    for (std::size_t index = 5; index < translation_parameters.size(); ++index)
        if (selector == *translation_parameters[index])
            return static_cast<unsigned>(ch_count);
    return 0;
}

// Parameters 2 to 5 name the fields for the FEC mode, the channel count, the die identifier and
// the digital frequency; those from 6 onward are the modes to tally.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::xcvr_count_fec(RULE_PARAMETER_LIST& translation_parameters,
                                                     MDEV_DATA_PATH_LIST&,
                                                     NAMED_RULE_PARAMETERS&,
                                                     ZAN_CONFIGURATION*,
                                                     const PE_TYPE_DESCRIPTION*,
                                                     const PE_TYPE_ID*,
                                                     PE_MANAGER_INTERFACE* pe_manager)
{
    // The list of modes may be empty: with exactly 6 parameters the loop below adds none and an
    // empty set goes to the tally.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 6, "ERROR: Function expects at least 6 parameters");
    std::set<std::string> fec_modes;
    for (std::size_t index = 6; index < translation_parameters.size(); ++index)
        fec_modes.insert(parameter_text(translation_parameters, index));

    // The indices are out of numerical order so that the columns come back as count, mode,
    // frequency and identifier, the order in which the tally takes them.
    const std::vector<std::vector<FIELD_VALUE*>> columns = columns_of(pe_manager, translation_parameters, {3, 2, 5, 4});
    const std::vector<FIELD_VALUE*>& xcvr_ch_count = columns[0];
    const std::vector<FIELD_VALUE*>& xcvr_fec_mode = columns[1];
    const std::vector<FIELD_VALUE*>& xcvr_digital_freq = columns[2];
    const std::vector<FIELD_VALUE*>& velot_id = columns[3];

    TRANSLATION_FUNCTIONS_KZ::FEC_TALLY tally;
    TRANSLATION_FUNCTIONS_KZ::tally_fec_modes_per_die(xcvr_ch_count, xcvr_fec_mode, xcvr_digital_freq, velot_id,
                                                      fec_modes, tally);
    // The tally is nested by die, then mode, then frequency. Each innermost entry is turned into
    // blocks by itself and only the blocks are added, so entries of different dies, modes or
    // frequencies are not pooled before the conversion.
    int64_t blocks = 0;
    for (const auto& die : tally)
        for (const auto& mode : die.second)
            for (const auto& frequency : mode.second)
                blocks += TRANSLATION_FUNCTIONS_KZ::fec_block_count(frequency.second);
    return kz_checked_count(blocks, "xcvr_count_fec");
}

// Parameter 2 names a filter field and 3 the value it must hold; 4, 5 and 6 name the fields for
// the mode, the channel count and the die, and those from 7 onward are the modes to tally.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::xcvr_count_pcie_hips(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION*,
                                                           const PE_TYPE_DESCRIPTION*,
                                                           const PE_TYPE_ID*,
                                                           PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 7, "ERROR: Function expects at least 7 parameters");
    const std::string& filter_value = parameter_text(translation_parameters, 3);
    std::set<std::string> hip_modes;
    for (std::size_t index = 7; index < translation_parameters.size(); ++index)
        hip_modes.insert(parameter_text(translation_parameters, index));

    // The filter column is read last but comes from parameter 2; the first three follow the
    // argument order of the tally function.
    const std::vector<std::vector<FIELD_VALUE*>> columns = columns_of(pe_manager, translation_parameters, {5, 4, 6, 2});
    const std::vector<FIELD_VALUE*>& xcvr_ch_count = columns[0];
    const std::vector<FIELD_VALUE*>& xcvr_pcs_hip_mode = columns[1];
    const std::vector<FIELD_VALUE*>& xcvr_die_id = columns[2];
    const std::vector<FIELD_VALUE*>& filter = columns[3];

    // The kept rows are copied into three new lists because the tally takes whole columns and has
    // no filter of its own in this call. Only pointers are copied, not the values.
    std::vector<FIELD_VALUE*> counts;
    std::vector<FIELD_VALUE*> modes;
    std::vector<FIELD_VALUE*> dies;
    counts.reserve(xcvr_ch_count.size());
    modes.reserve(xcvr_ch_count.size());
    dies.reserve(xcvr_ch_count.size());
    for (std::size_t row = 0; row < xcvr_ch_count.size(); ++row)
    {
        // A row that fails the filter is left out of all three lists together, so an index still
        // means the same row in each. If only rows 0 and 2 pass, row 2 becomes index 1 everywhere.
        if (filter[row]->get_value_string() != filter_value)
            continue;
        counts.push_back(xcvr_ch_count[row]);
        modes.push_back(xcvr_pcs_hip_mode[row]);
        dies.push_back(xcvr_die_id[row]);
    }
    TRANSLATION_FUNCTIONS_KZ::HIP_TALLY tally;
    TRANSLATION_FUNCTIONS_KZ::tally_pcie_hip_modes_per_die(counts, modes, dies, hip_modes, tally);
    // Unlike the FEC tally, this one has no frequency level. Blocks are worked out for each mode
    // on each die and then added, so two modes on one die are not merged into a shared block.
    int64_t blocks = 0;
    for (const auto& die : tally)
        for (const auto& mode : die.second)
            blocks += count_blocks_16_8_4_2(mode.second);
    return kz_checked_count(blocks, "xcvr_count_pcie_hips");
}
