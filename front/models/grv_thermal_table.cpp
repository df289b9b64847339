#include "grv_thermal_table.h"

#include "front_component.h"
#include "grv_html.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QFontMetrics>
#include <QHeaderView>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_THERMAL_TABLE::GRV_THERMAL_TABLE(GRV_ZAN_INSTANCE& instance,
                                     const QString& name,
                                     const QJsonObject& desc,
                                     QObject* parent)
    : GRV_ROW_TABLE(instance, name, desc, parent)
{
}

GRV_THERMAL_TABLE::~GRV_THERMAL_TABLE() = default;

QVariant GRV_THERMAL_TABLE::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The source's rows are the view's columns.
    if (orientation == Qt::Vertical && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
    {
        // Rich text, so that the tips wrap: in one line the longer ones are
        // about 720 px wide.
        const bool display = role == Qt::DisplayRole;
        switch (section)
        {
        case 0:
            return display ? tr("-5 \u00B0C")
                           : grv_tool_tip(tr(
                                 "Results when FPGA core temperature is 5 degrees lower than in the middle column."));
        case 1:
            return display ? tr("Nominal")
                           : grv_tool_tip(tr("Thermal solution for the specified solver mode and parameters."));
        case 2:
            return display ? tr("+5 \u00B0C")
                           : grv_tool_tip(tr(
                                 "Results when FPGA core temperature is 5 degrees higher than in the middle column."));
        default:
            break;
        }
    }
    return GRV_ROW_TABLE::headerData(section, orientation, role);
}

bool GRV_THERMAL_TABLE::attach_to_gui(QWidget* root)
{
    if (!GRV_ROW_TABLE::attach_to_gui(root))
        return false;
    VFCQ_GRID_TABLE_VIEW* view = find_table_view(root);
    // The sizes fitted to the contents (at most the headers before the first
    // solve) keep to the header's minimum.
    view->horizontalHeader()->setMinimumSectionSize(minimum_result_column_width(*view));
    return true;
}

int GRV_THERMAL_TABLE::minimum_result_column_width(const QWidget& view)
{
    // The figure and the cell's margins on both sides.
    static const int s_margins = 16;
    return view.fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + s_margins;
}
