#include "ip_worksheet_impl.h"

#include "not_implemented_yet.h"
#include "zan_exception.h"

IP_WORKSHEET_IMPL::~IP_WORKSHEET_IMPL() = default;

void IP_WORKSHEET_IMPL::initialize(IP_TYPE_TABLE& table)
{
    add_ip_type_ddr3_sdram_hmc(table);
    add_ip_type_ddr4_sdram_hmc(table);
    add_ip_type_ddr3l_sdram_hmc(table);
    add_ip_type_lpddr3_sdram_hmc(table);
    add_ip_type_rldram3_koraphy(table);
    add_ip_type_qdr2_plus_sram(table);
    add_ip_type_qdr4(table);
    add_ip_type_qspi_hps(table);
    add_ip_type_sdmmc_hps(table);
    add_ip_type_usb_hps(table);
    add_ip_type_emac_hps(table);
    add_ip_type_spim_hps(table);
    add_ip_type_spis_hps(table);
    add_ip_type_uart_hps(table);
    add_ip_type_i2c_hps(table);
    add_ip_type_nand_hps(table);
    add_ip_type_trace_hps(table);
    add_ip_type_external_oscillator_hps(table);
    add_ip_type_sdmmc(table);
    add_ip_type_usb(table);
    add_ip_type_emac(table);
    add_ip_type_spim(table);
    add_ip_type_spis(table);
    add_ip_type_uart(table);
    add_ip_type_i2c(table);
    add_ip_type_nand(table);
    add_ip_type_trace(table);
}

std::string IP_WORKSHEET_IMPL::get_io_worksheet_name() const
{
    return "IO";
}

std::string IP_WORKSHEET_IMPL::get_io_group_name() const
{
    return "io_row_group";
}

std::string IP_WORKSHEET_IMPL::get_logic_worksheet_name() const
{
    return "Logic";
}

std::string IP_WORKSHEET_IMPL::get_logic_group_name() const
{
    return "logic_row_group";
}

std::string IP_WORKSHEET_IMPL::get_pll_worksheet_name() const
{
    return "PLL";
}

std::string IP_WORKSHEET_IMPL::get_pll_group_name() const
{
    return "pll_row_group";
}

std::string IP_WORKSHEET_IMPL::get_user_comments_key(const std::string& prefix) const
{
    return prefix + s_user_comments_suffix;
}

std::string IP_WORKSHEET_IMPL::get_ip_config_type_name(int32_t pin_group_id) const
{
    const auto found = m_pin_group_labels.find(pin_group_id);
    if (found == m_pin_group_labels.end())
        throw ZAN_EXCEPTION("Unknown IP Config type.", __FILE__, __LINE__);
    return found->second;
}

int IP_WORKSHEET_IMPL::get_dq_pins(const WORKSHEET&, uint32_t) const
{
    throw_not_implemented_yet("IP_WORKSHEET_IMPL::get_dq_pins", __FILE__, __LINE__);
}

int IP_WORKSHEET_IMPL::get_dq_per_dqs_group(const WORKSHEET&, uint32_t) const
{
    throw_not_implemented_yet("IP_WORKSHEET_IMPL::get_dq_per_dqs_group", __FILE__, __LINE__);
}

int IP_WORKSHEET_IMPL::get_address_command_pins(const WORKSHEET&, uint32_t) const
{
    throw_not_implemented_yet("IP_WORKSHEET_IMPL::get_address_command_pins", __FILE__, __LINE__);
}

