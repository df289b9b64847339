#include "grv_zan_instance.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_format.h"
#include "grv_html.h"
#include "grv_json_keys.h"
#include "grv_message_box.h"
#include "grv_named_range_row.h"
#include "grv_scrollable_dialog.h"

#include "front_end_terms.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_mem/mem_initializer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

const QHash<QString, GRV_ZAN_INSTANCE::ACTION_HANDLER> GRV_ZAN_INSTANCE::s_action_handlers = {
    {QStringLiteral("set_cell"), &GRV_ZAN_INSTANCE::handle_set_cell},
    {QStringLiteral("init_gui"), &GRV_ZAN_INSTANCE::handle_init_gui},
    {QStringLiteral("resize"), &GRV_ZAN_INSTANCE::handle_resize},
    {QStringLiteral("display_message"), &GRV_ZAN_INSTANCE::handle_display_message},
    {QStringLiteral("display_custom_message"), &GRV_ZAN_INSTANCE::handle_display_custom_message},
    {QStringLiteral("lock_range"), &GRV_ZAN_INSTANCE::handle_lock_range},
    {QStringLiteral("create_hidden_range"), &GRV_ZAN_INSTANCE::handle_create_hidden_range},
    {QStringLiteral("create_backend_range"), &GRV_ZAN_INSTANCE::handle_create_backend_range},
    {QStringLiteral("data_imported"), &GRV_ZAN_INSTANCE::handle_data_imported},
    {QStringLiteral("data_exported"), &GRV_ZAN_INSTANCE::handle_data_exported},
};

namespace
{
// The list must hold at least `count` elements, the action included.
void require_arguments(const QVariantList& msg, int count)
{
    if (msg.size() < count)
        throw std::invalid_argument(QStringLiteral("Invalid message: wanted %1 arguments, only got %2")
                                        .arg(count)
                                        .arg(msg.size())
                                        .toStdString());
}

// A boolean as such; of any other element, false for an empty text, "0" and
// "false" in any case, true otherwise.
bool to_bool_argument(const QVariant& element)
{
    return element.userType() == QMetaType::Bool ? element.toBool() : QVariant(element.toString()).toBool();
}

QString ini_key(const std::string& key)
{
    return QString::fromStdString(key);
}
} // namespace

std::unique_ptr<GRV_ZAN_INSTANCE> GRV_ZAN_INSTANCE::create_instance(QWidget* root,
                                                                    const GRV_GUI_GROUP_FACTORY& groups,
                                                                    ZAN_FAMILY family,
                                                                    bool batch_mode)
{
    const long id = GRV_CONTROLLER::create_model_instance();
    if (id == -1)
        return nullptr;
    std::unique_ptr<GRV_ZAN_INSTANCE> instance(new GRV_ZAN_INSTANCE(static_cast<int>(id), root, groups));
    instance->set_batch_mode(batch_mode);
    if (family == ZAN_FAMILY::INVALID)
        family = GRV_CONTROLLER::get_default_family();
    instance->initialize_controller(family, true);
    return instance;
}

GRV_ZAN_INSTANCE::GRV_ZAN_INSTANCE(int model_id, QWidget* root, const GRV_GUI_GROUP_FACTORY& groups)
    : m_model_id(model_id),
      m_lua(root),
      m_group_factory(&groups),
      m_debug_find_range(cfg_is_on("zanm_debug_find_range", VESSIK_FALSE) != 0)
{
    GRV_ASSERT(m_lua);
    qRegisterMetaType<DESIGN_FILE_TERMS::IMPORT_FORMAT>("DESIGN_FILE_TERMS::IMPORT_FORMAT");
}

