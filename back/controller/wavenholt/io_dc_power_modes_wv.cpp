/*
 * Finds the TX and RX power modes of one I/O element by replaying the order in which a bank's pins
 * are handed out to elements. Both translation functions call wv_io_get_powermode_dc_txrx, which
 * gets the bank's rows from IO_ROW_LISTS, walks them with a BANK_LAYOUT and returns a pair, of
 * which each function writes one half. The walk counts elements until it passes the wanted one;
 * whole rows come first, because that pass collects the odd pins that the second pass pairs up.
 * Row lists can be shared by the calls of an update pass, while a BANK_LAYOUT serves one call.
 */
#include "wavenholt/io_dc_power_modes_wv.h"

#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "wavenholt/io_row_fields_wv.h"
#include "wavenholt/translation_functions_wv.h"
#include "zan_exception.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The pins of one row of the bank: its pin number (SERDES channels, else
// pins), direction and standard.
struct BANK_ROW
{
    unsigned pins;
    // Points at the text held by the row's field, so it is usable only while that field exists and
    // keeps its value. The standard is not stored here; it is the key of the map below.
    const std::string* direction;
};
// The rows of a bank that take elements, by standard, in row order.
typedef std::unordered_map<std::string, std::vector<BANK_ROW>> ROWS_BY_STANDARD;

// The fields of all I/O rows that the layout reads, read and checked once,
// and the rows of each bank that has been asked for.
class IO_ROW_LISTS
{
public:
    explicit IO_ROW_LISTS(PE_MANAGER_INTERFACE& pe_manager)
        : m_bank_list(wv_io_field_values(pe_manager, IO_CONSTANTS_WV::s_bank)),
          m_pin_count_list(wv_io_field_values(pe_manager, IO_CONSTANTS_WV::s_pin_count)),
          m_serdes_channels_list(wv_io_field_values(pe_manager, IO_CONSTANTS_WV::s_serdes_channels)),
          m_pin_dir_list(wv_io_field_values(pe_manager, IO_CONSTANTS_WV::s_pin_dir)),
          m_io_std_list(wv_io_field_values(pe_manager, IO_CONSTANTS_WV::s_io_std))
    {
        // The pin count list sets the length. The other lists must match it before the loop below
        // and bank_rows index them with its row numbers.
        const size_t num_rows = m_pin_count_list.size();
        wv_io_check_row_count(m_bank_list, num_rows, "bank_list");
        wv_io_check_row_count(m_pin_dir_list, num_rows, "pin_dir_list");
        wv_io_check_row_count(m_io_std_list, num_rows, "io_std_list");
        wv_io_check_row_count(m_serdes_channels_list, num_rows, "serdes_channels_list");
        // Row numbers go in ascending, and bank_rows keeps that order; the element numbers depend
        // on it.
        for (size_t row = 0; row < num_rows; ++row)
            m_rows_of_bank[m_bank_list[row]->get_value_string()].push_back(row);
    }

    // Builds a bank's rows at the first request and keeps them. A bank that no row names gets an
    // empty map, kept as well, with which the layout ends in all modes off.
    const ROWS_BY_STANDARD& bank_rows(const std::string& bank)
    {
        const auto known = m_banks.find(bank);
        if (known != m_banks.end())
            return known->second;
        ROWS_BY_STANDARD rows_by_standard;
        const auto rows = m_rows_of_bank.find(bank);
        if (rows != m_rows_of_bank.end())
        {
            for (const size_t row : rows->second)
            {
                const unsigned channels = m_serdes_channels_list[row]->get_value_unsigned_int();
                // Channels take precedence: 4 channels and a pin count of 10 give 4, and the pin
                // count is then not read at all.
                const unsigned pins = channels != 0 ? channels : wv_io_nonnegative_pin_count(*m_pin_count_list[row]);
                // A row without pins adds no element and no odd pin, so it is left out.
                if (pins != 0)
                {
                    rows_by_standard[m_io_std_list[row]->get_value_string()].push_back(
                        {pins, &m_pin_dir_list[row]->get_value_string()});
                }
            }
        }
        // The reference stays valid when further banks are added, since an unordered_map does not
        // move its elements when it rehashes.
        return m_banks.emplace(bank, std::move(rows_by_standard)).first->second;
    }

private:
    const std::vector<FIELD_VALUE*> m_bank_list;
    const std::vector<FIELD_VALUE*> m_pin_count_list;
    const std::vector<FIELD_VALUE*> m_serdes_channels_list;
    const std::vector<FIELD_VALUE*> m_pin_dir_list;
    const std::vector<FIELD_VALUE*> m_io_std_list;
    // The rows of each bank text, in row order.
    std::unordered_map<std::string, std::vector<size_t>> m_rows_of_bank;
    std::unordered_map<std::string, ROWS_BY_STANDARD> m_banks;
};

