// The import functions of the clock page of a host-tool export file. Version-7
// files describe clocks as clock cells: one clock row per unit of "COUNT" of
// every key of a cell line that ends in "fanout". Version-6 files give one
// line per clock.

#include "jaxmoor/jx_logic_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "controller.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZANO_IMPORT_FUNCTIONS_JX
{
namespace
{
// The header keys of an export file that name its family and device.
const std::string s_key_family = "FAMILY";
const std::string s_key_device = "DEVICE";

// Every rule of the clock page asks for the toggle rates and most for the
// fanouts too: the pre-import step walks both in one go.
const std::vector<std::string> s_walked_together = {"toggle_rate", "fanout"};

// The clock outputs of the clock-cell blocks with the value of the key of
// the same prefix and the other suffix, and the line's count: the list that
// the pre-import step prepared for the import, else one walked now.
class CLOCK_PAIRS
{
public:
    // Looks for a prepared list under the other suffix first and walks the clock-cell blocks only
    // when there is none. A prepared list stays owned by the import data, so the object must not
    // outlive the data it was built from.
    CLOCK_PAIRS(const IMPORT_DATA* data, const std::string& other_suffix)
    {
        ZAN_ASSERT(data != nullptr);
        m_prepared = data->get_prepared_pairs(other_suffix);
        if (m_prepared == nullptr)
            collect_paired_attribute_values("fanout", other_suffix, data,
                                            JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_cell_block_names, m_walked,
                                            std::string());
    }

    // The choice is made again at each call instead of keeping a pointer to m_walked:
    // toggle_pairs_within_row_bound returns the object by value, and a pointer into its own member
    // could be left pointing into the object it was copied from.
    const std::vector<PAIRED_ATTRIBUTE_VALUE>& get() const { return m_prepared != nullptr ? *m_prepared : m_walked; }
    std::size_t size() const { return get().size(); }
    const PAIRED_ATTRIBUTE_VALUE& operator[](std::size_t index) const { return get()[index]; }
    std::vector<PAIRED_ATTRIBUTE_VALUE>::const_iterator begin() const { return get().begin(); }
    std::vector<PAIRED_ATTRIBUTE_VALUE>::const_iterator end() const { return get().end(); }

private:
    // Borrowed from the import data; null means that m_walked holds the list.
    const std::vector<PAIRED_ATTRIBUTE_VALUE>* m_prepared = nullptr;
    std::vector<PAIRED_ATTRIBUTE_VALUE> m_walked;
};

// The clock pairs of the toggle rates, refused when together they would make
// more rows than one page may hold.
CLOCK_PAIRS toggle_pairs_within_row_bound(const IMPORT_DATA* data)
{
    CLOCK_PAIRS pairs(data, "toggle_rate");
    // The bound is checked on the counts, before a caller turns them into rows, so an oversized
    // file is refused before memory for its rows is reserved.
    check_clock_row_count(pairs.get());
    return pairs;
}

// Appends the text once per clock row of every pair.
template <typename TEXT>
void append_per_clock_row(const std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs, std::vector<std::string>& values, TEXT text)
{
    // Summed in 64 bits, as the counts are unsigned and their sum could wrap in that type. The sum
    // serves only to reserve room once.
    uint64_t rows = 0;
    for (const PAIRED_ATTRIBUTE_VALUE& pair : pairs)
        rows += pair.second;
    values.reserve(values.size() + rows);
    // The text is asked for once per pair, with the index of the pair and not of the row. Pairs
    // with counts 2 and 3 give text(0) twice and then text(1) three times, five values in all; a
    // pair with count 0 adds none.
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const std::string row_text = text(i);
        values.insert(values.end(), pairs[i].second, row_text);
    }
}

// Lists of paired attributes built from the blocks with the suffix
// "clock_power" of the "lab" and "lutram" lines.
std::vector<PAIRED_ATTRIBUTE_VALUE> clock_power_pairs(const IMPORT_DATA* data,
                                                      const std::string& block,
                                                      const std::string& other_suffix,
                                                      const std::string& default_value = std::string())
{
    std::vector<PAIRED_ATTRIBUTE_VALUE> pairs;
    // With "clock_power" as the other suffix too, the pairs carry the clock power itself. The
    // caller relies on lists made for one block with different suffixes having the same lines at
    // the same indexes.
    collect_paired_attribute_values("clock_power", other_suffix, data, {block}, pairs, default_value);
    return pairs;
}

// The base device of the file's device, trying the known endings of device
// names when the name itself is not in the device data; empty when none fits.
std::string find_base_device(const std::string& family, const std::string& device)
{
    // Held for the whole function, so that the device data stays alive while the value found in it
    // is still being read.
    const std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root = MORAVEL_DEVICE_DATA::get_root();
    // Looks one name up under the family. A name without an entry gives null instead of a failure,
    // which is what lets the loop below go on to the next ending.
    auto base_device_of = [&](const std::string& name) {
        return MORAVEL_DEVICE_DATA::get_value(
            root.get(),
            {MORAVEL_DEVICE_DATA::s_tag_root, MORAVEL_DEVICE_DATA::s_tag_zan_data, MORAVEL_DEVICE_DATA::s_tag_families,
             family, MORAVEL_DEVICE_DATA::s_tag_devices, name, MORAVEL_DEVICE_DATA::s_tag_base_device},
            MORAVEL_DEVICE_DATA::FIND_NULL);
    };
    const FIELD_VALUE* found = base_device_of(device);
    // Endings are tried in this order and the first hit wins. Each is cut from the full name,
    // never from an already shortened one: a name ending in "ES2" fails the test for "ES" and is
    // then looked up without its last three characters.
    for (const char* ending : {"ES", "ES2", "QOR", "_S1", "_S2", "_S3"})
    {
        if (found != nullptr)
            break;
        const std::string cut(ending);
        // The ending must be shorter than the name, so a device called just "ES" is not looked up
        // as an empty name.
        if (cut.size() < device.size() && device.compare(device.size() - cut.size(), cut.size(), cut) == 0)
            found = base_device_of(device.substr(0, device.size() - cut.size()));
    }
    return found != nullptr ? found->get_value_string() : std::string();
}
} // namespace

