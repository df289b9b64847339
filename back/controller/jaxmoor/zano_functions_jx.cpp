/*
 * Supplies the steps that import rules share: parameter checks, number parsing, overflow-checked
 * count arithmetic, walks over the blocks of an import file and lookups in the power database. The
 * walks take the block names in the given order and hand their results back through the caller's
 * lists, so lists filled line by line from the same blocks match index for index. Number texts get
 * a quick plain read first, and a field value decides those that it does not take. Apart from
 * constants, no state is kept at file level.
 */
#include "jaxmoor/zano_functions_jx.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_long64.h"
#include "field_value_unsigned_int.h"
#include "helpers.h"
#include "power_dag_cache.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "hrx_utn/utn_variant.h"
#include "pwx_pe/pe.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace
{
// The largest level count: a level is named by one decimal digit.
constexpr unsigned s_max_level_count = 9;

// The caller passes its own file and line, so that the exception points at the failing operation
// and not at this helper. Results below the 64-bit range end here too, with the same text.
[[noreturn]] void throw_count_overflow(const char* source_path, uint64_t line)
{
    throw ZAN_EXCEPTION("The counts of the import file add up to more than the largest supported count (" +
                            std::to_string(std::numeric_limits<int64_t>::max()) + ").",
                        source_path, line);
}

// Calls read(line value or null) for each line of the named blocks present in
// the file; true when some line had the key.
template <typename READ>
bool visit_key_values(const IMPORT_DATA* data,
                      const std::vector<std::string>& block_names,
                      const std::string& key,
                      READ read)
{
    ZAN_ASSERT(data != nullptr);
    // Tells a file without the key from one whose values are all zero, since the collectors below
    // fill their lists with zeros in both cases.
    bool found = false;
    const std::vector<std::string> keys = {key};
    for (const std::string& block_name : block_names)
        data->visit_key_views(block_name, keys, [&](const IMPORT_DATA::KEY_VIEWS& values) {
            found = found || values[0].has_value();
            // Called for a line without the key as well, which gives the caller one entry per
            // line.
            read(values[0]);
        });
    return found;
}

// The first values of a line for routing_energy_of_line, read in place and
// parsed when asked for.
class ROUTING_VIEWS
{
public:
    // Keeps a reference to the views, so they must outlive this object. The size is passed
    // separately and may be smaller than the number of views: a caller can ask for further keys
    // after the routing ones and hide them here.
    ROUTING_VIEWS(const IMPORT_DATA::KEY_VIEWS& values, std::size_t size) : m_values(values), m_size(size) {}
    std::size_t size() const { return m_size; }
    bool holds(std::size_t index) const { return m_values[index].has_value(); }
    // Dereferences the view without a check, as does read_long64, so holds(index) must be true
    // first.
    double read_double(std::size_t index) const { return ZANO_IMPORT_FUNCTIONS_JX::parse_double(*m_values[index]); }
    int64_t read_long64(std::size_t index) const { return ZANO_IMPORT_FUNCTIONS_JX::parse_long64(*m_values[index]); }

private:
    const IMPORT_DATA::KEY_VIEWS& m_values;
    std::size_t m_size;
};
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
// ---------------------------------------------------------------------------
// Conventions
// ---------------------------------------------------------------------------

void check_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t expected)
{
    // The count must match exactly: a surplus parameter fails just as a missing one does.
    ZAN_ASSERT_MSG(parameters.size() == expected,
                   "ERROR: Function expects " + std::to_string(expected) + " parameters.");
}

void check_minimum_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t minimum)
{
    ZAN_ASSERT_MSG(parameters.size() >= minimum,
                   "ERROR: Function expects " + std::to_string(minimum) + " or more parameters.");
}

bool bool_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    ZAN_ASSERT(index < parameters.size());
    return parameters[index]->get_value_bool();
}

unsigned unsigned_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    ZAN_ASSERT(index < parameters.size());
    return parameters[index]->get_value_unsigned_int();
}

