#include "grv_main_notes.h"

#include "grv_named_range_base.h"
#include "grv_zan_instance.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

namespace
{
const QString s_power_characteristics = QStringLiteral("PowerChar");
const QString s_core_voltage = QStringLiteral("Main_VCCLVoltage");
const QString s_core_voltage_in_use = QStringLiteral("Main_VCCLVoltageInUse");

// The form layout that holds the field, and the field's row in it; null
// when the field lies in no form layout.
QFormLayout* form_of(QWidget& field, int& row)
{
    QWidget* parent = field.parentWidget();
    auto* form = parent == nullptr ? nullptr : qobject_cast<QFormLayout*>(parent->layout());
    if (form == nullptr)
        return nullptr;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    form->getWidgetPosition(&field, &row, &role);
    return row < 0 ? nullptr : form;
}

// A note in the small print of the form, spanning the row under the field.
void add_note_under(QWidget& field, const QString& text)
{
    int row = -1;
    QFormLayout* form = form_of(field, row);
    if (form == nullptr)
        return;
    auto* note = new QLabel(text, field.parentWidget());
    note->setObjectName(field.objectName() + QStringLiteral("_Note"));
    note->setWordWrap(true);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    note->setFont(font);
    form->insertRow(row + 1, note);
}

// A note beside the core voltage with the voltage in use, shown only while
// the model names one: the combo box and the note share the field's place
// in the form.
void add_voltage_in_use_beside(const GRV_ZAN_INSTANCE& instance, QWidget& field, const GRV_NAMED_RANGE_BASE& in_use)
{
    int row = -1;
    QFormLayout* form = form_of(field, row);
    if (form == nullptr)
        return;
    auto* place = new QWidget(field.parentWidget());
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    form->removeWidget(&field);
    layout->addWidget(&field, 1);
    auto* note = new QLabel(place);
    // Named apart from the range, which binds no editor.
    note->setObjectName(s_core_voltage_in_use + QStringLiteral("_Value"));
    note->setToolTip(QObject::tr("Voltage identification runs the core rail at this voltage in place of the VCCL "
                                 "Voltage chosen: every rail table and the total power are at it."));
    layout->addWidget(note);
    form->setWidget(row, QFormLayout::FieldRole, place);
    const auto refresh = [&instance, note] {
        const GRV_NAMED_RANGE_BASE* range = instance.find_range(s_core_voltage_in_use, __func__, __LINE__);
        const QString volts = range == nullptr ? QString() : range->get_value(0, 0).trimmed();
        note->setText(volts.isEmpty() ? QString() : QObject::tr("%1 in use after VID").arg(volts));
        note->setHidden(volts.isEmpty());
    };
    QObject::connect(&in_use, &GRV_NAMED_RANGE_BASE::data_changed, note, refresh);
    refresh();
}
} // namespace

namespace grv_main_notes
{
void show_in(const GRV_ZAN_INSTANCE& instance, QWidget& root, bool maximum_process_family)
{
    if (maximum_process_family)
    {
        for (QWidget* field : root.findChildren<QWidget*>(s_power_characteristics))
            add_note_under(*field, QObject::tr("Estimates are for maximum-process parts whatever is chosen here; "
                                               "the choice sets the regulator checks only."));
    }
    if (const GRV_NAMED_RANGE_BASE* in_use = instance.find_range(s_core_voltage_in_use, __func__, __LINE__))
    {
        for (QWidget* field : root.findChildren<QWidget*>(s_core_voltage))
            add_voltage_in_use_beside(instance, *field, *in_use);
    }
}
} // namespace grv_main_notes
