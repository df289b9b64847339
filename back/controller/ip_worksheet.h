#pragma once

#include "ip_worksheet_impl.h"
#include "worksheet.h"
#include "zan_family.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The page "IO-IP": one row per memory interface or processor peripheral of
// the design. Each IP row that the user edits gets a change tag built from
// its entries; when the tag differs from the stored one, the rows that the
// IP row generated before on the pages "IO", "Logic" and "PLL" are reset and
// the family implementation builds new ones, one per pin group of the IP
// type. Every row generated for one IP row carries its module name (IP type
// and row number plus one), by which it is found again.
class IP_WORKSHEET : public WORKSHEET
{
public:
    static constexpr const char* s_name = "IO-IP";

    // The IP row's entries.
    static constexpr const char* s_ip_type_key = "IPUSERINPUT_IP_TYPE";
    static constexpr const char* s_module_key = "IPUSERINPUT_MODULE";
    static constexpr const char* s_tag_key = "IPUSERINPUT_TAG";
    static constexpr const char* s_dq_pins_key = "IPUSERINPUT_DQ_PINS";
    static constexpr const char* s_dqs_groups_key = "IPUSERINPUT_DQS_GROUPS";
    static constexpr const char* s_address_width_key = "IPUSERINPUT_ADDRESS_WIDTH";
    static constexpr const char* s_ddr_rate_key = "IPUSERINPUT_DDR_RATE";
    static constexpr const char* s_phy_rate_key = "IPUSERINPUT_PHY_RATE";
    static constexpr const char* s_mem_clock_freq_key = "IPUSERINPUT_MEM_CLOCK_FREQ";
    static constexpr const char* s_pll_clock_freq_key = "IPUSERINPUT_PLL_CLOCK_FREQ";
    static constexpr const char* s_num_mem_devices_key = "IPUSERINPUT_NUM_MEM_DEVICES";
    static constexpr const char* s_io_voltage_key = "IPUSERINPUT_IO_VOLTAGE";
    static constexpr const char* s_addr_io_std_key = "IPUSERINPUT_ADDR_IO_STD";
    static constexpr const char* s_data_io_std_key = "IPUSERINPUT_DATA_IO_STD";
    static constexpr const char* s_data_dqs_io_std_key = "IPUSERINPUT_DATA_DQS_IO_STD";
    static constexpr const char* s_mem_clk_io_std_key = "IPUSERINPUT_MEM_CLK_IO_STD";
    static constexpr const char* s_oct_rzq_io_std_key = "IPUSERINPUT_OCT_RZQ_IO_STD";
    static constexpr const char* s_pll_clk_io_std_key = "IPUSERINPUT_PLL_CLK_IO_STD";

    // The IP type text of a row without IP.
    static constexpr const char* s_no_ip_type = " ";

    // The page "IO-IP" of the model, with the family's implementation and
    // its IP type table. A family without implementation is refused.
    IP_WORKSHEET(ZAN_FAMILY family, MODEL* model, const XML_PARSER_ZAN& reader);
    // Deletes the implementation first.
    ~IP_WORKSHEET() override;

    // Regenerates the noted IP rows, in the order noted, then passes the
    // page's changes on. The list is emptied first; rows beyond the page's
    // rows are skipped. When a row fails, its stored tag is emptied (so that
    // its next edit regenerates it again and reports the failure again) and
    // the rows noted after it are kept for the next update.
    void update_ips() override;
    // The base reset; the noted rows are forgotten, since the page goes back
    // to its default rows.
    void reset_ranges() override;
    // The base import; the noted rows are forgotten.
    void import_data(IMPORT_DATA& data,
                     const std::string& version,
                     IMPORT_DATA::IMPORT_FORMAT format,
                     const std::vector<std::string>& warnings) override;
    void resize_range(const std::string& range_name, unsigned rows, unsigned columns) override;
    // The base update of the field, then records for regeneration every row
    // whose cell of the field the front end edited since the last clear.
    void update_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field) override;
    // The same as update_field.
    void record_changed_ip_rows(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field);

    // The family's implementation of the page: Serenta (WAVENHOLT) and
    // Talvex 10 (KAZRIN) have one, every other family none (null).
    static std::unique_ptr<IP_WORKSHEET_IMPL> create_impl(ZAN_FAMILY family);

    // The rows waiting for regeneration, in the order noted.
    const std::vector<uint32_t>& get_changed_ip_rows() const { return m_changed_ip_rows; }

    // The change tag of an IP row with the module it held before: every
    // entry that the row builders read, as stored.
    std::string build_change_tag(uint32_t row, const std::string& old_module) const;

    // The whole regeneration of one IP row.
    void regenerate_ip_rows(uint32_t row);
    // Fills rows (emptied first) with the rows, ascending, of the page's
    // generated-row group whose module cell equals the module. A module
    // column in no group is refused.
    void find_rows_by_module(const std::string& page_name,
                             const std::string& module,
                             std::vector<uint32_t>& rows) const;
    // Resets each row of the page's group to its defaults, in order, then
    // passes the page's changes on.
    void reset_rows(const std::string& page_name, const std::string& group_id, const std::vector<uint32_t>& rows);
    // The first default row of the page's group from the first row given on,
    // else a row added at its end.
    uint32_t find_or_add_row(const std::string& page_name, const std::string& group_id, uint32_t first_row = 0);
    // Writes the record's cells into the first default row of its group and
    // keeps a free default row at the group's end. A record without cells is
    // refused before anything is written.
    void apply_generated_row(IP_GENERATED_ROW record);

private:
    friend class IP_WORKSHEET_TEST_ACCESS;

    // While one IP row generates its rows: per (page, group), the row from
    // which the next free row is looked for; the rows above it are filled.
    using FREE_ROW_CURSORS = std::map<std::pair<std::string, std::string>, uint32_t>;

    std::string get_ip_value(const char* key, uint32_t row) const;
    void set_ip_value(const char* key, uint32_t row, const std::string& text);
    // The rows of every target type of the row's IP type, one per pin group.
    // Each group's free rows are looked for once from its first row on, not
    // again from the top for every generated row.
    void generate_rows(uint32_t row);
    // apply_generated_row, looking for the free row from the group's cursor
    // on (from the first row without cursors) and moving the cursor below
    // the row written.
    void place_generated_row(IP_GENERATED_ROW record, FREE_ROW_CURSORS* cursors);

    std::vector<uint32_t> m_changed_ip_rows;
    IP_TYPE_TABLE m_ip_types;
    std::unique_ptr<IP_WORKSHEET_IMPL> m_impl;
};
