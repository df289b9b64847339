#pragma once

#include "cell_flags.h"
#include "cell_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OUTBOX;
class WORKSHEET;

// A named block of text cells, rows x columns, owned by one worksheet. Each
// range is mirrored by a range of the same name in the front end, which the
// range keeps in step through its model's outbox: every set of a cell is
// echoed with "set_cell" (also when the text stays), every announced change
// of shape with "resize", every link of a dropdown cell to its hidden range
// of choices with "create_hidden_range". Cell texts are not typed here;
// callers parse and print them through the field's value kind.
//
// The hidden range of a dropdown cell in row r, "Dropdown_List_" + range
// name + "_" + r on the page "Hidden", holds the cell's choices. The range
// keeps the id of the cell's list of choices (CHOICE_LISTS), which many
// cells share; the hidden range's name is made when a message names it, and
// a range object is built for it only when asked for (WORKSHEET::get_range
// of the page "Hidden").
class RANGE
{
public:
    // Refuses a zero row or column count, then a null worksheet. Marks the
    // worksheet dirty; a range larger than one cell announces its shape.
    RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns);
    // A copy of a dropdown cell's hidden range, as the page "Hidden" builds
    // it when asked for it: it announces nothing and leaves its page clean;
    // copy_choices fills it.
    static std::unique_ptr<RANGE> make_list_copy(const std::string& name, WORKSHEET& hidden_page);
    // One row of the choices, one column each, written without a message:
    // a list copy takes the choices of its cell so.
    void copy_choices(const std::vector<std::string>& choices);
    ~RANGE();
    RANGE(const RANGE&) = delete;
    RANGE& operator=(const RANGE&) = delete;

    const std::string& get_name() const { return m_name; }
    bool is_backend() const { return m_is_backend; }
    WORKSHEET* get_containing_worksheet() const { return m_containing_worksheet; }

    unsigned get_height() const { return m_height; }
    // Kept by the range itself, so that a range without rows has a width too.
    unsigned get_width() const { return m_width; }

    // Every reader and writer of a cell refuses a cell outside the range.
    std::string get(unsigned row, unsigned column) const;
    // The text read by std::stoi; its std::invalid_argument and
    // std::out_of_range pass through.
    int get_int(unsigned row, unsigned column) const;
    // The hidden range holding the dropdown choices of the cell (dropdown
    // cells are in column 0), built on the page "Hidden" as asked for; null
    // when the cell has none.
    RANGE* get_hidden_range(unsigned row, unsigned column) const;
    // The id of the list of choices of the cell in column 0 of the row;
    // CHOICE_LISTS::s_no_list when it has none.
    uint32_t get_choice_list(unsigned row) const;

    bool is_changed(unsigned row, unsigned column) const;
    bool is_dependent_changed(unsigned row, unsigned column) const;
    bool is_locked(unsigned row, unsigned column) const;
    bool get_set_flag(unsigned row, unsigned column) const;
    // Both mark the range dirty, whatever the value.
    void set_changed(bool value, unsigned row, unsigned column);
    void set_dependent_changed(bool value, unsigned row, unsigned column);
    void set_locked(bool value, unsigned row, unsigned column);
    // Keeps the lock state in column 0 of the row and sends it with
    // "lock_range" for the column given, with the mode.
    void send_lock(bool lock, unsigned row, unsigned column, int32_t mode);
    // An imported cell for which the file gave no value: it takes the text
    // WORKSHEET::s_set_to_default_marker (set and echoed as any text), and
    // is marked to take its field's value at the next validation. Any later
    // set of the cell, or of its changed flag, ends the wait.
    void mark_for_field_value(unsigned row, unsigned column);
    bool waits_for_field_value(unsigned row, unsigned column) const;

    // The one way to write a cell: keeps the set flag, stores a new text
    // (raising the changed flag and marking the range and its worksheet
    // dirty) and echoes the cell's text, new or not.
    void set(const std::string& text, unsigned row, unsigned column, bool set_flag);
    // set (without the set flag) for the text of a number that `text()`
    // makes, with the numbers around it that make the same text:
    // `span(number, low, high)` gives them as [low, high], or false. While
    // the cell shows the text of a number whose span holds the new number,
    // the text is not made again.
    template <typename TEXT, typename SPAN>
    void set_number(double number, unsigned row, unsigned column, const TEXT& text, const SPAN& span)
    {
        check_cell(row, column);
        take_set_flag(row, column, false);
        const size_t index = index_of(row, column);
        if (!shows_number(number, index))
        {
            const std::string shown = text();
            NUMBER_SPAN taken;
            if (!span(number, taken.low, taken.high))
                taken = NUMBER_SPAN();
            if (shown != m_cells[index])
                write_text(row, column, shown);
            remember_span(taken, index);
        }
        echo(row, column);
    }

    // Cuts or extends the rows and then the columns at their ends; kept
    // cells keep text, choices and flags, new cells are empty. False, and
    // nothing done, for the present shape. Announces nothing.
    bool resize(unsigned rows, unsigned columns);
    // The same, announcing a new shape with "resize".
    void resize_and_notify(unsigned rows, unsigned columns);

    // Shows the list of choices in the hidden range of the dropdown cell in
    // column 0 of the row: with link, the cell is first linked to its hidden
    // range unless it is already (announced with "create_hidden_range";
    // the model must hold the page "Hidden"); without, it must be linked.
    // The hidden range takes the list's length (announced with "resize"
    // when it changes) and every choice is echoed.
    void show_choices(unsigned row, uint32_t list, bool link);
    // One input cell of column 0 back to its reset value, as
    // WORKSHEET::set_row_value puts it: its lock state, sent whatever the
    // state was; for a dropdown (a list), its choices as show_choices with
    // link shows them; then its text; each written with the set flag. The
    // messages of consecutive rows reset alike are kept as one entry.
    void reset_cell(unsigned row, bool lock, uint32_t list, const std::string& text, bool set_flag);

    // Queues what a front end's range needs to show this one as it is,
    // whatever it showed before: the shape ("resize"), each row's lock state
    // (with the mode), each dropdown cell's choices as a first link shows
    // them, and every cell's text, column by column. Nothing of the range
    // changes.
    void show_whole(int32_t lock_mode);

    // Lowers the changed and dependent-changed flags of every cell and
    // clears the dirty mark; locks and set flags stay.
    void clear_changed_flags();
    // The rows, ascending, in which a changed or dependent-changed flag was
    // raised since the flags were last cleared: the only rows that can hold
    // such a flag, so that walks over the changes of a large range need not
    // visit every row.
    std::vector<unsigned> get_flagged_rows() const;
    // Whether a cell got a new text, or a changed or dependent-changed flag
    // was written, since the flags were last cleared.
    bool is_dirty() const { return m_dirty; }

