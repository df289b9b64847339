/*
 * Forwards the parent to QTreeView; the flags are not read.
 */
#include "wsb_vfcq/vfcq_tree_view.h"

VFCQ_TREE_VIEW::VFCQ_TREE_VIEW(QWidget* parent, unsigned int /*flags*/) : QTreeView(parent) {}
