#include "grv_named_range_base.h"

#include "front_component.h"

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
