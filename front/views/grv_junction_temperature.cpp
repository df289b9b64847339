#include "grv_junction_temperature.h"

#include "grv_format.h"
#include "grv_named_range_base.h"
#include "grv_zan_instance.h"

#include "front_end_terms.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>

namespace
{
const QString s_source = QStringLiteral("Main_TjSource");
const QString s_entered = QStringLiteral("Main_User_Tj");
const QString s_report = QStringLiteral("Main_JunctionTemp");
const QString s_thermal = QStringLiteral("ThermalJunctionTemp");

const GRV_NAMED_RANGE_BASE* find(const GRV_ZAN_INSTANCE& instance, const QString& name)
{
    return instance.find_range(name, __func__, __LINE__);
}

// The computed temperature: the report's single value, else the middle row
// of the Thermal page's table (its rows are the solves at the lower bound,
// at the user's inputs and at the upper bound); empty without a result.
QString computed_value(const GRV_ZAN_INSTANCE& instance)
{
    if (const GRV_NAMED_RANGE_BASE* report = find(instance, s_report))
        return report->get_value(0, 0);
    const GRV_NAMED_RANGE_BASE* thermal = find(instance, s_thermal);
    if (thermal == nullptr || thermal->get_num_rows() == 0 || thermal->get_num_cols() == 0)
        return QString();
    return thermal->get_value(thermal->get_num_rows() / 2, 0);
}

// Whether the model names this source of the temperature.
bool source_is(const GRV_ZAN_INSTANCE& instance, const std::string& term)
{
    const GRV_NAMED_RANGE_BASE* source = find(instance, s_source);
    return source != nullptr && source->get_value(0, 0) == QString::fromStdString(term);
}
} // namespace

namespace grv_junction_temperature
{
bool uses_entered(const GRV_ZAN_INSTANCE& instance)
{
    return !source_is(instance, JUNCTION_TEMPERATURE_SOURCE_TERMS::s_computed) &&
           !source_is(instance, JUNCTION_TEMPERATURE_SOURCE_TERMS::s_entered_maximum);
}

QString text(const GRV_ZAN_INSTANCE& instance)
{
    if (find(instance, s_source) == nullptr)
        return QString();
    QString value;
    QString which;
    if (uses_entered(instance))
    {
        if (const GRV_NAMED_RANGE_BASE* entered = find(instance, s_entered))
            value = entered->get_value(0, 0);
        which = QObject::tr("entered");
    }
    else
    {
        // A solve for another quantity than the junction holds the junction
        // at the maximum entered on the Thermal page, which its results give.
        value = computed_value(instance);
        which = source_is(instance, JUNCTION_TEMPERATURE_SOURCE_TERMS::s_computed) ? QObject::tr("computed")
                                                                                   : QObject::tr("entered maximum");
    }
    value = value.trimmed();
    if (value.isEmpty())
        return QObject::tr("no result (%1)").arg(which);
    return QObject::tr("%1 \u00B0C (%2)").arg(grv_format_number(value), which);
}

void show_in(const GRV_ZAN_INSTANCE& instance, QLineEdit& edit)
{
    edit.setReadOnly(true);
    QLineEdit* const target = &edit;
    const auto refresh = [&instance, target] { target->setText(text(instance)); };
    for (const QString& name : {s_source, s_entered, s_report, s_thermal})
        if (const GRV_NAMED_RANGE_BASE* range = find(instance, name))
        {
            QObject::connect(range, &GRV_NAMED_RANGE_BASE::data_changed, &edit, refresh);
            QObject::connect(range, &GRV_NAMED_RANGE_BASE::end_resize, &edit, refresh);
        }
    refresh();
}

void show_entered_when_used(const GRV_ZAN_INSTANCE& instance, QWidget& editor, QWidget* label)
{
    // The label may belong to another parent and go first.
    const QPointer<QWidget> guarded_label(label);
    QWidget* const target = &editor;
    const auto refresh = [&instance, target, guarded_label] {
        const bool hidden = !uses_entered(instance);
        target->setHidden(hidden);
        if (!guarded_label.isNull())
            guarded_label->setHidden(hidden);
    };
    if (const GRV_NAMED_RANGE_BASE* source = find(instance, s_source))
    {
        QObject::connect(source, &GRV_NAMED_RANGE_BASE::data_changed, &editor, refresh);
        QObject::connect(source, &GRV_NAMED_RANGE_BASE::end_resize, &editor, refresh);
    }
    refresh();
}
} // namespace grv_junction_temperature
