#include "model.h"

#include "controller.h"
#include "data_exported_message.h"
#include "data_imported_message.h"
#include "field_type_description.h"
#include "file_text_quote.h"
#include "import_rule_table.h"
#include "ini_settings.h"
#include "pe_manager_interface.h"
#include "regulator_rows_check.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "ksb_cfg_ini/cfg_ini.h"

#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <climits>
#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The version a save writes for each family name.
const std::vector<std::pair<std::string, std::string>>& save_versions()
{
    static const std::vector<std::pair<std::string, std::string>> s_versions = {
        {"jaxmoor", "1.6"}, {"ondrel10gx", "3.2"}, {"kazrin", "2.13"}, {"wavenholt", "4.2"}};
    return s_versions;
}

// The design as a save writes it, into empty data: the version first, then
// the begin line, every worksheet's rows in worksheet table order and the end
// line, by which a file cut short at a line end is told.
void export_design(const MODEL& model, IMPORT_DATA& data)
{
    data.add_header_data(IMPORT_DATA::s_zan_version_string,
                         MODEL::get_save_version(model.get_pe_manager()->get_debug_family_name()));
    data.add_block_data_line(IMPORT_DATA::s_design_begin_block, new ETL_HASH<std::string>());
    for (WORKSHEET* worksheet : model.get_worksheets())
        worksheet->export_data(data);
    data.add_block_data_line(IMPORT_DATA::s_design_end_block, new ETL_HASH<std::string>());
}

// Every worksheet imports its rows, in worksheet table order, each with the
// warnings given for its page.
void import_worksheets(const MODEL& model,
                       IMPORT_DATA& data,
                       const std::string& version,
                       IMPORT_DATA::IMPORT_FORMAT format,
                       const IMPORT_WARNINGS_BY_PAGE& warnings)
{
    static const std::vector<std::string> s_no_warnings;
    for (WORKSHEET* worksheet : model.get_worksheets())
    {
        const auto page = warnings.find(worksheet->get_name());
        worksheet->import_data(data, version, format, page != warnings.end() ? page->second : s_no_warnings);
    }
}

// What the preparation of an import found wrong with the file's lines (the
// first errors of the data), each on the page its text begins with, else
// on the Main page.
void list_prepared_errors(const MODEL& model, const IMPORT_DATA& data, unsigned count)
{
    const std::vector<WORKSHEET*> worksheets = model.get_worksheets();
    for (unsigned error = 0; error < count; ++error)
    {
        const std::string& text = data.get_error(error);
        auto page = std::find_if(worksheets.begin(), worksheets.end(), [&text](const WORKSHEET* worksheet) {
            return text.rfind(worksheet->get_name() + " page", 0) == 0;
        });
        if (page == worksheets.end())
            page = std::find_if(worksheets.begin(), worksheets.end(),
                                [](const WORKSHEET* worksheet) { return worksheet->get_name() == "Main"; });
        if (page != worksheets.end())
            (*page)->add_import_finding(text);
    }
}

// Writes a file through the writer, replacing an existing one; a file that
// cannot be opened or written is refused, naming it.
void write_output_file(const std::string& file_name, const std::function<void(std::ostream&)>& writer)
{
    std::ofstream stream(file_name, std::ios::out | std::ios::trunc);
    ZAN_ASSERT_MSG(stream.is_open(), "Cannot open the file \"" + file_name + "\" to export the output fields.");
    writer(stream);
    stream.close();
    ZAN_ASSERT_MSG(!stream.fail(), "Cannot write the output fields to the file \"" + file_name + "\".");
}

// The versions of the format that some field type of the architecture
// imports with rules of its own; a version whose only block type is the
// empty text imports nothing and does not count.
std::unordered_set<std::string> get_accepted_versions(const ZAN_ARCHITECTURE& architecture,
                                                      IMPORT_DATA::IMPORT_FORMAT format)
{
    std::unordered_set<std::string> accepted;
    for (const auto& entry : architecture.get_field_type_descriptions())
    {
        const IMPORT_RULE_TABLE& rules = entry.second->get_import_rules(format);
        std::unordered_set<std::string> versions;
        rules.get_versions(versions);
        for (const std::string& version : versions)
        {
            if (rules.find(version) != nullptr)
                accepted.insert(version);
        }
    }
    return accepted;
}
} // namespace

