/*
 * Turns the fields of one configuration row into a single resource count, such as clock fan-out,
 * flip-flops, look-up tables or PLL blocks. The member functions share one parameter list so that
 * they are interchangeable to a caller, and most of those parameters go unnamed because the count
 * needs just the configuration. Small local helpers fetch a field by category and name and convert
 * it to a number or text. Counts tied to one kind of row compare a type or application field and
 * give 0 for other kinds. No state is kept between calls, so the functions can run in any order.
 */
#include "jaxmoor/resource_count_functions_jx.h"

#include "jaxmoor/io_constants_jx.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// These keys must match the field categories of the configuration exactly. Note that the last one
// is plain "ram", without the "_category" ending of the other three. The I/O category is not here
// because it comes from IO_CONSTANTS_JX.
const std::string s_clock_category = "clock_category";
const std::string s_logic_category = "logic_category";
const std::string s_pll_category = "pll_category";
const std::string s_ram_category = "ram";

// The FIELD_TYPE_ID is a temporary that is gone once this returns, so the reference passed on must
// belong to something longer lived, not to that key. row_text relies on the same thing for the
// string it returns.
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION* configuration,
                             const std::string& category,
                             const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(category, name));
}

unsigned row_unsigned(const ZAN_CONFIGURATION* configuration, const std::string& category, const std::string& name)
{
    return row_field(configuration, category, name).get_value_unsigned_int();
}

const std::string& row_text(const ZAN_CONFIGURATION* configuration,
                            const std::string& category,
                            const std::string& name)
{
    return row_field(configuration, category, name).get_value_string();
}

// The block count of a PLL row of exactly that type, else 0; the count is
// only read for rows of the type.
unsigned pll_block_count(const ZAN_CONFIGURATION* configuration, const std::string& pll_type)
{
    // The comparison is exact, including case and spaces. A row therefore counts towards at most
    // one of the two PLL functions below, and a type spelled differently from both gives 0 in
    // each.
    if (row_text(configuration, s_pll_category, "pll_type") != pll_type)
        return 0;
    return row_unsigned(configuration, s_pll_category, "block_count");
}

// The number of address bits of a memory of that depth, log2 rounded to the
// nearest whole number. Depths 0 and 1 need no address bits.
unsigned address_bits(unsigned depth)
{
    // Zero has to be caught here because its logarithm is minus infinity, which has no meaningful
    // conversion to unsigned.
    if (depth <= 1)
        return 0;
    // The quotient of two logarithms can fall just under a whole number, and a bare cast would
    // then lose a bit; rounding first prevents that. Depth 32 gives 5, and depth 48, about 5.58,
    // gives 6.
    return static_cast<unsigned>(HELPERS::round_to_int(std::log(static_cast<double>(depth)) / std::log(2.0)));
}