// The IP types register their targets as their rows are written; until then an
// IP type places no rows.
void IP_WORKSHEET_IMPL::add_ip_type_ddr3_sdram_hmc(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_ddr4_sdram_hmc(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_ddr3l_sdram_hmc(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_lpddr3_sdram_hmc(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_rldram3_koraphy(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_qdr2_plus_sram(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_qdr4(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_qspi_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_sdmmc_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_usb_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_emac_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_spim_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_spis_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_uart_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_i2c_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_nand_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_trace_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_external_oscillator_hps(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_sdmmc(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_usb(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_emac(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_spim(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_spis(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_uart(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_i2c(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_nand(IP_TYPE_TABLE&)
{
}
void IP_WORKSHEET_IMPL::add_ip_type_trace(IP_TYPE_TABLE&)
{
}

ROW_BUILDER IP_WORKSHEET_IMPL::get_row_builder(int32_t pin_group_id) const
{
    const auto found = m_row_builders.find(pin_group_id);
    if (found == m_row_builders.end() || found->second == nullptr)
        throw ZAN_EXCEPTION("No row builder for pin group " + std::to_string(pin_group_id) + ".", __FILE__, __LINE__);
    return found->second;
}

void IP_WORKSHEET_IMPL::register_shared_pin_group_names()
{
    static const std::pair<int32_t, const char*> s_labels[] = {
        {0, "mem_dq Pin(s)"},
        {1, "mem_dqs Pin(s)"},
        {2, "mem_dbi Pin(s)"},
        {3, "mem_dm Pin(s)"},
        {4, "Memory address and controller Pin(s)"},
        {5, "mem_ck Pin(s)"},
        {6, "pll_ref_clk Pin"},
        {7, "oct_rzqin Pin"},
        {8, "bank address Pin"},
        {9, "mem_qk Pin(s)"},
        {10, "mem_dk Pin(s)"},
        {11, "mem_dq Pin(s)"},
        {12, "mem_k Pin(s)"},
        {13, "mem_cq Pin(s)"},
        {14, "Controller Pin(s)"},
        {15, "mem_d Pin(s)"},
        {16, "mem_q Pin(s)"},
        {17, "mem_bws_n Pin(s)"},
        {18, "mem_dka; mem_dkb Pin(s)"},
        {19, "mem_qka; mem_qkb Pin(s)"},
        {20, "mem_qda; mem_qdb Pin(s)"},
        {21, "QSPI IP pin(s)"},
        {22, "SDMMC IP pin(s)"},
        {23, "SPIM IP pin(s)"},
        {24, "SPIS IP pin(s)"},
        {25, "UART IP pin(s)"},
        {26, "I2C IP pin(s)"},
        {27, "NAND IP pin(s)"},
        {28, "USB IP pin(s)"},
        {29, "EMAC IP pin(s)"},
        {30, "TRACE IP pin(s)"},
        {31, "External Oscillator pin(s)"},
        {32, "SDMMC IP pin(s)"},
        {33, "USB IP pin(s)"},
        {34, "EMAC IP pin(s)"},
        {35, "SPIM IP pin(s)"},
        {36, "SPIS IP pin(s)"},
        {37, "UART IP pin(s)"},
        {38, "I2C IP pin(s)"},
        {39, "NAND IP pin(s)"},
        {40, "TRACE IP pin(s)"},
    };
    for (const auto& label : s_labels)
        m_pin_group_labels[label.first] = label.second;
}

void IP_WORKSHEET_IMPL::register_shared_row_builders()
{
    static const std::pair<int32_t, ROW_BUILDER> s_builders[] = {
        {0, &IP_WORKSHEET_IMPL::build_dq_row},
        {1, &IP_WORKSHEET_IMPL::build_dqs_row},
        {2, &IP_WORKSHEET_IMPL::build_dbi_row},
        {3, &IP_WORKSHEET_IMPL::build_dm_row},
        {4, &IP_WORKSHEET_IMPL::build_address_command_row},
        {5, &IP_WORKSHEET_IMPL::build_ck_row},
        {6, &IP_WORKSHEET_IMPL::build_pll_ref_clk_row},
        {7, &IP_WORKSHEET_IMPL::build_oct_rzqin_row},
        {8, &IP_WORKSHEET_IMPL::build_bank_address_row},
        {9, &IP_WORKSHEET_IMPL::build_qk_row},
        {10, &IP_WORKSHEET_IMPL::build_dk_row},
        {11, &IP_WORKSHEET_IMPL::build_rldram_dq_row},
        {12, &IP_WORKSHEET_IMPL::build_k_row},
        {13, &IP_WORKSHEET_IMPL::build_cq_row},
        {14, &IP_WORKSHEET_IMPL::build_controller_pins_row},
        {15, &IP_WORKSHEET_IMPL::build_d_row},
        {16, &IP_WORKSHEET_IMPL::build_q_row},
        {17, &IP_WORKSHEET_IMPL::build_dk_row},
        {18, &IP_WORKSHEET_IMPL::build_dka_dkb_row},
        {19, &IP_WORKSHEET_IMPL::build_dka_dkb_row},
        {20, &IP_WORKSHEET_IMPL::build_qda_qdb_row},
        {21, &IP_WORKSHEET_IMPL::build_qspi_row},
        {22, &IP_WORKSHEET_IMPL::build_sdmmc_row},
        {23, &IP_WORKSHEET_IMPL::build_spim_row},
        {24, &IP_WORKSHEET_IMPL::build_spis_row},
        {25, &IP_WORKSHEET_IMPL::build_uart_row},
        {26, &IP_WORKSHEET_IMPL::build_i2c_row},
        {27, &IP_WORKSHEET_IMPL::build_nand_row},
        {28, &IP_WORKSHEET_IMPL::build_usb_row},
        {29, &IP_WORKSHEET_IMPL::build_emac_hps_row},
        {30, &IP_WORKSHEET_IMPL::build_trace_row},
        {31, &IP_WORKSHEET_IMPL::build_external_oscillator_row},
        {32, &IP_WORKSHEET_IMPL::build_sdmmc_row},
        {33, &IP_WORKSHEET_IMPL::build_usb_row},
        {34, &IP_WORKSHEET_IMPL::build_emac_row},
        {35, &IP_WORKSHEET_IMPL::build_spim_row},
        {36, &IP_WORKSHEET_IMPL::build_spis_row},
        {37, &IP_WORKSHEET_IMPL::build_uart_row},
        {38, &IP_WORKSHEET_IMPL::build_i2c_row},
        {39, &IP_WORKSHEET_IMPL::build_nand_row},
        {40, &IP_WORKSHEET_IMPL::build_trace_row},
        {41, &IP_WORKSHEET_IMPL::build_controller_half_alm_row},
        {42, &IP_WORKSHEET_IMPL::build_controller_ff_row},
        {43, &IP_WORKSHEET_IMPL::build_controller_half_alm_row},
        {44, &IP_WORKSHEET_IMPL::build_controller_ff_row},
        {45, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {46, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {47, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {48, &IP_WORKSHEET_IMPL::build_io_pll_row},
    };
    for (const auto& builder : s_builders)
        set_row_builder(builder.first, builder.second);
}

void IP_WORKSHEET_IMPL::set_row_builder(int32_t pin_group_id, ROW_BUILDER builder)
{
    m_row_builders[pin_group_id] = builder;
}

NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dq_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dqs_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dbi_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dm_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_address_command_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_ck_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_pll_ref_clk_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_oct_rzqin_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_bank_address_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_qk_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dk_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_rldram_dq_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_k_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_cq_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_controller_pins_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_d_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_q_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_dka_dkb_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_qda_qdb_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_qspi_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_sdmmc_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_spim_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_spis_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_uart_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_i2c_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_nand_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_usb_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_emac_hps_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_emac_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_trace_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_external_oscillator_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_controller_half_alm_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_controller_ff_row)
NOT_IMPLEMENTED_YET_ROW_BUILDER(IP_WORKSHEET_IMPL, build_io_pll_row)