std::string MODEL::get_save_version(const std::string& debug_family_name)
{
    for (const auto& entry : save_versions())
    {
        if (entry.first == debug_family_name)
            return entry.second;
    }
    throw ZAN_EXCEPTION("The current family does not support saving!", __FILE__, __LINE__);
}

bool MODEL::is_save_version(const std::string& debug_family_name, const std::string& version)
{
    const auto& versions = save_versions();
    return std::find(versions.begin(), versions.end(), std::make_pair(debug_family_name, version)) != versions.end();
}

IMPORT_DATA::IMPORT_FORMAT MODEL::import_file(const std::string& file_name)
{
    require_initialized();
    IMPORT_DATA data;
    data.load_data(file_name, read_limits());
    const IMPORT_DATA::IMPORT_FORMAT format = data.get_import_format();
    const std::string version = data.get_import_version();
    check_import_compatibility(data, version, format);
    reset();
    IMPORT_WARNINGS_BY_PAGE warnings;
    m_pe_manager->prepare_import_data(data, warnings);
    const unsigned prepared_errors = data.get_num_of_errors();
    warn_of_missing_family_block(data, format, warnings);
    // A design file of our own without a power tree opens with the default
    // one, as a new design does; an export keeps what it holds, and a file
    // cut short has lost its own (the pages name what it lacks).
    m_default_power_tree_pending =
        format == IMPORT_DATA::ZAN_FORMAT && !holds_power_tree(data) && !data.get_cut_end().has_value();
    import_worksheets(*this, data, version, format, warnings);
    list_prepared_errors(*this, data, prepared_errors);
    list_design_findings(data, format);
    return format;
}

std::unique_ptr<MODEL> MODEL::open_beside(const std::string& file_name) const
{
    require_initialized();
    try
    {
        auto opened = std::make_unique<MODEL>();
        try
        {
            opened->initialize_beside(*this);
        }
        catch (const ZAN_EXCEPTION&)
        {
            // The set-up reads what the open model was set up from: its
            // failure (memory running out, mostly) is no fault of the file,
            // and would not say which open failed.
            std::throw_with_nested(
                ZAN_EXCEPTION("File " + file_name + " could not be opened: the estimator could not be set up for it.",
                              __FILE__, __LINE__));
        }
        const IMPORT_DATA::IMPORT_FORMAT format = opened->import_file(file_name);
        try
        {
            opened->update();
        }
        catch (const ZAN_EXCEPTION&)
        {
            // The file was read, but its design could not be estimated: the
            // failure alone would not say which open failed.
            std::throw_with_nested(
                ZAN_EXCEPTION("File " + file_name + " could not be opened; the design open before is unchanged.",
                              __FILE__, __LINE__));
        }
        opened->push_message(std::make_unique<DATA_IMPORTED_MESSAGE>(file_name, static_cast<int32_t>(format)));
        return opened;
    }
    catch (const std::bad_alloc&)
    {
        // The model beside is gone by now, and with it the memory it took.
        throw ZAN_EXCEPTION(too_large_text(file_name), __FILE__, __LINE__);
    }
    catch (const ZAN_EXCEPTION& failure)
    {
        // A step that names its context around memory running out.
        if (has_memory_level(failure))
            throw ZAN_EXCEPTION(too_large_text(file_name), __FILE__, __LINE__);
        throw;
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        throw ZAN_EXCEPTION(too_large_text(file_name), __FILE__, __LINE__);
    }
}

void MODEL::take_place(std::unique_ptr<MODEL>& slot, std::unique_ptr<MODEL> opened, const std::string& file_name)
{
    ZAN_ASSERT(slot != nullptr && opened != nullptr && !opened->m_pending_open);
    // Made before anything moves: a failure leaves the slot as it was.
    PENDING_OPEN open{file_name, nullptr};
    open.previous = std::move(slot);
    opened->m_pending_open = std::move(open);
    slot = std::move(opened);
}

std::unique_ptr<MODEL> MODEL::take_design_open_before(std::string& file_name) noexcept
{
    std::unique_ptr<MODEL> previous = std::move(m_pending_open->previous);
    file_name = std::move(m_pending_open->file_name);
    m_pending_open.reset();
    return previous;
}

std::string MODEL::too_large_text(const std::string& file_name)
{
    return "File " + file_name + " is too large to import: it does not fit in memory. Aborting import.";
}