const std::string s_mlab = "MLAB";
// The look-up tables one MLAB block uses at most.
constexpr unsigned s_mlab_luts_per_block = 10;
} // namespace

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_clock_fanout_count(RULE_PARAMETER_LIST&,
                                                            MDEV_DATA_PATH_LIST&,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            const PE_TYPE_DESCRIPTION*,
                                                            const PE_TYPE_ID*,
                                                            PE_MANAGER_INTERFACE*)
{
    return row_unsigned(configuration, s_clock_category, "fanout_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_ff_count(RULE_PARAMETER_LIST&,
                                                  MDEV_DATA_PATH_LIST&,
                                                  NAMED_RULE_PARAMETERS&,
                                                  ZAN_CONFIGURATION* configuration,
                                                  const PE_TYPE_DESCRIPTION*,
                                                  const PE_TYPE_ID*,
                                                  PE_MANAGER_INTERFACE*)
{
    return row_unsigned(configuration, s_logic_category, "ff_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_half_alm_count_divided_by_two(RULE_PARAMETER_LIST&,
                                                                       MDEV_DATA_PATH_LIST&,
                                                                       NAMED_RULE_PARAMETERS&,
                                                                       ZAN_CONFIGURATION* configuration,
                                                                       const PE_TYPE_DESCRIPTION*,
                                                                       const PE_TYPE_ID*,
                                                                       PE_MANAGER_INTERFACE*)
{
    // For example, 7 half ALMs give 3 + 1 = 4, 8 give 4 and 0 gives 0.
    const unsigned half_alms = row_unsigned(configuration, s_logic_category, "half_alm_count");
    // Halved and rounded up, without the wrap of (n + 1) at the top of the range.
    return half_alms / 2 + half_alms % 2;
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_fpll_block_count(RULE_PARAMETER_LIST&,
                                                          MDEV_DATA_PATH_LIST&,
                                                          NAMED_RULE_PARAMETERS&,
                                                          ZAN_CONFIGURATION* configuration,
                                                          const PE_TYPE_DESCRIPTION*,
                                                          const PE_TYPE_ID*,
                                                          PE_MANAGER_INTERFACE*)
{
    return pll_block_count(configuration, "fPLL");
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_io_pll_block_count(RULE_PARAMETER_LIST&,
                                                            MDEV_DATA_PATH_LIST&,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            const PE_TYPE_DESCRIPTION*,
                                                            const PE_TYPE_ID*,
                                                            PE_MANAGER_INTERFACE*)
{
    // This text has a space in it and must equal the row's pll_type as a whole.
    return pll_block_count(configuration, "IO PLL");
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_io_serdes_count_equals_number_of_serdes_channels(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID*,
    PE_MANAGER_INTERFACE*)
{
    const std::string& application = row_text(configuration, IO_CONSTANTS_JX::s_io_category, "application");
    // The channel field is converted before the application is looked at, so it has to be readable
    // in rows of other applications too, even though their result is 0. pll_block_count works the
    // other way round and checks the type first.
    const unsigned channels = HELPERS::field_value_to_nonnegative_int(
        row_field(configuration, IO_CONSTANTS_JX::s_io_category, "serdes_channels"));
    return application == IO_CONSTANTS_JX::s_serdes ? channels : 0;
}

// Gives the flip-flops of an MLAB memory row and 0 for other memory types. With width 20, depth 32
// and 3 blocks, the address takes 5 bits, so the result is 3 * (20 + 2 * 5) = 90.
unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_la_mlab_ff_count(RULE_PARAMETER_LIST&,
                                                          MDEV_DATA_PATH_LIST&,
                                                          NAMED_RULE_PARAMETERS&,
                                                          ZAN_CONFIGURATION* configuration,
                                                          const PE_TYPE_DESCRIPTION*,
                                                          const PE_TYPE_ID*,
                                                          PE_MANAGER_INTERFACE*)
{
    // All four fields are fetched before the type is tested, so a row of another memory type needs
    // them as well.
    const std::string& type = row_text(configuration, s_ram_category, "type");
    const unsigned width = row_unsigned(configuration, s_ram_category, "width");
    const unsigned depth = row_unsigned(configuration, s_ram_category, "depth");
    const unsigned blocks = row_unsigned(configuration, s_ram_category, "num_blocks");
    if (type != s_mlab)
        return 0;
    // Each block registers its data and, on both ports, its address.
    return blocks * (width + 2 * address_bits(depth));
}

unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_la_mlab_lut_count(RULE_PARAMETER_LIST&,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           const PE_TYPE_DESCRIPTION*,
                                                           const PE_TYPE_ID*,
                                                           PE_MANAGER_INTERFACE*)
{
    const std::string& type = row_text(configuration, s_ram_category, "type");
    const unsigned width = row_unsigned(configuration, s_ram_category, "width");
    const unsigned blocks = row_unsigned(configuration, s_ram_category, "num_blocks");
    if (type != s_mlab)
        return 0;
    // The width is capped per block before multiplying. With 3 blocks, width 8 gives 24, while
    // width 20 is held to 10 and gives 30. Both arguments of std::min must have the same type,
    // which is why the limit is declared unsigned.
    return blocks * std::min(width, s_mlab_luts_per_block);
}

// Unlike the functions above, this one has no fixed field: the rule itself names the field to read
// through its two parameters.
unsigned RESOURCE_COUNT_FUNCTIONS_JX::jx_xcvr_count_one_if_one_or_more_channels(RULE_PARAMETER_LIST& parameters,
                                                                                MDEV_DATA_PATH_LIST&,
                                                                                NAMED_RULE_PARAMETERS&,
                                                                                ZAN_CONFIGURATION* configuration,
                                                                                const PE_TYPE_DESCRIPTION*,
                                                                                const PE_TYPE_ID*,
                                                                                PE_MANAGER_INTERFACE*)
{
    // The size is checked first because the next statement indexes and dereferences both entries.
    ZAN_ASSERT_MSG(parameters.size() == 2,
                   TRANSLATION_FUNCTIONS_KZ::count_message(TRANSLATION_FUNCTIONS_KZ::COUNT_FORM::B, 2));
    // The value is read as signed, so a negative number stays below zero and ends up as 0 rather
    // than looking like a huge channel count.
    const int channels = get_rule_field_value(configuration, *parameters[0], *parameters[1]).get_value_int();
    // The result is a presence flag, not a sum: 1 channel and 8 channels both give 1, and 0
    // channels give 0.
    return channels > 0 ? 1 : 0;
}
