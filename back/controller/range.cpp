#include "range.h"

#include "model.h"
#include "resize_message.h"
#include "worksheet.h"
#include "zan_exception.h"

#include <algorithm>
#include <memory>

RANGE::RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns)
    : m_name(std::make_shared<const std::string>(name)),
      m_is_backend(is_backend),
      m_containing_worksheet(containing_worksheet)
{
    ZAN_ASSERT_MSG(rows != 0 && columns != 0, "Attempted to create range " + name + " with invalid dimensions!");
    ZAN_ASSERT_MSG(m_containing_worksheet != nullptr, "Invalid containing WORKSHEET!");
    // A new range has no copy in the front end to send again.
    reshape(rows, columns);
    m_containing_worksheet->set_dirty(true);
    m_dirty = false;
    if (rows > 1 || columns > 1)
        announce_shape();
}

// Linked hidden ranges belong to the page "Hidden".
RANGE::~RANGE()
{
    if (m_queued_messages != 0)
        m_containing_worksheet->get_model()->detach_range_messages(*this);
}

std::string RANGE::get(unsigned row, unsigned column) const
{
    check_cell(row, column);
    return m_cells[index_of(row, column)].str();
}

int RANGE::get_int(unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return std::stoi(m_cells[index_of(row, column)].str());
}

RANGE* RANGE::get_hidden_range(unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return m_hidden_ranges.empty() ? nullptr : m_hidden_ranges[index_of(row, column)];
}

bool RANGE::is_changed(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_CHANGED, row, column);
}

bool RANGE::is_dependent_changed(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_DEPENDENT_CHANGED, row, column);
}

bool RANGE::is_locked(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_LOCKED, row, column);
}

bool RANGE::get_set_flag(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_SET, row, column);
}

void RANGE::set_changed(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_CHANGED, value, row, column);
    mark_dirty();
}

void RANGE::set_dependent_changed(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_DEPENDENT_CHANGED, value, row, column);
    mark_dirty();
}

void RANGE::mark_for_field_value(unsigned row, unsigned column)
{
    check_cell(row, column);
    note_raised_flag(row, column);
    CELL_FLAGS& flags = m_flags[index_of(row, column)];
    flags[CELL_FLAG_SET] = 0;
    flags[CELL_FLAG_CHANGED] = s_waits_for_field_value;
    mark_dirty();
    m_containing_worksheet->set_dirty(true);
}

bool RANGE::waits_for_field_value(unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return m_flags[index_of(row, column)][CELL_FLAG_CHANGED] == s_waits_for_field_value;
}

void RANGE::mark_dirty()
{
    if (m_dirty)
        return;
    m_dirty = true;
    m_containing_worksheet->note_dirty_range(*m_name);
}

void RANGE::set_locked(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_LOCKED, value, row, column);
}

void RANGE::set(const std::string& text, unsigned row, unsigned column, bool set_flag)
{
    check_cell(row, column);
    take_set_flag(row, column, set_flag);
    if (text != m_cells[index_of(row, column)])
        store(row, column, text);
    else
        keep_text(row, column);
}

void RANGE::take_set_flag(unsigned row, unsigned column, bool set_flag)
{
    CELL_FLAGS& flags = m_flags[index_of(row, column)];
    flags[CELL_FLAG_SET] = set_flag ? 1 : 0;
    if (flags[CELL_FLAG_CHANGED] == s_waits_for_field_value)
        flags[CELL_FLAG_CHANGED] = 1;
}

void RANGE::keep_text(unsigned row, unsigned column)
{
    if (m_containing_worksheet->get_model()->echoes_unchanged_cells())
        echo(row, column);
}

bool RANGE::shows_number(double number, size_t index) const
{
    if (m_number_spans.empty())
        return false;
    const NUMBER_SPAN& span = m_number_spans[index];
    return span.low <= number && number <= span.high;
}

void RANGE::remember_span(const NUMBER_SPAN& span, size_t index)
{
    if (m_number_spans.empty())
    {
        if (span.low > span.high)
            return;
        m_number_spans.resize(m_cells.size());
    }
    m_number_spans[index] = span;
}

bool RANGE::resize(unsigned rows, unsigned columns)
{
    if (!reshape(rows, columns))
        return false;
    // The front end's copy takes the new shape by itself; the cells are all
    // sent again so that nothing depends on how it fills new ones.
    if (MODEL* model = m_containing_worksheet->get_model())
        model->request_full_cell_send();
    return true;
}