// Goes through try_parse_long64, so both forms accept the same texts. Only a text refused there
// reaches the second attempt, whose flag is true where the try form passes false.
int64_t parse_long64(std::string_view text)
{
    int64_t value = 0;
    if (try_parse_long64(text, value))
        return value;
    // The field value gives the failure its text.
    FIELD_VALUE_LONG64 field_value;
    field_value.set_value_from_string(std::string(text), true);
    return field_value.get_value_long64();
}

double parse_double(std::string_view text)
{
    double value = 0.0;
    if (try_parse_double(text, value))
        return value;
    FIELD_VALUE_DOUBLE field_value;
    field_value.set_value_from_string(std::string(text), true);
    return field_value.get_value_double();
}

// Reports a refused text by returning false. A text that needs the field value is stored in value
// only after the field value has accepted it.
bool try_parse_long64(std::string_view text, int64_t& value)
{
    // Plain decimal texts, nearly all, read without a field value; the field
    // value gives every other text its outcome.
    if (HELPERS::read_plain_number(text, value))
        return true;
    FIELD_VALUE_LONG64 field_value;
    if (!field_value.set_value_from_string(std::string(text), false))
        return false;
    value = field_value.get_value_long64();
    return true;
}

bool try_parse_double(std::string_view text, double& value)
{
    if (HELPERS::read_plain_number(text, value))
        return true;
    FIELD_VALUE_DOUBLE field_value;
    if (!field_value.set_value_from_string(std::string(text), false))
        return false;
    value = field_value.get_value_double();
    return true;
}

unsigned parse_unsigned(const std::string& text)
{
    FIELD_VALUE_UNSIGNED_INT value;
    value.set_value_from_string(text, true);
    return value.get_value_unsigned_int();
}

