/*
 * Connects single-cell ranges to widgets and models that already exist below a root widget.
 * add_named_range builds each range and lists it unless it is a back-end range; attach_to_gui and
 * dump_ranges then walk that list, so a range has to be added before either can reach it.
 * Attaching sends error and warning ranges to the message list and looks up editors for the others
 * by object name.
 */
#include "grv_singleton_group.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_debug.h"
#include "grv_error_warning_model.h"
#include "grv_named_range_column.h"
#include "grv_range_editor.h"
#include "grv_table_widget_item.h"

#include "ksb_mem/mem_initializer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Singletons that no page, form or summary shows.
const QSet<QString>& allowed_missing_singletons()
{
    // attach_to_gui treats these names as found even when no widget took the range. The match is
    // exact, and a shown singleton that is neither bound nor listed here makes attach_to_gui
    // return false.
    static const QSet<QString> s_names{
        QStringLiteral("ThermalFamily"),
        QStringLiteral("ThermalDevice"),
        QStringLiteral("ThermalDeviceGrade"),
        QStringLiteral("ThermalPackage"),
        QStringLiteral("ThermalXCVRGrade"),
        QStringLiteral("ThermalCompactModelName"),
        QStringLiteral("LogicTotalPower"),
        QStringLiteral("ReportMainDSPTotalPower"),
        QStringLiteral("ReportMainRAMTotalPower"),
        QStringLiteral("ReportMainIOTotalPower"),
        QStringLiteral("ReportTotalPowerBeforeVID"),
        QStringLiteral("ReportMainLogicTotalPower"),
        QStringLiteral("ReportMainXCVRTotalPower"),
        QStringLiteral("ReportVIDSaving"),
        QStringLiteral("ReportStaticPower"),
        QStringLiteral("ReportMainHPSTotalPower"),
        QStringLiteral("ReportMainClockTotalPower"),
        QStringLiteral("ReportMainHBMTotalPower"),
        QStringLiteral("ReportMainPLLTotalPower"),
        QStringLiteral("ReportFamily"),
        QStringLiteral("ReportDevice"),
        QStringLiteral("ReportXCVRGrade"),
        QStringLiteral("ReportPackage"),
        QStringLiteral("ReportTempGrade"),
        QStringLiteral("ReportPowerChar"),
        QStringLiteral("ClockTotalPower"),
        QStringLiteral("HBMTotalPower"),
    };
    return s_names;
}

// Calls attach(range) on every range editor of the object class below the
// root named after the range; true when any returned true.
template <typename WIDGET>
bool attach_all(QWidget* root, GRV_NAMED_RANGE_BASE* range)
{
    bool found = false;
    // findChildren compares the whole object name, so a range is bound only to widgets that carry
    // exactly its name.
    for (WIDGET* widget : root->findChildren<WIDGET*>(range->get_name(), Qt::FindChildrenRecursively))
    {
        // A widget of the right class and name that is not a range editor is passed over. attach()
        // stands left of || so that it runs for every editor; the other way round, the first
        // success would keep later editors from being bound.
        if (auto* editor = dynamic_cast<GRV_RANGE_EDITOR*>(widget))
            found = editor->attach(range) || found;
    }
    return found;
}
} // namespace

GRV_SINGLETON_GROUP::GRV_SINGLETON_GROUP(GRV_ZAN_INSTANCE& instance, const QString& name)
    : GRV_GUI_GROUP_BASE(instance, name)
{
}

// Copying the vector copies pointers only, so a change to a range is seen through both groups,
// while ranges added later to one group do not appear in the other.
GRV_SINGLETON_GROUP::GRV_SINGLETON_GROUP(const GRV_SINGLETON_GROUP& other)
    : GRV_GUI_GROUP_BASE(other), m_ranges(other.m_ranges)
{
}

GRV_SINGLETON_GROUP::~GRV_SINGLETON_GROUP() = default;

