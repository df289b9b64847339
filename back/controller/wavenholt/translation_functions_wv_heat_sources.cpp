// The Wavenholt local heat-source rules of the transceiver-tile elements: the
// name of the spot of its die or tile at which an element sits, joined from
// the texts of the named parameters and one or two numbers that follow from
// the row's channel location, the element's index in its group or the
// Ethernet block that the element serves. All number arithmetic is unsigned
// 32-bit.
#include "wavenholt/translation_functions_wv.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/hard_ip_surveys_kz.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Channels of one octet of a Y-tile.
constexpr int s_channels_per_octet = 8;
// Channels per Ethernet block number: a block's number is a channel it
// serves divided by this.
constexpr uint32_t s_channels_per_ehip = 6;
// The time-stamping elements of an even-numbered Ethernet block sit this
// many positions after the block's first.
constexpr uint32_t s_even_ehip_ptp_offset = 4;

// The rules take no unnamed parameters.
void check_no_unnamed_parameters(const RULE_PARAMETER_LIST& translation_parameters)
{
    // The count must match exactly, so a stray unnamed parameter stops the rule before it reads a
    // named parameter or the row.
    constexpr std::size_t EXPECTED_PARAMETERS = 0;
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
}

// The entry that find_or_throw returns is dereferenced without a check, so the helper must not
// hand back an empty entry for an unknown key. Callers keep the text by reference, so the named
// parameters have to outlive its use.
const std::string& text(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return HELPERS::find_or_throw(named_parameters, key)->get_value_string();
}

// An unsigned named parameter that divides; 0 is refused.
uint32_t divisor(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    // Callers use the value as the right-hand side of / or %, where an integer zero is undefined
    // behaviour in C++. Refusing 0 here, with the key in the message, means the rules need no
    // check of their own.
    const uint32_t value = HELPERS::find_or_throw(named_parameters, key)->get_value_unsigned_int();
    ZAN_ASSERT_MSG(value != 0, "The named parameter " + key + " must be greater than 0.");
    return value;
}

// The row's channel location: its int field category:starting_channel.
int channel_location(const ZAN_CONFIGURATION* configuration, const NAMED_RULE_PARAMETERS& named_parameters)
{
    // Both parameters hold names, not values: together they identify the field, and the location
    // itself is then read from the row's configuration. One rule can therefore serve rows whose
    // location sits in different fields.
    const FIELD_TYPE_ID field(text(named_parameters, "category"), text(named_parameters, "starting_channel"));
    // The location stays a signed int here because the octet rule divides it before any conversion
    // to unsigned.
    return get_rule_field_value(configuration, field).get_value_int();
}

// The element's position on its die: (pe_index + location) mod
// max_resources_per_die.
uint32_t wrapped_position(int pe_index, int location, uint32_t max_resources_per_die)
{
    // Both operands are cast before the addition, so a large sum wraps instead of running into
    // signed overflow, which is undefined. With pe_index 3, location 22 and 24 resources the sum
    // 25 gives position 1. The last argument must not be 0; the rules below get it from divisor,
    // which ensures that.
    return (static_cast<uint32_t>(pe_index) + static_cast<uint32_t>(location)) % max_resources_per_die;
}

// prefix + number + suffix.
void store_name(FIELD_VALUE& result, const NAMED_RULE_PARAMETERS& named_parameters, uint32_t number)
{
    // This overload does not look up local_hs_infix, so rules with one number work without that
    // parameter. The number is written in plain decimal without padding: prefix "A_", number 7 and
    // suffix "_B" give "A_7_B".
    const std::string& prefix = text(named_parameters, "local_hs_prefix");
    const std::string& suffix = text(named_parameters, "local_hs_suffix");
    result.set_value_string(prefix + std::to_string(number) + suffix);
}

// prefix + first + infix + second + suffix.
void store_name(FIELD_VALUE& result, const NAMED_RULE_PARAMETERS& named_parameters, uint32_t first, uint32_t second)
{
    const std::string& prefix = text(named_parameters, "local_hs_prefix");
    // The infix keeps the two numbers apart; with an empty one, 1 and 12 would read the same as 11
    // and 2.
    const std::string& infix = text(named_parameters, "local_hs_infix");
    const std::string& suffix = text(named_parameters, "local_hs_suffix");
    result.set_value_string(prefix + std::to_string(first) + infix + std::to_string(second) + suffix);
}
} // namespace

// Names the spot by wrapping the element's channel position at the die size and then shifting it
// by 2. Because the shift follows the modulo, the numbers run from 2 to max_resources_per_die + 1.
// With pe_index 1, location 23 and 24 resources, 24 wraps to 0 and the name carries 2. Adding the
// 2 before the modulo would let 0 and 1 come back.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_velot2_aib(RULE_PARAMETER_LIST& translation_parameters,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    const uint32_t max_resources = divisor(named_translation_parameters, "max_resources_per_die");
    const int location = channel_location(configuration, named_translation_parameters);
    // The die's first two positions hold no interface block.
    store_name(result, named_translation_parameters, wrapped_position(pe_index, location, max_resources) + 2);
}

