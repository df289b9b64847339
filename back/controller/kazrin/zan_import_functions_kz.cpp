// The Kazrin import functions for older design files of our own format: they
// derive the fields that an older file has no line or key for from what it
// holds (digital frequency of a transceiver line, the processor settings of
// older files, bank types, modulation by data rate, the PDL clock frequency
// and an auto-computed junction temperature).

#include "kazrin/zan_import_functions_kz.h"
#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/zano_import_functions_kz_io.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <string>
#include <vector>

// Derives one frequency per line of the block from its data rate and interface width. Lines of
// another tile than g_tile get an empty text, and so do lines that lack one of the five keys. Each
// path through the callback appends exactly one value, which keeps the values in step with the
// lines; a new early return has to do the same.
void ZAN_IMPORT_FUNCTIONS_KZ::calculate_digital_freq(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS& named_parameters,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects exactly 0 unnamed parameters.");
    const std::string& tile_key = named_text(named_parameters, "tile_field");
    const std::string& rate_key = named_text(named_parameters, "data_rate_field");
    const std::string& width_key = named_text(named_parameters, "width_field");
    const std::string& fec_key = named_text(named_parameters, "fec_field");
    const std::string& ehip_key = named_text(named_parameters, "ehip_field");
    const std::string& g_tile = named_text(named_parameters, "g_tile");
    const std::string& bypass = named_text(named_parameters, "bypass");
    const std::string& interface_disabled = named_text(named_parameters, "interface_disabled");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // Taken before anything is appended, so that all messages about missing keys name the row
        // this line is about to fill.
        const unsigned row = output.next_row();
        bool missing = false;
        // The loop runs through all five keys instead of stopping at the first gap, so a line
        // lacking two keys gets two messages but still only one empty value.
        for (const std::string* key : {&tile_key, &rate_key, &width_key, &fec_key, &ehip_key})
        {
            if (find_line_value(line, *key) != nullptr)
                continue;
            output.add_message(output.missing_key_message(row, *key));
            missing = true;
        }
        // The order of the two conditions matters: the tile's value may only be dereferenced once
        // no key is missing. The same test covers the unchecked dereferences of the other four
        // keys further down.
        if (missing || *find_line_value(line, tile_key) != g_tile)
            return output.append(std::string());

        const std::string& rate_text = *find_line_value(line, rate_key);
        double rate = 0;
        // The rate is parsed only for lines of the matching tile, so an odd rate text on another
        // tile raises no message.
        if (!HELPERS::string_to_double(rate_text, rate))
            return output.append_unexpected_value(rate_key, rate_text);
        const std::string& width_text = *find_line_value(line, width_key);
        int width = 0;
        // The disabled text is not a number and is accepted here before parsing; it leaves the
        // width at 0, which ends in a frequency of 0 and no message.
        if (width_text != interface_disabled && !HELPERS::stoi(width_text, width))
            return output.append_unexpected_value(width_key, width_text);

        // A lane through the FEC or the EHIP runs at half the rate per bit of
        // width.
        double frequency = 0;
        // A width of zero or less skips the division and keeps the frequency at 0. For a rate of
        // 10000 and a width of 40, a line with both the FEC and the EHIP bypassed gives 10000 / 40
        // = 250; if either one is in use the result is 10000 / 80 = 125.
        if (width > 0)
        {
            const bool bypassed =
                *find_line_value(line, fec_key) == bypass && *find_line_value(line, ehip_key) == bypass;
            frequency = rate / (bypassed ? width : 2.0 * width);
        }
        output.append(HELPERS::double_to_string(frequency));
    });
}

