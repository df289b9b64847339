/*
 * Works out resource counts from a configuration's fields or from device data, steered by a rule's
 * positional and named parameters. Some functions give a count themselves; others test a field and
 * hand the rest of their parameter list to a function they look up by name, so rules can be
 * nested. The positional lists carry no labels, so the order of the entries is the contract, and
 * size or iterator checks come before the reads that rely on them. The helpers at the end split a
 * count over several types, break it into blocks and narrow 64-bit counts with a range check.
 */
#include "resource_count_functions.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The count held by a field of kind unsigned_int or int; a negative int and
// any other kind are refused.
unsigned count_field_value(const FIELD_VALUE& value, const FIELD_VALUE& category, const FIELD_VALUE& name)
{
    // Both integer kinds are accepted because a count may be stored as either; category and name
    // serve only the error text of the last branch.
    switch (value.get_type())
    {
    case FIELD_DATA_TYPE::UNSIGNED_INT:
        return value.get_value_unsigned_int();
    case FIELD_DATA_TYPE::INT:
    {
        const int resource_count_int = value.get_value_int();
        // Must come before the cast: -1 would turn into the largest unsigned value instead of
        // being refused.
        ZAN_ASSERT(resource_count_int >= 0);
        return static_cast<unsigned>(resource_count_int);
    }
    default:
        throw ZAN_EXCEPTION("Field " + category.get_value_string() + ":" + name.get_value_string() +
                                " has unexpected data type.",
                            __FILE__, __LINE__);
    }
}

// Looks the named function up now and gives its count for the parameters,
// with the caller's paths, named parameters and context.
unsigned call_count_function(const std::string& function_name,
                             RULE_PARAMETER_LIST::const_iterator first_parameter,
                             RULE_PARAMETER_LIST::const_iterator end_parameter,
                             MDEV_DATA_PATH_LIST& mdev_data_paths,
                             NAMED_RULE_PARAMETERS& named_translation_parameters,
                             ZAN_CONFIGURATION* configuration,
                             const PE_TYPE_DESCRIPTION* pe_type_description,
                             const PE_TYPE_ID* pe_type,
                             PE_MANAGER_INTERFACE* pe_manager)
{
    const RESOURCE_COUNT_FUNCTION function = get_resource_count_function(function_name);
    // The called function gets a list of its own in which index 0 is the first entry after its
    // name, so it works the same whether a rule names it directly or another function calls it.
    // Only the pointers are copied; the values stay with the caller's list. An empty range gives
    // an empty list.
    RULE_PARAMETER_LIST parameters(first_parameter, end_parameter);
    return function(parameters, mdev_data_paths, named_translation_parameters, configuration, pe_type_description,
                    pe_type, pe_manager);
}

// A required named unsigned parameter.
unsigned named_unsigned(const NAMED_RULE_PARAMETERS& named_translation_parameters, const std::string& name)
{
    return HELPERS::find_or_throw(named_translation_parameters, name)->get_value_unsigned_int();
}
} // namespace

// Parameters are the category, the name of the count field, the instances per count, then pairs of
// a field name and the value it must have, all in the same category. The result is the count field
// times the instances, or 0 as soon as one pair differs. A count field of 3 with 2 instances gives
// 6 when all pairs hold; without pairs the product is unconditional.
unsigned RESOURCE_COUNT_FUNCTIONS::conditional_block_count(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           const PE_TYPE_DESCRIPTION*,
                                                           const PE_TYPE_ID*,
                                                           PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects at least 3 parameters");
    // Three fixed entries plus whole pairs make an odd size; this is what keeps the read at i + 1
    // inside the list.
    ZAN_ASSERT((translation_parameters.size() % 2 != 0));
    const FIELD_VALUE& category = *translation_parameters[0];
    const int num_instances_per_count = translation_parameters[2]->get_value_int();
    // Checked while still signed, since the cast below would turn a negative number into a huge
    // factor.
    ZAN_ASSERT((num_instances_per_count > 0));

    // The count field is read before the conditions, so it has to be readable even in a
    // configuration whose conditions give 0.
    const unsigned count =
        get_rule_field_value(configuration, category, *translation_parameters[1]).get_value_unsigned_int() *
        static_cast<unsigned>(num_instances_per_count);
    for (size_t i = 3; i < translation_parameters.size(); i += 2)
    {
        const FIELD_VALUE& field = get_rule_field_value(configuration, category, *translation_parameters[i]);
        if (field != *translation_parameters[i + 1])
            return 0;
    }
    return count;
}