// The rows' lists for the call: those kept for the manager's update pass
// (read at its first call), or a fresh reading outside a pass.
std::shared_ptr<IO_ROW_LISTS> io_row_lists(PE_MANAGER_INTERFACE& pe_manager)
{
    UPDATE_PASS_CACHE* cache = pe_manager.get_update_pass_cache();
    if (cache == nullptr)
        return std::make_shared<IO_ROW_LISTS>(pe_manager);
    // An empty entry is filled in place through this reference. If the reading throws, the entry
    // stays empty and the next call reads again. The key must belong to this type alone, because
    // the any_cast below throws on any other.
    std::any& kept = (*cache)["wv_io_get_powermode_dc_txrx"];
    if (!kept.has_value())
        kept = std::make_shared<IO_ROW_LISTS>(pe_manager);
    // Returns a second owner, so the lists outlive the caller's use of them even if the cache
    // entry goes away.
    return std::any_cast<std::shared_ptr<IO_ROW_LISTS>>(kept);
}

// The walk over a bank's elements in layout order, until the element wanted.
class BANK_LAYOUT
{
public:
    // Keeps references to the two direction texts, which must outlive the object. The target is
    // counted from 0 in layout order.
    BANK_LAYOUT(const std::string& output_value, const std::string& input_value, uint32_t target)
        : m_output_value(output_value), m_input_value(input_value), m_target(target)
    {
    }

    // The modes of the wanted element: laid out in the two passes, or all off
    // when no pin reaches it.
    IO_CONSTANTS_WV::MODE_PAIR modes(const ROWS_BY_STANDARD& rows_by_standard, unsigned pes_per_bank)
    {
        // The count and the waiting pins are not reset, so an object is good for one walk. This
        // pass must run first, as it fills the waiting pins for the second.
        lay_out_rows(rows_by_standard, pes_per_bank);
        if (!m_found)
            lay_out_leftover_pins();
        return m_found ? m_modes : IO_CONSTANTS_WV::s_powerdown_txrx;
    }

private:
    // While nothing is found, m_count is not above m_target: elements 0 to m_count - 1 are dealt
    // with and were not the wanted one. Each step therefore adds its elements and only tests
    // whether the target now lies below the count.
    void lay_out_rows(const ROWS_BY_STANDARD& rows_by_standard, unsigned pes_per_bank)
    {
        const std::string& last_true_differential = IO_CONSTANTS_WV::s_true_differential_io_standards.back();
        for (size_t k = 0; k < IO_CONSTANTS_WV::s_row_pairing_list.size() && !m_found; ++k)
        {
            // The index k gives both the place in the layout and the entry of the mode table.
            const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing = IO_CONSTANTS_WV::s_row_pairing_list[k];
            const auto rows = rows_by_standard.find(pairing.first);
            if (rows != rows_by_standard.end())
            {
                for (const BANK_ROW& row : rows->second)
                {
                    if (pairing.second.empty())
                        lay_out_differential_row(k, row);
                    else
                        lay_out_single_ended_row(k, pairing.first, row);
                    if (m_found)
                        return;
                }
            }
            // Stands outside the row lookup, so the skip also happens in a bank that has no row of
            // this standard.
            if (pairing.first == last_true_differential)
                skip_to_next_bank(pes_per_bank);
        }
    }

    // One element per pin.
    void lay_out_differential_row(size_t k, const BANK_ROW& row)
    {
        // With 4 elements handed out, a row of 3 pins takes elements 4, 5 and 6 and the count
        // becomes 7.
        m_count += row.pins;
        check(k, *row.direction);
    }

