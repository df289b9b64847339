/*
 * Turns one row of a memory or DSP configuration into the number of elements that a rule creates
 * for it, where 0 means that the row gets none. The functions share one signature, so they can be
 * looked up by name and called through one another. The row's own fields come from the
 * configuration, while multipliers, fixed counts and device lists come from the rule's parameters
 * by position. The two M20K functions rest on one helper and so agree on which rows hold such
 * blocks. Several results are worked out as signed 64-bit numbers and go through kz_checked_count
 * with the name of the function.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/resource_count_kz_support.h"
#include "mdev_data_branch_path.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "physical_ram_width.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Counts of memory-block rows (category "ram"), DSP rows (category "dsp") and
// the two general selectors.

namespace
{
// The first two are the field categories that the helpers below join with a field name. The block
// kinds are compared with the row's type as whole strings, so upper and lower case matter.
const std::string s_ram = "ram";
const std::string s_dsp = "dsp";
const std::string s_m20k = "M20K";
const std::string s_mlab = "MLAB";
const std::string s_esram = "eSRAM";
const std::string s_exclude = "EXCLUDE";

// Passes on the reference that get_rule_field_value returns without copying the value, and so do
// the DSP reads below.
const FIELD_VALUE& ram_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_ram, name));
}

const FIELD_VALUE& dsp_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_dsp, name));
}

// The M20K blocks of the row, 0 for a row of another memory kind.
unsigned m20k_count(const ZAN_CONFIGURATION* configuration)
{
    // All four fields are read before the kind is tested, so a row of another kind must have
    // readable width, depth and num_blocks as well.
    const std::string& type = ram_field(configuration, "type").get_value_string();
    const unsigned width = ram_field(configuration, "width").get_value_unsigned_int();
    const unsigned depth = ram_field(configuration, "depth").get_value_unsigned_int();
    const unsigned memories = ram_field(configuration, "num_blocks").get_value_unsigned_int();
    if (type != s_m20k)
        return 0;

    // In an M20K row num_blocks is the number of memories. The blocks that each one takes follow
    // from its width and depth, which are used only once the kind is known.
    const uint64_t blocks_per_memory = m20k_blocks_per_memory(width, depth);
    // Both factors are widened before the multiplication. 3 memories of 4 blocks give 12, while
    // 100000 memories of 50000 blocks give 5000000000, which would wrap in 32 bits but reaches the
    // check intact.
    return kz_checked_count(static_cast<int64_t>(memories) * static_cast<int64_t>(blocks_per_memory), "kz_m20k_count");
}
} // namespace

// Needs nothing but the row; whatever parameters or paths the rule supplies are ignored.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_m20k_count(RULE_PARAMETER_LIST&,
                                                    MDEV_DATA_PATH_LIST&,
                                                    NAMED_RULE_PARAMETERS&,
                                                    ZAN_CONFIGURATION* configuration,
                                                    const PE_TYPE_DESCRIPTION*,
                                                    const PE_TYPE_ID*,
                                                    PE_MANAGER_INTERFACE*)
{
    return m20k_count(configuration);
}

// Uses the M20K count only as a yes or no. The rule's first parameter is returned as it stands, so
// a parameter of 1 gives 1 for a row of 12 blocks as well as for a row of 1.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_create_pe_if_mmdigi_m20k_exists(RULE_PARAMETER_LIST& translation_parameters,
                                                                         MDEV_DATA_PATH_LIST&,
                                                                         NAMED_RULE_PARAMETERS&,
                                                                         ZAN_CONFIGURATION* configuration,
                                                                         const PE_TYPE_DESCRIPTION*,
                                                                         const PE_TYPE_ID*,
                                                                         PE_MANAGER_INTERFACE*)
{
    // Only the first parameter is used. More may be present and are ignored, but an empty list
    // would make the access below invalid.
    ZAN_ASSERT_MSG(!translation_parameters.empty(), "ERROR: Function expects 1 parameters.");
    const unsigned count = translation_parameters[0]->get_value_unsigned_int();
    return m20k_count(configuration) != 0 ? count : 0;
}

// Here num_blocks is already the number of blocks and is returned directly, unlike in an M20K row,
// where it is multiplied by the blocks per memory.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_la_mlab_count(RULE_PARAMETER_LIST&,
                                                       MDEV_DATA_PATH_LIST&,
                                                       NAMED_RULE_PARAMETERS&,
                                                       ZAN_CONFIGURATION* configuration,
                                                       const PE_TYPE_DESCRIPTION*,
                                                       const PE_TYPE_ID*,
                                                       PE_MANAGER_INTERFACE*)
{
    const std::string& type = ram_field(configuration, "type").get_value_string();
    const unsigned blocks = ram_field(configuration, "num_blocks").get_value_unsigned_int();
    return type == s_mlab ? blocks : 0;
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_esram_count(RULE_PARAMETER_LIST&,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION* configuration,
                                                        const PE_TYPE_DESCRIPTION*,
                                                        const PE_TYPE_ID*,
                                                        PE_MANAGER_INTERFACE*)
{
    // One element stands for all the eSRAM blocks of the row.
    const std::string& type = ram_field(configuration, "type").get_value_string();
    const unsigned blocks = ram_field(configuration, "num_blocks").get_value_unsigned_int();
    // The conditional binds last, so both tests must hold. A row of 40 eSRAM blocks gives 1, and a
    // row of the right type with 0 blocks gives 0.
    return type == s_esram && blocks != 0 ? 1 : 0;
}

// Parameter 0 is the multiplier, parameter 1 is EXCLUDE or INCLUDE, and the parameters from 2
// onward are the device texts that this word applies to. The row's fields are read only after the
// device has passed that filter.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_dsp_pe_count(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      NAMED_RULE_PARAMETERS&,
                                                      ZAN_CONFIGURATION* configuration,
                                                      const PE_TYPE_DESCRIPTION*,
                                                      const PE_TYPE_ID*,
                                                      PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects at least 3 parameters");
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "ERROR: Function expects exactly 1 DEV_DB_PATH path");
    // The pointer serves only this null check; the device itself is read through
    // get_single_mdev_path.
    const MDEV_DATA_BRANCH_PATH_CFG_BASED* mdev_db_path = mdev_data_paths[0];
    ZAN_ASSERT(mdev_db_path != nullptr);
    const std::string device_text =
        MDEV_DATA_BRANCH_PATH::get_node_value(get_single_mdev_path(mdev_data_paths, configuration)).get_value_string();

    const int multiplier = translation_parameters[0]->get_value_int();
    const std::string& exclusive = translation_parameters[1]->get_value_string();
    // With only two words allowed, the test below can treat anything other than EXCLUDE as
    // INCLUDE.
    ZAN_ASSERT(((exclusive == "EXCLUDE") || (exclusive == "INCLUDE")));
    // The search compares whole texts and stops at the first match, so a repeated device has no
    // effect on the result.
    bool listed = false;
    for (size_t i = 2; i < translation_parameters.size() && !listed; ++i)
        listed = translation_parameters[i]->get_value_string() == device_text;
    // One comparison covers both words. EXCLUDE with a listed device compares true with true and
    // gives 0, and INCLUDE with an unlisted device compares false with false and also gives 0. The
    // two mixed cases go on to the count.
    if (listed == (exclusive == s_exclude))
        return 0;

    const std::string& mode = dsp_field(configuration, "mode").get_value_string();
    const unsigned instances = dsp_field(configuration, "num_instances").get_value_unsigned_int();
    // Two small multipliers share one block.
    const bool halved = mode.find("TWO_12X12") != std::string::npos || mode.find("TWO_18X19") != std::string::npos;
    // An odd instance still needs a whole block, so halving rounds up: 5 instances give (5 + 1) /
    // 2 = 3, 4 give 2 and 0 gives 0. Widening first keeps the added 1 from wrapping at the largest
    // unsigned value.
    const int64_t blocks = halved ? (static_cast<int64_t>(instances) + 1) / 2 : static_cast<int64_t>(instances);
    // The multiplier applies after the rounding, so 2 with 5 halved instances gives 2 * 3 = 6, not
    // 5. It is signed, so a negative one makes the product negative before the check.
    return kz_checked_count(multiplier * blocks, "kz_dsp_pe_count");
}

// Gives a fixed number for a row with at least one DSP instance. Unlike kz_dsp_pe_count it neither
// scales with the instances nor looks at the mode or the device.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_dsp_pe_count_conditional(RULE_PARAMETER_LIST& translation_parameters,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  ZAN_CONFIGURATION* configuration,
                                                                  const PE_TYPE_DESCRIPTION*,
                                                                  const PE_TYPE_ID*,
                                                                  PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 1, "ERROR: Function expects 1 parameters");
    // Read as a signed number, so its range is left to kz_checked_count, and a row without
    // instances returns before that.
    const int count = translation_parameters[0]->get_value_int();
    if (dsp_field(configuration, "num_instances").get_value_unsigned_int() == 0)
        return 0;
    return kz_checked_count(count, "kz_dsp_pe_count_conditional");
}

// Runs a second count function and keeps only whether its result is zero. Parameter 0 names that
// function, parameter 1 is the answer for zero, parameter 2 the answer for anything else, and the
// rest belong to the named function.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::select_count_by_another_function(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION* pe_type_description,
    const PE_TYPE_ID* pe_type,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function requires at least 3 parameters");
    const std::string& function_name = translation_parameters[0]->get_value_string();
    const unsigned count_for_zero = translation_parameters[1]->get_value_unsigned_int();
    const unsigned count_for_more = translation_parameters[2]->get_value_unsigned_int();
    // The registry is a closed table: only registered names can be reached.
    const RESOURCE_COUNT_FUNCTION function = get_resource_count_function(function_name);
    // The named function sees its own parameters from index 0, so parameter 3 here becomes its
    // parameter 0. With exactly three parameters it gets an empty list. The size check above keeps
    // begin() + 3 within the list.
    RULE_PARAMETER_LIST parameters(translation_parameters.begin() + 3, translation_parameters.end());
    const unsigned count = function(parameters, mdev_data_paths, named_translation_parameters, configuration,
                                    pe_type_description, pe_type, pe_manager);
    // The size of the inner result is dropped: with answers 0 and 5, inner results of 1 and 12
    // both give 5.
    return count != 0 ? count_for_more : count_for_zero;
}

// Parameter 0 is the count to return, and parameters 1 and 2 together identify the field to test,
// so the rule and not this code chooses the field.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::set_to_val_if_umt_die_active(RULE_PARAMETER_LIST& translation_parameters,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   const PE_TYPE_DESCRIPTION*,
                                                                   const PE_TYPE_ID*,
                                                                   PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 3, "ERROR: Function expects exactly 3 parameters");
    const unsigned count = translation_parameters[0]->get_value_unsigned_int();
    // The field is read as a signed number and must be above zero; 0 and negative values both give
    // 0.
    const int activity =
        get_rule_field_value(configuration, *translation_parameters[1], *translation_parameters[2]).get_value_int();
    return activity > 0 ? count : 0;
}