// Fills the lists that CLOCK_PAIRS later finds by suffix, so it has to run before the rules to
// save them their walks. The rules do not depend on it: a suffix without a prepared list is walked
// when a rule asks for it.
void prepare_clock_walks(IMPORT_DATA& data)
{
    // Both results run parallel to s_walked_together: entry s of each belongs to suffix s.
    std::vector<std::vector<PAIRED_ATTRIBUTE_VALUE>> lists;
    std::vector<bool> complete;
    try
    {
        collect_paired_attribute_values_together("fanout", s_walked_together, &data,
                                                 JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_cell_block_names, lists,
                                                 complete);
    }
    catch (const std::exception&)
    {
        // Nothing is prepared: each rule walks the blocks itself and fails
        // there, with the report of that rule.
        return;
    }
    // An incomplete list is not handed over, so the rules that need that suffix walk the blocks
    // themselves while the other suffix can still be served from its prepared list.
    for (std::size_t s = 0; s < s_walked_together.size(); ++s)
        if (complete[s])
            data.set_prepared_pairs(s_walked_together[s], std::move(lists[s]));
}

// Every unit of a pair's count becomes one row, so the counts are added up, not the pairs. The sum
// is kept in 64 bits because a wrapped total could pass the bound.
void check_clock_row_count(const std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs)
{
    uint64_t rows = 0;
    for (const PAIRED_ATTRIBUTE_VALUE& pair : pairs)
        rows += pair.second;
    // A total equal to the bound still passes; one row more fails with both numbers in the
    // message.
    ZAN_ASSERT_MSG(rows <= s_max_clock_rows, "The clock-cell blocks of the import file describe " +
                                                 std::to_string(rows) + " clock rows, more than the " +
                                                 std::to_string(s_max_clock_rows) +
                                                 " rows one page can hold; the clocks were not imported.");
}