// Works from the element's index alone: neither the row's location nor a die size is read, so
// elements with the same index in different rows get the same name.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_velot2e_pll(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION*,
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
    check_no_unnamed_parameters(translation_parameters);
    // Two groups of four PLLs; the ninth element starts again at the first.
    const uint32_t index = static_cast<uint32_t>(pe_index);
    // The first number is the place within a group of four and the second is the group. Index 5
    // gives 1 and 1, index 7 gives 3 and 1, and index 8 gives 0 and 0.
    store_name(result, named_translation_parameters, index % 4, (index / 4) % 2);
}

// Names the spot after the Ethernet block that the element belongs to. The index is not part of
// the number; it just goes into the lookup, so elements that resolve to the same block share one
// name.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_wv_ehip_core(
    RULE_PARAMETER_LIST& translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    ZAN_ASSERT(pe_manager != nullptr);
    // The lookup gets the named parameters as well, so this rule's parameter list has to satisfy
    // that function in addition to the prefix and suffix read by store_name.
    const EHIP_INFO ehip =
        TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters);
    store_name(result, named_translation_parameters, static_cast<uint32_t>(ehip.ehip_number));
}

// Turns the block number and the element's index into one running position. Unlike the rule for
// the core, it resolves the block through the time-stamping lookup, and the index counts twice:
// once in the lookup and once in the position.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_wv_ptp_aib(RULE_PARAMETER_LIST& translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    ZAN_ASSERT(pe_manager != nullptr);
    const uint32_t ehip_number = static_cast<uint32_t>(
        TRANSLATION_FUNCTIONS_KZ::get_ptp_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters)
            .ehip_number);
    // Each block moves the start by six positions, and the index counts on from there. Block 3
    // with index 0 gives 18, and with index 1 gives 19.
    uint32_t position = static_cast<uint32_t>(pe_index) + s_channels_per_ehip * ehip_number;
    // Block 0 counts as even. With index 0, blocks 0, 1, 2 and 3 give 4, 6, 16 and 18, so an even
    // block and the odd one after it start two positions apart.
    if (ehip_number % 2 == 0)
        position += s_even_ehip_ptp_offset;
    store_name(result, named_translation_parameters, position);
}

// The same wrapped position as in get_local_heat_source_for_velot2_aib, but without the shift by
// 2, so the numbers run from 0 to max_resources_per_die - 1. With pe_index 1, location 23 and 24
// resources the name carries 0.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_location_based_pe(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    // The die size is read and checked before the row's field, so a zero setting is reported
    // whatever the row contains.
    const uint32_t max_resources = divisor(named_translation_parameters, "max_resources_per_die");
    const int location = channel_location(configuration, named_translation_parameters);
    store_name(result, named_translation_parameters, wrapped_position(pe_index, location, max_resources));
}

// Counts in octets instead of channels: the location is reduced to an octet first, and the index
// then steps from octet to octet. max_resources_per_die is therefore a number of octets here.
void TRANSLATION_FUNCTIONS_WV::get_local_heat_source_for_tvk_phy_octet(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    // The name ends with the number. The text is joined here and not in store_name because that
    // helper would also look up local_hs_suffix, which this rule does not use.
    const std::string& prefix = text(named_translation_parameters, "local_hs_prefix");
    const uint32_t max_resources = divisor(named_translation_parameters, "max_resources_per_die");
    // The octet of the row's first channel (the quotient rounded toward 0).
    const int octet = channel_location(configuration, named_translation_parameters) / s_channels_per_octet;
    // Location 19 lies in octet 2. With pe_index 1 and 4 resources the name ends in 3; with
    // pe_index 2 it wraps to 0. Dividing after adding the index would put up to eight neighbouring
    // elements on one octet.
    result.set_value_string(prefix + std::to_string(wrapped_position(pe_index, octet, max_resources)));
}

// Splits the wrapped position into a group and a place within the group and writes both into the
// name.
void TRANSLATION_FUNCTIONS_WV::get_xcvr_local_heat_source_from_location_id(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    check_no_unnamed_parameters(translation_parameters);
    const uint32_t max_resources = divisor(named_translation_parameters, "max_resources_per_die");
    // The parameter is itself called "divisor". It is used for both the quotient and the remainder
    // below, so the check against 0 covers the two.
    const uint32_t group_size = divisor(named_translation_parameters, "divisor");
    const int location = channel_location(configuration, named_translation_parameters);
    // Wrapping comes before the split, so the group number starts again at 0 along with the
    // position and stays at or below (max_resources - 1) / group_size.
    const uint32_t position = wrapped_position(pe_index, location, max_resources);
    // With pe_index 2, location 7, 16 resources and groups of 4, position 9 gives group 2 and
    // place 1. With location 15, the sum 17 wraps to 1 and gives group 0 and place 1.
    store_name(result, named_translation_parameters, position / group_size, position % group_size);
}
