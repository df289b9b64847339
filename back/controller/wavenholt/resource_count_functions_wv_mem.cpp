/*
 * Works out how many physical resources a memory row or a Y-tile row takes up. Each rule reads its
 * inputs from the row's configuration and from the rule parameters, and returns 0 when the row is
 * of another memory kind or has no channels. Otherwise it multiplies a per-unit figure by a number
 * of units in 64 bits and hands the product, with the rule's name, to checked_resource_count,
 * which yields the unsigned result. The rules keep no state between calls.
 */
#include "wavenholt/resource_count_functions_wv.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "physical_ram_width.h"
#include "resource_count_functions.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cstdint>
#include <string>

// Counts of the memory rows (category "ram": M20K and MLAB blocks) and of the
// Y-tile rows (elements per used octet of channels).

namespace
{
const std::string s_ram = "ram";
const std::string s_m20k = "M20K";
const std::string s_mlab = "MLAB";
// Joined with the function name to tell checked_resource_count which rule the product belongs to.
const std::string s_rule_prefix = "RESOURCE_COUNT_FUNCTIONS_WV::";

// Channels of one octet of a Y-tile.
constexpr int s_channels_per_octet = 8;

const FIELD_VALUE& ram_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_ram, name));
}

// The blocks of one logical MLAB memory of width w under the accounting mode.
uint64_t mlab_blocks_per_memory(const std::string& mode,
                                unsigned width,
                                const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    // One block per bit of width, so a width of 20 takes 20 blocks.
    if (mode == "WIDTH")
        return width;
    if (mode == "CONST_MINUS_WIDTH")
    {
        // CONST is looked up in this mode only, so rules with another mode need not supply it.
        // With CONST 40 a width of 32 gives 8, and a width of 40 gives 0.
        const unsigned constant =
            HELPERS::find_or_throw(named_translation_parameters, std::string("CONST"))->get_value_unsigned_int();
        // A memory wider than the constant has no meaningful count; it is
        // refused rather than wrapped round to billions of blocks.
        ZAN_ASSERT_MSG(width <= constant, "MLAB width " + std::to_string(width) + " is greater than CONST " +
                                              std::to_string(constant) + " of accounting mode CONST_MINUS_WIDTH.");
        return constant - width;
    }
    // Rounds up: width 5 gives 3 and width 8 gives 4. Widening before the addition keeps the
    // largest 32-bit width from wrapping to 0.
    if (mode == "HALFWIDTH")
        return (static_cast<uint64_t>(width) + 1) / 2;
    if (mode == "NORMAL")
        return 1;
    // Mode names are compared exactly, so a different letter case or an empty mode also ends here.
    throw ZAN_EXCEPTION("Unsupported accounting mode " + mode, __FILE__, __LINE__);
}
} // namespace

unsigned RESOURCE_COUNT_FUNCTIONS_WV::m20k_count(RULE_PARAMETER_LIST&,
                                                 MDEV_DATA_PATH_LIST&,
                                                 NAMED_RULE_PARAMETERS&,
                                                 ZAN_CONFIGURATION* configuration,
                                                 const PE_TYPE_DESCRIPTION*,
                                                 const PE_TYPE_ID*,
                                                 PE_MANAGER_INTERFACE*)
{
    // All four fields are read whatever the memory kind.
    const std::string& type = ram_field(configuration, "type").get_value_string();
    const unsigned width = ram_field(configuration, "width").get_value_unsigned_int();
    const unsigned depth = ram_field(configuration, "depth").get_value_unsigned_int();
    const unsigned memories = ram_field(configuration, "num_blocks").get_value_unsigned_int();
    if (type != s_m20k)
        return 0;
    // Both factors are below 2^32, so their product fits 64 bits.
    return checked_resource_count(static_cast<uint64_t>(memories) * m20k_blocks_per_memory(width, depth),
                                  s_rule_prefix + "m20k_count");
}

// Unlike m20k_count, this tests the kind first, so rows of other kinds return before the remaining
// fields or the mode are read. Ten memories of width 20 in mode HALFWIDTH give 10 * 10 = 100
// blocks.
unsigned RESOURCE_COUNT_FUNCTIONS_WV::mlab_count(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST&,
                                                 NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                 ZAN_CONFIGURATION* configuration,
                                                 const PE_TYPE_DESCRIPTION*,
                                                 const PE_TYPE_ID*,
                                                 PE_MANAGER_INTERFACE*)
{
    if (ram_field(configuration, "type").get_value_string() != s_mlab)
        return 0;
    const unsigned memories = ram_field(configuration, "num_blocks").get_value_unsigned_int();
    const unsigned width = ram_field(configuration, "width").get_value_unsigned_int();

    const auto params_iter = translation_parameters.cbegin();
    // The mode is the first positional parameter; the check guards the dereference below against
    // an empty list, and further entries are ignored.
    ZAN_ASSERT(params_iter != translation_parameters.end());
    const std::string& mode = (*params_iter)->get_value_string();
    // Both factors are below 2^32, so their product fits 64 bits.
    return checked_resource_count(static_cast<uint64_t>(memories) *
                                      mlab_blocks_per_memory(mode, width, named_translation_parameters),
                                  s_rule_prefix + "mlab_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::set_to_value_per_active_tvk_octet(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID*,
    PE_MANAGER_INTERFACE*)
{
    constexpr size_t EXPECTED_PARAMETERS = 0;
    // All inputs of this rule come by name, so a positional parameter means the rule is set up
    // wrongly.
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
    const unsigned count =
        HELPERS::find_or_throw(named_translation_parameters, std::string("count"))->get_value_unsigned_int();
    const FIELD_VALUE& category = *HELPERS::find_or_throw(named_translation_parameters, std::string("category"));
    // This parameter identifies the field that holds the number of channels; it is not the number
    // itself.
    const FIELD_VALUE& channel_count_field =
        *HELPERS::find_or_throw(named_translation_parameters, std::string("channel_count"));
    const int channels = get_rule_field_value(configuration, category, channel_count_field).get_value_int();
    // Needed for 0 as well as for negative values: (0 - 1) / 8 truncates to 0, and the formula
    // below would then count one octet.
    if (channels < 1)
        return 0;
    // Rounds up to whole octets: 8 channels use 1, 9 use 2, and 17 use 3, so a count of 4 per
    // octet gives 12 for 17 channels.
    const uint64_t octets = static_cast<uint64_t>((channels - 1) / s_channels_per_octet + 1);
    return checked_resource_count(count * octets, s_rule_prefix + "set_to_value_per_active_tvk_octet");
}
