#include "grv_tool_tips.h"

#include "front_component.h"
#include "grv_html.h"

#include "ksb_mem/mem_initializer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// The dynamic property that marks a window whose tips wrap.
const char* const s_wrapped_property = "grv_wrapped_tool_tips";
// The object name of the filter among the application's children.
const char* const s_filter_name = "grv_tool_tip_wrapper";
// The widest a plain tip shows in one line.
const int s_widest_line = 600;

// Whether the widget lies in a window marked to wrap its tips, or in a
// dialog of such a window.
bool in_wrapped_window(const QWidget& widget)
{
    for (const QWidget* ancestor = &widget; ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (ancestor->property(s_wrapped_property).toBool())
            return true;
    return false;
}

// Whether a line of the plain text is wider than s_widest_line in the tool
// tips' font.
bool too_wide(const QString& plain)
{
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = plain.split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(),
                       [&metrics](const QString& line) { return metrics.horizontalAdvance(line) > s_widest_line; });
}

// Shows the long plain tips of the marked windows' widgets as rich text, as
// QWidget shows its tip otherwise: at the pointer, for the widget's tip
// duration.
class TOOL_TIP_WRAPPER final : public QObject
{
public:
    explicit TOOL_TIP_WRAPPER(QCoreApplication& application) : QObject(&application)
    {
        setObjectName(QString::fromLatin1(s_filter_name));
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* const widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || Qt::mightBeRichText(tip) || !too_wide(tip) || !in_wrapped_window(*widget))
            return false;
        const auto* const help = static_cast<const QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), grv_tool_tip(tip), widget, QRect(), widget->toolTipDuration());
        return true;
    }
};
} // namespace

void grv_wrap_tool_tips(QWidget& window)
{
    window.setProperty(s_wrapped_property, true);
    QCoreApplication* const application = QCoreApplication::instance();
    if (application->findChild<QObject*>(QString::fromLatin1(s_filter_name), Qt::FindDirectChildrenOnly) == nullptr)
        new TOOL_TIP_WRAPPER(*application);
}
