// The Kazrin import functions that read the header of an export file: the
// device, the junction temperature and its mode, and the notices about data
// that a file version lacks.

#include "kazrin/zano_device_name_kz.h"
#include "kazrin/zano_import_functions_kz.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_type_description.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <string>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;

// Only warn_for_unused_banks_and_tile reads the header through this fixed key. The import
// functions further down take their device key from the rule's translation parameters, so a change
// here does not reach them.
const std::string s_key_device = "DEVICE";
// The family whose engineering-sample devices the version-7 layout reports.
const std::string s_family_name = "Talvex 10";

// Dereferences the target without a check, so callers must pass a real field description. The
// display name goes into the sentence unchanged.
std::string unsupported_field_notice(const FIELD_TYPE_DESCRIPTION* target)
{
    return "This version does not support import of values for field \"" + target->get_display_name() +
           "\" for this import file version. The field will be set to its default value. Please review this field to "
           "ensure that this is appropriate for your application.";
}

// The tile text is inserted three times with "-Tile" or "-tile" appended, so it must be the bare
// letter: "G" gives "G-Tile transceiver channels" and "G-tile transceivers".
std::string tile_notice(const std::string& tile)
{
    return "This import file version does not contain information about " + tile +
           "-Tile transceiver channels. If your design uses " + tile + "-tile transceivers, please enter " + tile +
           "-tile information on the Transceiver page.";
}

const char* const s_placement_notice =
    "This import file version does not contain sufficient information to determine placement of all transceiver "
    "channels. Please review XCVR page and make necessary changes to ensure accurate transceiver channel placement.";

const char* const s_hbm_notice = "This version does not support import of values for HBM usage. If your design uses "
                                 "HBM, please enter appropriate information in the HBM page.";

// Goes with a mode value that kz_import_main_junction_temp_mode has already replaced, so the user
// learns that the file's auto-compute choice was not kept.
const char* const s_auto_compute_notice =
    "Auto-computing junction temperature for Talvex 10 devices requires additional parameters compared to previous "
    "families. Junction temperature will be set to user entered mode. Please review Thermal page for detailed "
    "thermal analysis requirements.";

// Expects the device name before the suffix is cut off, so that the message shows the
// engineering-sample device the user had, not the shortened name that was imported. The name is
// text from the file and therefore passes through quote_file_text.
std::string engineering_sample_notice(const std::string& device)
{
    return "The " + quote_file_text(device) +
           " device could not be imported because the Wattrel does not support ES devices. An equivalent device has "
           "been selected for which all settings from the ES device may not apply. For information about the power "
           "characteristics of Talvex 10 ES devices, refer to the Talvex 10 Engineering Sample Errata, available "
           "from your Ombrix representative. If you do not require power information for ES devices, review the "
           "other Main Worksheet warning messages for values that may have been modified from the import file "
           "provided.";
}

// Turns the lookup into a yes or no answer: a null result from find_import_block means that the
// file lacks the block.
bool has_block(IMPORT_DATA* data, const std::string* block_type)
{
    return find_import_block(data, block_type) != nullptr;
}

// The unsupported-field notice when the file has the block, then the tile
// notice when the header's device name ends in the tile's letter.
void warn_for_unused_banks_and_tile(IMPORT_DATA* data,
                                    const FIELD_TYPE_DESCRIPTION* target,
                                    const std::string* block_type,
                                    char device_letter,
                                    const std::string& tile,
                                    std::vector<std::string>* messages)
{
    // The two notices are independent. A file without the block can still get the tile notice, and
    // a file with the block gets the first notice whatever its device is.
    if (has_block(data, block_type))
        messages->push_back(unsupported_field_notice(target));
    // The device key is required even when the block is absent, so rules using this helper suit
    // only file versions whose header names the device.
    ZAN_ASSERT_MSG(data->key_exists_in_header(s_key_device), "data.key_exists_in_header(ZANO_KEY_DEVICE)");
    const std::string device = data->get_header_data(s_key_device);
    // The empty test must come first, because back() on an empty string is undefined. The
    // comparison is case-sensitive and looks at the last character of the raw header value: with
    // 'G', a name ending in "G" matches and one ending in "g" does not.
    if (!device.empty() && device.back() == device_letter)
        messages->push_back(tile_notice(tile));
}

// The text parameter at the index, after checking that the list reaches it.
const std::string& indexed_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index, const std::string& what)
{
    // Indexes count from zero, so index 2 needs at least three parameters. Extra parameters are
    // accepted, and the text in "what" names the missing one in the message.
    ZAN_ASSERT_MSG(parameters.size() > index, "ERROR: Function expects the " + what + " to be at index " +
                                                  std::to_string(index) + " of the translation parameters");
    return parameter_text(parameters, index);
}

