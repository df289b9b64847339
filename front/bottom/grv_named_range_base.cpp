/*
 * Holds what column and row ranges share: the lookup of description texts and the two paths by
 * which a cell changes. The pull_ methods bring a change of the back end into the store through
 * the virtual update_data, update_lock and resize, and signal it. push_update_data goes the other
 * way, from a view through the store to the instance. The storage itself belongs to the derived
 * classes.
 */
#include "grv_named_range_base.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_debug.h"
#include "grv_zan_instance.h"

#include "ksb_mem/mem_initializer.h"

#include <QHash>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Built when the library loads, before any caller runs; read-only afterwards.
const QHash<QString, GRV_NAMED_RANGE_BASE::GUI_PURPOSE> s_purposes = {
    {QStringLiteral("input"), GRV_NAMED_RANGE_BASE::GUI_PURPOSE::INPUT},
    {QStringLiteral("output"), GRV_NAMED_RANGE_BASE::GUI_PURPOSE::OUTPUT},
    {QStringLiteral("input_output"), GRV_NAMED_RANGE_BASE::GUI_PURPOSE::INPUT_OUTPUT},
    {QStringLiteral("error"), GRV_NAMED_RANGE_BASE::GUI_PURPOSE::ERROR},
    {QStringLiteral("warning"), GRV_NAMED_RANGE_BASE::GUI_PURPOSE::WARNING},
};

const QHash<QString, GRV_NAMED_RANGE_BASE::DATA_TYPE> s_data_types = {
    {QStringLiteral("int"), GRV_NAMED_RANGE_BASE::DATA_TYPE::INT},
    {QStringLiteral("unsigned_int"), GRV_NAMED_RANGE_BASE::DATA_TYPE::UNSIGNED_INT},
    {QStringLiteral("long64"), GRV_NAMED_RANGE_BASE::DATA_TYPE::LONG64},
    {QStringLiteral("string"), GRV_NAMED_RANGE_BASE::DATA_TYPE::STRING},
    {QStringLiteral("double"), GRV_NAMED_RANGE_BASE::DATA_TYPE::DOUBLE},
    {QStringLiteral("bool"), GRV_NAMED_RANGE_BASE::DATA_TYPE::BOOL},
    {QStringLiteral("percent"), GRV_NAMED_RANGE_BASE::DATA_TYPE::PERCENT},
};

// Column ranges that may be given more than one column, with that width.
const QHash<QString, int> s_multi_column_widths = {
    {QStringLiteral("DSPUSERINPUT_CONFIG"), 3},
    {QStringLiteral("IOUSERINPUT_IO_STANDARD"), 2},
    {QStringLiteral("PowerRailConfig"), 2},
};
} // namespace

GRV_NAMED_RANGE_BASE::GUI_PURPOSE GRV_NAMED_RANGE_BASE::get_purpose_of_text(const QString& text)
{
    return s_purposes.value(text, GUI_PURPOSE::INVALID);
}

GRV_NAMED_RANGE_BASE::DATA_TYPE GRV_NAMED_RANGE_BASE::get_data_type_of_text(const QString& text)
{
    return s_data_types.value(text, DATA_TYPE::UNDEFINED);
}

int GRV_NAMED_RANGE_BASE::get_multi_column_width(const QString& range_name)
{
    return s_multi_column_widths.value(range_name, 1);
}

const GRV_NAMED_RANGE_BASE* GRV_NAMED_RANGE_BASE::get_single_cell_sender(const QObject* sender, int row, int col)
{
    // The cast gives null for a null sender as well as for an object of another class, so the one
    // check below covers both.
    const auto* range = qobject_cast<const GRV_NAMED_RANGE_BASE*>(sender);
    GRV_ASSERT(range);
    GRV_ASSERT(row == 0 && col == 0);
    return range;
}

GRV_NAMED_RANGE_BASE::GRV_NAMED_RANGE_BASE(GRV_ZAN_INSTANCE* instance,
                                           const QString& name,
                                           GUI_PURPOSE purpose,
                                           QObject* parent)
    : QObject(parent), m_instance(instance), m_name(name), m_purpose(purpose)
{
    // Written before the check, so the debug line names the range even when its purpose then stops
    // the program.
    GRV_DEBUG(3, "created new named range '%s' (type %d)", qPrintable(m_name), static_cast<int>(m_purpose));
    GRV_ASSERT(m_purpose != GUI_PURPOSE::INVALID);
}

GRV_NAMED_RANGE_BASE::~GRV_NAMED_RANGE_BASE() = default;

int GRV_NAMED_RANGE_BASE::get_num_rows() const
{
    return m_rows;
}

int GRV_NAMED_RANGE_BASE::get_num_cols() const
{
    return 1;
}

QVariant GRV_NAMED_RANGE_BASE::get_dropdown_values(int, int) const
{
    return QVariant();
}

void GRV_NAMED_RANGE_BASE::set_data_type(const QString& text)
{
    m_data_type = get_data_type_of_text(text);
}

QString GRV_NAMED_RANGE_BASE::get_full_display_name() const
{
    // Header text "Fan" under the levels "Cooling" and "Main" gives "Fan Cooling Main"; an empty
    // header text leaves a leading blank.
    QString name = m_header_text;
    for (const HEADER_STACK_ENTRY& level : m_header_stack)
        name += QLatin1Char(' ') + level.display_name;
    return name;
}

void GRV_NAMED_RANGE_BASE::pull_update_data(int row, int col, const QString& data)
{
    // Stored before the signal, so a slot that reads the cell finds the new text.
    const bool success = update_data(row, col, data);
    GRV_ASSERT(success);
    emit data_changed(row, col);
}

void GRV_NAMED_RANGE_BASE::pull_resize(int rows, int cols)
{
    // Slots of begin_resize still see the old size and those of end_resize the new one.
    emit begin_resize(rows, cols);
    const bool success = resize(rows, cols);
    GRV_ASSERT(success);
    emit end_resize();
}

void GRV_NAMED_RANGE_BASE::pull_lock(int row, int col, bool locked)
{
    const bool success = update_lock(row, col, locked);
    GRV_ASSERT(success);
    emit lock_changed(row, col);
}

void GRV_NAMED_RANGE_BASE::push_update_data(int row, int col, QString data)
{
    // Also ends the round trip of a view that hands back the text it has just been given.
    // get_value stops the program for a cell that does not exist, so a push needs a valid cell.
    if (get_value(row, col) == data)
        return;
    // Must come before the push: if "1.50" is typed and the back end answers "1.5" during the
    // push, storing afterwards would bring "1.50" back.
    const bool success = update_data(row, col, data);
    GRV_ASSERT(success);
    // The push applies the back end's answers before it returns, so the
    // stored text is usually the back end's normalised one by then.
    GRV_ASSERT(m_instance != nullptr);
    // The signal depends on the result of push_set_cell. It carries only the cell's place, so
    // slots read the stored text, which may differ from data.
    if (m_instance->push_set_cell(m_name, row, col, data))
        emit data_changed(row, col);
}
