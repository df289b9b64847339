// What the Kazrin manager does around an import and for its developers: the
// preparation of an export file before the worksheets import it, and the
// developer dumps of the MOS savings and the VID voltage.

#include "kazrin/pe_manager_kz.h"

#include "kazrin/export_layout_kz.h"

#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/zano_functions_kz.h"

#include "debug_message.h"
#include "helpers.h"
#include "ini_settings.h"
#include "lutram_import_info.h"
#include "zan_exception.h"

#include "pwx_pe_kz/pe_kz_leakage.h"

#include <QSaveFile>
#include <QString>

#include <filesystem>
#include <locale>
#include <sstream>
#include <string>

namespace
{
const char* const s_developer_rights = "get_developer_rights";
const char* const s_mos_savings_file = "mos_savings.dump";
const char* const s_vid_voltage_file = "vid_voltage.dump";
const char* const s_vid_not_enabled = "VID is not enabled";
// The VID voltage the export reports for a part without VID rails.
constexpr int s_default_vid_voltage_mv = 900;

// Whether a developer dump is asked for: its own switch and the developer
// switch. The switches only gate debug output.
bool dump_is_on(const std::string& key)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    return settings.ini_is_on(key) && settings.ini_is_on(s_developer_rights);
}

// The value and a line break, as a default stream prints them.
template <typename VALUE>
std::string dump_line(const VALUE& value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value << "\n";
    return text.str();
}

// Replaces the file by the text as a whole (the old file stays when the new
// one cannot be written completely); a failure gives one debug line naming
// the file.
void write_whole_file(const std::filesystem::path& path, const std::string& text)
{
    QSaveFile file(QString::fromStdString(path.string()));
    const auto size = static_cast<qint64>(text.size());
    if (file.open(QIODevice::WriteOnly) && file.write(text.data(), size) == size && file.commit())
        return;
    print_debug_message(1, "The developer file \"%s\" could not be written.", path.string().c_str());
}
} // namespace

void PE_MANAGER_KZ::prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings)
{
    // Nothing of an earlier import, a failed one included, outlives the
    // start of this one.
    lutram_import_infos.clear();
    ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups.clear();
    ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.clear();
    ZANO_IMPORT_FUNCTIONS_JX::report_unsupported_import_blocks(&data, s_unsupported_import_blocks, warnings);
    // Only the rules of an export read the caches and the clock lines.
    if (data.get_import_format() != IMPORT_DATA::ZANO_FORMAT)
        return;
    // An export of a layout the check knows has each value checked; the
    // lines that the logic and LUTRAM caches and the clock rows read are
    // checked in any case.
    EXPORT_VALUE_CHECK::check(data, export_layout_kz_of_version(data.get_import_version()));
    // The LUTRAM cache first: the Jaxmoor logic builder takes the LUTRAM
    // registers off the register counts.
    ZANO_IMPORT_FUNCTIONS_KZ::build_lutram_cache_kz(data);
    ZANO_IMPORT_FUNCTIONS_KZ::build_logic_clock_cache_kz(data);
    ZANO_IMPORT_FUNCTIONS_JX::prepare_clock_walks(data);
}

double PE_MANAGER_KZ::get_mos_savings()
{
    const auto* top_leakage_pe = dynamic_cast<const PE_KZ_LEAKAGE*>(m_top_level_leakage_pe);
    ZAN_ASSERT(top_leakage_pe);
    return top_leakage_pe->calculate_statistical_max_of_sum_savings();
}

double PE_MANAGER_KZ::get_statistical_leakage_savings()
{
    return m_top_level_leakage_pe == nullptr ? 0.0 : get_mos_savings();
}

int PE_MANAGER_KZ::get_max_calculated_vid_voltage_in_mv() const
{
    return m_vid_calculator.get_max_calculated_vid_voltage_in_mv();
}

void PE_MANAGER_KZ::dump(std::ostream& stream)
{
    dump_mos_savings(stream);
    dump_vid_voltage(stream);
}

void PE_MANAGER_KZ::dump_mos_savings(std::ostream& stream)
{
    if (!dump_is_on(INI_SETTINGS::s_dump_mos_savings))
        return;
    const double savings = get_mos_savings();
    stream << "0,MOS_SAVINGS," << savings << "\n";
}

void PE_MANAGER_KZ::dump_vid_voltage(std::ostream& stream)
{
    if (!dump_is_on(INI_SETTINGS::s_dump_vid_voltage))
        return;
    const int millivolts = has_vid_rails() ? get_max_calculated_vid_voltage_in_mv() : s_default_vid_voltage_mv;
    const double volts = HELPERS::volts_from_millivolts(millivolts);
    stream << "0,VID_VOLTAGE_MV," << millivolts << "\n";
    stream << "0,VID_VOLTAGE," << volts << "\n";
}

void PE_MANAGER_KZ::write_mos_savings_dump()
{
    if (!dump_is_on(INI_SETTINGS::s_dump_mos_savings))
        return;
    const double savings = get_mos_savings();
    if (!fill_working_directory())
        return;
    write_whole_file(m_working_directory / s_mos_savings_file, dump_line(savings));
}

void PE_MANAGER_KZ::write_vid_voltage_dump()
{
    if (!dump_is_on(INI_SETTINGS::s_dump_vid_voltage))
        return;
    const std::string text =
        has_vid_rails() ? dump_line(get_max_calculated_vid_voltage_in_mv()) : dump_line(s_vid_not_enabled);
    if (!fill_working_directory())
        return;
    write_whole_file(m_working_directory / s_vid_voltage_file, text);
}

void PE_MANAGER_KZ::write_developer_dumps()
{
    write_vid_voltage_dump();
    write_mos_savings_dump();
}
