#pragma once

#include <QStyledItemDelegate>

// Edits a cell that offers allowed values (a QStringList in Qt::UserRole)
// with a drop-down list; other cells get the standard editor. Either takes
// the mouse wheel only while it has the focus (grv_wheel_only_with_focus).
class GRV_COMBO_DELEGATE : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The parent is the table model that installs the delegate.
    explicit GRV_COMBO_DELEGATE(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The list starts on the value equal to the cell's text (exactly), else
    // on the first value.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor covers the cell and no more, so that it hides none of the
    // cells beside it.
    void updateEditorGeometry(QWidget* editor,
                              const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // A cell that offers allowed values is wider by a drop-down arrow, so
    // that a column sized to its contents keeps the text of its drop-down
    // list fully visible beside the arrow.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