// Gives a column without imported values one empty text per clock row, so that it has as many rows
// as the columns filled from the same toggle pairs. The unnamed parameters belong to the signature
// that the rules share.
void default_values_for_clocks_v7(IMPORT_DATA* import_data,
                                  IMPORT_DATA::IMPORT_FORMAT,
                                  const FIELD_TYPE_DESCRIPTION*,
                                  const FIELD_TYPE_ID*,
                                  NAMED_RULE_PARAMETERS&,
                                  const std::string* block_type,
                                  RULE_PARAMETER_LIST&,
                                  std::vector<std::string>*,
                                  std::vector<std::string>& values)
{
    run_import_rule("default_values_for_clocks_v7", block_type, values, [&] {
        const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
        append_per_clock_row(toggles.get(), values, [](std::size_t) { return std::string(); });
    });
}

// The clock page's row numbers: one per clock row of every pair, within the
// same bound as the page's other rules.
void jx_populate_with_row_number_clock_ver7(IMPORT_DATA* import_data,
                                            IMPORT_DATA::IMPORT_FORMAT,
                                            const FIELD_TYPE_DESCRIPTION*,
                                            const FIELD_TYPE_ID*,
                                            NAMED_RULE_PARAMETERS&,
                                            const std::string* block_type,
                                            RULE_PARAMETER_LIST&,
                                            std::vector<std::string>*,
                                            std::vector<std::string>& values)
{
    run_import_rule("jx_populate_with_row_number_clock_ver7", block_type, values, [&] {
        const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
        // The number comes from the size of the values at that moment, so it runs on across pairs
        // and after values already present. Starting from an empty list, pairs with counts 2 and 1
        // give 1, 2 and 3.
        for (const PAIRED_ATTRIBUTE_VALUE& pair : toggles)
            for (unsigned i = 0; i < pair.second; ++i)
                values.push_back(HELPERS::unsigned_to_string(static_cast<unsigned>(values.size() + 1)));
    });
}

// Writes each clock row's fanout less the registers already counted with the LUTRAMs of that
// clock. The LUTRAM cache must have been built before, and the rule uses it up: what a row takes
// is gone from lutram_ff_total, so a second run without rebuilding the cache can give larger
// fanouts.
void jx_clock_fanout_import(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT,
                            const FIELD_TYPE_DESCRIPTION*,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS&,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>*,
                            std::vector<std::string>& values)
{
    run_import_rule("jx_clock_fanout_import", block_type, values, [&] {
        const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
        // Asking for "fanout" as the other suffix pairs each fanout key with itself, which gives
        // the fanout texts in a list that must match the toggle rates entry by entry.
        const CLOCK_PAIRS fanouts(import_data, "fanout");
        const std::size_t count = toggles.size();
        ZAN_ASSERT(count == fanouts.size());
        // Every row is checked before any is appended, so a failure leaves the
        // values and the LUTRAM cache as they were.
        std::vector<std::pair<int64_t, int64_t>> rates_and_fanouts;
        rates_and_fanouts.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned element_count = toggles[i].second;
            ZAN_ASSERT(element_count == fanouts[i].second);
            // Both texts must be whole numbers here; the utilization factor rule reads the same
            // fanouts as decimal numbers.
            rates_and_fanouts.emplace_back(parse_long64(toggles[i].first), parse_long64(fanouts[i].first));
        }
        uint64_t rows = 0;
        for (const PAIRED_ATTRIBUTE_VALUE& pair : toggles)
            rows += pair.second;
        values.reserve(values.size() + rows);
        for (std::size_t i = 0; i < count; ++i)
        {
            const int64_t toggle_rate = rates_and_fanouts[i].first;
            const int64_t fanout = rates_and_fanouts[i].second;
            // The cache is keyed by toggle rate, so the clock's toggle rate is looked up as it is.
            // The logic lines, which carry a clock rate, have to double it first in
            // find_lutram_info.
            const auto lutram = lutram_import_infos.find(toggle_rate);
            // The rows of one pair draw on the same total one after the other, so they can differ.
            // With a fanout of 100, a count of 2 and 150 LUTRAM registers, the first row takes 100
            // and is left with 0, the second takes the remaining 50 and is left with 50.
            for (unsigned row = 0; row < toggles[i].second; ++row)
            {
                int64_t value = fanout;
                if (lutram != lutram_import_infos.end())
                {
                    // Taking the smaller of the two keeps a fanout of 0 or more, and the registers
                    // still to be taken off, from going below zero.
                    const int64_t taken = std::min(fanout, lutram->second.lutram_ff_total);
                    value = subtract_counts(fanout, taken);
                    lutram->second.lutram_ff_total = subtract_counts(lutram->second.lutram_ff_total, taken);
                }
                values.push_back(std::to_string(value));
            }
        }
    });
}