// Parameters are the category, the name of the count field and the divisor. The quotient is
// rounded up so that a partly used resource counts as a whole one: 10 with a divisor of 4 gives 3,
// while 8 gives 2.
unsigned RESOURCE_COUNT_FUNCTIONS::count_equals_count_field_div_by_const_ceil(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID*,
    PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 3, "ERROR: Function expects 3 parameters");
    const unsigned divisor = translation_parameters[2]->get_value_unsigned_int();
    // A divisor of 0 is refused before the field is read and before the division.
    ZAN_ASSERT(divisor > 0);
    const FIELD_VALUE& category = *translation_parameters[0];
    const FIELD_VALUE& name = *translation_parameters[1];
    const unsigned count = count_field_value(get_rule_field_value(configuration, category, name), category, name);
    return HELPERS::div_round_up_unsigned(count, divisor);
}

// Parameters are the category and name of the count field, the category and name of the filter
// field, then one or more accepted values. The filter field may sit in another category than the
// count. One equal value is enough for the count to apply; with none the result is 0.
unsigned RESOURCE_COUNT_FUNCTIONS::count_equals_count_field_filtered_by_another_field_value(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID*,
    PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, "ERROR: Function expects at least 5 parameters");
    const FIELD_VALUE& filter =
        get_rule_field_value(configuration, *translation_parameters[2], *translation_parameters[3]);
    const bool accepted = std::any_of(translation_parameters.begin() + 4, translation_parameters.end(),
                                      [&filter](const FIELD_VALUE* value) { return filter == *value; });
    // Leaving here means that the count field is not read for a rejected configuration, so its
    // kind or sign does not matter then.
    if (!accepted)
        return 0;
    const FIELD_VALUE& category = *translation_parameters[0];
    const FIELD_VALUE& name = *translation_parameters[1];
    return count_field_value(get_rule_field_value(configuration, category, name), category, name);
}

// Parameters are the category and the field name. The field is read as an int directly, without
// the choice of kinds that count_field_value offers, and a negative value is refused before the
// cast.
unsigned RESOURCE_COUNT_FUNCTIONS::count_equals_int_field_value(RULE_PARAMETER_LIST& translation_parameters,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS&,
                                                                ZAN_CONFIGURATION* configuration,
                                                                const PE_TYPE_DESCRIPTION*,
                                                                const PE_TYPE_ID*,
                                                                PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters");
    const int resource_count_int =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_int();
    ZAN_ASSERT(resource_count_int >= 0);
    return static_cast<unsigned>(resource_count_int);
}

// Counts how often a text occurs among the values at the rule's one device path and multiplies
// that by the second parameter. If the path yields "A", "B", "A" and the wanted text is "A", a
// multiplier of 2 gives 4. Repeated texts count each time, the comparison is exact, and no match
// gives 0.
unsigned RESOURCE_COUNT_FUNCTIONS::count_resources_from_dev_db_path(RULE_PARAMETER_LIST& translation_parameters,
                                                                    MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    ZAN_CONFIGURATION* configuration,
                                                                    const PE_TYPE_DESCRIPTION*,
                                                                    const PE_TYPE_ID*,
                                                                    PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters.");
    const std::string& wanted = translation_parameters[0]->get_value_string();
    const unsigned multiplier = translation_parameters[1]->get_value_unsigned_int();

    const std::vector<std::string> path = get_single_mdev_path(mdev_data_paths, configuration);
    std::vector<std::string> texts;
    MORAVEL_DEVICE_DATA::collect_value_texts(MORAVEL_DEVICE_DATA::get_root().get(), path, texts);
    return static_cast<unsigned>(std::count(texts.begin(), texts.end(), wanted)) * multiplier;
}

