#pragma once

// The tool tips a window can show and the width each takes on a screen wide
// enough for it.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace tool_tips
{
// The widest a tool tip may be: under half of a 1280 px screen, so that it
// shows whole beside the pointer wherever the pointer is.
constexpr int s_widest = 600;

// Adds the tips of the model's items below the parent, and of its header
// sections, to the set.
inline void add_model_tips(const QAbstractItemModel& model, const QModelIndex& parent, QSet<QString>& tips)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        for (int column = 0; column < model.columnCount(parent); ++column)
        {
            const QModelIndex index = model.index(row, column, parent);
            tips.insert(index.data(Qt::ToolTipRole).toString());
            if (column == 0 && model.hasChildren(index))
                add_model_tips(model, index, tips);
        }
    if (parent.isValid())
        return;
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
    {
        const int sections = orientation == Qt::Horizontal ? model.columnCount() : model.rowCount();
        for (int section = 0; section < sections; ++section)
            tips.insert(model.headerData(section, orientation, Qt::ToolTipRole).toString());
    }
}

// The tip the widget shows when the pointer rests on its middle, as the
// application shows it (the widget's own tip, or what the widget shows in
// its place); the widget's own tip where nothing shows.
inline QString shown_tip(QWidget& widget)
{
    const QPoint middle = widget.rect().center();
    QHelpEvent help(QEvent::ToolTip, middle, widget.mapToGlobal(middle));
    QCoreApplication::sendEvent(&widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : widget.toolTip();
}

// Every tool tip the window and its children can show, each text once: the
// widgets' own as they show, the tabs' and those of the items and header
// sections of the item views (a grid header's cells among them).
inline QSet<QString> tips_of(QWidget& window)
{
    QSet<QString> tips;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets)
    {
        if (!widget->toolTip().isEmpty())
            tips.insert(shown_tip(*widget));
        if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < bar->count(); ++tab)
                tips.insert(bar->tabToolTip(tab));
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            if (view->model() != nullptr)
                add_model_tips(*view->model(), QModelIndex(), tips);
    }
    QToolTip::hideText();
    tips.remove(QString());
    return tips;
}

// The width of the tool tip of the text on a screen wider than the tip asks
// for: a label made as the tool tip's (its font, margin and indent) that
// wraps rich text, as the tool tip does; plain text stays one line a line.
inline int width_of(const QString& text)
{
    QLabel label;
    label.setFont(QToolTip::font());
    label.setFrameStyle(QFrame::NoFrame);
    label.setMargin(1 + label.style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, &label));
    label.setIndent(1);
    label.setAlignment(Qt::AlignLeft);
    label.setWordWrap(Qt::mightBeRichText(text));
    label.setText(text);
    return label.sizeHint().width();
}

// The tool tips of the window wider than s_widest, each after its width.
inline QStringList too_wide(QWidget& window)
{
    QStringList found;
    for (const QString& tip : tips_of(window))
    {
        const int width = width_of(tip);
        if (width > s_widest)
            found << QStringLiteral("%1 px: %2").arg(width).arg(tip);
    }
    return found;
}
} // namespace tool_tips
