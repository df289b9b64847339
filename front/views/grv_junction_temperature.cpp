#include "grv_junction_temperature.h"

#include "grv_format.h"
#include "grv_named_range_base.h"
#include "grv_zan_instance.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace
{
const QString s_mode = QStringLiteral("Main_TjMode");
const QString s_entered = QStringLiteral("Main_User_Tj");
const QString s_report = QStringLiteral("Main_JunctionTemp");
const QString s_thermal = QStringLiteral("ThermalJunctionTemp");
const QString s_calculation = QStringLiteral("ThermalCalcMode");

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
} // namespace

namespace grv_junction_temperature
{
bool uses_entered(const GRV_ZAN_INSTANCE& instance)
{
    const GRV_NAMED_RANGE_BASE* mode = find(instance, s_mode);
    return mode == nullptr || mode->get_value(0, 0).compare(QLatin1String("Computed"), Qt::CaseInsensitive) != 0;
}

QString text(const GRV_ZAN_INSTANCE& instance)
{
    if (find(instance, s_mode) == nullptr)
        return QString();
    const bool computed = !uses_entered(instance);
    QString value;
    if (computed)
        value = computed_value(instance);
    else if (const GRV_NAMED_RANGE_BASE* entered = find(instance, s_entered))
        value = entered->get_value(0, 0);
    value = value.trimmed();
    // The Thermal page's modes that solve for the case-to-ambient resistance
    // or the ambient temperature hold the junction at the entered maximum:
    // that temperature is no result of a solve.
    const GRV_NAMED_RANGE_BASE* calculation = find(instance, s_calculation);
    const bool at_maximum = computed && calculation != nullptr && calculation->get_num_rows() > 0 &&
                            !calculation->get_value(0, 0).startsWith(QLatin1String("Find TJ"));
    const QString which =
        at_maximum ? QObject::tr("entered maximum") : (computed ? QObject::tr("computed") : QObject::tr("entered"));
    if (value.isEmpty())
        return QObject::tr("no result (%1)").arg(which);
    return QObject::tr("%1 \u00B0C (%2)").arg(grv_format_number(value), which);
}

void show_in(const GRV_ZAN_INSTANCE& instance, QLineEdit& edit)
{
    edit.setReadOnly(true);
    QLineEdit* const target = &edit;
    const auto refresh = [&instance, target] { target->setText(text(instance)); };
    for (const QString& name : {s_mode, s_entered, s_report, s_thermal, s_calculation})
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
    if (const GRV_NAMED_RANGE_BASE* mode = find(instance, s_mode))
    {
        QObject::connect(mode, &GRV_NAMED_RANGE_BASE::data_changed, &editor, refresh);
        QObject::connect(mode, &GRV_NAMED_RANGE_BASE::end_resize, &editor, refresh);
    }
    refresh();
}
} // namespace grv_junction_temperature
