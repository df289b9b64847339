/*
 * Edits a cell through a drop-down list when its Qt::UserRole data holds values, and through the
 * standard editor when that data is null. createEditor makes this choice from the index;
 * setEditorData and setModelData go by the type of the editor they are given and leave anything
 * that is not a QComboBox to the base class. sizeHint tests the same role as createEditor, so the
 * cells that get a list are the ones that get room for its arrow.
 */
#include "grv_combo_delegate.h"

#include "front_component.h"
#include "grv_wheel_focus.h"

#include "ksb_mem/mem_initializer.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_COMBO_DELEGATE::GRV_COMBO_DELEGATE(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* GRV_COMBO_DELEGATE::createEditor(QWidget* parent,
                                          const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const QVariant values = index.data(Qt::UserRole);
    QWidget* editor = nullptr;
    if (values.isNull())
    {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    else
    {
        auto* combo_box = new QComboBox(parent);
        combo_box->addItems(values.toStringList());
        editor = combo_box;
    }
    // Scrolling the table over an open editor leaves its value alone.
    if (editor != nullptr)
        grv_wheel_only_with_focus(*editor);
    return editor;
}

void GRV_COMBO_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo_box = qobject_cast<QComboBox*>(editor);
    if (combo_box == nullptr)
    {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const int found = combo_box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 when no value equals the text, and that index would leave the list without
    // a selection. Falling back to 0 means that committing the editor then stores the first value.
    combo_box->setCurrentIndex(found >= 0 ? found : 0);
}

void GRV_COMBO_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo_box = qobject_cast<QComboBox*>(editor);
    if (combo_box == nullptr)
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The model receives the chosen text, not its position in the list.
    model->setData(index, combo_box->currentText(), Qt::EditRole);
}

void GRV_COMBO_DELEGATE::updateEditorGeometry(QWidget* editor,
                                              const QStyleOptionViewItem& option,
                                              const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
}

QSize GRV_COMBO_DELEGATE::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(Qt::UserRole).isNull())
        return size;
    QStyleOptionComboBox combo_option;
    if (option.widget != nullptr)
        combo_option.initFrom(option.widget);
    // The style places the arrow inside a rectangle, so it is given one of the cell's own size;
    // only the arrow's width is then used. A hint 80 wide with an arrow 20 wide becomes 100.
    combo_option.rect = QRect(QPoint(0, 0), size);
    const QStyle* const style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    const QRect arrow =
        style->subControlRect(QStyle::CC_ComboBox, &combo_option, QStyle::SC_ComboBoxArrow, option.widget);
    size.setWidth(size.width() + arrow.width());
    return size;
}