GRV_ZAN_INSTANCE::~GRV_ZAN_INSTANCE()
{
    // The table models may still be in use by their views until the event
    // loop runs again: they schedule their deletion (see
    // GRV_GUI_GROUP::dispose); the other groups go at once.
    m_gui_group_map.clear();
    // A range is released once, by one owner. Ranges of no parent may still be
    // in use by their views until the event loop runs again; the others go
    // with their parent, a table model, whose children Qt deletes in one
    // pass. Scheduling the deletion of a range that is then deleted directly
    // would make each deletion search the queue of posted events for it.
    for (GRV_NAMED_RANGE_BASE* range : qAsConst(m_named_range_hash))
    {
        if (range->parent() == nullptr)
            range->deleteLater();
    }
    m_named_range_hash.clear();
    GRV_CONTROLLER::destroy_model_instance(m_model_id);
    m_model_id = -1;
    m_redirect_stream.flush();
    m_redirect_file.close();
    m_trace_stream.flush();
    m_trace_file.close();
}

void GRV_ZAN_INSTANCE::close_main_window()
{
    GRV_ASSERT(m_lua);
    QWidget* window = m_lua;
    m_lua = nullptr;
    while (window->parentWidget() != nullptr)
        window = window->parentWidget();
    window->close();
    window->deleteLater();
}

bool GRV_ZAN_INSTANCE::set_batch_mode(bool on)
{
    const bool previous = m_batch_mode;
    m_batch_mode = on;
    return previous;
}

QString GRV_ZAN_INSTANCE::get_ini_setting(const QString& key) const
{
    return GRV_CONTROLLER::get_ini_setting(key);
}

bool GRV_ZAN_INSTANCE::push_and_drain(const QVariant& message)
{
    const int errors_before = m_error_count;
    if (!GRV_CONTROLLER::push_message(m_model_id, message))
        return false;
    pull_messages();
    return m_error_count == errors_before;
}

template <typename ANSWER>
bool GRV_ZAN_INSTANCE::push_file_request(const QStringList& list, const QString& file, ANSWER answer)
{
    // The answer may be applied by a drain nested in this one (a message box
    // runs an event loop); the signal reaches this watcher either way.
    bool answered = false;
    const QObject watcher;
    connect(this, answer, &watcher,
            [&answered, &file](const QString& answered_file) { answered = answered || answered_file == file; });
    const bool clean = push_and_drain(GRV_CONTROLLER::to_message(list));
    return clean && answered;
}

bool GRV_ZAN_INSTANCE::initialize_controller(ZAN_FAMILY family, bool validate)
{
    push_and_drain(GRV_CONTROLLER::to_message(QStringList{QStringLiteral("initialize_controller"),
                                                          validate ? QStringLiteral("1") : QStringLiteral("0"),
                                                          GRV_CONTROLLER::get_family_name(family)}));
    // The back end has read its INI file now; the messages of the
    // initialisation itself never reach a stream.
    m_redirect_state = STREAM_OPEN_AT_NEXT_USE;
    m_trace_state = STREAM_OPEN_AT_NEXT_USE;
    return true;
}

bool GRV_ZAN_INSTANCE::import_file(const QString& file)
{
    if (open_trace_stream())
        m_trace_stream << QStringLiteral("(row:%1, col:%1) Importing file '%2'").arg(QStringLiteral("-"), file)
                       << Qt::endl;
    return push_file_request(QStringList{QStringLiteral("button_push"), QStringLiteral("import"), file}, file,
                             &GRV_ZAN_INSTANCE::data_imported);
}

bool GRV_ZAN_INSTANCE::export_zan(const QString& file)
{
    return push_file_request(QStringList{QStringLiteral("button_push"), QStringLiteral("export_zan"), file}, file,
                             &GRV_ZAN_INSTANCE::data_exported);
}

bool GRV_ZAN_INSTANCE::export_output_fields(const QString& file)
{
    return push_and_drain(GRV_CONTROLLER::to_message(
        QStringList{QStringLiteral("button_push"), QStringLiteral("export_output_fields"), file}));
}

bool GRV_ZAN_INSTANCE::recalculate()
{
    push_and_drain(
        GRV_CONTROLLER::to_message(QStringList{QStringLiteral("button_push"), QStringLiteral("recalculate")}));
    return true;
}

