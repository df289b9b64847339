#include "controller.h"

#include "display_message.h"
#include "field_type_description.h"
#include "field_value.h"
#include "front_end_terms.h"
#include "helpers.h"
#include "ini_settings.h"
#include "message.h"
#include "model.h"
#include "outbox.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "worksheet_with_range.h"
#include "zan_exception.h"

#include <QString>
#include <QVariantList>

#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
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
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// Whether memory ran out: the failure is std::bad_alloc, or a chain that
// ends in it.
bool is_memory_failure(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const std::bad_alloc&)
    {
        return true;
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return has_memory_level(e);
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        return true;
    }
    // Any other kind is no memory failure.
    catch (...)
    {
        return false;
    }
}

// Throws the failure on when the error conversion does not tell its kind
// (it passes through), or when "dont_catch_exceptions" asks for it.
void pass_on(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const ZAN_EXCEPTION&)
    {
    }
    catch (const char*)
    {
    }
    catch (const std::exception&)
    {
    }
    catch (const xercesc::OutOfMemoryException&)
    {
    }
    if (dont_catch_exceptions())
        std::rethrow_exception(failure);
}

// The text of memory running out while a design is brought up to date,
// outside an open.
const char* const s_update_memory_text =
    "The design does not fit in memory: its estimate, or what the window shows of it, may not be up to date.";
// The text of a front end that could not show the messages it was sent,
// outside an open: it is sent the whole design again.
const char* const s_shown_again_text = "There was not enough memory to show every change of the design: the window "
                                       "shows it whole again.";

// The text of a failure for the front end: its levels, one a line; memory
// exhausted as the text given.
std::string failure_text(const std::exception_ptr& failure, const char* memory_text)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // The context of a step that ran out of memory would hide why.
        if (has_memory_level(e))
            return memory_text;
        std::vector<std::string> levels;
        collect_exception_messages(levels, e);
        return HELPERS::join_strings(levels, "\n");
    }
    catch (const std::bad_alloc&)
    {
        return memory_text;
    }
    catch (const char* text)
    {
        return s_char_exception_text + (text != nullptr ? text : "");
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        return memory_text;
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    // Whatever else a rule or a stand-in throws is still a failure to tell.
    catch (...)
    {
        return s_char_exception_text;
    }
}

// The worksheet that holds the range; a range that no worksheet holds is
// refused.
WORKSHEET* worksheet_with_range(const MODEL* model, const std::string& range_name)
{
    WORKSHEET* worksheet = find_worksheet_with_range(*model, range_name);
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

CONTROLLER::CONTROLLER() : m_memory_message(DISPLAY_MESSAGE(MEMORY_TERMS::s_not_enough_memory, true).to_qvariant())
{
}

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
    get_model(model_id);
    // Passed by reference, the work is no copy that could fail to allocate.
    const auto work = [model_id, &msg] { execute_message(model_id, msg); };
    run_with_error_conversion(model_id, false, std::cref(work));
}