// Parameters are the category and name of the field, the value to compare with, the comparator,
// the name of a count function, then that function's own parameters. Note that the value stands
// before the comparator in the list. The named function supplies the count when the comparison
// holds; otherwise the count is 0.
unsigned RESOURCE_COUNT_FUNCTIONS::filter_count_by_field_value(RULE_PARAMETER_LIST& translation_parameters,
                                                               MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                               NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                               ZAN_CONFIGURATION* configuration,
                                                               const PE_TYPE_DESCRIPTION* pe_type_description,
                                                               const PE_TYPE_ID* pe_type,
                                                               PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, "ERROR: Function expects at least 5 parameters");
    const FIELD_TYPE_ID field_id(translation_parameters[0]->get_value_string(),
                                 translation_parameters[1]->get_value_string());
    const std::string& comparator = translation_parameters[3]->get_value_string();
    const std::string& function_name = translation_parameters[4]->get_value_string();
    const FIELD_VALUE& value = *translation_parameters[2];
    const FIELD_VALUE& field = get_rule_field_value(configuration, field_id);

    // The field is the left operand: with the comparator "<" and the value 8, a field of 4 passes
    // and a field of 8 does not. A comparator outside the listed six throws instead of counting as
    // a failed comparison.
    bool holds = false;
    if (comparator == "==")
        holds = field == value;
    else if (comparator == "!=")
        holds = field != value;
    else if (comparator == "<")
        holds = field < value;
    else if (comparator == ">")
        holds = field > value;
    else if (comparator == ">=")
        holds = field >= value;
    else if (comparator == "<=")
        holds = field <= value;
    else
        throw ZAN_EXCEPTION("Error: Unexpected comparator " + comparator +
                                ".\nFunction expects one of the following comparators: ==, != ,<= , >=, <, >.",
                            __FILE__, __LINE__);
    // The function name is not looked up when the comparison fails, so a wrong name shows only in
    // a configuration that passes the filter.
    if (!holds)
        return 0;
    // The minimum of five parameters covers everything up to the function name, so this range may
    // be empty but does not start past the end.
    return call_count_function(function_name, translation_parameters.begin() + 5, translation_parameters.end(),
                               mdev_data_paths, named_translation_parameters, configuration, pe_type_description,
                               pe_type, pe_manager);
}

// Parameters are one category for all fields, the number of fields, then for each field its name,
// the number of accepted values and those values, and last a count function's name with its
// parameters. In the list C, 2, F, 2, a, b, G, 1, c, H, p, the function H is called with p when F
// is a or b and G is c. Every field must match, otherwise the count is 0.
unsigned RESOURCE_COUNT_FUNCTIONS::filter_count_by_multiple_field_multiple_value(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION* pe_type_description,
    const PE_TYPE_ID* pe_type,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 6, "ERROR: Function expects at least 6 parameters");
    const FIELD_VALUE& category = *translation_parameters[0];
    const int field_count = translation_parameters[1]->get_value_int();

    auto params_iter = translation_parameters.cbegin() + 2;
    const auto params_end = translation_parameters.cend();
    // Every listed field is read and compared, also after one has failed.
    bool all_match = true;
    // A field count of 0 or less skips the loop and leaves all_match true, so the named function
    // is then called without a condition.
    for (int i = 0; i < field_count; ++i)
    {
        // The numbers in the list decide how far the iterator moves, so the end is tested before
        // each read; the size check above cannot cover lists with more fields or values.
        ZAN_ASSERT(params_iter != params_end);
        const FIELD_VALUE& name = **params_iter++;
        ZAN_ASSERT(params_iter != params_end);
        const int value_count = (*params_iter++)->get_value_int();
        const FIELD_VALUE& field = get_rule_field_value(configuration, category, name);
        bool matches = false;
        // Without accepted values nothing can match, so a value count of 0 or less makes the whole
        // result 0, and the iterator stays where it is.
        if (value_count > 0)
        {
            // Tested before the addition, because forming an iterator beyond the end is already
            // undefined. Both casts are harmless here: value_count is positive and the iterator
            // has not passed the end.
            ZAN_ASSERT(static_cast<size_t>(value_count) <= static_cast<size_t>(params_end - params_iter));
            const auto values_end = params_iter + value_count;
            matches =
                std::any_of(params_iter, values_end, [&field](const FIELD_VALUE* value) { return field == *value; });
            // Moves past all accepted values, not just to the one that matched, so that the next
            // read finds the following field name or the function name.
            params_iter = values_end;
        }
        all_match = all_match && matches;
    }
    if (!all_match)
        return 0;
    // Reached only when all fields match, so a list that ends without a function name is refused
    // only in that case.
    ZAN_ASSERT(params_iter != params_end);
    const std::string& function_name = (*params_iter++)->get_value_string();
    return call_count_function(function_name, params_iter, params_end, mdev_data_paths, named_translation_parameters,
                               configuration, pe_type_description, pe_type, pe_manager);
}

