/*
 * Keeps a line edit and one cell of a range in step, in both directions. Attaching sets the style
 * and makes the connections; from then on a data change rewrites the text, a lock change
 * recomputes the style, and a finished edit is pushed back if the user changed the text. The
 * modified flag of QLineEdit tells the user's typing apart from text set by the range.
 */
#include "grv_line_edit.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_format.h"
#include "grv_gui_group_base.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_mem/mem_initializer.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPalette>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_LINE_EDIT::GRV_LINE_EDIT(QWidget* parent) : GRV_LINE_EDIT_CLIPBOARD_SUPPORT<QLineEdit>(parent)
{
}

GRV_LINE_EDIT::~GRV_LINE_EDIT() = default;

bool GRV_LINE_EDIT::attach(GRV_NAMED_RANGE_BASE* range)
{
    GRV_ASSERT(range);
    update_style(*range);
    connect(range, &GRV_NAMED_RANGE_BASE::data_changed, this, &GRV_LINE_EDIT::pull_data_changed);
    connect(range, &GRV_NAMED_RANGE_BASE::lock_changed, this, &GRV_LINE_EDIT::pull_lock_changed);
    connect(this, &GRV_LINE_EDIT::push_data_changed, range, &GRV_NAMED_RANGE_BASE::push_update_data);
    connect(this, &QLineEdit::editingFinished, this, &GRV_LINE_EDIT::line_edited);
    setToolTip(range->get_user_tip());
    return true;
}

void GRV_LINE_EDIT::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!isReadOnly())
        return;
    // Only the Base role changes, in every colour group, so the text and selection colours stay
    // those of the current palette.
    QPalette read_only_palette = palette();
    read_only_palette.setBrush(QPalette::All, QPalette::Base, m_read_only_brush);
    setPalette(read_only_palette);
}

void GRV_LINE_EDIT::contextMenuEvent(QContextMenuEvent* event)
{
    exec_context_menu(this, event->globalPos());
}

void GRV_LINE_EDIT::update_style(const GRV_NAMED_RANGE_BASE& range)
{
    const bool locked = range.is_locked(0);
    const GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose = range.get_purpose();
    // An output stays read-only even when its lock is released.
    setReadOnly(locked || purpose == GRV_NAMED_RANGE_BASE::GUI_PURPOSE::OUTPUT);

    if (cfg_is_on(ALTERNATE_CELL_STYLE) != VESSIK_FALSE)
    {
        if (locked)
            m_read_only_brush = QBrush(Qt::lightGray);
        else
            setPalette(QGuiApplication::palette());
        return;
    }
    const QVariant background = GRV_GUI_GROUP_BASE::get_background_brush(purpose, locked);
    if (background.canConvert<QBrush>())
        m_read_only_brush = background.value<QBrush>();
    else
        setPalette(QGuiApplication::palette());
}

void GRV_LINE_EDIT::pull_data_changed(int row, int col)
{
    // sender() names the range only while its signal is being delivered, so a direct call of this
    // slot has no range to read.
    const GRV_NAMED_RANGE_BASE* range = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    // Resets the modified flag: a shown value is not the user's edit.
    setText(grv_format_number(range->get_value(row, col)));
}

void GRV_LINE_EDIT::pull_lock_changed(int row, int col)
{
    update_style(*GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col));
}

void GRV_LINE_EDIT::line_edited()
{
    // editingFinished also comes when the focus merely passes through. The
    // shown text is the formatted one (0.123456 shows 0.123), so pushing it
    // unchanged would cut the stored value and mark the design modified.
    if (!isModified())
        return;
    // Cleared before the push, so a second editingFinished without new typing sends nothing.
    setModified(false);
    emit push_data_changed(0, 0, text());
}