// The device name up to the first occurrence of the engineering-sample
// suffix; whether the suffix was found.
bool cut_at_engineering_sample_suffix(const std::string& device, const std::string& suffix, std::string& name)
{
    // The search finds the suffix anywhere in the name, not just at its end, and everything from
    // there on is dropped. With the suffix "ES", "AB12ES3" becomes "AB12" and the result is true,
    // while "AB12" stays whole and the result is false. The suffix must not be empty, since find
    // would then match at position 0 and leave an empty name.
    const std::size_t position = device.find(suffix);
    name = position == std::string::npos ? device : device.substr(0, position);
    return position != std::string::npos;
}

// The header value of the mode key in upper case, or null without the key.
bool upper_case_mode(const IMPORT_DATA* data, const std::string& mode_key, std::string& mode)
{
    // On a false result the output string is left untouched, so callers must look at the result
    // before they use the mode.
    if (!data->key_exists_in_header(mode_key))
        return false;
    // Only the file's text is converted. The mode names it is later compared with come straight
    // from the translation parameters, so a rule must spell them in upper case or they cannot
    // match.
    mode = HELPERS::to_upper(data->get_header_data(mode_key));
    return true;
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// Shares its parameter list with the other functions of this namespace; arguments a function does
// not use stay unnamed. This one only adds messages and never a field value.
void issue_warning_for_unused_xcvr_banks_and_vl3(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS&,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST&,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>&)
{
    warn_for_unused_banks_and_tile(import_data, target, block_type, 'G', "G", messages);
}

// Differs from the function above only in the letter: the last character looked for and the tile
// named in the notice must be changed together.
void issue_warning_for_unused_xcvr_banks_and_umt(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS&,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST&,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>&)
{
    warn_for_unused_banks_and_tile(import_data, target, block_type, 'J', "J", messages);
}

// Unlike the two functions above, this one does not read the device name, so it makes no demand on
// the header. Without the block it adds nothing.
void issue_warning_for_unused_xcvr_banks_and_placement(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS&,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>&)
{
    if (!has_block(import_data, block_type))
        return;
    messages->push_back(unsupported_field_notice(target));
    messages->push_back(s_placement_notice);
}

// Compares the header with a family and a device prefix from the rule and adds the HBM notice when
// both match. The parameters are, in order, device key, family key, device prefix and family
// value. No field value is produced.
void mx_devices_check(IMPORT_DATA* import_data,
                      IMPORT_DATA::IMPORT_FORMAT,
                      const FIELD_TYPE_DESCRIPTION*,
                      const FIELD_TYPE_ID*,
                      NAMED_RULE_PARAMETERS&,
                      const std::string*,
                      RULE_PARAMETER_LIST& translation_parameters,
                      std::vector<std::string>* messages,
                      std::vector<std::string>&)
{
    check_parameter_count(translation_parameters, 4);
    const std::string& device_key = parameter_text(translation_parameters, 0);
    const std::string& family_key = parameter_text(translation_parameters, 1);
    const std::string& device_prefix = parameter_text(translation_parameters, 2);
    const std::string& family_value = parameter_text(translation_parameters, 3);
    // Both keys are checked before the family is compared, so even a file of another family must
    // have them in its header.
    ZAN_ASSERT_MSG(import_data->key_exists_in_header(device_key), "ERROR: Cannot find Device Key: " + device_key);
    ZAN_ASSERT_MSG(import_data->key_exists_in_header(family_key), "ERROR: Cannot find Family Key: " + family_key);
    // An exact, case-sensitive comparison. Other families leave here, before the check that the
    // device name is not empty.
    if (import_data->get_header_data(family_key) != family_value)
        return;
    const std::string device = import_data->get_header_data(device_key);
    ZAN_ASSERT((device.size() > 0));
    // A prefix test: compare looks at no more characters than the prefix has. A device name
    // shorter than the prefix is compared whole and cannot match, so "AB" does not match the
    // prefix "ABC", while "ABC7" does.
    if (device.compare(0, device_prefix.size(), device_prefix) == 0)
        messages->push_back(s_hbm_notice);
}

// Takes the device key and the engineering-sample suffix from parameters 0 and 1. The field
// receives at most one value: the device name without the suffix and whatever follows it.
void kz_import_device_from_version10(IMPORT_DATA* import_data,
                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                     const FIELD_TYPE_DESCRIPTION* target,
                                     const FIELD_TYPE_ID*,
                                     NAMED_RULE_PARAMETERS&,
                                     const std::string* block_type,
                                     RULE_PARAMETER_LIST& translation_parameters,
                                     std::vector<std::string>* messages,
                                     std::vector<std::string>& values)
{
    const std::string& device_key = indexed_parameter(translation_parameters, 0, "device key");
    const std::string& es_suffix = indexed_parameter(translation_parameters, 1, "engineering sample suffix");
    // A missing key yields a message and no value. The block type is dereferenced for that
    // message, so it must not be null here.
    if (!import_data->key_exists_in_header(device_key))
    {
        messages->push_back(make_missing_keys_message(target, *block_type, device_key, import_format));
        return;
    }
    // The header value is first turned into a device name. The suffix search and the notice both
    // work on that result, not on the raw header text.
    const std::string device = device_name_from_opn(*import_data, import_data->get_header_data(device_key));
    // An empty name ends the import with neither a value nor a message from this function.
    if (device.empty())
        return;
    std::string name;
    const bool engineering_sample = cut_at_engineering_sample_suffix(device, es_suffix, name);
    values.push_back(name);
    // The notice depends on the suffix alone here, whereas the version-7 function also asks for
    // the family.
    if (engineering_sample)
        messages->push_back(engineering_sample_notice(device));
}

// Works like the version-10 import with two differences: the header value is used directly as the
// device name, and a family key at parameter 1 moves the suffix to parameter 2.
void kz_import_device_from_version7(IMPORT_DATA* import_data,
                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                    const FIELD_TYPE_DESCRIPTION* target,
                                    const FIELD_TYPE_ID*,
                                    NAMED_RULE_PARAMETERS&,
                                    const std::string* block_type,
                                    RULE_PARAMETER_LIST& translation_parameters,
                                    std::vector<std::string>* messages,
                                    std::vector<std::string>& values)
{
    const std::string& device_key = indexed_parameter(translation_parameters, 0, "device key");
    const std::string& family_key = indexed_parameter(translation_parameters, 1, "family key");
    const std::string& es_suffix = indexed_parameter(translation_parameters, 2, "engineering sample suffix");
    if (!import_data->key_exists_in_header(device_key))
    {
        messages->push_back(make_missing_keys_message(target, *block_type, device_key, import_format));
        return;
    }
    const std::string device = import_data->get_header_data(device_key);
    if (device.empty())
        return;
    std::string name;
    const bool engineering_sample = cut_at_engineering_sample_suffix(device, es_suffix, name);
    // The shortened name is stored whatever the family is; the family test below decides only
    // about the notice.
    values.push_back(name);
    // The family key is optional. Its presence is tested before its value is read, and without it
    // the suffix is still cut but no notice appears.
    if (engineering_sample && import_data->key_exists_in_header(family_key) &&
        import_data->get_header_data(family_key) == s_family_name)
        messages->push_back(engineering_sample_notice(device));
}

// Picks the temperature according to the mode in the header. The parameters are, in order, mode
// key, temperature key, default mode and the mode in which the file's temperature counts.
void kz_import_input_temp(IMPORT_DATA* import_data,
                          IMPORT_DATA::IMPORT_FORMAT import_format,
                          const FIELD_TYPE_DESCRIPTION* target,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS&,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST& translation_parameters,
                          std::vector<std::string>* messages,
                          std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 4);
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& temperature_key = parameter_text(translation_parameters, 1);
    const std::string& default_mode = parameter_text(translation_parameters, 2);
    const std::string& value_mode = parameter_text(translation_parameters, 3);
    std::string mode;
    // A file without a mode is treated like one in the value mode. For example, with the value
    // mode "USER", a header mode "User" becomes "USER" and the temperature "85" is passed on as
    // the text "85".
    if (!upper_case_mode(import_data, mode_key, mode) || mode == value_mode)
    {
        // When the temperature key is missing too, the function returns with no value and no
        // message.
        if (import_data->key_exists_in_header(temperature_key))
            values.push_back(import_data->get_header_data(temperature_key));
        return;
    }
    // In any other mode the file's temperature is ignored and one empty entry is stored in its
    // place. The default mode is expected and stays silent; a mode that is neither of the two is
    // also reported, in its upper-case form.
    values.push_back(std::string());
    if (mode != default_mode)
        messages->push_back(make_unexpected_values_message(target, *block_type, mode_key, mode, import_format));
}