    // Two pins per element; an odd pin waits for the next odd pin of its
    // standard, and the two share the element after the second row's pairs.
    void lay_out_single_ended_row(size_t k, const std::string& standard, const BANK_ROW& row)
    {
        // The division drops the odd pin. HSTL_12 rows of 5 outputs and then 3 inputs give
        // elements 0 and 1 to the first row and 2 to the second; the two odd pins share element 3,
        // with the modes TX_TERM_1ON and HPRX_1ON.
        m_count += row.pins / 2;
        const uint64_t shared_element = m_count;
        if (row.pins % 2 == 0)
        {
            check(k, *row.direction);
            return;
        }
        const auto pending = m_pending.find(standard);
        if (pending == m_pending.end())
        {
            // The waiting pin takes no element yet. If no other odd row of its standard follows,
            // the leftover pass places it.
            m_pending.emplace(standard, row.direction);
            check(k, *row.direction);
            return;
        }
        const std::string& pending_direction = *pending->second;
        m_count += 1;
        // Only a shared element with two directions needs its own treatment; with equal directions
        // the check below gives the right modes.
        if (m_target == shared_element && *row.direction != pending_direction)
        {
            take(k);
            // An input pin costs the transmitter a step, an output pin the receiver. As the
            // directions differ, at most one flag is set in each call. A pin that is neither keeps
            // both: beside an input, TX drops to one pin and RX stays at two.
            wv_io_simple_reduce(m_modes.first, *row.direction == m_input_value, pending_direction == m_input_value);
            wv_io_simple_reduce(m_modes.second, *row.direction == m_output_value, pending_direction == m_output_value);
        }
        // The next odd row of this standard starts waiting anew.
        m_pending.erase(pending);
        // After the reduction above, check would load the table entry again and overwrite the
        // reduced modes.
        if (!m_found)
            check(k, *row.direction);
    }

    // The rest of the bank of the last true-differential pin stays off; a
    // count already on a bank boundary stays where it is.
    void skip_to_next_bank(unsigned pes_per_bank)
    {
        if (m_found)
            return;
        ZAN_ASSERT(pes_per_bank > 0);
        // Rounds up to a multiple of the bank size: with 48 elements per bank, a count of 5
        // becomes 48 and elements 5 to 47 stay off, while 0 and 48 are unchanged. A bank without
        // true-differential pins thus skips nothing.
        m_count = (m_count + pes_per_bank - 1) / pes_per_bank * pes_per_bank;
        if (m_target < m_count)
        {
            m_modes = IO_CONSTANTS_WV::s_powerdown_txrx;
            m_found = true;
        }
    }

    // The pins left single: pairs of different standards, then one element
    // each, in the order of the leftover list.
    void lay_out_leftover_pins()
    {
        // Leftover entries follow the row entries in the mode table: with 11 row pairings,
        // leftover pairing 10 (HSTL_12 alone) is entry 21.
        const size_t first_entry = IO_CONSTANTS_WV::s_row_pairing_list.size();
        for (size_t j = 0; j < IO_CONSTANTS_WV::s_leftover_pairing_list.size() && !m_found; ++j)
        {
            if (m_pending.empty())
                return;
            const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing = IO_CONSTANTS_WV::s_leftover_pairing_list[j];
            const auto first = m_pending.find(pairing.first);
            if (first == m_pending.end())
                continue;
            if (pairing.second.empty())
            {
                // Equality is enough here, because each placement adds exactly one element and the
                // count has not passed the target.
                if (m_target == m_count)
                {
                    take(first_entry + j);
                    apply_direction(*first->second);
                }
                m_pending.erase(first);
                m_count += 1;
                continue;
            }
            const auto second = m_pending.find(pairing.second);
            if (second == m_pending.end())
                continue;
            if (m_target == m_count)
            {
                take(first_entry + j);
                const std::string& first_direction = *first->second;
                const std::string& second_direction = *second->second;
                // Equal directions turn the unused side off completely; a reduction would take one
                // step only and leave one pin's mode on.
                if (first_direction == second_direction)
                {
                    apply_direction(first_direction);
                }
                else
                {
                    // For HSTL_12 as output with 1_2 as input, TX_1TERM is looked up under 1_2 and
                    // becomes TX_TERM_1ON, and LPRX_HPRX is looked up under HSTL_12 and becomes
                    // LPRX_1ON: each pin keeps the mode it would have alone.
                    reduce(m_modes.first, pairing, first_direction == m_input_value, second_direction == m_input_value);
                    reduce(m_modes.second, pairing, first_direction == m_output_value,
                           second_direction == m_output_value);
                }
            }
            // Both pins leave the waiting list, so later pairings that name either standard are
            // passed over.
            m_pending.erase(first);
            m_pending.erase(pairing.second);
            m_count += 1;
        }
    }