private:
    // The changed byte of a cell that waits for its field's value.
    static constexpr uint8_t s_waits_for_field_value = 2;

    // The range of a list copy (make_list_copy).
    RANGE(const std::string& name, WORKSHEET& hidden_page);

    OUTBOX& get_outbox() const;
    // resize without asking the model to show every row again.
    bool reshape(unsigned rows, unsigned columns);
    // Refuses a cell outside the range with the condition's text.
    void check_cell_index(unsigned row, unsigned column) const;
    // Refuses a cell outside the range, naming page and range.
    void check_cell(unsigned row, unsigned column) const;
    // Refuses a link of a dropdown cell in a model without the page
    // "Hidden".
    void check_hidden_page() const;
    bool get_flag(CELL_FLAG flag, unsigned row, unsigned column) const;
    void write_flag(CELL_FLAG flag, bool value, unsigned row, unsigned column);
    // Remembers the row before a changed or dependent-changed flag of the
    // cell is raised.
    void note_raised_flag(unsigned row, unsigned column);
    // Stores a new text, without the echo.
    void write_text(unsigned row, unsigned column, const std::string& text);
    void store(unsigned row, unsigned column, const std::string& text);
    // The first steps of set: the set flag, and the end of a wait for the
    // field's value.
    void take_set_flag(unsigned row, unsigned column, bool set_flag);
    // Links the row's dropdown cell to the list; the steps (OUTBOX::
    // CHOICE_STEPS) that show it in the cell's hidden range.
    uint32_t link_list(unsigned row, uint32_t list, bool link);
    // The numbers a cell's text stands for, as set_number took them; none
    // (low above high) for a text set otherwise.
    struct NUMBER_SPAN
    {
        double low = 1.0;
        double high = 0.0;
    };
    // Whether the cell's text is the one set_number made of a number whose
    // span holds this one.
    bool shows_number(double number, size_t index) const;
    void remember_span(const NUMBER_SPAN& span, size_t index);
    // Marks the range dirty; the first mark since the flags were cleared is
    // told to the worksheet, which clears only the ranges it was told of.
    void mark_dirty();
    void echo(unsigned row, unsigned column);
    // Queues "resize" for the present shape.
    void announce_shape();

    // The place of a cell in the row-major storage below.
    size_t index_of(unsigned row, unsigned column) const { return static_cast<size_t>(row) * m_width + column; }

    std::string m_name;
    // The name's id in the outbox (OUTBOX::add_name).
    uint32_t m_name_id = 0;
    bool m_is_backend;
    WORKSHEET* m_containing_worksheet;
    // The cells row by row, one block of m_width per row: a large range
    // costs its texts and flags, not a vector per row.
    std::vector<CELL_TEXT> m_cells;
    // The span of each cell's text; empty until set_number is first used,
    // as most ranges never show numbers so, and emptied when the cells move.
    std::vector<NUMBER_SPAN> m_number_spans;
    unsigned m_height = 0;
    unsigned m_width = 0;
    // The list of choices of each row's dropdown cell; empty until a cell
    // of the range is first linked, as most ranges never are.
    std::vector<uint32_t> m_choice_lists;
    std::vector<CELL_FLAGS> m_flags;
    // Rows of raised changed and dependent-changed flags, in the order
    // raised, possibly repeated; rows cut away are dropped.
    std::vector<unsigned> m_flagged_rows;
    bool m_dirty = false;
};