GRV_NAMED_RANGE_BASE* GRV_SINGLETON_GROUP::add_named_range(
    const QJsonObject& desc,
    const QString& worksheet_name,
    const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>& /*header_stack*/)
{
    const RANGE_DESCRIPTION description = read_range_description(desc);
    auto* new_range = new GRV_NAMED_RANGE_COLUMN(m_instance, description.range_name, description.purpose_text, nullptr);
    GRV_ASSERT(new_range);
    new_range->set_worksheet_name(worksheet_name);
    new_range->set_header_text(description.header_text);
    const bool resized = new_range->resize(1, 1);
    GRV_ASSERT(resized);
    new_range->set_user_tip(description.user_tip);
    new_range->set_data_type(description.data_type_text);
    new_range->set_display_name(description.display_name);

    // A back-end range is still returned to the caller and still gets the size check below, but it
    // is never bound or dumped by this group.
    if (!description.is_backend)
        m_ranges.append(new_range);

    // A single value stays one cell. "PowerRailConfig" is sent one row of
    // two columns, of which the range keeps the first.
    const QString range_name = description.range_name;
    // The name is captured by value because the lambda outlives this call. With the range as
    // context object, the connection ends when the range is destroyed.
    QObject::connect(new_range, &GRV_NAMED_RANGE_BASE::begin_resize, new_range, [range_name](int rows, int cols) {
        // Changes only the lambda's own copy of the count, to let the check pass; it does not
        // alter the resize. For "PowerRailConfig", 1 x 2 passes and 2 x 2 stops; for other names 1
        // x 2 stops too.
        if (range_name == QLatin1String("PowerRailConfig") && cols == 2)
            cols = 1;
        GRV_ASSERT(rows == 1 && cols == 1);
    });
    return new_range;
}

bool GRV_SINGLETON_GROUP::attach_to_gui(QWidget* root)
{
    // Comes before the root check, so a group with nothing to show succeeds even with a null root.
    if (m_ranges.isEmpty())
        return true;
    GRV_ASSERT(root != nullptr);
    bool result = true;
    for (GRV_NAMED_RANGE_BASE* range : qAsConst(m_ranges))
    {
        const GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose = range->get_purpose();
        bool found =
            purpose == GRV_NAMED_RANGE_BASE::GUI_PURPOSE::ERROR || purpose == GRV_NAMED_RANGE_BASE::GUI_PURPOSE::WARNING
                ? attach_to_error_warning_singleton(root, range)
                : attach_to_normal_singleton(root, range);
        if (!found)
        {
            // Setting found here also marks the range as attached and lets its labels be filled,
            // just as if a widget had taken it.
            if (allowed_missing_singletons().contains(range->get_name()))
                found = true;
            else
                GRV_DEBUG(2, "no matching widget found for singleton '%s'", qPrintable(range->get_name()));
        }
        range->set_attached_to_gui(found);
        if (found)
        {
            // The name is taken literally; "_Label*" also matches "_Labe"
            // and any labels whose name holds the pattern.
            const QRegularExpression label_name(QRegularExpression::escape(range->get_name()) +
                                                QStringLiteral("_Label*"));
            // Labels are optional: with no match the loop does nothing, and the range still counts
            // as attached.
            for (QLabel* label : root->findChildren<QLabel*>(label_name, Qt::FindChildrenRecursively))
                label->setText(range->get_header_text());
        }
        else
        {
            // One miss does not end the loop, so the remaining ranges are still bound and marked.
            result = false;
        }
    }
    return result;
}

void GRV_SINGLETON_GROUP::dump_ranges(QTextStream& stream,
                                      const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const
{
    for (const GRV_NAMED_RANGE_BASE* range : m_ranges)
    {
        if (!purposes.contains(range->get_purpose()))
            continue;
        // Only row 0 is written, so a longer range would lose values in the dump.
        GRV_ASSERT(range->get_primary_size() == 1);
        dump_row(stream, range, 0, range->get_name());
    }
}

bool GRV_SINGLETON_GROUP::attach_to_normal_singleton(QWidget* root, GRV_NAMED_RANGE_BASE* range)
{
    // The combo boxes, then the line edits of the forms (GRV_COMBO_BOX,
    // GRV_LINE_EDIT), then the summary items.
    bool found = attach_all<QComboBox>(root, range);
    // The search is the left operand in both lines, so each widget kind is tried even when an
    // earlier one took the range; one value can thus appear in several places.
    found = attach_all<QLineEdit>(root, range) || found;
    found = attach_all<GRV_TABLE_WIDGET_ITEM>(root, range) || found;
    return found;
}

bool GRV_SINGLETON_GROUP::attach_to_error_warning_singleton(QWidget* root, GRV_NAMED_RANGE_BASE* range)
{
    // A null name leaves object names out of the search, so the model is found by its class alone.
    auto* model = root->findChild<GRV_ERROR_WARNING_MODEL*>(QString(), Qt::FindChildrenRecursively);
    GRV_ASSERT(model);
    // The model's answer decides whether attach_to_gui counts the range as found.
    return model->attach(range);
}
