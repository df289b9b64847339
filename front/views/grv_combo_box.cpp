/*
 * Keeps a combo box and one cell of a range in step in both directions. Values, locks and lists
 * arrive through the range's signals, and the slots learn the range from sender(), so they work
 * only when called by such a signal. New lists are fetched late: a flag marks the refill as due,
 * and whichever comes first of the queued call, a pulled value or a user's choice carries it out.
 * A value missing from the items waits in m_pending_text.
 */
#include "grv_combo_box.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_wheel_focus.h"

#include "ksb_mem/mem_initializer.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_COMBO_BOX::GRV_COMBO_BOX(QWidget* parent) : QComboBox(parent), m_disabled_palette(palette())
{
    m_disabled_palette.setBrush(QPalette::Inactive, QPalette::ButtonText, QBrush(QColor(Qt::darkGray).darker(150)));
    // Painting takes brushes from the palette's current group, so the grey set for Inactive above
    // shows only with this group selected.
    m_disabled_palette.setCurrentColorGroup(QPalette::Inactive);
    // The allowed values follow the model (another device, another list):
    // the box stays as wide as its longest value, so none is cut.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Scrolling a form over the box leaves its value alone.
    grv_wheel_only_with_focus(*this);
}

GRV_COMBO_BOX::~GRV_COMBO_BOX() = default;

QSize GRV_COMBO_BOX::minimumSizeHint() const
{
    // Only the width is raised; the height of 0 leaves the base's height as it is.
    return QComboBox::minimumSizeHint().expandedTo(QSize(sizeHint().width(), 0));
}

bool GRV_COMBO_BOX::attach(GRV_NAMED_RANGE_BASE* range)
{
    GRV_ASSERT(range);
    connect(range, &GRV_NAMED_RANGE_BASE::data_changed, this, &GRV_COMBO_BOX::pull_data_changed);
    connect(range, &GRV_NAMED_RANGE_BASE::lock_changed, this, &GRV_COMBO_BOX::pull_lock_changed);
    connect(range, &GRV_NAMED_RANGE_BASE::dropdown_values_changed, this, &GRV_COMBO_BOX::dropdown_data_changed);
    connect(this, &GRV_COMBO_BOX::push_data_changed, range, &GRV_NAMED_RANGE_BASE::push_update_data);
    // textActivated fires for the user's choices only, so a value set by the pull slots is not
    // pushed back to the range.
    connect(this, &QComboBox::textActivated, this, &GRV_COMBO_BOX::combo_box_edited);
    setToolTip(range->get_user_tip());
    return true;
}

void GRV_COMBO_BOX::paintEvent(QPaintEvent* event)
{
    if (isEnabled())
    {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    QStyle* widget_style = style();
    widget_style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    widget_style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    // The style's own edit field area keeps the text clear of the place of the arrow.
    const QRect text_rect =
        widget_style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    widget_style->drawItemText(&painter, text_rect, Qt::AlignLeft | Qt::AlignVCenter, m_disabled_palette, true,
                               currentText(), QPalette::ButtonText);
}

void GRV_COMBO_BOX::pull_data_changed(int row, int col)
{
    const GRV_NAMED_RANGE_BASE* range = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    // The value is looked up in the list the range has announced.
    refill_items();
    const QString text = range->get_value(row, col);
    setCurrentText(text);
    const int index = findData(text, Qt::DisplayRole, Qt::MatchCaseSensitive);
    // With items A and B, a value C ends here and waits; the next list holding C selects it in
    // refill_items().
    if (index < 0)
    {
        m_pending_text = text;
        return;
    }
    setCurrentIndex(index);
    m_pending_text = QString();
}

void GRV_COMBO_BOX::pull_lock_changed(int row, int col)
{
    const GRV_NAMED_RANGE_BASE* range = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    setEnabled(!range->is_locked(row, col));
}

void GRV_COMBO_BOX::dropdown_data_changed(int row, int col)
{
    // Noted even when a refill is already queued: three announcements in a row cause one queued
    // call, which reads the list as it is by then.
    m_dropdown_source = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    if (m_refill_due)
        return;
    m_refill_due = true;
    QMetaObject::invokeMethod(this, &GRV_COMBO_BOX::refill_items, Qt::QueuedConnection);
}

void GRV_COMBO_BOX::refill_items()
{
    // The queued call finds the flag cleared when a pull or a choice has already refilled the box.
    if (!m_refill_due)
        return;
    m_refill_due = false;
    // The range goes only with the instance, after its last message.
    if (m_dropdown_source.isNull())
        return;
    // The present choice survives the refill.
    if (m_pending_text.isNull())
        m_pending_text = currentText();
    // Anything but a string list leaves the box empty.
    const QVariant dropdown_values = m_dropdown_source->get_dropdown_values(0, 0);
    const QStringList values =
        dropdown_values.userType() == QMetaType::QStringList ? dropdown_values.toStringList() : QStringList();
    // Drops the current text too, which is why it was saved as pending above.
    clear();
    insertItems(count(), values);
    setCurrentText(m_pending_text);
    // Without a matching item the text stays pending for the next list.
    if (currentText() == m_pending_text)
        m_pending_text = QString();
}

void GRV_COMBO_BOX::combo_box_edited(const QString& text)
{
    refill_items();
    // The user's choice overrides a value still waiting, which a later refill would otherwise
    // select again.
    m_pending_text = QString();
    emit push_data_changed(0, 0, text);
}