void jx_clock_frequency_import(IMPORT_DATA* import_data,
                               IMPORT_DATA::IMPORT_FORMAT,
                               const FIELD_TYPE_DESCRIPTION*,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS&,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST&,
                               std::vector<std::string>*,
                               std::vector<std::string>& values)
{
    run_import_rule("jx_clock_frequency_import", block_type, values, [&] {
        const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
        std::vector<std::string> frequencies;
        frequencies.reserve(toggles.size());
        // A clock toggles twice per cycle, and the page wants millions of cycles per second, hence
        // 2e6: a toggle rate of 400000000 becomes 200. Every rate is parsed before a row is
        // appended, so a text that does not parse leaves the values untouched.
        for (const PAIRED_ATTRIBUTE_VALUE& pair : toggles)
            frequencies.push_back(format_fixed(parse_double(pair.first) / 2e6));
        append_per_clock_row(toggles.get(), values, [&](std::size_t i) { return frequencies[i]; });
    });
}

void jx_clock_global_enable_import(IMPORT_DATA* import_data,
                                   IMPORT_DATA::IMPORT_FORMAT,
                                   const FIELD_TYPE_DESCRIPTION*,
                                   const FIELD_TYPE_ID*,
                                   NAMED_RULE_PARAMETERS&,
                                   const std::string* block_type,
                                   RULE_PARAMETER_LIST&,
                                   std::vector<std::string>*,
                                   std::vector<std::string>& values)
{
    run_import_rule("jx_clock_global_enable_import", block_type, values, [&] {
        const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
        // The file is not asked for an enable value: every clock row gets full enable, and the
        // toggle pairs only decide how many rows there are.
        append_per_clock_row(toggles.get(), values, [](std::size_t) { return std::string("1.0"); });
    });
}

// Unpacks the rule's five parameters, whose order is fixed: whether to write energies instead of
// factors, the number of levels, the two texts that name the voltage field, and the family. The
// work itself is done by import_clock_utilization_factors.
void jx_clock_utilization_factor_import(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT,
                                        const FIELD_TYPE_DESCRIPTION*,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS&,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST& translation_parameters,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 5);
    run_import_rule("jx_clock_utilization_factor_import", block_type, values, [&] {
        const bool write_energy = bool_parameter(translation_parameters, 0);
        const unsigned level_count = unsigned_parameter(translation_parameters, 1);
        const FIELD_TYPE_ID voltage_field(parameter_text(translation_parameters, 2),
                                          parameter_text(translation_parameters, 3));
        const ZAN_FAMILY family_enum = CONTROLLER::get_family(parameter_text(translation_parameters, 4));
        ZAN_ASSERT(family_enum != ZAN_FAMILY::INVALID);
        // The device name is passed on unchanged; the function parameter is there for callers
        // whose device names need translating before the lookup.
        import_clock_utilization_factors(
            import_data, write_energy, level_count, voltage_field, family_enum,
            [](const std::string& device) { return device; }, messages, values);
    });
}