    // The recipe is chosen per mode, not per pairing: HSTL_12 with HSUL_12 has TX_1TERM, which
    // needs the complex recipe, and HPRX_2ON, which needs the simple one.
    static void reduce(std::string& mode,
                       const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing,
                       bool first_pin_off,
                       bool second_pin_off)
    {
        if (IO_CONSTANTS_WV::s_simple_reduce_recipe.count(mode) != 0)
            wv_io_simple_reduce(mode, first_pin_off, second_pin_off);
        else
            wv_io_complex_reduce(mode, pairing, first_pin_off, second_pin_off);
    }

    // Ends the walk when the elements just added include the target. It gives them all the same
    // modes, so a shared element with mixed directions must be handled before this call.
    void check(size_t k, const std::string& direction)
    {
        if (m_target < m_count)
        {
            take(k);
            apply_direction(direction);
        }
    }

    void take(size_t attr_index)
    {
        // Fails if the pairing lists have grown beyond the mode table, instead of reading past its
        // end.
        ZAN_ASSERT(attr_index < IO_CONSTANTS_WV::s_txrx_attr_map.size());
        // A copy, so the later reductions do not touch the shared table.
        m_modes = IO_CONSTANTS_WV::s_txrx_attr_map[attr_index];
        m_found = true;
    }

    // Pins that share one direction: an output has no receiver, an input no
    // transmitter.
    void apply_direction(const std::string& direction)
    {
        // A direction equal to neither text leaves both modes as the table gives them.
        if (direction == m_output_value)
            m_modes.second = IO_CONSTANTS_WV::s_powerdown_rx;
        else if (direction == m_input_value)
            m_modes.first = IO_CONSTANTS_WV::s_powerdown_tx;
    }

    const std::string& m_output_value;
    const std::string& m_input_value;
    const uint64_t m_target;
    IO_CONSTANTS_WV::MODE_PAIR m_modes;
    bool m_found = false;
    // Elements handed out so far.
    uint64_t m_count = 0;
    // The direction of the one pin of each standard that waits for a partner.
    std::unordered_map<std::string, const std::string*> m_pending;
};
} // namespace

IO_CONSTANTS_WV::MODE_PAIR wv_io_get_powermode_dc_txrx(const NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                       PE_MANAGER_INTERFACE* pe_manager,
                                                       int pe_index)
{
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string& bank = get_named_string_parameter(named_translation_parameters, "bank");
    const std::string& output_value = get_named_string_parameter(named_translation_parameters, "output_value");
    const std::string& input_value = get_named_string_parameter(named_translation_parameters, "input_value");
    const unsigned offset = get_named_unsigned_parameter(named_translation_parameters, "offset");
    const unsigned pes_per_bank = get_named_unsigned_parameter(named_translation_parameters, "pes_per_bank");
    // The wanted position in the layout: index 3 with offset 48 asks for element 51, counted from
    // 0.
    const uint32_t target = static_cast<uint32_t>(pe_index) + offset;

    // Must live until the walk is done, since the rows passed below belong to these lists; without
    // a cache this is their only owner.
    const std::shared_ptr<IO_ROW_LISTS> lists = io_row_lists(*pe_manager);
    return BANK_LAYOUT(output_value, input_value, target).modes(lists->bank_rows(bank), pes_per_bank);
}

// Runs the whole walk and keeps the TX half. Within an update pass the rows are already read, so
// the separate call for RX repeats just the walk.
void TRANSLATION_FUNCTIONS_WV::wv_io_set_powermode_dc_tx(RULE_PARAMETER_LIST&,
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
    result.set_value_string(wv_io_get_powermode_dc_txrx(named_translation_parameters, pe_manager, pe_index).first);
}

// Makes the same walk as the TX function; given the same parameters and index, the two modes come
// from one consistent pair.
void TRANSLATION_FUNCTIONS_WV::wv_io_set_powermode_dc_rx(RULE_PARAMETER_LIST&,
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
    result.set_value_string(wv_io_get_powermode_dc_txrx(named_translation_parameters, pe_manager, pe_index).second);
}
