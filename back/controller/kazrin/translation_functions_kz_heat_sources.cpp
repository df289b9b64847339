/*
 * Names the places where an element's heat goes, as strings stored in the result value: a die for
 * the global functions and a region or channel of a die for the local ones. The answers come from
 * three kinds of source: fields of the configuration row, per-element records looked up through
 * the PE manager, and lists of transceiver dies. The element index pe_index picks the channel, the
 * record or the die, except where the whole row shares one die. The functions have a common
 * signature, leave unnamed the arguments they do not use, and keep no state between calls. Failed
 * checks on parameter counts and ranges go through the ZAN_ASSERT macros before a name is stored.
 */
#include "kazrin/hard_ip_surveys_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "translation_rule.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

// The global heat source (a die of the package) and the local heat source
// (a region of that die) of the elements of the transceiver dies.
namespace
{
// Channels of a full transceiver die, numbered from 0.
constexpr int s_channels_per_full_die = 24;
// The die's channels form four regions of six channels each.
constexpr uint32_t s_channels_per_region = 6;

// The row's first channel, read from the field named by parameters 0 and 1;
// a negative one is refused.
int starting_channel_of_row(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // The list is indexed here without a size check, so each caller asserts its exact parameter
    // count before calling. Parameter 0 is the field's category and parameter 1 its name.
    const int starting_channel = get_rule_field_value(configuration, *parameters[0], *parameters[1]).get_value_int();
    // Zero is a valid start, because channels count from 0. Only the lower bound is tested here.
    // What happens at the upper end differs by caller: get_local_heat_source_for_velot refuses a
    // channel past the die, while get_local_heat_source_for_velot3_aib moves it back to the last
    // one.
    ZAN_ASSERT(starting_channel >= 0);
    return starting_channel;
}
} // namespace

// The die name is taken straight from a field of the row, and the rule's named parameters say
// which field that is. The element index is unnamed and unused, so all elements of one row report
// the same die; only the local heat source tells them apart.
void TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_velot(RULE_PARAMETER_LIST&,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                ZAN_CONFIGURATION* configuration,
                                                                PE_MANAGER_INTERFACE*,
                                                                const std::string*,
                                                                const unsigned*,
                                                                const REQUIRED_CONFIGURATIONS*,
                                                                const PE_TYPE_ID*,
                                                                const std::string*,
                                                                int,
                                                                const std::string*,
                                                                const std::string*,
                                                                const unsigned*,
                                                                const std::string*,
                                                                FIELD_VALUE& result)
{
    // Both names are fetched before the row is read.
    const FIELD_VALUE& category = named_parameter(named_translation_parameters, "xcvr_die_id_category");
    const FIELD_VALUE& name = named_parameter(named_translation_parameters, "xcvr_die_id_field_name");
    // The field is stored as its user string or value, in text form, since a heat source is always
    // passed on as a string here.
    result.set_value_string(get_rule_field_value(configuration, category, name).get_user_string_or_value());
}

// Gives each element of the row a channel of its own by adding the element index to the row's
// first channel. With a first channel of 8, element 0 gets HSSI_CH8 and element 3 gets HSSI_CH11.
void TRANSLATION_FUNCTIONS_KZ::get_local_heat_source_for_velot(RULE_PARAMETER_LIST& translation_parameters,
                                                               MDEV_DATA_PATH_LIST&,
                                                               NAMED_RULE_PARAMETERS&,
                                                               ZAN_CONFIGURATION* configuration,
                                                               PE_MANAGER_INTERFACE*,
                                                               const std::string*,
                                                               const unsigned*,
                                                               const REQUIRED_CONFIGURATIONS*,
                                                               const PE_TYPE_ID*,
                                                               const std::string*,
                                                               int pe_index,
                                                               const std::string*,
                                                               const std::string*,
                                                               const unsigned*,
                                                               const std::string*,
                                                               FIELD_VALUE& result)
{
    // This has to come before starting_channel_of_row, which reads parameters 0 and 1 unchecked.
    // The count is exact, so a rule with a surplus parameter is refused as well.
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, count_message(COUNT_FORM::A, 2));
    const int starting_channel = starting_channel_of_row(configuration, translation_parameters);
    // One element per channel of the row; in 64 bits, so that no sum wraps.
    const int64_t channel_location = static_cast<int64_t>(starting_channel) + pe_index;
    // The last valid channel is 23. A row starting at 20 can therefore hold elements 0 to 3;
    // element 4 would land on 24 and fails here instead of getting the name of a channel that the
    // die does not have.
    ZAN_ASSERT_MSG(channel_location < s_channels_per_full_die, "channel_location < HSSI_CHANNELS_PER_FULL_DIE");
    // The number is written without padding, so channel 5 becomes HSSI_CH5 and not HSSI_CH05.
    result.set_value_string("HSSI_CH" + std::to_string(channel_location));
}