// Takes the count from a single int stored at the rule's device path, where
// count_resources_from_dev_db_path counts matching entries instead. The positional parameters are
// ignored.
unsigned RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev(RULE_PARAMETER_LIST&,
                                                       MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                       NAMED_RULE_PARAMETERS&,
                                                       ZAN_CONFIGURATION* configuration,
                                                       const PE_TYPE_DESCRIPTION*,
                                                       const PE_TYPE_ID*,
                                                       PE_MANAGER_INTERFACE*)
{
    const std::vector<std::string> path = get_single_mdev_path(mdev_data_paths, configuration);
    const FIELD_VALUE* value =
        MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    // A path without data is an error and not a count of 0; the message carries the path joined
    // with "|" to show which entry was looked for.
    ZAN_ASSERT_MSG(value != nullptr, "No data found at device path " + HELPERS::join_strings(path, "|"));
    const int ret_val = value->get_value_int();
    ZAN_ASSERT(ret_val >= 0);
    return static_cast<unsigned>(ret_val);
}

// The field is chosen by the named parameters, which also say how its value is shared out among
// several types; count_per_logical_element does that arithmetic, and the positional list is
// ignored.
unsigned RESOURCE_COUNT_FUNCTIONS::get_multi_type_count(RULE_PARAMETER_LIST&,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                        ZAN_CONFIGURATION* configuration,
                                                        const PE_TYPE_DESCRIPTION*,
                                                        const PE_TYPE_ID*,
                                                        PE_MANAGER_INTERFACE*)
{
    const FIELD_VALUE& field = get_named_rule_field_value(configuration, named_translation_parameters);
    return count_per_logical_element(HELPERS::field_value_to_nonnegative_int(field), named_translation_parameters);
}

// Parameters are pairs of a field value and the count for it; the field itself comes from the
// named parameters. With the pairs 1, 4 and 2, 8, a field of 2 gives 8. If a value is listed twice
// the first pair wins, unlike in pick_count_based_on_field_value_if_else.
unsigned RESOURCE_COUNT_FUNCTIONS::map_field_values(RULE_PARAMETER_LIST& translation_parameters,
                                                    MDEV_DATA_PATH_LIST&,
                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                    ZAN_CONFIGURATION* configuration,
                                                    const PE_TYPE_DESCRIPTION*,
                                                    const PE_TYPE_ID*,
                                                    PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "ERROR: Function expects 2 or more parameters.");
    // Only whole pairs are accepted, so the count at i + 1 exists for every value.
    ZAN_ASSERT((translation_parameters.size() % 2) == 0);
    const FIELD_VALUE& field = get_named_rule_field_value(configuration, named_translation_parameters);
    for (size_t i = 0; i < translation_parameters.size(); i += 2)
    {
        if (field == *translation_parameters[i])
            return translation_parameters[i + 1]->get_value_unsigned_int();
    }
    // There is no default count here: the mapping has to list each value that the field can take.
    throw ZAN_EXCEPTION("ERROR: Field value " + field.value_to_string() + " not found in the mapping.", __FILE__,
                        __LINE__);
}

// Parameters are the category and name of the field, the default count, then pairs of a value and
// its count. With a default of 1 and the pairs 5, 2 and 5, 3, a field of 5 gives 3 and a field of
// 6 gives 1.
unsigned RESOURCE_COUNT_FUNCTIONS::pick_count_based_on_field_value_if_else(RULE_PARAMETER_LIST& translation_parameters,
                                                                           MDEV_DATA_PATH_LIST&,
                                                                           NAMED_RULE_PARAMETERS&,
                                                                           ZAN_CONFIGURATION* configuration,
                                                                           const PE_TYPE_DESCRIPTION*,
                                                                           const PE_TYPE_ID*,
                                                                           PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects at least 3 parameters");
    const FIELD_TYPE_ID field_id(translation_parameters[0]->get_value_string(),
                                 translation_parameters[1]->get_value_string());
    unsigned count = translation_parameters[2]->get_value_unsigned_int();
    const FIELD_VALUE& field = get_rule_field_value(configuration, field_id);

    // Every pair is read; the last one whose value equals the field wins.
    auto params_iter = translation_parameters.cbegin() + 3;
    const auto params_end = translation_parameters.cend();
    while (params_iter != params_end)
    {
        const FIELD_VALUE& value = **params_iter++;
        // A value without its count is refused even if an earlier pair has matched, because the
        // loop runs to the end of the list.
        ZAN_ASSERT(params_iter != params_end);
        const unsigned pair_count = (*params_iter++)->get_value_unsigned_int();
        if (value == field)
            count = pair_count;
    }
    return count;
}

