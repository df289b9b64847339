#include "controller.h"

#include "display_message.h"
#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "message.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "zan_exception.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace
{
// The names of one family: its code name (upper case) and its display name.
struct FAMILY_NAMES
{
    ZAN_FAMILY family;
    const char* code_name;
    const char* display_name;
};

const FAMILY_NAMES s_family_names[] = {{ZAN_FAMILY::ONDREL10GX, "ONDREL10GX", "Ondrel 10 GX"},
                                       {ZAN_FAMILY::WAVENHOLT, "WAVENHOLT", "Serenta"},
                                       {ZAN_FAMILY::KAZRIN, "KAZRIN", "Talvex 10"},
                                       {ZAN_FAMILY::JAXMOOR, "JAXMOOR", "Pellin 10"}};

typedef std::unordered_map<std::string, ZAN_FAMILY> FAMILY_TABLE;

// A table from the code or the display names to the families.
FAMILY_TABLE make_family_table(const char* FAMILY_NAMES::*name)
{
    FAMILY_TABLE table;
    for (const FAMILY_NAMES& names : s_family_names)
        table.emplace(names.*name, names.family);
    return table;
}

const FAMILY_TABLE& get_code_table()
{
    static const FAMILY_TABLE s_table = make_family_table(&FAMILY_NAMES::code_name);
    return s_table;
}

const FAMILY_TABLE& get_display_table()
{
    static const FAMILY_TABLE s_table = make_family_table(&FAMILY_NAMES::display_name);
    return s_table;
}

const std::string s_char_exception_text =
    "Wattrel has encountered an error. Please save your work and restart the application.        \n\nFor support, "
    "please contact Ombrix and provide the following error message:\n\n";

// The text of a message element.
std::string text_of(const QVariant& element)
{
    return element.toString().toStdString();
}

// The error conversion must complete: a switch that cannot be read (its
// values disagree) counts as off here.
bool dont_catch_exceptions()
{
    try
    {
        return INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_dont_catch_exceptions);
    }
    catch (const ZAN_EXCEPTION&)
    {
        return false;
    }
}

// The first worksheet, in worksheet table order, that holds the range.
WORKSHEET* find_worksheet_with_range(const MODEL* model, const std::string& range_name)
{
    WORKSHEET* worksheet = nullptr;
    for (WORKSHEET* candidate : model->get_worksheets())
    {
        worksheet = candidate;
        ZAN_ASSERT(worksheet != nullptr);
        if (worksheet->has_range(range_name))
            break;
        worksheet = nullptr;
    }
    ZAN_ASSERT(worksheet != nullptr);
    return worksheet;
}

// A percent text without trailing white space, ending in "%"; a text left
// empty stays empty.
std::string normalize_percent_text(std::string text)
{
    const size_t end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    if (!text.empty() && text.back() != '%')
        text += '%';
    return text;
}
} // namespace

CONTROLLER::CONTROLLER() = default;

CONTROLLER::~CONTROLLER()
{
    for (std::unique_ptr<MODEL>& model : m_models)
        static_cast<void>(model.release());
}

CONTROLLER& CONTROLLER::get_instance()
{
    static CONTROLLER s_instance;
    return s_instance;
}

long CONTROLLER::create_model_instance()
{
    std::vector<std::unique_ptr<MODEL>>& models = get_instance().m_models;
    models.push_back(std::make_unique<MODEL>());
    return static_cast<long>(models.size()) - 1;
}

void CONTROLLER::destroy_model_instance(long model_id)
{
    const std::unique_ptr<MODEL> model(pop_model(model_id));
}

void CONTROLLER::push_message(long model_id, const QVariant& msg)
{
    MODEL* model_inst = get_model(model_id);
    ZAN_ASSERT(model_inst != nullptr);
    run_with_error_conversion(model_inst, false, [model_inst, &msg] { execute_message(model_inst, msg); });
}