QVariant CONTROLLER::pull_message(long model_id)
{
    MODEL* model = get_model(model_id);
    if (model->is_open_pending())
    {
        // The stages of a pending open: the update after an edit meanwhile,
        // and taking and making the next message.
        std::exception_ptr failure;
        try
        {
            if (model->is_dirty())
                update(model);
            if (model->take_untold_failure())
                return get_instance().m_memory_message;
            QVariant result = model->pop_message();
            // The front end has shown every message of the open.
            if (!result.isValid() && !model->is_dirty())
                model->end_open();
            return result;
        }
        // Any failure ends the open, whatever it is: the model open before
        // comes back before the failure is told or passed on.
        catch (...)
        {
            failure = std::current_exception();
        }
        abandon_open(model_id, failure);
        pass_on(failure);
        model = get_model(model_id);
    }
    if (model->take_untold_failure())
        return get_instance().m_memory_message;
    if (model->take_whole_design_wanted())
    {
        const OUTBOX::MARK queued_before = model->get_outbox().mark();
        try
        {
            model->show_whole_design();
        }
        // Tried once, whatever stops it (memory, still short): the failure
        // that asked for it was told already, and the pull goes on.
        catch (...)
        {
            model->get_outbox().truncate(queued_before);
        }
    }
    const auto update_stage = [model] {
        if (model->is_dirty())
            update(model);
    };
    run_with_error_conversion(model_id, true, std::cref(update_stage));
    QVariant result;
    bool taken = false;
    const auto take_stage = [model, &result, &taken] {
        result = model->pop_message();
        taken = true;
    };
    run_with_error_conversion(model_id, false, std::cref(take_stage), false);
    // A message lost to a failure: the next one, the failure's, takes its
    // place.
    if (!taken)
        run_with_error_conversion(model_id, false, std::cref(take_stage), false);
    if (model->take_untold_failure())
        return get_instance().m_memory_message;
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

std::unique_ptr<MODEL>& CONTROLLER::get_slot(long model_id)
{
    std::vector<std::unique_ptr<MODEL>>& models = get_instance().m_models;
    ZAN_ASSERT_MSG(model_id >= 0 && static_cast<unsigned long>(model_id) < models.size(),
                   "Invalid model id: " + std::to_string(model_id));
    return models[static_cast<size_t>(model_id)];
}

MODEL* CONTROLLER::get_model(long model_id)
{
    return get_slot(model_id).get();
}

MODEL* CONTROLLER::pop_model(long model_id)
{
    get_model(model_id);
    std::vector<std::unique_ptr<MODEL>>& models = get_instance().m_models;
    MODEL* const model = models[static_cast<size_t>(model_id)].release();
    models.erase(models.begin() + model_id);
    return model;
}

void CONTROLLER::run_with_error_conversion(long model_id,
                                           bool after_update,
                                           const std::function<void()>& work,
                                           bool queues)
{
    MODEL* const model = get_model(model_id);
    const OUTBOX::MARK queued_before = model->get_outbox().mark();
    std::exception_ptr failure;
    bool clear_dirty = after_update;
    try
    {
        work();
        return;
    }
    catch (const ZAN_EXCEPTION&)
    {
        failure = std::current_exception();
    }
    catch (const char*)
    {
        // A C string clears the dirty flags after a push too.
        failure = std::current_exception();
        clear_dirty = true;
    }
    catch (const std::exception&)
    {
        // A standard-library failure (a number out of range in a cell text,
        // memory exhausted) must not end the front end either.
        failure = std::current_exception();
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        // The XML library's own word for memory exhausted.
        failure = std::current_exception();
    }
    if (is_memory_failure(failure))
    {
        // Memory ran out while something was queued, maybe half-written: the
        // work's messages go, and the next pull shows the design whole. The
        // work may have put another model in the slot (an open): only the
        // model it started with had its outbox marked.
        MODEL* const current = get_model(model_id);
        if (queues && current == model)
            model->get_outbox().truncate(queued_before);
        current->request_whole_design_shown();
    }
    tell_failure(model_id, failure, after_update, clear_dirty);
}

void CONTROLLER::tell_failure(long model_id, const std::exception_ptr& failure, bool in_update, bool clear_dirty)
{
    MODEL* const model = get_model(model_id);
    if (clear_dirty)
        model->set_dirty(false);
    const OUTBOX::MARK queued_before = model->get_outbox().mark();
    try
    {
        model->push_message(std::make_unique<DISPLAY_MESSAGE>(
            failure_text(failure, in_update ? s_update_memory_text : MEMORY_TERMS::s_not_enough_memory), true));
    }
    catch (const std::bad_alloc&)
    {
        // A message made beforehand tells it at the next pull.
        model->get_outbox().truncate(queued_before);
        model->note_untold_failure();
    }
    if (dont_catch_exceptions())
        std::rethrow_exception(failure);
}

void CONTROLLER::abandon_open(long model_id, const std::exception_ptr& failure)
{
    std::unique_ptr<MODEL>& slot = get_slot(model_id);
    std::string file_name;
    // The failed open's model goes first, and with it the memory it took.
    slot = slot->take_design_open_before(file_name);
    MODEL* const model = slot.get();
    const OUTBOX::MARK queued_before = model->get_outbox().mark();
    try
    {
        // The front end was sent part of the failed open: it is shown the
        // design open before whole again.
        model->show_whole_design();
        // Any other failure is told after the file's name.
        const std::string text = is_memory_failure(failure)
                                     ? MODEL::too_large_text(file_name)
                                     : "File " + file_name +
                                           " could not be opened; the design open before is unchanged.\n" +
                                           failure_text(failure, MEMORY_TERMS::s_not_enough_memory);
        model->push_message(std::make_unique<DISPLAY_MESSAGE>(text, true));
    }
    // Memory ran out again: what was queued goes, the next pull says that
    // memory ran out and tries once more to show the design whole.
    catch (...)
    {
        model->get_outbox().truncate(queued_before);
        model->note_untold_failure();
        model->request_whole_design_shown();
    }
}

void CONTROLLER::update(MODEL* model)
{
    model->update();
    if (INI_SETTINGS::get().ini_is_on("get_developer_rights"))
        model->get_pe_manager()->dump_power_element_details();
}

void CONTROLLER::execute_message(long model_id, const QVariant& msg)
{
    MODEL* const model = get_model(model_id);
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
        button_push(model_id, arg_array);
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

    WORKSHEET* worksheet = worksheet_with_range(model, range_name);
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

    WORKSHEET* worksheet = worksheet_with_range(model, range_name);
    const int64_t difference = static_cast<int64_t>(rows) - worksheet->get_range(range_name)->get_height();
    ZAN_ASSERT_MSG(difference <= std::numeric_limits<int>::max(),
                   "Invalid row count " + std::to_string(rows) + " for range " + range_name);
    const std::string group = worksheet->get_group_of_range(range_name);
    if (difference != 0 && !group.empty())
        worksheet->resize_group(group, static_cast<int>(difference));
}

void CONTROLLER::button_push(long model_id, const QVariantList& args)
{
    MODEL* const model = get_model(model_id);
    const std::string action = text_of(args[1]);
    const std::string count = std::to_string(args.size());
    if (action == "reset")
    {
        model->reset();
    }
    else if (action == "import")
    {
        ZAN_ASSERT_MSG(args.size() == 3, "Import message expecting 3 arguments, got " + count);
        open_file(model_id, text_of(args[2]));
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
    else if (action == "messages_lost")
    {
        // The front end could not show messages it pulled (memory ran out
        // there): an open still pending fails, else the design is sent whole.
        if (model->is_open_pending())
        {
            abandon_open(model_id, std::make_exception_ptr(std::bad_alloc()));
            return;
        }
        model->show_whole_design();
        model->push_message(std::make_unique<DISPLAY_MESSAGE>(s_shown_again_text, true));
    }
    else
    {
        throw ZAN_EXCEPTION("Unknown action: " + action, __FILE__, __LINE__);
    }
}

void CONTROLLER::open_file(long model_id, const std::string& file_name)
{
    MODEL* const model = get_model(model_id);
    // An open still pending is complete as far as the front end is
    // concerned: it asks for another.
    model->end_open();
    std::unique_ptr<MODEL> opened = model->open_beside(file_name);
    try
    {
        MODEL::take_place(get_slot(model_id), std::move(opened), file_name);
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION(MODEL::too_large_text(file_name), __FILE__, __LINE__);
    }
}
