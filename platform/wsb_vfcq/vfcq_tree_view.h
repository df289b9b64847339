#pragma once

#include <QTreeView>

// A tree view of the widget library; the flags select nothing yet (pass 0).
class VFCQ_TREE_VIEW : public QTreeView
{
    Q_OBJECT

public:
    explicit VFCQ_TREE_VIEW(QWidget* parent = nullptr, unsigned int flags = 0);
};