QVariant CONTROLLER::pull_message(long model_id)
{
    MODEL* model = get_model(model_id);
    // The update, and taking and converting the message, are stages of an
    // open that is pending: a failure of either (memory exhausted among
    // them) puts the design open before back, which the next update brings
    // up to date, and the messages are then those of the design put back.
    const bool opening = model->is_open_pending();
    run_with_error_conversion(model, !opening, [model] {
        model->run_pull_stage([model] {
            if (!model->is_dirty())
                return;
            model->update();
            if (INI_SETTINGS::get().ini_is_on("get_developer_rights"))
                model->get_pe_manager()->dump_power_element_details();
        });
    });
    QVariant result;
    bool taken = false;
    run_with_error_conversion(model, false, [model, &result, &taken] {
        model->run_pull_stage([model, &result] { result = model->pop_message(); });
        taken = true;
    });
    // A message lost to a failure: the next one, the failure's or one of the
    // design put back, takes its place.
    if (!taken)
        run_with_error_conversion(model, false, [model, &result] { result = model->pop_message(); });
    return result;
}

std::vector<ZAN_FAMILY> CONTROLLER::get_all_families()
{
    return {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR};
}

ZAN_FAMILY CONTROLLER::get_family(const std::string& name)
{
    const FAMILY_TABLE& display_table = get_display_table();
    const auto by_display_name = display_table.find(name);
    if (by_display_name != display_table.end())
        return by_display_name->second;
    const FAMILY_TABLE& code_table = get_code_table();
    const auto by_code_name = code_table.find(HELPERS::to_upper(name));
    if (by_code_name != code_table.end())
        return by_code_name->second;
    return ZAN_FAMILY::INVALID;
}

const char* CONTROLLER::get_family_name(ZAN_FAMILY family)
{
    for (const FAMILY_NAMES& names : s_family_names)
    {
        if (names.family == family)
            return names.display_name;
    }
    return nullptr;
}

std::string CONTROLLER::get_debug_family_name(ZAN_FAMILY family)
{
    return get_zan_family_debug_name(family);
}

bool CONTROLLER::is_family_supported(ZAN_FAMILY family)
{
    return family == ZAN_FAMILY::WAVENHOLT || family == ZAN_FAMILY::KAZRIN;
}

QVariant CONTROLLER::get_ini_setting(const QVariant& key)
{
    ZAN_ASSERT(key.canConvert<QString>());
    return QVariant(QString::fromStdString(INI_SETTINGS::get().get_setting(text_of(key))));
}

MODEL* CONTROLLER::get_model(long model_id)
{
    const std::vector<std::unique_ptr<MODEL>>& models = get_instance().m_models;
    ZAN_ASSERT_MSG(model_id >= 0 && static_cast<unsigned long>(model_id) < models.size(),
                   "Invalid model id: " + std::to_string(model_id));
    return models[static_cast<size_t>(model_id)].get();
}

MODEL* CONTROLLER::pop_model(long model_id)
{
    get_model(model_id);
    std::vector<std::unique_ptr<MODEL>>& models = get_instance().m_models;
    MODEL* const model = models[static_cast<size_t>(model_id)].release();
    models.erase(models.begin() + model_id);
    return model;
}

void CONTROLLER::display_char_exception(MODEL* model, const char* text)
{
    model->push_message(std::make_unique<DISPLAY_MESSAGE>(s_char_exception_text + (text != nullptr ? text : ""), true));
    model->set_dirty(false);
    if (dont_catch_exceptions())
        throw text;
}

void CONTROLLER::run_with_error_conversion(MODEL* model, bool after_update, const std::function<void()>& work)
{
    try
    {
        work();
    }
    catch (const ZAN_EXCEPTION& e)
    {
        std::vector<std::string> levels;
        collect_exception_messages(levels, e);
        model->push_message(std::make_unique<DISPLAY_MESSAGE>(HELPERS::join_strings(levels, "\n"), true));
        if (after_update)
            model->set_dirty(false);
        if (dont_catch_exceptions())
            throw;
    }
    catch (const char* text)
    {
        display_char_exception(model, text);
    }
    catch (const std::exception& e)
    {
        // A standard-library failure (a number out of range in a cell text,
        // memory exhausted) must not end the front end either.
        model->push_message(std::make_unique<DISPLAY_MESSAGE>(e.what(), true));
        if (after_update)
            model->set_dirty(false);
        if (dont_catch_exceptions())
            throw;
    }
}