// The field named by the named parameters selects which count function runs, and that function
// receives only its own group's parameters. The same named parameters are passed on, so the called
// function sees the field selection too.
unsigned RESOURCE_COUNT_FUNCTIONS::pick_function_based_on_field_value_if_else(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION* pe_type_description,
    const PE_TYPE_ID* pe_type,
    PE_MANAGER_INTERFACE* pe_manager)
{
    const FIELD_VALUE& field = get_named_rule_field_value(configuration, named_translation_parameters);

    // Groups: value, function name, the function's own parameters up to the
    // next delimiter. Only the name of the matching group is looked up.
    const RULE_FUNCTION_GROUP group = find_function_group(translation_parameters, field);
    if (group.function_name != nullptr)
        return call_count_function(group.function_name->get_value_string(), group.first_parameter, group.end_parameter,
                                   mdev_data_paths, named_translation_parameters, configuration, pe_type_description,
                                   pe_type, pe_manager);
    // A null function name means that no group fits the field; this throws, so a rule that wants a
    // count of 0 for other values must have a group that gives it.
    throw ZAN_EXCEPTION(
        "Could not find the function to call, given the value " + field.value_to_string() + " of field " +
            HELPERS::find_or_throw(named_translation_parameters, std::string("field_name"))->get_value_string(),
        __FILE__, __LINE__);
}

// Shares the elements needed for a count among several types and gives the share of the type at
// index, which counts from 1. The count times the multiplier, divided by logical_per_pe and
// rounded up, is the total n. For n = 7 and 3 types the shares are 3, 2 and 2, which add up to 7
// again.
unsigned count_per_logical_element(unsigned count, const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    const unsigned logical_per_pe = named_unsigned(named_translation_parameters, "logical_per_pe");
    const unsigned types = named_unsigned(named_translation_parameters, "types");
    const unsigned index = named_unsigned(named_translation_parameters, "index");
    // The multiplier is the one optional named parameter here; leaving it out means 1.
    const auto multiplier = named_translation_parameters.find("logical_multiplier");
    const unsigned logical_multiplier =
        multiplier == named_translation_parameters.end() ? 1u : multiplier->second->get_value_unsigned_int();

    const unsigned n = HELPERS::div_round_up_unsigned(count * logical_multiplier, logical_per_pe);
    // Has to stand before the next line, which divides by types and takes the remainder.
    ZAN_ASSERT_MSG(types != 0, "The named parameter \"types\" of a count per logical element must not be 0.");
    // The remainder goes one each to the lowest indexes. It is smaller than types, so the last
    // index gets no extra, while an index of 0 would always pass the test and spoil the total.
    return n / types + (n % types >= index ? 1u : 0u);
}

// Splits n into blocks of 16, 8, 4, 2 and 1, largest first, and gives the number of blocks. 23 is
// 16 + 4 + 2 + 1 and gives 4; 40 is 16 + 16 + 8 and gives 3; 0 gives 0.
unsigned count_blocks_16_8_4_2(int n)
{
    // A negative count would wrap around to an enormous number of blocks.
    ZAN_ASSERT(n >= 0);
    // Each remainder is what the larger sizes leave over. Taking it straight from n works because
    // every size divides the one before it.
    return static_cast<unsigned>(n / 16 + (n % 16) / 8 + (n % 8) / 4 + (n % 4) / 2 + (n % 2));
}

namespace
{
// Kept in 64 bits so that counts are compared with it before they are narrowed.
constexpr uint64_t s_largest_count = std::numeric_limits<unsigned>::max();

// Takes the count as text so that the signed and the unsigned check can share one message, each
// with the number as it was given.
[[noreturn]] void throw_count_out_of_range(const std::string& count_text, const std::string& full_rule_name)
{
    throw ZAN_EXCEPTION(full_rule_name + ": the count " + count_text + " is outside the supported range (0 to " +
                            std::to_string(s_largest_count) + ").",
                        __FILE__, __LINE__);
}
} // namespace

// Negative counts are caught here, while the sign is still known. After the conversion to
// unsigned, -1 would also be refused, but the message would show 18446744073709551615.
unsigned checked_resource_count(int64_t count, const std::string& full_rule_name)
{
    if (count < 0)
        throw_count_out_of_range(std::to_string(count), full_rule_name);
    // The cast selects the unsigned overload, which tests the upper limit; without it this
    // function would call itself without end.
    return checked_resource_count(static_cast<uint64_t>(count), full_rule_name);
}

// The limit itself is still accepted. The comparison must come before the cast, which would drop
// the high bits: where unsigned has 32 bits, 4294967296 would become 0.
unsigned checked_resource_count(uint64_t count, const std::string& full_rule_name)
{
    if (count > s_largest_count)
        throw_count_out_of_range(std::to_string(count), full_rule_name);
    return static_cast<unsigned>(count);
}