IMPORT_DATA::READ_LIMITS MODEL::read_limits() const
{
    IMPORT_DATA::READ_LIMITS limits = IMPORT_DATA::design_limits();
    // A block of a design file holds the rows of the page of the group of
    // its name.
    limits.page_of_block = [this](const std::string& block) {
        for (WORKSHEET* worksheet : get_worksheets())
        {
            if (worksheet->get_gui_group_descriptions().count(block) != 0)
                return worksheet->get_name();
        }
        return std::string();
    };
    return limits;
}

void MODEL::warn_of_missing_family_block(const IMPORT_DATA& data,
                                         IMPORT_DATA::IMPORT_FORMAT format,
                                         std::map<std::string, std::vector<std::string>>& warnings) const
{
    if (format != IMPORT_DATA::ZAN_FORMAT || data.block_exists(s_family_block))
        return;
    const std::string page = read_limits().page_of_block(s_family_block);
    if (page.empty())
        return;
    warnings[page].push_back("The design file holds no family block (\"" + s_family_block + "\"): it opens as a " +
                             CONTROLLER::get_family_name(m_family) +
                             " design on the family's default part, and the device, package and grades that the "
                             "design was made for are not known.");
}

void MODEL::list_design_findings(const IMPORT_DATA& data, IMPORT_DATA::IMPORT_FORMAT format)
{
    // A save writes only its version line and block lines: other lines
    // are damage (text of another kind, or bytes that are no text).
    const std::vector<WORKSHEET*> worksheets = get_worksheets();
    // Findings of the design as a whole, and those of pages without an
    // error list, go to the Main page (else the first with a list).
    auto listing = std::find_if(worksheets.begin(), worksheets.end(), [](const WORKSHEET* worksheet) {
        return worksheet->get_name() == "Main" && worksheet->has_error_list();
    });
    if (listing == worksheets.end())
        listing = std::find_if(worksheets.begin(), worksheets.end(),
                               [](const WORKSHEET* worksheet) { return worksheet->has_error_list(); });
    if (listing == worksheets.end())
        return;
    const IMPORT_DATA::FOREIGN_LINES& foreign_lines = data.get_foreign_lines();
    if (format == IMPORT_DATA::ZAN_FORMAT && foreign_lines.count != 0)
    {
        (*listing)->add_import_finding("The design file is damaged: " + foreign_lines.describe() +
                                       (foreign_lines.count == 1 ? "; it was not read." : "; they were not read."));
    }
    // A design file cut short where no page reads a line (in its first
    // lines, say) is named here, and so is an export cut inside a line; the
    // pages name a cut in their own lines of a design file.
    const bool own = format == IMPORT_DATA::ZAN_FORMAT;
    const std::optional<IMPORT_DATA::CUT_LINE> end = own ? data.get_cut_end() : data.get_cut_line();
    if (end && (!own || std::none_of(worksheets.begin(), worksheets.end(), [&](const WORKSHEET* worksheet) {
            return worksheet->reads_block(end->block, data.get_import_version());
        })))
    {
        const bool inside = data.get_cut_line().has_value();
        const std::string line = std::to_string(end->line_number);
        if (own)
        {
            (*listing)->add_import_finding(
                "The design file ends " +
                (inside ? "inside a line (line " + line + "), which is not read," : "after line " + line) +
                " without the end line that every save writes: it was cut short, and "
                "what followed is lost.");
        }
        else
        {
            (*listing)->add_import_finding(
                "The import file ends inside a line (line " + line +
                (end->block.empty() ? std::string() : ", row " + std::to_string(end->row) + " of " + end->block) +
                "), which is not read: it was cut short, and what followed is lost.");
        }
    }
    // Regulator lines that a save writes and the file lacks.
    if (own && !end && is_save_version(m_pe_manager->get_debug_family_name(), data.get_import_version()))
    {
        const std::string lacking = rails_without_regulator_lines(data);
        const auto regulators = std::find_if(worksheets.begin(), worksheets.end(), [&lacking](const WORKSHEET* worksheet) {
            return lacking.rfind(worksheet->get_name() + " page", 0) == 0;
        });
        if (!lacking.empty())
            (regulators != worksheets.end() ? *regulators : *listing)->add_import_finding(lacking);
    }
    for (WORKSHEET* worksheet : worksheets)
    {
        if (!worksheet->has_error_list() || !worksheet->in_window())
            worksheet->move_import_findings_to(**listing);
    }
}