void CONTROLLER::execute_message(MODEL* model, const QVariant& msg)
{
    ZAN_ASSERT(msg.canConvert<QVariantList>());
    const QVariantList arg_array = msg.toList();
    ZAN_ASSERT(arg_array.size() > 0);

    const std::string type = text_of(arg_array[0]);
    if (type == "initialize_controller")
    {
        ZAN_ASSERT(arg_array.size() == 3);
        const bool validate = arg_array[1].toBool();
        const std::string family_name = text_of(arg_array[2]);
        const ZAN_FAMILY family = get_family(family_name);
        ZAN_ASSERT_MSG(family != ZAN_FAMILY::INVALID,
                       "Can't initialize controller with unsupported family: " + family_name);
        model->initialize(family, validate);
    }
    else if (type == "set_cell")
    {
        ZAN_ASSERT(arg_array.size() == 5);
        set_cell(model, arg_array);
    }
    else if (type == "button_push")
    {
        ZAN_ASSERT(arg_array.size() >= 2);
        button_push(model, arg_array);
    }
    else if (type == "resize")
    {
        ZAN_ASSERT(arg_array.size() == 4);
        resize(model, arg_array);
    }
    else if (type == "lock_output_ranges")
    {
        ZAN_ASSERT(arg_array.size() == 1);
        model->lock_output_ranges();
    }
    else
    {
        throw ZAN_EXCEPTION("Unknown message type: " + type, __FILE__, __LINE__);
    }
}

void CONTROLLER::set_cell(MODEL* model, const QVariantList& args)
{
    const std::string range_name = text_of(args[1]);
    bool ok = false;
    const unsigned row = args[2].toUInt(&ok);
    ZAN_ASSERT(ok);
    const unsigned column = args[3].toUInt(&ok);
    ZAN_ASSERT(ok);
    std::string text = text_of(args[4]);

    WORKSHEET* worksheet = find_worksheet_with_range(model, range_name);
    const FIELD_TYPE_DESCRIPTION* description = worksheet->get_field_type_of_range(range_name);
    RANGE* range = worksheet->get_range(range_name);
    // Output fields are not editable: the edit is dropped without an answer.
    if (description->get_purpose() == FIELD_PURPOSE_OUTPUT)
        return;
    const std::string previous_text = range->get(row, column);
    if (text == previous_text)
        return;

    if (description->get_data_type() == FIELD_DATA_TYPE::PERCENT)
        text = normalize_percent_text(text);
    // A text of the field's type is stored in its canonical form; any other
    // text as typed, for the update's validation to report.
    const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(description->get_data_type());
    if (value->set_value_from_string(text, false))
        text = value->get_user_string_or_value();

    range->set(text, row, column, /*set_flag=*/false);
    worksheet->record_previous_value(range_name, previous_text);
}

void CONTROLLER::resize(MODEL* model, const QVariantList& args)
{
    const std::string range_name = text_of(args[1]);
    bool ok = false;
    const unsigned rows = args[3].toUInt(&ok);
    ZAN_ASSERT(ok);

    WORKSHEET* worksheet = find_worksheet_with_range(model, range_name);
    const int64_t difference = static_cast<int64_t>(rows) - worksheet->get_range(range_name)->get_height();
    ZAN_ASSERT_MSG(difference <= std::numeric_limits<int>::max(),
                   "Invalid row count " + std::to_string(rows) + " for range " + range_name);
    const std::string group = worksheet->get_group_of_range(range_name);
    if (difference != 0 && !group.empty())
        worksheet->resize_group(group, static_cast<int>(difference));
}

void CONTROLLER::button_push(MODEL* model, const QVariantList& args)
{
    const std::string action = text_of(args[1]);
    const std::string count = std::to_string(args.size());
    if (action == "reset")
    {
        model->reset();
    }
    else if (action == "import")
    {
        ZAN_ASSERT_MSG(args.size() == 3, "Import message expecting 3 arguments, got " + count);
        model->import_file(text_of(args[2]));
    }
    else if (action == "export_zan")
    {
        ZAN_ASSERT_MSG(args.size() == 3, "Export message expecting 3 arguments, got " + count);
        model->save_file(text_of(args[2]));
    }
    else if (action == "export_output_fields")
    {
        ZAN_ASSERT_MSG(args.size() == 3, "Export output fields message expecting 3 arguments  " + count);
        model->export_output_fields(text_of(args[2]));
    }
    else if (action == "recalculate")
    {
        model->recalculate();
    }
    else
    {
        throw ZAN_EXCEPTION("Unknown action: " + action, __FILE__, __LINE__);
    }
}