// Finds the region of six channels that holds the element's first channel. Unlike
// get_local_heat_source_for_velot, an element here may span several channels, and the third
// parameter gives that width. With a first channel of 4 and 4 channels per element, element 2
// starts at 4 + 2 * 4 = 12, and 12 / 6 names HSSI_EHIP2.
void TRANSLATION_FUNCTIONS_KZ::get_local_heat_source_for_velot3_aib(RULE_PARAMETER_LIST& translation_parameters,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    ZAN_CONFIGURATION* configuration,
                                                                    PE_MANAGER_INTERFACE*,
                                                                    const std::string*,
                                                                    const unsigned*,
                                                                    const REQUIRED_CONFIGURATIONS*,
                                                                    const PE_TYPE_ID*,
                                                                    const std::string*,
                                                                    int pe_index,
                                                                    const std::string*,
                                                                    const std::string*,
                                                                    const unsigned*,
                                                                    const std::string*,
                                                                    FIELD_VALUE& result)
{
    // One parameter more than the plain channel rule needs: 0 and 1 name the field with the first
    // channel, and 2 is the width of an element in channels.
    ZAN_ASSERT_MSG(translation_parameters.size() == 3, count_message(COUNT_FORM::A, 3));
    const int starting_channel = starting_channel_of_row(configuration, translation_parameters);
    // The width comes from the rule itself and not from the row, so it is the same for all rows
    // that the rule is applied to.
    const int channels_per_element = translation_parameters[2]->get_value_int();
    // The element's first channel, in unsigned 32-bit arithmetic; channels
    // beyond the die count as its last channel.
    uint32_t channel = static_cast<uint32_t>(starting_channel) +
                       static_cast<uint32_t>(pe_index) * static_cast<uint32_t>(channels_per_element);
    // Without this limit the division below could name a region past the fourth. A start of 16
    // with 4 channels per element puts element 3 on 28, which becomes 23 and so region 3. The
    // comparison is unsigned, so a sum that wrapped round to a huge number also ends on channel
    // 23.
    if (channel >= static_cast<uint32_t>(s_channels_per_full_die))
        channel = s_channels_per_full_die - 1;
    // Integer division drops the remainder: channels 0 to 5 give region 0, 6 to 11 region 1, 12 to
    // 17 region 2 and 18 to 23 region 3. An element that crosses a boundary is booked wholly to
    // the region of its first channel.
    result.set_value_string("HSSI_EHIP" + std::to_string(channel / s_channels_per_region));
}

// The row's configuration is not used; the die comes from the record that get_ehip_info_for_pe
// finds for this element. get_local_heat_source_for_ehip_core makes the same call with the same
// arguments, and the two must stay alike, or the die and the region could describe different
// elements.
void TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_ehip_core(RULE_PARAMETER_LIST&,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                    ZAN_CONFIGURATION*,
                                                                    PE_MANAGER_INTERFACE* pe_manager,
                                                                    const std::string*,
                                                                    const unsigned*,
                                                                    const REQUIRED_CONFIGURATIONS*,
                                                                    const PE_TYPE_ID*,
                                                                    const std::string*,
                                                                    int pe_index,
                                                                    const std::string*,
                                                                    const std::string*,
                                                                    const unsigned*,
                                                                    const std::string*,
                                                                    FIELD_VALUE& result)
{
    result.set_value_string(get_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters).die_id);
}

