/*
 * Gives table views a clipboard that works on blocks of cells. Copying sorts the selected cells
 * into reading order, builds the plain text and the HTML in one pass and puts both on the system
 * clipboard. Pasting reads only the plain text, splits it into rows of cells, sizes the target
 * area from the block and the selection, and writes through the model cell by cell. Both first ask
 * their virtual can_ method, so a subclass can refuse the operation.
 */
#include "grv_table_clipboard_support.h"

#include "front_component.h"
#include "grv_html.h"

#include "ksb_mem/mem_initializer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QVariant>
#include <QVector>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// selectedIndexes() promises no order, yet copy() finds the end of a row by comparing neighbours
// in the list, and paste() takes its target area from the first and last index.
void sort_by_row_then_column(QModelIndexList& indexes)
{
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
}

// The block of cells that the clipboard's text holds: one row per line, split
// at tabs. Empty lines inside the text are empty rows; empty lines at its end
// are dropped. Data without text (also HTML alone) is an empty block.
QVector<QStringList> read_block(const QMimeData& data)
{
    QVector<QStringList> block;
    if (!data.hasText())
        return block;
    // Empty lines are only counted until a non-empty line follows, so those at the end never reach
    // the block: "a\tb\n\nc\n" gives the rows [a, b], [] and [c].
    int empty_lines = 0;
    for (const QString& line : data.text().split(QLatin1Char('\n')))
    {
        if (line.isEmpty())
        {
            ++empty_lines;
            continue;
        }
        for (; empty_lines > 0; --empty_lines)
            block.append(QStringList());
        block.append(line.split(QLatin1Char('\t')));
    }
    return block;
}
} // namespace

template <typename T>
GRV_TABLE_CLIPBOARD_SUPPORT<T>::GRV_TABLE_CLIPBOARD_SUPPORT(QWidget* parent) : T(parent)
{
    // The cast matters: a QVariant hands a pointer back only as the exact type stored, and with
    // two base classes the GRV_CLIPBOARD_SUPPORT part may lie at another address than the widget.
    this->setProperty(s_property_name, QVariant::fromValue(static_cast<GRV_CLIPBOARD_SUPPORT*>(this)));
}

template <typename T>
void GRV_TABLE_CLIPBOARD_SUPPORT<T>::copy()
{
    if (!can_copy())
        return;
    QModelIndexList indexes = this->selectionModel()->selectedIndexes();
    sort_by_row_then_column(indexes);
    const QModelIndex& start = indexes.front();

    QString text;
    QString html = QStringLiteral("<html>\n<head>\n");
    const auto meta = [&html](const QString& name, const QString& content) {
        // The two-argument arg() fills both places in one pass, so a "%1" inside the content stays
        // as it is.
        html +=
            QStringLiteral("\t<meta name='com-ombrix-zanm-%1' content='%2'>\n").arg(name, grv_html_escaped(content));
    };
    meta(QStringLiteral("table"), this->objectName());
    meta(QStringLiteral("start-row"), QString::number(start.row()));
    meta(QStringLiteral("start-column"), QString::number(start.column()));
    html += QStringLiteral("</head>\n<body>\n<table>\n\t<tr>\n\t\t<td>");

    for (int i = 0; i < indexes.size(); ++i)
    {
        const QString cell = indexes[i].data(Qt::DisplayRole).toString();
        text += cell;
        html += grv_html_lines(cell);
        // Looking one index ahead picks the separator: a tab within a row, a new table row before
        // another row, the closing tags after the last cell.
        if (i + 1 < indexes.size() && indexes[i + 1].row() == indexes[i].row())
        {
            text += QLatin1Char('\t');
            html += QStringLiteral("</td><td>");
        }
        else if (i + 1 == indexes.size())
        {
            text += QLatin1Char('\n');
            html += QStringLiteral("</td>\n\t</tr>\n");
        }
        else
        {
            text += QLatin1Char('\n');
            html += QStringLiteral("</td>\n\t</tr>\n\t<tr>\n\t\t<td>");
        }
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");

    auto* mime_data = new QMimeData;
    // The clipboard takes ownership of this object, so it is not deleted here.
    mime_data->setHtml(html);
    mime_data->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime_data, QClipboard::Clipboard);
}

template <typename T>
void GRV_TABLE_CLIPBOARD_SUPPORT<T>::paste()
{
    if (!can_paste())
        return;
    const QMimeData* mime_data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (mime_data == nullptr)
        return;
    const QVector<QStringList> block = read_block(*mime_data);
    QItemSelectionModel* selection = this->selectionModel();
    QAbstractItemModel* model = this->model();
    if (block.isEmpty() || selection == nullptr || model == nullptr)
        return;
    QModelIndexList indexes = selection->selectedIndexes();
    if (indexes.isEmpty())
        return;
    sort_by_row_then_column(indexes);

    // A block whose first line is empty is still one cell wide.
    const int rows = block.size();
    const int cols = std::max(1, static_cast<int>(block.front().size()));
    int n = rows;
    int m = cols;
    if (indexes.size() > 1)
    {
        // With several cells selected, the selection's height and width limit or extend the paste.
        // A block of 3 rows by 2 columns on a selection of 2 by 5 is cut to 2 by 2; a block of 2
        // by 1 on 4 by 3 is repeated to fill it; a block of 2 by 2 on 3 by 3 fits no whole number
        // of times and is pasted once.
        const int h = indexes.back().row() - indexes.front().row() + 1;
        const int w = indexes.back().column() - indexes.front().column() + 1;
        if (rows > h || cols > w)
        {
            n = std::min(h, rows);
            m = std::min(w, cols);
        }
        else if (h % rows == 0 && w % cols == 0)
        {
            n = h;
            m = w;
        }
    }

    const int start_row = indexes.front().row();
    const int start_column = indexes.front().column();
    for (int i = 0; i < n; ++i)
    {
        const QStringList& line = block[i % rows];
        for (int j = 0; j < m; ++j)
        {
            const QModelIndex target = model->index(start_row + i, start_column + j, this->rootIndex());
            if (!target.isValid() || !(model->flags(target) & Qt::ItemIsEditable))
                continue;
            // A shorter row leaves the cells it lacks as they are.
            const int cell = j % cols;
            if (cell < line.size())
                model->setData(target, line[cell], Qt::EditRole);
        }
    }
}

template <typename T>
void GRV_TABLE_CLIPBOARD_SUPPORT<T>::del()
{
}

template <typename T>
void GRV_TABLE_CLIPBOARD_SUPPORT<T>::select_all()
{
    this->selectAll();
}

template <typename T>
bool GRV_TABLE_CLIPBOARD_SUPPORT<T>::can_copy() const
{
    const QItemSelectionModel* selection = this->selectionModel();
    return selection != nullptr && selection->hasSelection();
}

// paste() asks this first, so an override that returns false turns pasting off.
template <typename T>
bool GRV_TABLE_CLIPBOARD_SUPPORT<T>::can_paste() const
{
    return true;
}

template <typename T>
bool GRV_TABLE_CLIPBOARD_SUPPORT<T>::can_delete() const
{
    return false;
}

template <typename T>
bool GRV_TABLE_CLIPBOARD_SUPPORT<T>::can_select_all() const
{
    return true;
}

// The member functions are defined only in this file, so a further table type needs its own
// instantiation here and the matching extern line in the header.
template class GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>;
template class GRV_TABLE_CLIPBOARD_SUPPORT<QTableWidget>;
