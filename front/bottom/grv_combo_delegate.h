#pragma once

#include <QStyledItemDelegate>

// Edits a cell that offers allowed values (a QStringList in Qt::UserRole)
// with a drop-down list; other cells get the standard editor.
class GRV_COMBO_DELEGATE : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The parent is the table model that installs the delegate.
    explicit GRV_COMBO_DELEGATE(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The list starts on the value equal to the cell's text (exactly), else
    // on the first value.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor covers the cell and, to its right, the width of a drop-down
    // arrow, so the cell's text stays fully visible beside the arrow.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