void MODEL::check_import_compatibility(const IMPORT_DATA& data,
                                       const std::string& version,
                                       IMPORT_DATA::IMPORT_FORMAT format) const
{
    if (format == IMPORT_DATA::ZANO_FORMAT || format == IMPORT_DATA::ZAN_FORMAT)
    {
        if (get_accepted_versions(*ZAN_ARCHITECTURE::get_architecture(m_family), format).count(version) != 0)
            return;
    }

    const std::string model_family = CONTROLLER::get_family_name(m_family);
    std::string text;
    if (format == IMPORT_DATA::ZANO_FORMAT)
    {
        const std::string file_family = data.get_header_data("FAMILY");
        // The family is quoted as the file holds it where it is not the
        // family of the model (which names it).
        const std::string quoted_family = quote_file_text(file_family);
        const bool supported = CONTROLLER::is_family_supported(CONTROLLER::get_family(file_family));
        const std::string w1 = supported ? "WTR" : "ZAN";
        const std::string w2 = supported ? "WTR" : "CSV";
        const std::string w3 = supported ? "Save" : "Export";
        if (file_family != model_family)
        {
            text = "The file you are trying to open was exported from Moravel Power Analyzer for " + quoted_family +
                   ", but the Wattrel is currently modeling " + model_family +
                   ", and cross-family import is not supported between these two families. If you want to model "
                   "this design for " +
                   model_family + ", use the following steps:\n\n1. Import the MPA export file into a new " + w1 +
                   " design for " + quoted_family + ";\n2. " + w3 + " the design as a " + w2 +
                   " file; and\n3. Import the " + w2 + " file from step 2 into a new Wattrel design for " +
                   model_family + ".\n\nImport canceled.\n";
        }
        else
        {
            // Few exports name the host tool's own version; the export's
            // version, which chose no rules, is quoted as the file holds it.
            const std::string tool_version = data.get_header_data("MORAVEL_II_VERSION");
            text = "The file you are trying to open was exported from Moravel Power Analyzer " +
                   (tool_version.empty() ? std::string() : quote_file_text(tool_version) + " ") + "for " + file_family +
                   " in the export version " + quote_file_text(version) + " (" + IMPORT_DATA::s_zano_version_string +
                   "), which is not supported by this version of the Wattrel. Please try a newer version of WTR. "
                   "Import canceled.";
        }
    }
    else if (format == IMPORT_DATA::ZAN_FORMAT && m_family == ZAN_FAMILY::KAZRIN && version.rfind("4.", 0) == 0)
    {
        text = "The " + model_family + " Wattrel" + " does not currently support opening files created by the " +
               quote_file_text(data.get_value_for_key("family_definition", "Family", 0)) + " WTR. Import canceled.";
    }
    else if (format == IMPORT_DATA::ZAN_FORMAT)
    {
        text = "The file you are trying to open is a version " + quote_file_text(version) +
               " file that is not supported by this version of the Wattrel. Please try a newer version of WTR. "
               "Import canceled.";
    }
    else
    {
        text = "The file you are trying to open is not recognized by the Wattrel as a valid file of any version. "
               "Please make sure that you are trying to open the correct file and that it is not corrupted. Import "
               "canceled.";
    }
    throw ZAN_EXCEPTION(text, __FILE__, __LINE__);
}

void MODEL::save_file(const std::string& file_name)
{
    require_initialized();
    try
    {
        IMPORT_DATA data;
        export_design(*this, data);
        // A design is saved only as a file that it can be opened from again.
        data.export_zan(file_name, IMPORT_DATA::design_limits());
    }
    catch (const std::bad_alloc&)
    {
        // The file is written whole or not at all: an existing one stays.
        throw ZAN_EXCEPTION("The design could not be saved as " + file_name + ": it does not fit in memory.", __FILE__,
                            __LINE__);
    }
    if (INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_dump_output_fields_on_export))
        export_output_fields("output_dump.out");
    push_message(std::make_unique<DATA_EXPORTED_MESSAGE>(file_name));
}

void MODEL::export_output_fields(const std::string& file_name)
{
    require_initialized();
    try
    {
        write_output_file(file_name, [this](std::ostream& stream) {
            for (WORKSHEET* worksheet : get_worksheets())
                worksheet->dump(stream);
            m_pe_manager->dump(stream);
        });
        const int level = cfg_get_int_value("pan_category_level", INT_MAX);
        if (level != INT_MAX)
        {
            write_output_file("power_hierarchy.csv", [this, level](std::ostream& stream) {
                m_pe_manager->export_power_summary(level, stream);
            });
        }
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION("The output fields could not be written to " + file_name + ": they do not fit in memory.",
                            __FILE__, __LINE__);
    }
}