// Keeps the rules of std::stoi: leading white space is skipped and reading stops at the first
// character that does not fit, so "12abc" gives 12. The exceptions are thrown anew with fixed
// texts because what() of the library's own differs between standard libraries, and
// run_import_rule copies what() into its message.
int standard_stoi(const std::string& text)
{
    try
    {
        return std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

// Gives six decimals and no exponent, so 1.5 becomes "1.500000".
std::string format_fixed(double value)
{
    // Finite values through to_chars, which prints exactly what "%f" prints
    // (a value up to 1e308 needs 316 characters with its sign and decimals).
    if (std::isfinite(value))
    {
        char text[320];
        const std::to_chars_result result =
            std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
        // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
        if (result.ec == std::errc())
            return std::string(text, result.ptr);
    }
    // Infinities and NaN come this way. The first call measures the text, the second writes it;
    // the buffer has one character more for the terminating zero, which the resize then cuts off.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    ZAN_ASSERT(length >= 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Runs the body of a rule and adds the function, block and row to the failures that lack them. The
// row is the number of values so far plus one: a failure after four appended values is reported at
// row 5. That holds as long as the body appends one value per row to this same vector.
void run_import_rule(const char* function_name,
                     const std::string* block_type,
                     const std::vector<std::string>& values,
                     const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const ZAN_EXCEPTION&)
    {
        // This handler stands before the general one so that a ZAN_EXCEPTION keeps its own text
        // and place and is not wrapped.
        throw;
    }
    catch (const std::exception& failure)
    {
        const std::string block = block_type != nullptr ? *block_type : std::string();
        // Nesting keeps the original exception reachable from the new one. It takes the exception
        // being handled, so this call has to stay inside the handler. A null block type shows as
        // an empty name.
        std::throw_with_nested(ZAN_EXCEPTION(std::string(function_name) + " failed on block \"" + block + "\" at row " +
                                                 std::to_string(values.size() + 1) + ": " + failure.what(),
                                             __FILE__, __LINE__));
    }
}

int64_t add_counts(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // Signed overflow is undefined in C++, so it cannot be tested for after a plain addition. The
    // builtin reports it instead, and the sum is returned only when it fits. The subtraction and
    // the multiplication work the same way.
    if (__builtin_add_overflow(a, b, &sum))
        throw_count_overflow(__FILE__, __LINE__);
    return sum;
}

int64_t subtract_counts(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw_count_overflow(__FILE__, __LINE__);
    return difference;
}

int64_t multiply_counts(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw_count_overflow(__FILE__, __LINE__);
    return product;
}

// Rounds toward zero as integer division does: 7 / 2 gives 3 and -7 / 2 gives -3.
int64_t divide_counts(int64_t dividend, int64_t divisor)
{
    ZAN_ASSERT(divisor != 0);
    // The one quotient that does not fit: the smallest value is -2^63, and 2^63 is one more than
    // the largest.
    if (dividend == std::numeric_limits<int64_t>::min() && divisor == -1)
        throw_count_overflow(__FILE__, __LINE__);
    return dividend / divisor;
}

// Cuts the decimals off toward zero: 2.9 becomes 2 and -2.9 becomes -2. Infinities and NaN are
// refused before the conversion.
int64_t truncate_to_int64(double value)
{
    ZAN_ASSERT_MSG(std::isfinite(value), "The import file holds a rate that is not a finite number.");
    // trunc gives a whole number, which rounding keeps and checks against the
    // 64-bit range.
    return HELPERS::round_to_int64(std::trunc(value));
}

// ---------------------------------------------------------------------------
// Shared readers of export files
// ---------------------------------------------------------------------------

bool collect_block_values_as_long64(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<int64_t>& values)
{
    return visit_key_values(data, block_names, key, [&values](const std::optional<std::string_view>& value) {
        // A line without the key counts as 0 and is not skipped, which keeps the list in step with
        // the lines. A key that is present goes to the parser whatever its text.
        values.push_back(value ? parse_long64(*value) : 0);
    });
}

// Walks just as the 64-bit collector does, so lists read by the two from the same blocks can be
// used side by side. The values are appended to what the list already holds.
bool collect_block_values_as_double(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<double>& values)
{
    return visit_key_values(data, block_names, key, [&values](const std::optional<std::string_view>& value) {
        values.push_back(value ? parse_double(*value) : 0.0);
    });
}

void for_each_block_line(IMPORT_DATA* data,
                         const std::vector<std::string>& block_names,
                         const std::function<void(const IMPORT_LINE&)>& visit)
{
    ZAN_ASSERT(data != nullptr);
    for (const std::string& block_name : block_names)
    {
        const IMPORT_LINES* lines = data->get_data_for_block(block_name);
        // A block that the file does not have is passed over without an error.
        if (lines == nullptr)
            continue;
        for (const IMPORT_LINE* line : *lines)
            visit(*line);
    }
}

// The order is a contract, because the values are read back by position. The three fixed keys take
// the places 0 to 2, and output i, counted from 0, has its toggle rate at 3 + 2i and its clock
// rate at 4 + 2i; two outputs make seven keys.
std::vector<std::string> routing_energy_keys(const std::vector<std::string>& output_names)
{
    std::vector<std::string> keys = {"routing", "average_value0", "toggle_rate"};
    for (const std::string& output : output_names)
    {
        keys.push_back(output + JX_LOGIC_ZANO_IMPORT_CONSTANTS::toggle_rate_suffix);
        keys.push_back(output + JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_rate_suffix);
    }
    return keys;
}

void collect_routing_energy_per_line(const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     const std::vector<std::string>& output_names,
                                     std::vector<double>& energies)
{
    ZAN_ASSERT(data != nullptr);
    // The keys do not depend on the line, so they are built once for the whole walk.
    const std::vector<std::string> keys = routing_energy_keys(output_names);
    for (const std::string& block_name : block_names)
        data->visit_key_views(block_name, keys, [&energies](const IMPORT_DATA::KEY_VIEWS& values) {
            energies.push_back(routing_energy_of_views(values, values.size()));
        });
}

// Lets the line formula work on views. The key count says how many of the leading views belong to
// it.
double routing_energy_of_views(const IMPORT_DATA::KEY_VIEWS& values, std::size_t key_count)
{
    return routing_energy_of_line(ROUTING_VIEWS(values, key_count));
}

// Adds a warning for each listed block that the file does have, with its number of rows, so the
// user learns what was left out while the import goes on.
void report_unsupported_import_blocks(IMPORT_DATA* data,
                                      const UNSUPPORTED_IMPORT_BLOCKS& unsupported,
                                      IMPORT_WARNINGS_BY_PAGE& warnings)
{
    ZAN_ASSERT(data != nullptr);
    for (const auto& page_blocks : unsupported)
    {
        for (const std::string& block_type : page_blocks.second)
        {
            const IMPORT_LINES* lines = data->get_data_for_block(block_type);
            if (lines == nullptr)
                continue;
            const std::string lead =
                "The \"" + block_type + "\" block type is not supported by this version of the Wattrel. ";
            const std::string count_text =
                lines->size() == 1 ? std::string("There is 1 row with data for this block in the file provided that "
                                                 "was not imported.")
                                   : "There are " + std::to_string(lines->size()) +
                                         " rows with data for this block in the file provided that were not "
                                         "imported.";
            // The subscript creates the page's entry with its first warning, so a page without
            // such blocks gets none from here.
            warnings[page_blocks.first].push_back(lead + count_text);
        }
    }
}

unsigned utilization_factor_bin(const std::vector<double>& thresholds, double value)
{
    for (std::size_t i = 0; i < thresholds.size(); ++i)
    {
        if (thresholds[i] >= value)
            return static_cast<unsigned>(i + 1);
    }
    return static_cast<unsigned>(thresholds.size() + 1);
}

// Appends the midpoints between neighbouring levels, one fewer than there are levels: 0.2, 0.4 and
// 0.8 give 0.3 and 0.6. With rising levels, utilization_factor_bin then returns the number of the
// level nearest to the value.
void utilization_factor_thresholds_at_vcc(std::string database,
                                          std::string item,
                                          unsigned level_count,
                                          const FIELD_TYPE_ID& voltage_field,
                                          IMPORT_DATA* data,
                                          std::vector<double>& thresholds,
                                          ZAN_FAMILY family)
{
    ZAN_ASSERT(data != nullptr);
    // Beyond 9 the expression '0' + i below would leave the digits and name no level.
    ZAN_ASSERT(level_count <= s_max_level_count);
    const IMPORT_LINES* rail_data = data->get_data_for_block(IMPORT_DATA::s_import_key_rail_voltages);
    // The voltage is taken only from a rail block of exactly one line; with more lines it counts
    // as missing.
    const std::string* vcc =
        rail_data == nullptr || rail_data->size() != 1 ? nullptr : find_line_value(*rail_data->front(), "VCC");
    const FIELD_TYPE_DESCRIPTION* voltage_description =
        ZAN_ARCHITECTURE::get_architecture(family)->get_field_type_description(voltage_field);
    // The voltage is looked up as text, not as a number, so its unit matters: the field's default
    // carries MV, the value of the file V, and neither is converted into the other.
    const std::string fallback_voltage = voltage_description->get_reset_default_value()->value_to_string() + "MV";
    // A file without the core voltage (the check of the export's values
    // names it) has its levels read at the field's default.
    const std::string voltage = vcc != nullptr ? *vcc + "V" : fallback_voltage;

    std::vector<double> levels;
    for (unsigned i = 1; i <= level_count; ++i)
    {
        const std::string level(1, static_cast<char>('0' + i));
        // The fallback goes along even when the file has a voltage, because the database may have
        // no entry for it. That is decided for each level on its own.
        levels.push_back(read_power_database_level(family, database, item, level, voltage, fallback_voltage));
    }
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. No level or a
    // single one adds no threshold.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        thresholds.push_back((levels[i] + levels[i + 1]) * 0.5);
}

// Follows the path power_db, database, item, levels, level, vccl, voltage, value down the family's
// tree and returns the number stored in the leaf.
double read_power_database_level(ZAN_FAMILY family,
                                 const std::string& database,
                                 const std::string& item,
                                 const std::string& level,
                                 const std::string& voltage,
                                 const std::string& fallback_voltage)
{
    const std::string family_name = CONTROLLER::get_debug_family_name(family);
    const UTN_DAG_NODE* utn_root = get_power_dag(database.c_str(), family_name.c_str());
    ZAN_ASSERT(utn_root != nullptr);

    std::vector<UTN_MICRO_TNODES_ENUM> path = {
        utn_get_utn_micro_tnodes_enum_by_string("power_db"),
        utn_get_utn_micro_tnodes_enum_by_string(database.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string(item.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("levels"),
        utn_get_utn_micro_tnodes_enum_by_string(level.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("vccl"),
        utn_get_utn_micro_tnodes_enum_by_string(voltage.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("value"),
    };
    const UTN_DAG_NODE* data = PE::move_to_micro_tnode(utn_root, path);
    if (data == nullptr)
    {
        // Index 6 is the voltage and 7 the closing "value"; a step added to the path before them
        // shifts both. The second walk starts again from the root.
        path[6] = utn_get_utn_micro_tnodes_enum_by_string(fallback_voltage.c_str());
        path[7] = utn_get_utn_micro_tnodes_enum_by_string("value");
        data = PE::move_to_micro_tnode(utn_root, path);
    }
    // A level found under neither voltage fails here instead of giving a made-up number.
    ZAN_ASSERT(data != nullptr);
    ZAN_ASSERT(data->is_leaf());
    return static_cast<double>(data->get_stored_value().to_float());
}

namespace
{
// collect_paired_attribute_values for each of the other suffixes in one walk,
// into the list of the same place. With complete given, a line lacking a
// partner marks that suffix incomplete (its list is then not to be used)
// instead of failing.
void collect_paired_attribute_values_of_each(const std::string& suffix,
                                             const std::vector<std::string>& other_suffixes,
                                             const IMPORT_DATA* data,
                                             const std::vector<std::string>& block_names,
                                             const std::vector<std::vector<PAIRED_ATTRIBUTE_VALUE>*>& pairs,
                                             const std::string& default_value,
                                             std::vector<bool>* complete)
{
    ZAN_ASSERT(data != nullptr);
    ZAN_ASSERT(pairs.size() == other_suffixes.size());
    if (complete != nullptr)
        complete->assign(other_suffixes.size(), true);
    // Compares the texts behind the key pointers, not the pointers. The sort and the binary search
    // must use the same order.
    const auto key_less = [](const auto& a, const auto& b) { return *a.first < *b.first; };
    // The pair of a key in a line sorted by key, or null.
    const auto find_pair = [&key_less](const IMPORT_DATA::LINE_VIEWS& line, const std::string& key) {
        const IMPORT_DATA::LINE_VIEWS::value_type wanted(&key, std::string_view());
        const auto found = std::lower_bound(line.begin(), line.end(), wanted, key_less);
        // lower_bound stops at the first key that is not less than the wanted one, which may be a
        // different key, hence the test for equality.
        return found != line.end() && *found->first == key ? &*found : nullptr;
    };
    // A short line is searched in place; a longer one is sorted once, so that
    // a line of many keys costs n log n and not n squared.
    constexpr std::size_t s_linear_search_limit = 16;
    // These buffers live outside the walk so that their storage is reused from line to line.
    IMPORT_DATA::LINE_VIEWS sorted;
    IMPORT_DATA::LINE_VIEWS suffixed;
    std::string partner;
    // Clock lines mostly hold one key with the suffix: room for one pair a line.
    std::size_t lines = 0;
    for (const std::string& block_name : block_names)
        if (data->block_exists(block_name))
            lines += data->get_num_lines_for_block(block_name);
    // Appending is allowed, so the room is added to what each list already holds. It is an
    // estimate: a line with several suffixed keys yields several pairs and the list then grows.
    for (std::vector<PAIRED_ATTRIBUTE_VALUE>* list : pairs)
        list->reserve(list->size() + lines);
    for (const std::string& block_name : block_names)
        data->visit_line_views(block_name, [&](const IMPORT_DATA::LINE_VIEWS& line) {
            // A line of 16 keys is still searched in place, one of 17 is sorted.
            const bool use_sorted = line.size() > s_linear_search_limit;
            if (use_sorted)
            {
                sorted.assign(line.begin(), line.end());
                std::sort(sorted.begin(), sorted.end(), key_less);
            }
            const auto find = [&](const std::string& key) -> const IMPORT_DATA::LINE_VIEWS::value_type* {
                if (use_sorted)
                    return find_pair(sorted, key);
                const auto found = std::find_if(line.begin(), line.end(),
                                                [&key](const auto& key_value) { return *key_value.first == key; });
                return found == line.end() ? nullptr : &*found;
            };
            // Every line needs the count key, even one without a key of the suffix. Its number
            // goes with all pairs of the line.
            const auto* count_pair = find(JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key);
            ZAN_ASSERT_MSG(count_pair != nullptr, "count_iter != line_hash.end()");
            const unsigned count = parse_unsigned(std::string(count_pair->second));

            // The keys with the suffix are taken in byte order; their partners
            // are found in the line itself.
            suffixed.clear();
            // A key that is nothing but the suffix matches too; its partner is then the other
            // suffix alone.
            for (const auto& key_value : line)
                if (boost::algorithm::ends_with(*key_value.first, suffix))
                    suffixed.push_back(key_value);
            // Makes the order of the pairs independent of the order of the keys in the line.
            std::sort(suffixed.begin(), suffixed.end(), key_less);
            for (const auto& key_value : suffixed)
            {
                const std::string& key = *key_value.first;
                for (std::size_t s = 0; s < other_suffixes.size(); ++s)
                {
                    // A suffix once marked incomplete is skipped for the rest of the walk, so its
                    // list stays partly filled.
                    if (complete != nullptr && !(*complete)[s])
                        continue;
                    // Swaps the endings: with the suffix "_x" and the other suffix "_y", the key
                    // "clk_x" leads to "clk_y".
                    partner.assign(key, 0, key.size() - suffix.size());
                    partner += other_suffixes[s];
                    const auto* match = find(partner);
                    // The default is tried before the completeness mark, so with a default no
                    // suffix becomes incomplete. An empty default means that there is none.
                    if (match == nullptr && !default_value.empty())
                    {
                        pairs[s]->emplace_back(default_value, count);
                        continue;
                    }
                    if (match == nullptr && complete != nullptr)
                    {
                        (*complete)[s] = false;
                        continue;
                    }
                    // A missing partner gets this far only when the caller gave neither a default
                    // nor a completeness list; it is then an error.
                    ZAN_ASSERT_MSG(match != nullptr, "match_iter != ordered_line_hash.end()");
                    // The pair takes the partner's value, not that of the key with the suffix. The
                    // text is copied because the match is a view into storage that the pair does
                    // not own.
                    pairs[s]->emplace_back(std::string(match->second), count);
                }
            }
        });
}
} // namespace

// The form for one other suffix. It passes no completeness list, so a missing partner fails unless
// a default is given, and it appends to the pairs already there.
void collect_paired_attribute_values(std::string suffix,
                                     std::string other_suffix,
                                     const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs,
                                     std::string default_value)
{
    collect_paired_attribute_values_of_each(suffix, {other_suffix}, data, block_names, {&pairs}, default_value,
                                            nullptr);
}

// Serves several suffixes in a single walk. The lists start out empty here, and pairs[s] may be
// used only where complete[s] is true.
void collect_paired_attribute_values_together(const std::string& suffix,
                                              const std::vector<std::string>& other_suffixes,
                                              const IMPORT_DATA* data,
                                              const std::vector<std::string>& block_names,
                                              std::vector<std::vector<PAIRED_ATTRIBUTE_VALUE>>& pairs,
                                              std::vector<bool>& complete)
{
    pairs.assign(other_suffixes.size(), std::vector<PAIRED_ATTRIBUTE_VALUE>());
    // Pointers to the elements of pairs, which stay valid because pairs is not resized after the
    // assignment above.
    std::vector<std::vector<PAIRED_ATTRIBUTE_VALUE>*> lists;
    for (auto& list : pairs)
        lists.push_back(&list);
    collect_paired_attribute_values_of_each(suffix, other_suffixes, data, block_names, lists, std::string(), &complete);
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