// Works out an energy per toggle and unit of fanout for each clock and writes either that energy
// or the factor level it falls into. The clock energies of the "lab" and "lutram" lines are first
// summed by toggle rate, then spread over the clocks of that rate by fanout, and each clock's own
// power is added. Texts are made per pair and turned into rows at the very end, so a failure on
// the way appends no values.
void import_clock_utilization_factors(IMPORT_DATA* import_data,
                                      bool write_energy,
                                      unsigned level_count,
                                      const FIELD_TYPE_ID& voltage_field,
                                      ZAN_FAMILY family_enum,
                                      const std::function<std::string(const std::string&)>& device_name,
                                      std::vector<std::string>* messages,
                                      std::vector<std::string>& values)
{
    const CLOCK_PAIRS toggles = toggle_pairs_within_row_bound(import_data);
    const CLOCK_PAIRS fanouts(import_data, "fanout");
    const CLOCK_PAIRS powers(import_data, "power");
    // The three lists are read by one index from here on, so they must agree in length, and the
    // loop below also checks that they agree in the count of every pair.
    const int count = static_cast<int>(powers.size());
    ZAN_ASSERT(count == static_cast<int>(fanouts.size()));
    ZAN_ASSERT(count == static_cast<int>(toggles.size()));

    const std::vector<PAIRED_ATTRIBUTE_VALUE> lab_powers = clock_power_pairs(import_data, "lab", "clock_power");
    const std::vector<PAIRED_ATTRIBUTE_VALUE> lab_toggle_rates = clock_power_pairs(import_data, "lab", "toggle_rate");
    const int lab_count = static_cast<int>(lab_powers.size());
    ZAN_ASSERT(lab_count == static_cast<int>(lab_toggle_rates.size()));
    const std::vector<PAIRED_ATTRIBUTE_VALUE> lutram_powers = clock_power_pairs(import_data, "lutram", "clock_power");
    const std::vector<PAIRED_ATTRIBUTE_VALUE> lutram_toggle_rates =
        clock_power_pairs(import_data, "lutram", "toggle_rate");
    // The default "0.0" parses to an energy of 0, so nothing is taken off the clock energy where
    // it is used.
    const std::vector<PAIRED_ATTRIBUTE_VALUE> lutram_wpg_energies =
        clock_power_pairs(import_data, "lutram", "clock_energy#wpg", "0.0");
    const int lutram_count = static_cast<int>(lutram_powers.size());
    ZAN_ASSERT(lutram_count == static_cast<int>(lutram_toggle_rates.size()));
    ZAN_ASSERT(lutram_count == static_cast<int>(lutram_wpg_energies.size()));

    // Total fanout per toggle-rate text, summed in 64 bits: a fanout and a
    // count from the file could otherwise overflow.
    std::map<std::string, int64_t> total_fanouts;
    for (int i = 0; i < count; ++i)
    {
        const int value_count = static_cast<int>(toggles[i].second);
        ZAN_ASSERT(value_count == static_cast<int>(fanouts[i].second));
        ZAN_ASSERT(value_count == static_cast<int>(powers[i].second));
        const int64_t fanout = truncate_to_int64(parse_double(fanouts[i].first));
        // The key is the text of the toggle rate, not its number. Clocks, "lab" lines and "lutram"
        // lines meet only when the file spells their rates alike, so all the maps here have to
        // keep using the text.
        int64_t& total = total_fanouts[toggles[i].first];
        // Each unit of the count is a clock of its own with the full fanout. At one toggle rate, a
        // fanout of 100 with count 2 and a fanout of 50 with count 1 add up to 250.
        total = add_counts(total, multiply_counts(fanout, toggles[i].second));
    }

    // Clock energy of the logic blocks by toggle-rate text. Both loops below add to it, so a rate
    // used by "lab" and "lutram" lines holds the sum of the two.
    std::map<std::string, double> clock_energies;
    for (int i = 0; i < lab_count; ++i)
    {
        const int value_count = static_cast<int>(lab_toggle_rates[i].second);
        ZAN_ASSERT(value_count == static_cast<int>(lab_powers[i].second));
        const int64_t toggle_rate = parse_long64(lab_toggle_rates[i].first);
        const double clock_power = parse_double(lab_powers[i].first);
        // A line that does not toggle counts as 0, which also avoids the division by zero.
        // Otherwise a power of 4 at a toggle rate of 200 gives 4 / 200 / 1000 = 0.00002 per unit,
        // and the next line multiplies it by the count.
        const double energy = toggle_rate == 0 ? 0.0 : clock_power / static_cast<double>(toggle_rate) / 1000.0;
        clock_energies[lab_toggle_rates[i].first] += value_count * energy;
    }
    for (int i = 0; i < lutram_count; ++i)
    {
        const int value_count = static_cast<int>(lutram_toggle_rates[i].second);
        ZAN_ASSERT(value_count == static_cast<int>(lutram_powers[i].second));
        ZAN_ASSERT(value_count == static_cast<int>(lutram_wpg_energies[i].second));
        const double clock_power = parse_double(lutram_powers[i].first);
        const double wpg_energy = parse_double(lutram_wpg_energies[i].first);
        const int64_t toggle_rate = parse_long64(lutram_toggle_rates[i].first);
        double clock_energy = 0.0;
        if (toggle_rate != 0)
        {
            const double e1 = clock_power / static_cast<double>(toggle_rate) / 1000.0;
            // A line without clock power has nothing to take the write energy from, so none is
            // subtracted and its energy comes out as 0.
            const double e2 = clock_power == 0 ? 0.0 : wpg_energy / 1e12;
            clock_energy = e1 - e2;
        }
        // The write ports' share cannot exceed the clock's whole energy.
        clock_energies[lutram_toggle_rates[i].first] += value_count * std::max(clock_energy, 0.0);
    }

    // A file without its family or device (which the header's check names)
    // is of no device.
    const bool named =
        import_data->key_exists_in_header(s_key_family) && import_data->key_exists_in_header(s_key_device);
    const std::string base_device = named ? find_base_device(import_data->get_header_data(s_key_family),
                                                             device_name(import_data->get_header_data(s_key_device)))
                                          : std::string();
    // An unknown device is no failure of the rule: the message explains it and the rows are
    // written empty, which keeps this column as long as the others. The list of messages must not
    // be null on this path.
    if (base_device.empty())
    {
        messages->push_back("Device being imported could not be determined. This is needed to determine clock "
                            "utilization factors. Therefore, the factors have not been imported properly.");
        append_per_clock_row(toggles.get(), values, [](std::size_t) { return std::string(); });
        return;
    }

    // The thresholds depend on the device and its voltage, not on the clock, so they are worked
    // out once for all pairs.
    std::vector<double> thresholds;
    utilization_factor_thresholds_at_vcc("clock", base_device, level_count, voltage_field, import_data, thresholds,
                                         family_enum);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
    {
        const double toggle_rate = parse_double(toggles[i].first);
        const double fanout = parse_double(fanouts[i].first);
        const double power = parse_double(powers[i].first);
        // A clock of no fanout or that does not toggle draws nothing,
        // whatever its factor: its energy per toggle and fanout is 0.
        double energy = 0.0;
        // Both divisors below, the fanout and its product with the toggle rate, are nonzero inside
        // this branch.
        if (fanout * toggle_rate != 0)
        {
            // The clock's share of the logic blocks' clock energy at its
            // toggle rate, by its fanout, per unit of fanout.
            const auto lab = clock_energies.find(toggles[i].first);
            // At a toggle rate that no "lab" or "lutram" line has, the clock's energy comes from
            // its own power alone.
            const double lab_energy = lab != clock_energies.end() ? lab->second : 0.0;
            // The lookup cannot miss, since the first loop made an entry for the toggle-rate text
            // of every pair.
            const double total_fanouts_of_clock = static_cast<double>(total_fanouts.at(toggles[i].first));
            // The total can be 0 although this fanout is not, because the total was summed from
            // truncated fanouts: 0.5 counts there as 0. Otherwise the fanout cancels out, so
            // clocks of the same rate get the same share: an energy of 5e-10 over a total fanout
            // of 250 gives 2e-12 for each.
            const double lab_share =
                total_fanouts_of_clock == 0 ? 0.0 : ((fanout / total_fanouts_of_clock) * lab_energy) / fanout;
            // The clock's own power is brought to the same unit: a power of 0.02 at a fanout of
            // 100 and a toggle rate of 2e8 adds 0.02 / 2e10 = 1e-12.
            energy = lab_share + power / (fanout * toggle_rate);
        }
        if (write_energy)
        {
            std::ostringstream stream;
            // Scientific notation is needed because the energies can be tiny: std::to_string keeps
            // six decimals and would turn 1e-12 into 0.000000.
            stream << std::scientific << std::setprecision(6) << energy;
            texts.push_back(stream.str());
        }
        else
            texts.push_back(std::to_string(utilization_factor_bin(thresholds, energy)));
    }
    append_per_clock_row(toggles.get(), values, [&](std::size_t i) { return texts[i]; });
}

