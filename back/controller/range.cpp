/*
 * Keeps cell texts and flags in two row-major vectors and queues what the front end must learn in
 * the model's outbox. An ordinary write checks the cell, settles its set flag, stores the text if
 * it differs and then queues it. Storing also notes the row, raises the changed flag and marks
 * range and worksheet dirty; clear_changed_flags visits just the noted rows and ends that cycle.
 * Dropdown cells keep the id of their list per row, and number spans spare set_number from making
 * a text again. A change of shape has to keep all these vectors in step.
 */
#include "range.h"

#include "choice_lists.h"
#include "dropdown_list_name.h"
#include "model.h"
#include "outbox.h"
#include "worksheet.h"
#include "zan_exception.h"

#include <QString>

#include <algorithm>
#include <memory>

RANGE::RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns)
    : m_name(name), m_is_backend(is_backend), m_containing_worksheet(containing_worksheet)
{
    ZAN_ASSERT_MSG(rows != 0 && columns != 0, "Attempted to create range " + name + " with invalid dimensions!");
    ZAN_ASSERT_MSG(m_containing_worksheet != nullptr, "Invalid containing WORKSHEET!");
    // Relies on the worksheet check above, since the outbox is reached through the worksheet and
    // its model.
    m_name_id = get_outbox().add_name(m_name);
    // A new range has no rows shown before.
    reshape(rows, columns);
    m_containing_worksheet->set_dirty(true);
    m_dirty = false;
    if (rows > 1 || columns > 1)
        announce_shape();
}

// Height and width stay 0 here, so every cell check fails until copy_choices gives the copy its
// shape.
RANGE::RANGE(const std::string& name, WORKSHEET& hidden_page)
    : m_name(name), m_is_backend(false), m_containing_worksheet(&hidden_page)
{
    m_name_id = get_outbox().add_name(m_name);
}

std::unique_ptr<RANGE> RANGE::make_list_copy(const std::string& name, WORKSHEET& hidden_page)
{
    return std::unique_ptr<RANGE>(new RANGE(name, hidden_page));
}

void RANGE::copy_choices(const std::vector<std::string>& choices)
{
    reshape(1, static_cast<unsigned>(choices.size()));
    // Writes the storage directly, so no flag is raised and no row noted. When the number of
    // choices is unchanged, the reshape does nothing and the old texts are overwritten in place.
    for (size_t column = 0; column < choices.size(); ++column)
        m_cells[column] = choices[column];
}

// Dropdown choices belong to the model's lists.
RANGE::~RANGE() = default;

OUTBOX& RANGE::get_outbox() const
{
    return m_containing_worksheet->get_model()->get_outbox();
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
    // Links are kept per row, so without the column test a cell in column 1 would get the choices
    // of its neighbour in column 0.
    if (column != 0 || get_choice_list(row) == CHOICE_LISTS::s_no_list)
        return nullptr;
    const QString name = DROPDOWN_LIST_NAME::make(QString::fromStdString(m_name), row);
    return m_containing_worksheet->get_model()
        ->get_worksheet(WORKSHEET::s_hidden_worksheet_name)
        ->get_range(name.toStdString());
}

uint32_t RANGE::get_choice_list(unsigned row) const
{
    // The vector is empty or has one entry per row, so this covers a range never linked as well as
    // a row past the end.
    return row < m_choice_lists.size() ? m_choice_lists[row] : CHOICE_LISTS::s_no_list;
}

bool RANGE::is_changed(unsigned row, unsigned column) const
{
    // A cell waiting for its field's value counts as changed too, because get_flag accepts any
    // non-zero byte and the waiting mark is 2.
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
    // Writing false also ends a wait for the field's value, which sits in the same byte, but
    // leaves the row among the noted ones.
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
    set(WORKSHEET::s_set_to_default_marker, row, column, false);
    // set only echoes a cell that already shows the marker text, so the row may not be noted yet.
    note_raised_flag(row, column);
    // Written after set, which would replace the waiting mark with a plain 1.
    m_flags[index_of(row, column)][CELL_FLAG_CHANGED] = s_waits_for_field_value;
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
    // The mark stays up until clear_changed_flags lowers it, so the worksheet is told once however
    // many cells change in between.
    if (m_dirty)
        return;
    m_dirty = true;
    m_containing_worksheet->note_dirty_range(m_name);
}

void RANGE::set_locked(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_LOCKED, value, row, column);
}

void RANGE::send_lock(bool lock, unsigned row, unsigned column, int32_t mode)
{
    // The state is kept in column 0 whatever column the message names. This call also checks the
    // row, so a bad row fails before anything is queued.
    set_locked(lock, row, 0);
    get_outbox().push_lock(m_name_id, lock, row, column, mode);
}

void RANGE::set(const std::string& text, unsigned row, unsigned column, bool set_flag)
{
    check_cell(row, column);
    take_set_flag(row, column, set_flag);
    if (text != m_cells[index_of(row, column)])
        store(row, column, text);
    else
        echo(row, column);
}