// Maps the header's mode to a single value set by the rule. The parameters are, in order, mode
// key, auto-compute mode, user-entered mode and the value to store. Every path that returns adds
// exactly one entry, empty when no known mode was found.
void kz_import_main_junction_temp_mode(IMPORT_DATA* import_data,
                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                       const FIELD_TYPE_DESCRIPTION* target,
                                       const FIELD_TYPE_ID*,
                                       NAMED_RULE_PARAMETERS&,
                                       const std::string* block_type,
                                       RULE_PARAMETER_LIST& translation_parameters,
                                       std::vector<std::string>* messages,
                                       std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 4);
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& auto_compute_mode = parameter_text(translation_parameters, 1);
    const std::string& user_entered_mode = parameter_text(translation_parameters, 2);
    const std::string& value_to_set = parameter_text(translation_parameters, 3);
    std::string mode;
    // A missing mode key is not reported; the empty entry is the only result.
    if (!upper_case_mode(import_data, mode_key, mode))
    {
        values.push_back(std::string());
        return;
    }
    if (mode == user_entered_mode || mode == auto_compute_mode)
    {
        // Both known modes store the same value, so the notice below is the only trace of which
        // one the file had.
        values.push_back(value_to_set);
        // An auto-computed junction temperature is imported as a user-entered
        // one.
        if (mode != user_entered_mode)
            messages->push_back(s_auto_compute_notice);
        return;
    }
    // An unknown mode gives the same empty entry as a missing key, but here the user is told which
    // value was not expected.
    values.push_back(std::string());
    messages->push_back(make_unexpected_values_message(target, *block_type, mode_key, mode, import_format));
}
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
