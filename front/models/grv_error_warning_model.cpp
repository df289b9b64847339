#include "grv_error_warning_model.h"

#include "front_component.h"
#include "grv_assert.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_color.h"
#include "wsb_vfcq/vfcq_icon.h"

#include <QBrush>
#include <QStringList>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// The message of one line of a range's text: the text after the first
// "error:" (any case), else after the first "warning:", trimmed; else the
// whole line as it is.
QString message_of_line(const QString& line)
{
    for (const QString& marker : {QStringLiteral("error:"), QStringLiteral("warning:")})
    {
        const int at = line.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return line.mid(at + marker.size()).trimmed();
    }
    return line;
}
} // namespace

GRV_ERROR_WARNING_MODEL::GRV_ERROR_WARNING_MODEL(QObject* parent) : QAbstractTableModel(parent)
{
}

GRV_ERROR_WARNING_MODEL::~GRV_ERROR_WARNING_MODEL() = default;

bool GRV_ERROR_WARNING_MODEL::attach(GRV_NAMED_RANGE_BASE* range)
{
    return static_cast<bool>(
        connect(range, &GRV_NAMED_RANGE_BASE::data_changed, this, &GRV_ERROR_WARNING_MODEL::pull_update_data));
}

int GRV_ERROR_WARNING_MODEL::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int GRV_ERROR_WARNING_MODEL::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant GRV_ERROR_WARNING_MODEL::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    GRV_ASSERT(row < m_entries.size() && row >= 0);
    const ENTRY& entry = m_entries[row];
    const bool message_column = index.column() == 1;
    switch (role)
    {
    case Qt::DisplayRole:
        return message_column ? entry.message : entry.sheet;
    case Qt::DecorationRole:
        if (!message_column)
            return QVariant();
        switch (entry.type)
        {
        case ERROR:
            return vfcq_get_icon(VFCQ_ICON_MESSAGE_ERROR);
        case WARNING:
            return vfcq_get_icon(VFCQ_ICON_MESSAGE_WARNING);
        default:
            return vfcq_get_icon(VFCQ_ICON_MESSAGE_INFORMATION);
        }
    case Qt::ForegroundRole:
        if (!message_column)
            return QVariant();
        switch (entry.type)
        {
        case ERROR:
            return QBrush(VFCQ_COLOR(VFCQ_COLOR_MESSAGE_ERROR_TEXT).get_color());
        case WARNING:
            return QBrush(VFCQ_COLOR(VFCQ_COLOR_MESSAGE_WARNING_TEXT).get_color());
        default:
            return QBrush(VFCQ_COLOR(VFCQ_COLOR_MESSAGE_TEXT).get_color());
        }
    default:
        return QVariant();
    }
}

QVariant GRV_ERROR_WARNING_MODEL::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal && section == 0)
        return tr("Page");
    if (orientation == Qt::Horizontal && section == 1)
        return tr("Message");
    return section + 1;
}

void GRV_ERROR_WARNING_MODEL::pull_update_data(int row, int col)
{
    const GRV_NAMED_RANGE_BASE* range = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    const QString sheet = range->get_worksheet_name();
    const MSG_TYPE type = map_from(range->get_purpose());
    const int old_count = m_entries.size();
    emit clear_warning_and_error_flag(sheet, type);

    // The new list is built apart, so that the views hear of each change
    // while the model still matches what they were told before it. The
    // entries of this page and kind go by swapping each with the last live
    // entry.
    QList<ENTRY> entries = m_entries;
    int live = old_count;
    int first_removed = -1;
    int last_removed = -1;
    for (int j = 0; j < live;)
    {
        if (entries[j].type != type || entries[j].sheet != sheet)
        {
            ++j;
            continue;
        }
        --live;
        entries.swapItemsAt(j, live);
        if (first_removed < 0)
            first_removed = j;
        last_removed = j;
    }
    entries.erase(entries.begin() + live, entries.end());

    // The first line is the back end's count of the messages.
    const QStringList lines = range->get_value(0, 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const bool has_messages = lines.size() >= 2;
    if (has_messages)
        for (int line = 1; line < lines.size(); ++line)
            entries.append(ENTRY{sheet, type, message_of_line(lines[line])});
    const int new_count = entries.size();

    // Rows that stay take their new entries and are reported; removed rows
    // are reported before they go, inserted rows before they come.
    const int kept = std::min(old_count, new_count);
    std::copy(entries.cbegin(), entries.cbegin() + kept, m_entries.begin());
    const int last_changed = std::min(has_messages ? kept - 1 : last_removed, kept - 1);
    if (first_removed >= 0 && first_removed <= last_changed)
        emit dataChanged(index(first_removed, 0), index(last_changed, 1));
    if (new_count < old_count)
    {
        beginRemoveRows(QModelIndex(), new_count, old_count - 1);
        m_entries.erase(m_entries.begin() + new_count, m_entries.end());
        endRemoveRows();
    }
    else if (new_count > old_count)
    {
        beginInsertRows(QModelIndex(), old_count, new_count - 1);
        m_entries.append(entries.mid(old_count));
        endInsertRows();
    }

    if (has_messages)
        emit set_warning_and_error_flag(sheet, type);
}

GRV_ERROR_WARNING_MODEL::MSG_TYPE GRV_ERROR_WARNING_MODEL::map_from(GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose)
{
    switch (purpose)
    {
    case GRV_NAMED_RANGE_BASE::GUI_PURPOSE::ERROR:
        return ERROR;
    case GRV_NAMED_RANGE_BASE::GUI_PURPOSE::WARNING:
        return WARNING;
    default:
        return OTHER;
    }
}