// Serves two target fields with one parameter list: the application field and the count field,
// told apart by comparing target_id with the two ids built from the parameters. Parameters 0 and 1
// name the count field, 2 and 3 the application field, 4 is the list of applications separated by
// bars, and the keys of the cores follow from 5 on. A block that is found yields a single value,
// however many lines it has.
void ZAN_IMPORT_FUNCTIONS_KZ::import_hps_legacy_versions(IMPORT_DATA* import_data,
                                                         IMPORT_DATA::IMPORT_FORMAT,
                                                         const FIELD_TYPE_DESCRIPTION*,
                                                         const FIELD_TYPE_ID* target_id,
                                                         NAMED_RULE_PARAMETERS&,
                                                         const std::string* block_type,
                                                         RULE_PARAMETER_LIST& translation_parameters,
                                                         std::vector<std::string>*,
                                                         std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 6, "ERROR: Function expects at least 6 parameters.");
    const FIELD_TYPE_ID count_field(parameter_text(translation_parameters, 0),
                                    parameter_text(translation_parameters, 1));
    const FIELD_TYPE_ID application_field(parameter_text(translation_parameters, 2),
                                          parameter_text(translation_parameters, 3));
    std::vector<std::string> cpu_application_filter_field;
    // The order of this list carries meaning: its first entry stands for an idle core, and entries
    // further back win over earlier ones when the application is chosen.
    HELPERS::split_string(parameter_text(translation_parameters, 4), '|', &cpu_application_filter_field);
    ZAN_ASSERT(cpu_application_filter_field.size() > 0);
    std::vector<std::string> core_keys;
    for (std::size_t index = 5; index < translation_parameters.size(); ++index)
        core_keys.push_back(parameter_text(translation_parameters, index));
    ZAN_ASSERT(target_id != nullptr);

    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    // A block that is absent adds no value at all, unlike a block without lines, which would still
    // add the empty result at the end.
    if (lines == nullptr)
        return;
    // The value comes from the block's last line.
    std::string result;
    for (const IMPORT_LINE* line : *lines)
    {
        // Rebuilt for each line, with one entry per core key in parameter order, so settings of an
        // earlier line cannot leak into the result of a later one.
        std::vector<std::string> core_settings;
        for (const std::string& key : core_keys)
        {
            const std::string* setting = find_line_value(*line, key);
            core_settings.push_back(setting != nullptr ? *setting : std::string());
        }
        // Compares whole texts with regard to case, so a setting has to be spelled exactly as in
        // the list.
        const auto used_by_a_core = [&core_settings](const std::string& application) {
            return std::find(core_settings.begin(), core_settings.end(), application) != core_settings.end();
        };
        // Take the list "idle|a|b" and four cores set to a, b, idle and a. The application is b,
        // since the search runs from the back of the list and b is used by a core. The count is 3,
        // since three settings differ from idle. A target that is neither field leaves the result
        // empty.
        if (*target_id == application_field)
        {
            // The last application of the list that some core runs.
            const auto found = std::find_if(cpu_application_filter_field.rbegin(), cpu_application_filter_field.rend(),
                                            used_by_a_core);
            // An empty text results when no core runs an application of the list. If all cores are
            // idle, the idle entry itself is found, as it is part of the list.
            result = found != cpu_application_filter_field.rend() ? *found : std::string();
        }
        else if (*target_id == count_field)
        {
            // The cores that run something other than the first (idle) entry.
            const auto active =
                std::count_if(core_settings.begin(), core_settings.end(), [&](const std::string& setting) {
                    return setting != cpu_application_filter_field.front();
                });
            result = std::to_string(active);
        }
    }
    values.push_back(result);
}

// Converts the bank name of each line into a bank type, one line after another. The mapping and
// the output are shared with the import functions in ZANO_IMPORT_FUNCTIONS_KZ, so a change to
// either affects both kinds of import.
void ZAN_IMPORT_FUNCTIONS_KZ::import_io_bank_legacy_versions(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS&,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST& translation_parameters,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 1, "ERROR: Function expects at least 1 parameters.");
    const std::string& bank_key = parameter_text(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        const std::string* bank = find_line_value(line, bank_key);
        // A line without the bank key gets an empty text and no message, which keeps later lines
        // on their own rows.
        if (bank == nullptr)
            return output.append(std::string());
        // Named banks keep the case of the file, lowered here.
        const std::string name = HELPERS::to_lower(*bank);
        ZANO_IMPORT_FUNCTIONS_KZ::append_bank_type(ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name(name, false),
                                                   name, output);
    });
}

// Copies the modulation mode of each line, except that one particular mode is replaced by one of
// two others depending on the data rate. Parameters 0 and 2 are the keys of mode and rate, 1 is
// the mode to be resolved, 3 the threshold, and 4 and 5 the modes below it and from it upwards.
void ZAN_IMPORT_FUNCTIONS_KZ::import_modulation_mode_legacy_versions(IMPORT_DATA* import_data,
                                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                                     const FIELD_TYPE_ID*,
                                                                     NAMED_RULE_PARAMETERS&,
                                                                     const std::string* block_type,
                                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                                     std::vector<std::string>* messages,
                                                                     std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 6, "ERROR: Function expects exactly 6 parameters.");
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& mode_to_resolve = parameter_text(translation_parameters, 1);
    const std::string& rate_key = parameter_text(translation_parameters, 2);
    // The threshold is read as a number once, before the lines, while each line's rate is parsed
    // from text; both have to be in the same unit for the comparison to mean anything.
    const double threshold = translation_parameters[3]->get_value_double();
    const std::string& mode_below = parameter_text(translation_parameters, 4);
    const std::string& mode_at_or_above = parameter_text(translation_parameters, 5);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // The mode is looked up before the rate, and the callback returns at the first missing
        // key, so a line lacking both is handled once and not twice.
        const std::string* mode = output.value_or_missing(line, mode_key);
        if (mode == nullptr)
            return;
        const std::string* rate_text = output.value_or_missing(line, rate_key);
        if (rate_text == nullptr)
            return;
        double rate = 0;
        // The rate has to parse even on lines whose mode needs no resolving, so a bad rate there
        // also brings a message.
        if (!HELPERS::string_to_double(*rate_text, rate))
        {
            // The message is put together before the append, because next_row refers to the row
            // about to be written and would move on afterwards. The line keeps its mode as it
            // stands in the file, even if that is the mode to be resolved.
            const std::string message = output.unexpected_value_message(output.next_row(), rate_key, *rate_text);
            output.append(*mode);
            return output.add_message(message);
        }
        if (*mode != mode_to_resolve)
            return output.append(*mode);
        // A rate equal to the threshold belongs to the upper mode: with a threshold of 30, a rate
        // of 29.9 gives mode_below, while 30 and 31 give mode_at_or_above.
        output.append(threshold > rate ? mode_below : mode_at_or_above);
    });
}

