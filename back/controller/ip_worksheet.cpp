#include "ip_worksheet.h"

#include "gui_group_description.h"
#include "helpers.h"
#include "ip_worksheet_impl_kz.h"
#include "model.h"
#include "range.h"
#include "wavenholt/ip_worksheet_impl_wv.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace
{
// One page that receives generated rows: its name and generated-row group.
struct TARGET_PAGE
{
    std::string page_name;
    std::string group_id;
};

// The three target pages in the order in which their old rows are reset.
std::vector<TARGET_PAGE> target_pages(const IP_WORKSHEET_IMPL& impl)
{
    return {{impl.get_io_worksheet_name(), impl.get_io_group_name()},
            {impl.get_logic_worksheet_name(), impl.get_logic_group_name()},
            {impl.get_pll_worksheet_name(), impl.get_pll_group_name()}};
}
} // namespace

IP_WORKSHEET::IP_WORKSHEET(ZAN_FAMILY family, MODEL* model, const XML_PARSER_ZAN& reader)
    : WORKSHEET(model, s_name, reader), m_impl(create_impl(family))
{
    ZAN_ASSERT(m_impl != nullptr);
    m_impl->initialize(m_ip_types);
}

// Members go in reverse order: the implementation first.
IP_WORKSHEET::~IP_WORKSHEET() = default;

std::unique_ptr<IP_WORKSHEET_IMPL> IP_WORKSHEET::create_impl(ZAN_FAMILY family)
{
    switch (family)
    {
    case ZAN_FAMILY::WAVENHOLT:
        return std::make_unique<IP_WORKSHEET_IMPL_WV>();
    case ZAN_FAMILY::KAZRIN:
        return std::make_unique<IP_WORKSHEET_IMPL_KZ>();
    default:
        return nullptr;
    }
}

void IP_WORKSHEET::update_ips()
{
    // Taken out first, so that a failure does not leave the rows listed for
    // every later update.
    std::vector<uint32_t> rows;
    rows.swap(m_changed_ip_rows);
    auto next = rows.begin();
    // Should a row fail, the rows after it stay listed for the next update.
    auto keep_rest = qScopeGuard([this, &rows, &next] {
        rows.erase(rows.begin(), next + 1);
        m_changed_ip_rows.swap(rows);
    });
    for (; next != rows.end(); ++next)
    {
        if (*next < get_range(s_ip_type_key)->get_height())
            regenerate_ip_rows(*next);
    }
    keep_rest.dismiss();
    propagate_changes();
}

void IP_WORKSHEET::reset_ranges()
{
    m_changed_ip_rows.clear();
    WORKSHEET::reset_ranges();
}

void IP_WORKSHEET::import_data(IMPORT_DATA& data,
                               const std::string& version,
                               IMPORT_DATA::IMPORT_FORMAT format,
                               const std::vector<std::string>& warnings)
{
    m_changed_ip_rows.clear();
    WORKSHEET::import_data(data, version, format, warnings);
}

void IP_WORKSHEET::resize_range(const std::string& range_name, unsigned rows, unsigned columns)
{
    WORKSHEET::resize_range(range_name, rows, columns);
}

void IP_WORKSHEET::update_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field)
{
    record_changed_ip_rows(location, field);
}

void IP_WORKSHEET::record_changed_ip_rows(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field)
{
    WORKSHEET::update_field(location, field);

    const std::string& range_name = get_group_description(location.name)->get_range_name(field);
    // Only a cell edit of the front end records a previous value: values set
    // by an import, a reset or the regeneration itself note no row.
    if (!has_previous_value(range_name))
        return;
    const RANGE* range = get_range(range_name);
    // A refused edit leaves the cell at its previous text: nothing of the
    // row changed, so its generated rows stay as they are.
    const std::string& previous = get_previous_value(range_name);
    // Only rows with a raised flag can hold a changed cell; ascending.
    for (const uint32_t row : range->get_flagged_rows())
    {
        if (range->is_changed(row, 0) && range->get(row, 0) != previous &&
            std::find(m_changed_ip_rows.begin(), m_changed_ip_rows.end(), row) == m_changed_ip_rows.end())
        {
            m_changed_ip_rows.push_back(row);
        }
    }
}

std::string IP_WORKSHEET::get_ip_value(const char* key, uint32_t row) const
{
    return get_range(key)->get(row, 0);
}

void IP_WORKSHEET::set_ip_value(const char* key, uint32_t row, const std::string& text)
{
    get_range(key)->set(text, row, 0, /*set_flag=*/false);
}

std::string IP_WORKSHEET::build_change_tag(uint32_t row, const std::string& old_module) const
{
    // The entries that decide the generated rows, as stored. The memory
    // devices, the I/O voltage and the I/O standards follow the clocks, as
    // the builders read them too.
    static const std::vector<std::pair<const char*, const char*>> s_parts = {{"_", s_ip_type_key},
                                                                             {"_dq_", s_dq_pins_key},
                                                                             {"_dqs_", s_dqs_groups_key},
                                                                             {"_addr_", s_address_width_key},
                                                                             {"_ddr_", s_ddr_rate_key},
                                                                             {"", s_phy_rate_key},
                                                                             {"_memfreq_", s_mem_clock_freq_key},
                                                                             {"_pllfreq_", s_pll_clock_freq_key},
                                                                             {"_memdevices_", s_num_mem_devices_key},
                                                                             {"_iovoltage_", s_io_voltage_key},
                                                                             {"_addrstd_", s_addr_io_std_key},
                                                                             {"_datastd_", s_data_io_std_key},
                                                                             {"_dqsstd_", s_data_dqs_io_std_key},
                                                                             {"_memclkstd_", s_mem_clk_io_std_key},
                                                                             {"_rzqstd_", s_oct_rzq_io_std_key},
                                                                             {"_pllclkstd_", s_pll_clk_io_std_key}};

    std::string tag = old_module;
    for (const auto& part : s_parts)
        tag += part.first + get_ip_value(part.second, row);
    return tag;
}

