#include "grv_vid_sides.h"

#include "grv_named_range_base.h"
#include "grv_zan_instance.h"

#include "front_end_terms.h"

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace
{
const QString s_taken = QStringLiteral("Main_VIDSavingsTaken");

// The dynamic property of a group box that keeps the form's title while the
// window shows another.
constexpr const char* s_plain_title_property = "plain-title";

// The pages with a summary and a rail table, by the prefix of their group
// boxes' names.
const char* const s_pages[] = {"logic", "ram", "dsp", "clock", "pll", "io", "xcvr", "adc", "hps", "hbm"};

// Gives each group box of that name below the root its form's title, with
// the side when there are savings.
void set_titles(QWidget& root, const QString& name, bool savings, const QString& side)
{
    for (QGroupBox* group : root.findChildren<QGroupBox*>(name))
    {
        QVariant plain = group->property(s_plain_title_property);
        if (!plain.isValid())
        {
            plain = group->title();
            group->setProperty(s_plain_title_property, plain);
        }
        group->setTitle(savings ? plain.toString() + side : plain.toString());
    }
}

void refresh(const GRV_ZAN_INSTANCE& instance, QWidget& root)
{
    const bool savings = grv_vid_sides::takes_savings(instance);
    for (const char* page : s_pages)
    {
        const QString prefix = QString::fromLatin1(page);
        set_titles(root, prefix + QStringLiteral("_summary_group"), savings, QObject::tr(" (before Veltrim savings)"));
        set_titles(root, prefix + QStringLiteral("_power_rails_group"), savings,
                   QObject::tr(" (after Veltrim savings)"));
    }
    for (QLabel* note : root.findChildren<QLabel*>(QStringLiteral("report_vid_note")))
    {
        note->setText(savings ? QObject::tr("The rails are after the Veltrim savings, as Total Power is: with the "
                                            "statistical leakage savings they add up to it. The pages' summaries "
                                            "and rows are before the Veltrim savings.")
                              : QString());
        note->setVisible(savings);
    }
}
} // namespace

namespace grv_vid_sides
{
bool takes_savings(const GRV_ZAN_INSTANCE& instance)
{
    const GRV_NAMED_RANGE_BASE* taken = instance.find_range(s_taken, __func__, __LINE__);
    return taken != nullptr && taken->get_num_rows() != 0 && taken->get_num_cols() != 0 &&
           taken->get_value(0, 0) == QString::fromStdString(VID_SAVINGS_TERMS::s_taken);
}

void show_in(const GRV_ZAN_INSTANCE& instance, QWidget& root)
{
    QWidget* const target = &root;
    const auto update = [&instance, target] { refresh(instance, *target); };
    if (const GRV_NAMED_RANGE_BASE* taken = instance.find_range(s_taken, __func__, __LINE__))
    {
        QObject::connect(taken, &GRV_NAMED_RANGE_BASE::data_changed, &root, update);
        QObject::connect(taken, &GRV_NAMED_RANGE_BASE::end_resize, &root, update);
    }
    update();
}
} // namespace grv_vid_sides
