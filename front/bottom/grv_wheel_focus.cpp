#include "grv_wheel_focus.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Passes on the wheel events of the editor it watches while the editor has
// no focus.
class WHEEL_ONLY_WITH_FOCUS final : public QObject
{
public:
    explicit WHEEL_ONLY_WITH_FOCUS(QWidget& editor) : QObject(&editor) { editor.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<const QWidget*>(watched)->hasFocus())
            return false;
        // Not accepted, the event goes on to the editor's parent, and so on
        // up to the scroll area that takes it.
        event->ignore();
        return true;
    }
};
} // namespace

void grv_wheel_only_with_focus(QWidget& editor)
{
    // A focus policy that takes the wheel would give the editor the focus
    // before it sees the event.
    if (editor.focusPolicy() == Qt::WheelFocus)
        editor.setFocusPolicy(Qt::StrongFocus);
    new WHEEL_ONLY_WITH_FOCUS(editor);
}