// Gives one value per line of the block, the average fanout rounded to a whole number and limited
// to 6. A file without the block adds no values, while a line without "avg_fanout" fails the rule.
void jx_version6_avg_fanout_import(IMPORT_DATA* import_data,
                                   IMPORT_DATA::IMPORT_FORMAT,
                                   const FIELD_TYPE_DESCRIPTION*,
                                   const FIELD_TYPE_ID*,
                                   NAMED_RULE_PARAMETERS&,
                                   const std::string* block_type,
                                   RULE_PARAMETER_LIST&,
                                   std::vector<std::string>*,
                                   std::vector<std::string>& values)
{
    run_import_rule("jx_version6_avg_fanout_import", block_type, values, [&] {
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line_hash : *lines)
        {
            const std::string* fanout_iter = find_line_value(*line_hash, "avg_fanout");
            ZAN_ASSERT_MSG(fanout_iter != nullptr, "fanout_iter != line_hash.end()");
            // Rounding comes before the limit: 2.4 becomes 2, 5.7 becomes 6 and 7.2 is cut to 6.
            // The limit in turn comes before the conversion to int, so a huge fanout cannot
            // overflow it.
            double fanout = std::round(parse_double(*fanout_iter));
            if (6.0 <= fanout)
                fanout = 6.0;
            values.push_back(std::to_string(HELPERS::round_to_int(fanout)));
        }
    });
}