bool GRV_ZAN_INSTANCE::reset()
{
    if (open_trace_stream())
        m_trace_stream << QStringLiteral("(row:%1, col:%1) Resetting...").arg(QStringLiteral("-")) << Qt::endl;
    push_and_drain(GRV_CONTROLLER::to_message(QStringList{QStringLiteral("button_push"), QStringLiteral("reset")}));
    return true;
}

bool GRV_ZAN_INSTANCE::push_set_cell(const QString& range, int row, int col, const QString& value)
{
    if (open_trace_stream())
        m_trace_stream << QStringLiteral("(row:%1, col:%2) Setting cell '%3' to '%4'")
                              .arg(QString::number(row), QString::number(col), range, value)
                       << Qt::endl;
    // Built here rather than by GRV_CONTROLLER::to_message, which would turn
    // a value such as "007" into the integer 7: the back end reads the text
    // by the field's own type.
    push_and_drain(QVariant(QVariantList{QStringLiteral("set_cell"), range, row, col, value}));
    emit user_changed_zan();
    return true;
}

void GRV_ZAN_INSTANCE::pull_messages()
{
    {
        ++m_drains;
        // The count goes down however the drain ends.
        const auto drained = qScopeGuard([this] { --m_drains; });
        // A message lost to memory running out, while it was pulled or shown,
        // leaves the window out of step with the model: the back end is told
        // once a drain, and sends the design whole again (or, during an open,
        // the design open before), with a message that says why.
        bool told_lost = false;
        for (;;)
        {
            try
            {
                const QVariantList msg = GRV_CONTROLLER::pull_message(m_model_id);
                if (msg.isEmpty())
                    break;
                parse_message(msg);
            }
            catch (const std::bad_alloc&)
            {
                if (told_lost || !tell_messages_lost())
                {
                    report_failure(QString::fromLatin1(MEMORY_TERMS::s_not_enough_memory));
                    break;
                }
                told_lost = true;
            }
            catch (const std::exception& failure)
            {
                // The back end passes a failure on only when its settings ask
                // for it ("dont_catch_exceptions"); a pull that fails so ends the
                // drain.
                report_failure(QString::fromUtf8(failure.what()));
                break;
            }
        }
    }
    emit messages_applied();
}