void RANGE::take_set_flag(unsigned row, unsigned column, bool set_flag)
{
    CELL_FLAGS& flags = m_flags[index_of(row, column)];
    flags[CELL_FLAG_SET] = set_flag ? 1 : 0;
    // The waiting mark 2 becomes an ordinary 1, so the cell still counts as changed even when its
    // new text equals the old one.
    if (flags[CELL_FLAG_CHANGED] == s_waits_for_field_value)
        flags[CELL_FLAG_CHANGED] = 1;
}

bool RANGE::shows_number(double number, size_t index) const
{
    if (m_number_spans.empty())
        return false;
    const NUMBER_SPAN& span = m_number_spans[index];
    // Both ends belong to the span: 2.45 to 2.55 holds 2.55. The default span, 1.0 to 0.0, holds
    // no number, and a NaN fails the comparisons, so in both cases the text is made again.
    return span.low <= number && number <= span.high;
}

void RANGE::remember_span(const NUMBER_SPAN& span, size_t index)
{
    if (m_number_spans.empty())
    {
        // An empty span needs no storage while there is none. Once the vector exists, even an
        // empty span is stored, replacing the cell's earlier one.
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
    // The update after a new shape shows every row again.
    if (MODEL* model = m_containing_worksheet->get_model())
        model->request_every_row_shown();
    return true;
}

bool RANGE::reshape(unsigned rows, unsigned columns)
{
    if (rows == m_height && columns == m_width)
        return false;
    // Spans are indexed like the cells but not moved with them; dropping them costs no more than
    // making the texts again.
    m_number_spans.clear();
    const size_t cell_count = static_cast<size_t>(rows) * columns;
    // The index is row * width + column, so the height does not enter it: in a range 3 wide, cell
    // (2, 1) is index 7 at any height.
    if (columns == m_width)
    {
        // Rows are cut or added at the end, where the storage ends too.
        m_cells.resize(cell_count);
        m_flags.resize(cell_count, CELL_FLAGS{});
    }
    else
    {
        // A new width moves every kept cell to its new place.
        std::vector<CELL_TEXT> cells(cell_count);
        std::vector<CELL_FLAGS> flags(cell_count, CELL_FLAGS{});
        const unsigned kept_rows = std::min(rows, m_height);
        const unsigned kept_columns = std::min(columns, m_width);
        for (unsigned row = 0; row < kept_rows; ++row)
        {
            for (unsigned column = 0; column < kept_columns; ++column)
            {
                // index_of still uses the old m_width, which is why the new one is assigned after
                // the copying. Going from 3 to 4 columns, cell (2, 1) moves from index 7 to 2 * 4
                // + 1 = 9.
                const size_t from = index_of(row, column);
                const size_t to = static_cast<size_t>(row) * columns + column;
                cells[to] = std::move(m_cells[from]);
                flags[to] = m_flags[from];
            }
        }
        m_cells = std::move(cells);
        m_flags = std::move(flags);
    }
    // Lists are kept one per row, so a new width leaves them alone and added rows start unlinked.
    if (!m_choice_lists.empty())
        m_choice_lists.resize(rows, CHOICE_LISTS::s_no_list);
    m_height = rows;
    m_width = columns;
    // clear_changed_flags indexes the flags by these rows, so a row cut away must not stay here.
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

void RANGE::check_hidden_page() const
{
    ZAN_ASSERT(m_containing_worksheet->get_model()->has_worksheet(WORKSHEET::s_hidden_worksheet_name));
}

// Callers must have checked the row, and before a first link the hidden page, as neither is tested
// here.
uint32_t RANGE::link_list(unsigned row, uint32_t list, bool link)
{
    if (m_choice_lists.empty())
        m_choice_lists.resize(m_height, CHOICE_LISTS::s_no_list);
    uint32_t& linked = m_choice_lists[row];
    uint32_t steps = 0;
    if (linked == CHOICE_LISTS::s_no_list)
    {
        ZAN_ASSERT_MSG(link, "Dropdown cell " + m_name + "[" + std::to_string(row) + "] has no list of choices");
        steps = OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED;
    }
    else if (linked != list)
    {
        const CHOICE_LISTS& lists = m_containing_worksheet->get_model()->get_choice_lists();
        // Only the lengths matter: from a list of 3 choices to another of 3 the steps stay 0, to
        // one of 5 the reshaping step is set.
        if (lists.size_of(linked) != lists.size_of(list))
            steps = OUTBOX::CHOICES_RESHAPED;
    }
    linked = list;
    // A copy of the hidden range that was asked for shows the new choices.
    WORKSHEET* hidden_page = m_containing_worksheet->get_model()->get_worksheet(WORKSHEET::s_hidden_worksheet_name);
    // Testing for copies first spares building the hidden range's name on every link.
    if (hidden_page->has_list_copies())
    {
        hidden_page->update_list_copy(DROPDOWN_LIST_NAME::make(QString::fromStdString(m_name), row).toStdString(),
                                      m_containing_worksheet->get_model()->get_choice_lists().get(list));
    }
    return steps;
}

void RANGE::show_choices(unsigned row, uint32_t list, bool link)
{
    check_cell_index(row, 0);
    if (link)
        check_hidden_page();
    const uint32_t steps = link_list(row, list, link);
    get_outbox().push_choices(m_name_id, row, list, steps);
}

void RANGE::reset_cell(unsigned row, bool lock, uint32_t list, const std::string& text, bool set_flag)
{
    check_cell(row, 0);
    set_locked(lock, row, 0);
    if (list != CHOICE_LISTS::s_no_list &&
        !m_containing_worksheet->get_model()->has_worksheet(WORKSHEET::s_hidden_worksheet_name))
    {
        // The lock state went out before the link failed.
        get_outbox().push_lock(m_name_id, lock, row, 0, 0);
        check_hidden_page();
    }
    const uint32_t steps = list != CHOICE_LISTS::s_no_list ? link_list(row, list, true) : 0;
    take_set_flag(row, 0, set_flag);
    // Stored without an echo, because the single message below carries the text together with the
    // lock state, list and steps.
    if (text != m_cells[index_of(row, 0)])
        write_text(row, 0, text);
    get_outbox().push_reset_cell(m_name_id, row, lock, list, steps, text);
}

void RANGE::show_whole(int32_t lock_mode)
{
    OUTBOX& outbox = get_outbox();
    outbox.push_resize(m_name_id, m_width, m_height);
    for (unsigned row = 0; row < m_height; ++row)
        outbox.push_lock(m_name_id, is_locked(row, 0), row, 0, lock_mode);
    for (unsigned row = 0; row < m_height; ++row)
    {
        const uint32_t list = get_choice_list(row);
        // The steps are given outright; link_list would compare the list with itself and return 0.
        if (list != CHOICE_LISTS::s_no_list)
            outbox.push_choices(m_name_id, row, list, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED);
    }
    // Column by column, so that the texts of consecutive rows are kept as
    // one entry.
    for (unsigned column = 0; column < m_width; ++column)
    {
        for (unsigned row = 0; row < m_height; ++row)
            outbox.push_cell_text(m_name_id, row, column, m_cells[index_of(row, column)].view());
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
            // Ends a wait for the field's value as well, since the waiting mark is in this byte.
            flags[CELL_FLAG_CHANGED] = 0;
            flags[CELL_FLAG_DEPENDENT_CHANGED] = 0;
        }
    }
    m_flagged_rows.clear();
    // Lets the next mark_dirty tell the worksheet again.
    m_dirty = false;
}

std::vector<unsigned> RANGE::get_flagged_rows() const
{
    std::vector<unsigned> rows = m_flagged_rows;
    // Sorting comes first because std::unique drops only adjacent repeats: 5, 2, 5 becomes 2, 5, 5
    // and then 2, 5.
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
        throw ZAN_EXCEPTION("ERROR in " + m_containing_worksheet->get_name() + " with range " + m_name, __FILE__,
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
    // Has to come before the write, as note_raised_flag looks at the old flags. Lowering a flag
    // does not take the row off the list.
    if (value && (flag == CELL_FLAG_CHANGED || flag == CELL_FLAG_DEPENDENT_CHANGED))
        note_raised_flag(row, column);
    m_flags[index_of(row, column)][flag] = value ? 1 : 0;
}

void RANGE::note_raised_flag(unsigned row, unsigned column)
{
    const CELL_FLAGS& flags = m_flags[index_of(row, column)];
    // A cell with either flag up has had its row noted already. Repeats come from other cells of
    // the row, or from a flag lowered and raised again.
    if (flags[CELL_FLAG_CHANGED] == 0 && flags[CELL_FLAG_DEPENDENT_CHANGED] == 0)
        m_flagged_rows.push_back(row);
}

void RANGE::write_text(unsigned row, unsigned column, const std::string& text)
{
    const size_t index = index_of(row, column);
    m_cells[index] = text;
    // The new text no longer stands for the number the old span was taken from. set_number stores
    // its own span after this call; the other way round it would be lost here.
    if (!m_number_spans.empty())
        m_number_spans[index] = NUMBER_SPAN();
    // Were the flag raised first, the row would pass for noted and clear_changed_flags would miss
    // it.
    note_raised_flag(row, column);
    m_flags[index][CELL_FLAG_CHANGED] = 1;
    mark_dirty();
    m_containing_worksheet->set_dirty(true);
}

void RANGE::store(unsigned row, unsigned column, const std::string& text)
{
    write_text(row, column, text);
    // Queues the text from storage, so it has to follow the write.
    echo(row, column);
}

void RANGE::echo(unsigned row, unsigned column)
{
    const CELL_TEXT& text = m_cells[index_of(row, column)];
    get_outbox().push_cell_text(m_name_id, row, column, text.view());
}

void RANGE::announce_shape()
{
    // The message takes the columns before the rows, the reverse of reshape.
    get_outbox().push_resize(m_name_id, m_width, m_height);
}