// Takes the region from the same record whose die_id the global function reports. No channel
// arithmetic is done here: the record already holds the finished name.
void TRANSLATION_FUNCTIONS_KZ::get_local_heat_source_for_ehip_core(RULE_PARAMETER_LIST&,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                   ZAN_CONFIGURATION*,
                                                                   PE_MANAGER_INTERFACE* pe_manager,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const REQUIRED_CONFIGURATIONS*,
                                                                   const PE_TYPE_ID*,
                                                                   const std::string*,
                                                                   int pe_index,
                                                                   const std::string*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const std::string*,
                                                                   FIELD_VALUE& result)
{
    result.set_value_string(get_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters).local_heat_source);
}

// Works like the EHIP core pair but asks get_ptp_ehip_info_for_pe, so the element index is
// interpreted by that lookup. Replacing it with get_ehip_info_for_pe would change which record an
// index leads to.
void TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_ptp_aib(RULE_PARAMETER_LIST&,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                  ZAN_CONFIGURATION*,
                                                                  PE_MANAGER_INTERFACE* pe_manager,
                                                                  const std::string*,
                                                                  const unsigned*,
                                                                  const REQUIRED_CONFIGURATIONS*,
                                                                  const PE_TYPE_ID*,
                                                                  const std::string*,
                                                                  int pe_index,
                                                                  const std::string*,
                                                                  const std::string*,
                                                                  const unsigned*,
                                                                  const std::string*,
                                                                  FIELD_VALUE& result)
{
    result.set_value_string(get_ptp_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters).die_id);
}

// The region half of the PTP pair. It has to use the same lookup and arguments as
// get_global_heat_source_for_ptp_aib, so that die and region belong together.
void TRANSLATION_FUNCTIONS_KZ::get_local_heat_source_for_ptp_aib(RULE_PARAMETER_LIST&,
                                                                 MDEV_DATA_PATH_LIST&,
                                                                 NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                 ZAN_CONFIGURATION*,
                                                                 PE_MANAGER_INTERFACE* pe_manager,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const REQUIRED_CONFIGURATIONS*,
                                                                 const PE_TYPE_ID*,
                                                                 const std::string*,
                                                                 int pe_index,
                                                                 const std::string*,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const std::string*,
                                                                 FIELD_VALUE& result)
{
    result.set_value_string(
        get_ptp_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters).local_heat_source);
}

// Turns the element index into the position of a die and lets get_mdev_value_for_xcvr_die fetch
// the value for that die. With 4 elements per die, elements 0 to 3 give position 0, and element 9
// gives 9 / 4 = 2, the third die.
void TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_global_xcvr_pe(RULE_PARAMETER_LIST& translation_parameters,
                                                                         MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                         NAMED_RULE_PARAMETERS&,
                                                                         ZAN_CONFIGURATION* configuration,
                                                                         PE_MANAGER_INTERFACE* pe_manager,
                                                                         const std::string*,
                                                                         const unsigned*,
                                                                         const REQUIRED_CONFIGURATIONS*,
                                                                         const PE_TYPE_ID*,
                                                                         const std::string*,
                                                                         int pe_index,
                                                                         const std::string*,
                                                                         const std::string*,
                                                                         const unsigned*,
                                                                         const std::string*,
                                                                         FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT(pe_manager != nullptr);
    // The rule must bring exactly one device data path, since the lookup below is handed the whole
    // list and only the die position varies.
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    // Parameters 0 and 1 are passed on to the lookup as text; parameter 2 is the number of
    // elements on each die.
    ZAN_ASSERT_MSG(parameters.size() == 3, count_message(COUNT_FORM::A, 3));
    const unsigned num_pes_per_die = parameters[2]->get_value_unsigned_int();
    // The count is a divisor in the integer division that follows, where zero would be undefined
    // behaviour.
    ZAN_ASSERT(num_pes_per_die > 0);
    // The first num_pes_per_die elements sit on the first listed die, the
    // next ones on the second, and so on.
    const unsigned n = static_cast<unsigned>(pe_index) / num_pes_per_die;
    result.set_value_string(get_mdev_value_for_xcvr_die(configuration, pe_manager, mdev_data_paths,
                                                        parameters[0]->get_value_string(),
                                                        parameters[1]->get_value_string(), n));
}