void IP_WORKSHEET::regenerate_ip_rows(uint32_t row)
{
    const std::string ip_type = get_ip_value(s_ip_type_key, row);
    const std::string old_module = get_ip_value(s_module_key, row);
    std::string new_module;
    if (ip_type != s_no_ip_type)
    {
        new_module = ip_type + std::to_string(static_cast<uint64_t>(row) + 1);
        const std::string new_tag = build_change_tag(row, old_module);
        if (new_tag == get_ip_value(s_tag_key, row))
            return;
        set_ip_value(s_tag_key, row, new_tag);
    }
    else
    {
        if (old_module.empty())
            return;
        set_ip_value(s_tag_key, row, "");
    }

    if (!old_module.empty())
    {
        std::vector<uint32_t> rows;
        for (const TARGET_PAGE& target : target_pages(*m_impl))
        {
            find_rows_by_module(target.page_name, old_module, rows);
            reset_rows(target.page_name, target.group_id, rows);
        }
    }

    set_ip_value(s_module_key, row, new_module);
    if (new_module.empty())
        return;

    try
    {
        generate_rows(row);
    }
    catch (const std::exception&)
    {
        // A row that failed regenerates again at its next edit, whatever
        // the edit, and fails the same way.
        set_ip_value(s_tag_key, row, "");
        throw;
    }
}

void IP_WORKSHEET::generate_rows(uint32_t row)
{
    // A type that the implementation did not register generates nothing.
    const std::vector<IP_TYPE_TARGET>& targets = m_ip_types[get_ip_value(s_ip_type_key, row)];
    FREE_ROW_CURSORS cursors;
    for (const IP_TYPE_TARGET& target : targets)
    {
        for (const int32_t pin_group_id : target.m_pin_group_ids)
        {
            IP_GENERATED_ROW record;
            record.m_pin_group_id = pin_group_id;
            const ROW_BUILDER builder = m_impl->get_row_builder(pin_group_id);
            (m_impl.get()->*builder)(*this, row, record, pin_group_id);
            place_generated_row(std::move(record), &cursors);
        }
        // The new rows' own rules run before the next target's rows.
        get_model()->get_worksheet(target.m_page_name)->propagate_changes();
    }
}

void IP_WORKSHEET::find_rows_by_module(const std::string& page_name,
                                       const std::string& module,
                                       std::vector<uint32_t>& rows) const
{
    const WORKSHEET* page = get_model()->get_worksheet(page_name);
    const std::string column = HELPERS::to_upper(page_name) + "USERINPUT" + "_" + "MODULE";
    rows.clear();
    const std::string group_id = page->get_group_of_range(column);
    ZAN_ASSERT_MSG(!group_id.empty(), "The module column " + column + " of page " + page_name + " is in no group");
    const RANGE* range = page->get_range(column);
    const int32_t row_count = page->get_group_description(group_id)->get_row_count();
    for (int32_t row = 0; row < row_count; ++row)
    {
        if (range->get(static_cast<unsigned>(row), 0) == module)
            rows.push_back(static_cast<uint32_t>(row));
    }
}

void IP_WORKSHEET::reset_rows(const std::string& page_name,
                              const std::string& group_id,
                              const std::vector<uint32_t>& rows)
{
    WORKSHEET* page = get_model()->get_worksheet(page_name);
    for (const uint32_t row : rows)
        page->reset_row(group_id, row);
    page->propagate_changes();
}

uint32_t IP_WORKSHEET::find_or_add_row(const std::string& page_name, const std::string& group_id, uint32_t first_row)
{
    WORKSHEET* page = get_model()->get_worksheet(page_name);
    const int row = page->find_default_row(group_id, static_cast<int32_t>(std::min<uint32_t>(first_row, INT32_MAX)));
    if (row >= 0)
        return static_cast<uint32_t>(row);
    return page->resize_group(group_id, 1);
}

void IP_WORKSHEET::apply_generated_row(IP_GENERATED_ROW record)
{
    place_generated_row(std::move(record), nullptr);
}

void IP_WORKSHEET::place_generated_row(IP_GENERATED_ROW record, FREE_ROW_CURSORS* cursors)
{
    ZAN_ASSERT_MSG(!record.m_values.empty(),
                   "The generated row of pin group " + std::to_string(record.m_pin_group_id) + " holds no value");
    WORKSHEET* page = get_model()->get_worksheet(record.m_page_name);
    uint32_t* cursor = cursors == nullptr ? nullptr : &(*cursors)[{record.m_page_name, record.m_group_id}];
    const uint32_t row = find_or_add_row(record.m_page_name, record.m_group_id, cursor == nullptr ? 0 : *cursor);
    for (const auto& value : record.m_values)
        page->get_range(value.first)->set(value.second, row, 0, /*set_flag=*/false);
    if (cursor != nullptr)
        *cursor = row + 1;

    // Every group keeps a free default row at its end, within the row limit.
    const RANGE* first = page->get_range(record.m_values.begin()->first);
    const std::string group_id = page->get_group_of_range(first->get_name());
    if (row + 1 == first->get_height() && page->room_for_rows(group_id, 1) != 0)
        page->resize_group(group_id, 1);
}