// Does not read a frequency from the file. Each line that has the protocol key gets an empty
// value, and the protocol only decides whether the user is also asked to confirm the default.
void ZAN_IMPORT_FUNCTIONS_KZ::import_pdl_freq_and_issue_warning(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS& named_parameters,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects exactly 0 unnamed parameters.");
    const std::string& protocol_key = named_text(named_parameters, "protocol_field");
    // The three texts are compared with the line's protocol as they are, including case, so the
    // named parameters must carry the spelling used in the file.
    const std::vector<std::string> gen4_protocols = {named_text(named_parameters, "pcie_g4_x16"),
                                                     named_text(named_parameters, "pcie_g4_x8x8"),
                                                     named_text(named_parameters, "pcie_g4_x4x4x4x4")};
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // Read before the append below, so that the warning names this line's row and not the one
        // after it.
        const unsigned row = output.next_row();
        const std::string* protocol = output.value_or_missing(line, protocol_key);
        if (protocol == nullptr)
            return;
        // The frequency keeps its default; only the fourth generation warns.
        output.append(std::string());
        if (std::find(gen4_protocols.begin(), gen4_protocols.end(), *protocol) != gen4_protocols.end())
            output.add_message("Row " + std::to_string(row) +
                               ": The PDL Clock Frequency will be imported as default value. Please confirm that this "
                               "value is appropriate for you application.");
    });
}

// Checks the parameter count, which the shared body relies on when it reads parameters 0 to 2, and
// supplies the family name for the warning. The block type is dereferenced here and must not be
// null.
void ZAN_IMPORT_FUNCTIONS_KZ::kz_import_auto_compute_from_jx_zan(IMPORT_DATA* import_data,
                                                                 IMPORT_DATA::IMPORT_FORMAT,
                                                                 const FIELD_TYPE_DESCRIPTION*,
                                                                 const FIELD_TYPE_ID*,
                                                                 NAMED_RULE_PARAMETERS&,
                                                                 const std::string* block_type,
                                                                 RULE_PARAMETER_LIST& translation_parameters,
                                                                 std::vector<std::string>* messages,
                                                                 std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects at least 3 parameters.");
    import_auto_compute_from_jx_zan(import_data, "Talvex 10", *block_type, translation_parameters, messages, values);
}

// Scans the block for lines that hold the mode key and yields one value for the whole block.
// Parameter 0 is the mode key, 1 the auto-compute text and 2 the value to set. The value does not
// depend on which mode a line holds; only the warning does.
void ZAN_IMPORT_FUNCTIONS_KZ::import_auto_compute_from_jx_zan(IMPORT_DATA* import_data,
                                                              const std::string& family_name,
                                                              const std::string& block_type,
                                                              const RULE_PARAMETER_LIST& translation_parameters,
                                                              std::vector<std::string>* messages,
                                                              std::vector<std::string>& values)
{
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& auto_compute = parameter_text(translation_parameters, 1);
    const std::string& value_to_set = parameter_text(translation_parameters, 2);
    // Messages are pushed directly here and not through an output object, so the list has to exist
    // even when no warning comes up.
    ZAN_ASSERT(messages != nullptr);

    // Stays empty if no line holds the mode key, and is still pushed at the end, so the caller
    // gets exactly one value in each case.
    std::string result;
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {block_type}, [&](const IMPORT_LINE& line) {
        const std::string* mode = find_line_value(line, mode_key);
        if (mode == nullptr)
            return;
        // Only the line's text is upper-cased, so the auto-compute parameter has to be given in
        // capitals. Two matching lines push the warning twice.
        if (HELPERS::to_upper(*mode) == auto_compute)
            messages->push_back("Auto-computing junction temperature for " + family_name +
                                " devices requires additional parameters compared to previous families. Junction "
                                "temperature will be set to user entered mode. Please review Thermal page for "
                                "detailed thermal analysis requirements.");
        result = value_to_set;
    });
    values.push_back(result);
}