// Works in two stages. First a mode field is compared with the value the rule expects, and on a
// mismatch the function stores its result early. Otherwise it gathers the global heat sources of
// the transceiver dies, sorts them without duplicates and hands out the one at position pe_index,
// so each element gets a different die.
void TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_hssi_vl_aux(RULE_PARAMETER_LIST& translation_parameters,
                                                                      MDEV_DATA_PATH_LIST&,
                                                                      NAMED_RULE_PARAMETERS&,
                                                                      ZAN_CONFIGURATION*,
                                                                      PE_MANAGER_INTERFACE* pe_manager,
                                                                      const std::string*,
                                                                      const unsigned*,
                                                                      const REQUIRED_CONFIGURATIONS*,
                                                                      const PE_TYPE_ID*,
                                                                      const std::string*,
                                                                      int pe_index,
                                                                      const std::string*,
                                                                      const std::string*,
                                                                      const unsigned*,
                                                                      const std::string*,
                                                                      FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    // Parameter 0 is the text passed with the field query, 1 and 2 are the category and name of
    // the mode field, and 3 is the value that the mode must equal.
    ZAN_ASSERT_MSG(parameters.size() == 4, count_message(COUNT_FORM::B, 4));
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");

    std::vector<FIELD_VALUE*> thermal_mode_vector;
    // The manager fills the vector with pointers to field values. They are only compared here and
    // are not deleted.
    pe_manager->get_field_values(FIELD_TYPE_ID(parameters[1]->get_value_string(), parameters[2]->get_value_string()),
                                 parameters[0]->get_value_string(), thermal_mode_vector);
    // Exactly one value must come back. None would leave front() without an element to read, and
    // several would leave open which one decides.
    ZAN_ASSERT(thermal_mode_vector.size() == 1);
    // The comparison is between two FIELD_VALUE objects, not their texts, and it is negated
    // because only the equality operator is used.
    if (!(*thermal_mode_vector.front() == *parameters[3]))
    {
        // The result is stored explicitly before leaving, so it does not keep earlier content. The
        // heat sources are not collected on this path, and pe_index is not checked.
        result.set_value_string("");
        return;
    }

    XCVR_DIE_RAIL_VOLTAGES dies;
    std::vector<std::string> names;
    GLOBAL_HEAT_SOURCE_SET heat_sources;
    // All three arguments are outputs of one call. Only the heat sources are used afterwards; the
    // other two are there because the call needs them.
    pe_manager->get_xcvr_die_global_heat_sources(dies, names, heat_sources);
    // By the names' bytes, whatever order the manager keeps them in.
    std::set<std::string> active_vl2_global_heat_sources;
    // Several entries with the same text collapse into one, so pe_index counts distinct dies.
    // Entries b, a, b give the set a, b: element 0 gets a, element 1 gets b, and element 2 fails
    // the check below. Byte order also means that a name ending in 10 sorts before one ending in
    // 2.
    for (const PE_GLOBAL_HEAT_SOURCE& heat_source : heat_sources)
        active_vl2_global_heat_sources.insert(heat_source.str());
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number. The upper bound keeps std::next from running past the end of the set, which would be
    // undefined. An empty set fails for every index.
    ZAN_ASSERT_MSG(pe_index >= 0 && active_vl2_global_heat_sources.size() > static_cast<std::size_t>(pe_index),
                   "active_vl2_global_heat_sources.size() > pe_index");
    // A set has no random access, so the iterator walks pe_index steps from the smallest name.
    result.set_value_string(*std::next(active_vl2_global_heat_sources.begin(), pe_index));
}