// Gives one value per line of the block: the average toggle rate as a fraction of the highest rate
// the line's clock allows. Both "fmax" and "avg_toggle_rate" must be present on every line; a
// missing block adds no values.
void jx_version6_global_clock_import(IMPORT_DATA* import_data,
                                     IMPORT_DATA::IMPORT_FORMAT,
                                     const FIELD_TYPE_DESCRIPTION*,
                                     const FIELD_TYPE_ID*,
                                     NAMED_RULE_PARAMETERS&,
                                     const std::string* block_type,
                                     RULE_PARAMETER_LIST&,
                                     std::vector<std::string>*,
                                     std::vector<std::string>& values)
{
    run_import_rule("jx_version6_global_clock_import", block_type, values, [&] {
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line_hash : *lines)
        {
            const std::string* fmax_iter = find_line_value(*line_hash, "fmax");
            ZAN_ASSERT_MSG(fmax_iter != nullptr, "fmax_iter != line_hash.end()");
            const std::string* tr_iter = find_line_value(*line_hash, "avg_toggle_rate");
            ZAN_ASSERT_MSG(tr_iter != nullptr, "tr_iter != line_hash.end()");
            const double fmax = parse_double(*fmax_iter);
            const double toggle_rate = parse_double(*tr_iter);
            // Two toggles per cycle and a frequency in millions give the factor 2e6. An fmax of
            // 200 allows 400000000 toggles, so an average of 40000000 gives 0.1.
            const double maximum_toggle_rate = fmax * 2e6;
            // Without a clock frequency there is no fraction to give; the row is still written,
            // but empty, so that later lines keep their place.
            values.push_back(maximum_toggle_rate == 0 ? std::string()
                                                      : format_fixed(toggle_rate / maximum_toggle_rate));
        }
    });
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