bool RANGE::reshape(unsigned rows, unsigned columns)
{
    if (rows == m_height && columns == m_width)
        return false;
    m_number_spans.clear();
    // Only added rows keep every cell where the queued messages read it.
    if (columns != m_width || rows < m_height)
        keep_queued_texts();
    const size_t cell_count = static_cast<size_t>(rows) * columns;
    if (columns == m_width)
    {
        // Rows are cut or added at the end, where the storage ends too.
        m_cells.resize(cell_count);
        m_flags.resize(cell_count, CELL_FLAGS{});
        m_echo_stamps.resize(cell_count, 0);
        if (!m_hidden_ranges.empty())
        {
            m_hidden_ranges.resize(cell_count, nullptr);
            m_link_stamps.resize(cell_count, 0);
        }
    }
    else
    {
        // A new width moves every kept cell to its new place.
        std::vector<CELL_TEXT> cells(cell_count);
        std::vector<CELL_FLAGS> flags(cell_count, CELL_FLAGS{});
        std::vector<RANGE*> hidden_ranges(m_hidden_ranges.empty() ? 0 : cell_count, nullptr);
        const unsigned kept_rows = std::min(rows, m_height);
        const unsigned kept_columns = std::min(columns, m_width);
        for (unsigned row = 0; row < kept_rows; ++row)
        {
            for (unsigned column = 0; column < kept_columns; ++column)
            {
                const size_t from = index_of(row, column);
                const size_t to = static_cast<size_t>(row) * columns + column;
                cells[to] = std::move(m_cells[from]);
                flags[to] = m_flags[from];
                if (!hidden_ranges.empty())
                    hidden_ranges[to] = m_hidden_ranges[from];
            }
        }
        m_cells = std::move(cells);
        m_flags = std::move(flags);
        m_hidden_ranges = std::move(hidden_ranges);
        m_link_stamps.assign(m_hidden_ranges.size(), 0);
        m_echo_stamps.assign(cell_count, 0);
    }
    close_queued_echoes();
    m_height = rows;
    m_width = columns;
    m_flagged_rows.erase(
        std::remove_if(m_flagged_rows.begin(), m_flagged_rows.end(), [rows](unsigned row) { return row >= rows; }),
        m_flagged_rows.end());
    return true;
}

void RANGE::resize_and_notify(unsigned rows, unsigned columns)
{
    if (resize(rows, columns))
        announce_shape();
}

void RANGE::link_hidden_range(RANGE& hidden, unsigned row, unsigned column)
{
    check_cell_index(row, column);
    ZAN_ASSERT(hidden.get_containing_worksheet()->get_name() == WORKSHEET::s_hidden_worksheet_name);
    if (m_hidden_ranges.empty())
    {
        m_hidden_ranges.resize(m_cells.size(), nullptr);
        m_link_stamps.resize(m_cells.size(), 0);
    }
    const size_t index = index_of(row, column);
    RANGE*& link = m_hidden_ranges[index];
    if (link == &hidden)
        return;
    MODEL* model = m_containing_worksheet->get_model();
    // A queued link of the cell names the range it was queued with.
    if (m_queued_messages != 0)
        model->keep_link(m_link_stamps[index], *this, row, column);
    link = &hidden;
    const bool is_new = !hidden.m_linked_as_choices;
    if (is_new)
    {
        hidden.reshape(0, 0);
        hidden.m_linked_as_choices = true;
    }
    model->push_link_message(*this, row, column, is_new);
    m_link_stamps[index] = model->get_last_message_stamp();
    if (is_new)
        hidden.close_queued_echoes();
}

void RANGE::fill_new_list(const std::vector<std::string>& texts, bool set_flag)
{
    const auto columns = static_cast<unsigned>(texts.size());
    reshape(1, columns);
    announce_shape();
    for (unsigned column = 0; column < columns; ++column)
    {
        m_flags[index_of(0, column)][CELL_FLAG_SET] = set_flag ? 1 : 0;
        if (texts[column] != m_cells[index_of(0, column)])
            store(0, column, texts[column]);
        else
            echo(0, column);
    }
}