bool GRV_ZAN_INSTANCE::tell_messages_lost()
{
    try
    {
        GRV_CONTROLLER::push_message(m_model_id, m_messages_lost);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void GRV_ZAN_INSTANCE::report_failure(const QString& text)
{
    try
    {
        show_message(text, true);
        return;
    }
    catch (const std::bad_alloc&)
    {
    }
    // Even the box or the line could not be made: the text goes out as it
    // is kept.
    std::fputs("error: ", stderr);
    std::fputs(MEMORY_TERMS::s_not_enough_memory, stderr);
    std::fputs("\n", stderr);
}

void GRV_ZAN_INSTANCE::parse_message(const QVariantList& msg)
{
    GRV_ASSERT(msg.size() > 0);
    const QString action = msg[0].toString();
    // The back end sends the messages of a kind in runs, each naming it by
    // the same text.
    if (!m_last_action_known || action != m_last_action)
    {
        m_last_action = action;
        m_last_handler = s_action_handlers.value(action, nullptr);
        m_last_action_known = true;
    }
    if (m_last_handler != nullptr)
    {
        try
        {
            (this->*m_last_handler)(msg);
            return;
        }
        catch (const std::bad_alloc&)
        {
            // The message was sound; the drain tells the back end it is lost.
            throw;
        }
        catch (const std::exception& exception)
        {
            GRV_DEBUG(2, "action '%s': %s", qPrintable(action), exception.what());
        }
    }
    else
    {
        GRV_DEBUG(2, "unhandled back-end action '%s'", qPrintable(action));
    }
    GRV_FATAL("Received invalid message from ZAN model");
}

int GRV_ZAN_INSTANCE::to_int_argument(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("Could not convert set_cell parameter '%1' to integer").arg(text).toStdString());
    return value;
}

int GRV_ZAN_INSTANCE::to_int_argument(const QVariant& element)
{
    // The back end sends integers as such; any other element is read from
    // its text.
    if (element.userType() == QMetaType::Int)
        return element.toInt();
    if (element.userType() == QMetaType::UInt && element.toUInt() <= static_cast<uint>(INT_MAX))
        return static_cast<int>(element.toUInt());
    return to_int_argument(element.toString());
}

void GRV_ZAN_INSTANCE::handle_set_cell(const QVariantList& msg)
{
    require_arguments(msg, 5);
    const int row = to_int_argument(msg[2]);
    const int col = to_int_argument(msg[3]);
    pull_update_named_range(msg[1].toString(), row, col, msg[4].toString());
}

void GRV_ZAN_INSTANCE::handle_init_gui(const QVariantList& msg)
{
    require_arguments(msg, 2);
    const QJsonDocument json_doc = QJsonDocument::fromJson(msg[1].toString().toUtf8());
    GRV_ASSERT(json_doc.isObject());
    add_gui_group(json_doc.object());
}

void GRV_ZAN_INSTANCE::handle_resize(const QVariantList& msg)
{
    require_arguments(msg, 4);
    // The back end sends the columns before the rows.
    const int cols = to_int_argument(msg[2]);
    const int rows = to_int_argument(msg[3]);
    pull_resize_named_range(msg[1].toString(), rows, cols);
}

void GRV_ZAN_INSTANCE::handle_display_message(const QVariantList& msg)
{
    require_arguments(msg, 3);
    // The user reads the message without the back end's source positions;
    // the debug output keeps them.
    const QString sent = msg[1].toString();
    GRV_DEBUG(1, "display_message: %s", qPrintable(sent));
    show_message(grv_message_for_user(sent), to_bool_argument(msg[2]));
}

void GRV_ZAN_INSTANCE::show_message(const QString& text, bool is_error)
{
    if (is_error)
        ++m_error_count;
    if (write_to_streams(text))
        return;
    if (m_batch_mode)
    {
        GRV_DEBUG(0, "%s: %s", is_error ? "error" : "info", qPrintable(text));
        return;
    }
    GRV_ASSERT(m_lua);
    // The window under the box shows what the messages before it changed.
    emit messages_applied();
    // The text quotes values of imported files: shown as typed, never as
    // markup, with its line breaks and its signs.
    GRV_MESSAGE_BOX box(is_error ? QMessageBox::Critical : QMessageBox::Information,
                        is_error ? tr("WTR Error") : tr("WTR Message"), grv_message_html(text), QMessageBox::Ok, m_lua);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void GRV_ZAN_INSTANCE::handle_display_custom_message(const QVariantList& msg)
{
    require_arguments(msg, 3);
    const QString text = msg[1].toString();
    const QString title = msg[2].toString();
    if (write_to_streams(text))
        return;
    if (m_batch_mode)
    {
        GRV_DEBUG(0, "[%s] %s", qPrintable(title), qPrintable(text));
        return;
    }
    GRV_ASSERT(m_lua);
    emit messages_applied();
    // The dialog stays a child of the root widget.
    auto* dialog = new GRV_SCROLLABLE_DIALOG(title, grv_message_html(text), m_lua);
    dialog->exec();
}

void GRV_ZAN_INSTANCE::handle_lock_range(const QVariantList& msg)
{
    require_arguments(msg, 6);
    const bool lock = to_bool_argument(msg[2]);
    const int row = to_int_argument(msg[3]);
    const int col = to_int_argument(msg[4]);
    const int mode = to_int_argument(msg[5]);
    pull_lock_range(msg[1].toString(), lock, row, col, mode);
}

void GRV_ZAN_INSTANCE::handle_create_hidden_range(const QVariantList& msg)
{
    require_arguments(msg, 5);
    const int row = to_int_argument(msg[3]);
    const int col = to_int_argument(msg[4]);
    create_hidden_range(msg[1].toString(), msg[2].toString(), row, col);
}

void GRV_ZAN_INSTANCE::handle_create_backend_range(const QVariantList& msg)
{
    require_arguments(msg, 4);
    // The back end sends the rows before the columns here.
    const int rows = to_int_argument(msg[2]);
    const int cols = to_int_argument(msg[3]);
    create_backend_range(msg[1].toString(), rows, cols);
}

void GRV_ZAN_INSTANCE::handle_data_imported(const QVariantList& msg)
{
    require_arguments(msg, 3);
    const int format = to_int_argument(msg[2]);
    emit data_imported(msg[1].toString(), static_cast<DESIGN_FILE_TERMS::IMPORT_FORMAT>(format));
}

void GRV_ZAN_INSTANCE::handle_data_exported(const QVariantList& msg)
{
    require_arguments(msg, 2);
    emit data_exported(msg[1].toString());
}

GRV_NAMED_RANGE_BASE* GRV_ZAN_INSTANCE::registered_range(const QString& name)
{
    // The messages of a range come in runs.
    if (!m_last_range_known || name != m_last_range_name)
    {
        m_last_range = m_named_range_hash.value(name, nullptr);
        m_last_range_name = name;
        m_last_range_known = true;
    }
    return m_last_range;
}

void GRV_ZAN_INSTANCE::pull_update_named_range(const QString& name, int row, int col, const QString& text)
{
    if (GRV_NAMED_RANGE_BASE* range = registered_range(name))
    {
        range->pull_update_data(row, col, text);
        return;
    }
    const LIST_CELL cell = find_list_cell(name);
    if (cell.named == GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE)
    {
        get_range_ex(name, __func__, __LINE__);
        return;
    }
    if (!holds_list(cell))
        return dropped_list_message(name, __func__);
    // As a hidden range of one row stores it: the column is the place in
    // the list, a place beyond it is ignored, and the owner hears of the
    // change either way.
    if (row != 0)
        GRV_DEBUG(3, "pull_update_named_range: range='%s', row=%d [!= 0], col=%d", qPrintable(name), row, col);
    cell.owner->pull_dropdown_value(cell.index, col, text);
    // The back end writes a list place by place: once its last place is
    // written it is whole, and cells of the same choices share it.
    if (!holds_list(cell))
        return;
    const QStringList written = cell.owner->get_dropdown_list(cell.index);
    if (col + 1 == written.size())
        cell.owner->set_dropdown_list(cell.index, shared_list(written), cell.named);
}

void GRV_ZAN_INSTANCE::pull_resize_named_range(const QString& name, int rows, int cols)
{
    if (GRV_NAMED_RANGE_BASE* range = registered_range(name))
    {
        range->pull_resize(rows, cols);
        return;
    }
    const LIST_CELL cell = find_list_cell(name);
    if (cell.named == GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE)
    {
        get_range_ex(name, __func__, __LINE__);
        return;
    }
    if (!holds_list(cell))
        return dropped_list_message(name, __func__);
    // A list is one row of any width; new places are empty.
    GRV_ASSERT(rows == 1);
    GRV_ASSERT(cols >= 0);
    cell.owner->resize_dropdown_list(cell.index, cols);
}

void GRV_ZAN_INSTANCE::pull_lock_range(const QString& name, bool lock, int row, int col, int mode)
{
    // The back end locks inputs with mode 0 and outputs with mode 3; the
    // range keeps only the flag.
    if (mode != 0)
        GRV_DEBUG(4, "pull_lock_range: range='%s', row=%d, col=%d, lock=%d, mode=%d [!= 0]", qPrintable(name), row, col,
                  lock ? 1 : 0, mode);
    if (GRV_NAMED_RANGE_BASE* range = registered_range(name))
    {
        range->pull_lock(row, col, lock);
        return;
    }
    // Nothing reads the lock of a place in a list.
    if (find_list_cell(name).named == GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE)
        get_range_ex(name, __func__, __LINE__);
}

void GRV_ZAN_INSTANCE::create_hidden_range(const QString& name, const QString& owner, int row, int col)
{
    GRV_NAMED_RANGE_BASE* old = find_range(name, __func__, __LINE__);
    if (old != nullptr)
        remove_named_range(*old);
    auto* owner_range = qobject_cast<GRV_NAMED_RANGE_COLUMN*>(get_range_ex(owner, __func__, __LINE__));
    GRV_ASSERT(owner_range != nullptr);
    // The cell is addressed along the owner's axis.
    const bool across = qobject_cast<GRV_NAMED_RANGE_ROW*>(owner_range) != nullptr;
    const int index = across ? col : row;
    if ((across ? row : col) != 0)
        GRV_DEBUG(4, "create_hidden_range: range='%s', row=%d, col=%d [across the range], list='%s'", qPrintable(owner),
                  row, col, qPrintable(name));
    GRV_ASSERT(index >= 0);
    // A list named as the cell's own needs no link: its name says whose it
    // is. Any other name is linked to the cell, and the cell's earlier
    // names no longer reach it.
    const LIST_CELL own = own_list_cell(name);
    const bool own_name = own.owner == owner_range && own.index == index && (across ? row : col) == 0;
    const QStringList empty_list = shared_list(QStringList{QString()});
    for (LIST_CELL& link : m_list_links)
    {
        if (link.owner == owner_range && link.index == index)
            link.owner.clear();
    }
    m_last_list_known = false;
    if (own_name)
        m_list_links.remove(name);
    else
        m_list_links.insert(name, LIST_CELL{owner_range, index, GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OTHER_NAME});
    // A new hidden range holds one empty cell; so does the list.
    owner_range->set_dropdown_list(index, empty_list,
                                   own_name ? GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OWN_NAME
                                            : GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OTHER_NAME);
    if (old != nullptr)
        old->deleteLater();
}

GRV_ZAN_INSTANCE::LIST_CELL GRV_ZAN_INSTANCE::find_list_cell(const QString& name)
{
    // The messages of a list come in runs.
    if (!m_last_list_known || name != m_last_list_name)
    {
        const auto link = m_list_links.constFind(name);
        m_last_list = link != m_list_links.constEnd() ? link.value() : own_list_cell(name);
        m_last_list_name = name;
        m_last_list_known = true;
    }
    return m_last_list;
}

GRV_ZAN_INSTANCE::LIST_CELL GRV_ZAN_INSTANCE::own_list_cell(const QString& name) const
{
    size_t range_size = 0;
    uint32_t row = 0;
    if (!DROPDOWN_LIST_NAME::split(name.utf16(), static_cast<size_t>(name.size()), range_size, row))
        return LIST_CELL();
    const int prefix = static_cast<int>(DROPDOWN_LIST_NAME::s_prefix.size());
    auto* owner =
        qobject_cast<GRV_NAMED_RANGE_COLUMN*>(m_named_range_hash.value(name.mid(prefix, static_cast<int>(range_size))));
    // A row range's cells are addressed by column, which the name does not
    // give.
    if (owner == nullptr || qobject_cast<GRV_NAMED_RANGE_ROW*>(owner) != nullptr)
        return LIST_CELL();
    // No range has a cell in a row beyond the integers.
    if (row > static_cast<uint32_t>(INT_MAX))
        return LIST_CELL{nullptr, 0, GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OWN_NAME};
    return LIST_CELL{owner, static_cast<int>(row), GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OWN_NAME};
}

bool GRV_ZAN_INSTANCE::holds_list(const LIST_CELL& cell)
{
    return !cell.owner.isNull() && cell.owner->get_dropdown_list_name(cell.index) == cell.named;
}

void GRV_ZAN_INSTANCE::dropped_list_message(const QString& name, const char* caller) const
{
    GRV_DEBUG(3, "%s: the cell of dropdown list '%s' holds none [ignored]", caller, qPrintable(name));
}

QStringList GRV_ZAN_INSTANCE::shared_list(const QStringList& values)
{
    const auto held = m_dropdown_lists.constFind(values);
    if (held != m_dropdown_lists.constEnd())
        return *held;
    // Lists that no cell holds any more go before the set doubles.
    if (m_dropdown_lists.size() >= m_dropdown_lists_limit)
    {
        for (auto list = m_dropdown_lists.begin(); list != m_dropdown_lists.end();)
            list = list->isDetached() ? m_dropdown_lists.erase(list) : std::next(list);
        m_dropdown_lists_limit = std::max(s_least_dropdown_lists_limit, 2 * m_dropdown_lists.size());
    }
    m_dropdown_lists.insert(values);
    return values;
}

void GRV_ZAN_INSTANCE::create_backend_range(const QString& name, int rows, int cols)
{
    if (find_range(name, __func__, __LINE__) != nullptr)
        return;
    GRV_DEBUG(4, "create_backend_range [unhandled action]: range='%s', row=%d, col=%d", qPrintable(name), rows, cols);
}

bool GRV_ZAN_INSTANCE::open_trace_stream()
{
    return open_stream(m_trace_file, m_trace_stream, m_trace_state,
                       ini_key(FRONT_END_INI_KEYS::s_trace_actions_and_messages));
}

bool GRV_ZAN_INSTANCE::write_to_streams(const QString& text)
{
    bool taken = false;
    if (open_stream(m_redirect_file, m_redirect_stream, m_redirect_state,
                    ini_key(FRONT_END_INI_KEYS::s_suppress_message_boxes)))
    {
        m_redirect_stream << text << Qt::endl;
        taken = true;
    }
    if (open_trace_stream())
    {
        m_trace_stream << text << Qt::endl;
        taken = true;
    }
    return taken;
}

bool GRV_ZAN_INSTANCE::open_stream(QFile& file, QTextStream& stream, int& state, const QString& key)
{
    if (state == STREAM_OPEN)
        return true;
    if (state == STREAM_OFF)
        return false;
    const QString value = get_ini_setting(key);
    if (value.isEmpty())
    {
        state = STREAM_OFF;
        return false;
    }
    // A model initialised again re-reads its INI file: a stream still open
    // from before is closed and opened anew on the file named now.
    stream.flush();
    file.close();
    // Tried again at the next use when it cannot be opened now.
    file.setFileName(value);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    stream.setDevice(&file);
    GRV_DEBUG(2, "Redirecting messages to: %s", qPrintable(value));
    state = STREAM_OPEN;
    return true;
}

GRV_NAMED_RANGE_BASE* GRV_ZAN_INSTANCE::find_range(const QString& name, const char* caller, int line) const
{
    GRV_NAMED_RANGE_BASE* range = m_named_range_hash.value(name, nullptr);
    if (range == nullptr && m_debug_find_range)
        GRV_DEBUG(4, "named range '%s' not found (from %s:%d)", qPrintable(name), caller, line);
    return range;
}

GRV_NAMED_RANGE_BASE* GRV_ZAN_INSTANCE::get_range_ex(const QString& name, const char* caller, int line) const
{
    GRV_NAMED_RANGE_BASE* range = find_range(name, caller, line);
    if (range == nullptr)
        GRV_FATAL("Could not find range '%s' [%s:%d]", qPrintable(name), caller, line);
    return range;
}

void GRV_ZAN_INSTANCE::add_named_range(GRV_NAMED_RANGE_BASE* range)
{
    const QString& name = range->get_name();
    GRV_ASSERT(m_named_range_hash.contains(name) == false);
    m_named_range_hash.insert(name, range);
    m_last_range_known = false;
    m_last_list_known = false;
}

void GRV_ZAN_INSTANCE::remove_named_range(GRV_NAMED_RANGE_BASE& range)
{
    const auto iter = m_named_range_hash.find(range.get_name());
    if (iter == m_named_range_hash.end())
        return;
    GRV_ASSERT(iter.value() == &range);
    m_named_range_hash.erase(iter);
    m_last_range_known = false;
    m_last_list_known = false;
}

QList<GRV_NAMED_RANGE_BASE*> GRV_ZAN_INSTANCE::get_named_ranges() const
{
    // Sorted here rather than kept sorted: a large design has a hidden range
    // per dropdown cell, and the list is asked for rarely.
    QList<GRV_NAMED_RANGE_BASE*> ranges = m_named_range_hash.values();
    std::sort(ranges.begin(), ranges.end(), [](const GRV_NAMED_RANGE_BASE* a, const GRV_NAMED_RANGE_BASE* b) {
        return a->get_name() < b->get_name();
    });
    return ranges;
}

void GRV_ZAN_INSTANCE::dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const
{
    for (const auto& group : m_gui_group_map)
        group.second->dump_ranges(stream, purposes);
}

void GRV_ZAN_INSTANCE::add_gui_group(const QJsonObject& description)
{
    const QJsonValue json_group_name = description.value(KEY_GROUP_NAME);
    GRV_ASSERT(json_group_name.isString());
    const QString group_name = json_group_name.toString();
    GRV_ASSERT(m_gui_group_map.count(group_name) == 0);
    GRV_GUI_GROUP_PTR made = m_group_factory->make_group(*this, group_name, description);
    GRV_ASSERT(made != nullptr);
    GRV_GUI_GROUP& new_gui_group = *m_gui_group_map.emplace(group_name, std::move(made)).first->second;
    add_named_ranges(description, new_gui_group);
    // A group without widgets is not an error here; the group reports it.
    new_gui_group.attach_to_gui(m_lua);
}

void GRV_ZAN_INSTANCE::add_named_ranges(const QJsonObject& description, GRV_GUI_GROUP& group)
{
    QString worksheet_name;
    if (description.contains(KEY_WORKSHEET_NAME))
    {
        const QJsonValue json_wks_name = description.value(KEY_WORKSHEET_NAME);
        GRV_ASSERT(json_wks_name.isString());
        worksheet_name = json_wks_name.toString();
    }

    // Innermost level first.
    QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY> header_stack;
    traverse_ranges(
        description,
        [&header_stack](const GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY& entry) { header_stack.prepend(entry); },
        [&header_stack]() { header_stack.removeFirst(); },
        [&](const QJsonObject& range_description) {
            GRV_NAMED_RANGE_BASE* range = group.add_named_range(range_description, worksheet_name, header_stack);
            GRV_ASSERT(range != nullptr);
            add_named_range(range);
        });
}

void GRV_ZAN_INSTANCE::traverse_ranges(const QJsonObject& node,
                                       const PUSH_HEADER& push_header,
                                       const POP_HEADER& pop_header,
                                       const ON_RANGE& on_range)
{
    const QJsonValue ranges = node.value(KEY_RANGES);
    if (!ranges.isArray())
        return;
    for (const QJsonValue& value : ranges.toArray())
    {
        GRV_ASSERT(value.isObject());
        const QJsonObject object = value.toObject();
        if (!object.contains(KEY_RANGES))
        {
            on_range(object);
            continue;
        }
        GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY entry;
        entry.display_name = object.value(KEY_DISPLAY_NAME).toString();
        if (object.contains(KEY_USER_TIP))
        {
            entry.user_tip = object.value(KEY_USER_TIP).toString();
            grv_format_user_tip(entry.user_tip);
        }
        push_header(entry);
        traverse_ranges(object, push_header, pop_header, on_range);
        pop_header();
    }
}