void RANGE::clear_changed_flags()
{
    // Only the noted rows can hold such flags.
    for (const unsigned row : m_flagged_rows)
    {
        for (unsigned column = 0; column < m_width; ++column)
        {
            CELL_FLAGS& flags = m_flags[index_of(row, column)];
            flags[CELL_FLAG_CHANGED] = 0;
            flags[CELL_FLAG_DEPENDENT_CHANGED] = 0;
        }
    }
    m_flagged_rows.clear();
    m_dirty = false;
}

std::vector<unsigned> RANGE::get_flagged_rows() const
{
    std::vector<unsigned> rows = m_flagged_rows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void RANGE::check_cell_index(unsigned row, unsigned column) const
{
    ZAN_ASSERT(row < get_height() && column < get_width());
}

void RANGE::check_cell(unsigned row, unsigned column) const
{
    if (row >= get_height() || column >= get_width())
        throw ZAN_EXCEPTION("ERROR in " + m_containing_worksheet->get_name() + " with range " + *m_name, __FILE__,
                            __LINE__, ZAN_EXCEPTION::INTERNAL_CHECK);
}

bool RANGE::get_flag(CELL_FLAG flag, unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return m_flags[index_of(row, column)][flag] != 0;
}

void RANGE::write_flag(CELL_FLAG flag, bool value, unsigned row, unsigned column)
{
    check_cell_index(row, column);
    if (value && (flag == CELL_FLAG_CHANGED || flag == CELL_FLAG_DEPENDENT_CHANGED))
        note_raised_flag(row, column);
    m_flags[index_of(row, column)][flag] = value ? 1 : 0;
}

void RANGE::note_raised_flag(unsigned row, unsigned column)
{
    const CELL_FLAGS& flags = m_flags[index_of(row, column)];
    if (flags[CELL_FLAG_CHANGED] == 0 && flags[CELL_FLAG_DEPENDENT_CHANGED] == 0)
        m_flagged_rows.push_back(row);
}

void RANGE::store(unsigned row, unsigned column, const std::string& text)
{
    MODEL* model = m_containing_worksheet->get_model();
    const size_t index = index_of(row, column);
    // A queued message of the cell that the new text cannot replace keeps
    // the text it was queued with.
    if (m_queued_messages != 0 &&
        !model->is_cell_message_mergeable(m_echo_stamps[index], m_shape_stamp, *this, row, column))
        model->keep_cell_text(m_echo_stamps[index], *this, row, column, m_cells[index].str());
    m_cells[index] = text;
    if (!m_number_spans.empty())
        m_number_spans[index] = NUMBER_SPAN();
    note_raised_flag(row, column);
    m_flags[index_of(row, column)][CELL_FLAG_CHANGED] = 1;
    mark_dirty();
    m_containing_worksheet->set_dirty(true);
    echo(row, column);
}

void RANGE::echo(unsigned row, unsigned column)
{
    MODEL* model = m_containing_worksheet->get_model();
    uint32_t& stamp = m_echo_stamps[index_of(row, column)];
    if (model->is_cell_message_mergeable(stamp, m_shape_stamp, *this, row, column))
    {
        model->merge_cell_text(stamp, *this, row, column);
        return;
    }
    // The cell's earlier message, still queued, keeps the present text:
    // only the new one reads the cell from now on.
    if (m_queued_messages != 0)
        model->keep_cell_text(stamp, *this, row, column, m_cells[index_of(row, column)].str());
    model->push_cell_message(*this, row, column);
    stamp = model->get_last_message_stamp();
}

void RANGE::announce_shape()
{
    m_containing_worksheet->get_model()->push_message(std::make_unique<RESIZE_MESSAGE>(*m_name, m_width, m_height));
    close_queued_echoes();
}

void RANGE::close_queued_echoes()
{
    if (const MODEL* model = m_containing_worksheet->get_model())
        m_shape_stamp = model->get_last_message_stamp();
}

void RANGE::keep_queued_texts()
{
    if (m_queued_messages == 0)
        return;
    MODEL* model = m_containing_worksheet->get_model();
    for (unsigned row = 0; row < m_height; ++row)
    {
        for (unsigned column = 0; column < m_width; ++column)
        {
            const size_t index = index_of(row, column);
            model->keep_cell_text(m_echo_stamps[index], *this, row, column, m_cells[index].str());
            if (!m_link_stamps.empty())
                model->keep_link(m_link_stamps[index], *this, row, column);
        }
    }
}
