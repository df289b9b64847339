#pragma once

#include "cell_flags.h"
#include "cell_text.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class WORKSHEET;

// A named block of text cells, rows x columns, owned by one worksheet. Each
// range is mirrored by a range of the same name in the front end, which the
// range keeps in step through its model's outbox: every set of a cell is
// echoed with "set_cell" (also when the text stays, except in the output
// steps of an update: MODEL::echoes_unchanged_cells; a text whose cell's
// last "set_cell" is still queued replaces that message's text where the
// model allows it: MODEL::is_cell_message_mergeable), every announced change
// of shape with "resize", every new link of a cell to its list of dropdown
// choices with "create_hidden_range" or "link_hidden_range". Cell texts are not typed here; callers
// parse and print them through the field's value kind.
class RANGE
{
public:
    // Refuses a zero row or column count, then a null worksheet. Marks the
    // worksheet dirty; a range larger than one cell announces its shape.
    RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns);
    ~RANGE();
    RANGE(const RANGE&) = delete;
    RANGE& operator=(const RANGE&) = delete;

    // The model's count of its queued messages that read this range when
    // they are sent (MODEL::push_cell_message): a range that goes, or
    // whose cells move, first gives them what they read.
    void count_queued_messages(int change) { m_queued_messages += static_cast<unsigned>(change); }

    const std::string& get_name() const { return *m_name; }
    // The name, shared with the messages that the range queues.
    const std::shared_ptr<const std::string>& get_shared_name() const { return m_name; }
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
    // The range holding the cell's dropdown choices; null when none.
    RANGE* get_hidden_range(unsigned row, unsigned column) const;

    bool is_changed(unsigned row, unsigned column) const;
    bool is_dependent_changed(unsigned row, unsigned column) const;
    bool is_locked(unsigned row, unsigned column) const;
    bool get_set_flag(unsigned row, unsigned column) const;
    // Both mark the range dirty, whatever the value.
    void set_changed(bool value, unsigned row, unsigned column);
    void set_dependent_changed(bool value, unsigned row, unsigned column);
    void set_locked(bool value, unsigned row, unsigned column);
    // An imported cell for which the file gave no value: it keeps its text
    // (what the front end shows) and its changed flag is raised, so that
    // the next validation gives it its field's value. Any later set of the
    // cell, or of its changed flag, ends the wait.
    void mark_for_field_value(unsigned row, unsigned column);
    bool waits_for_field_value(unsigned row, unsigned column) const;

    // The one way to write a cell: keeps the set flag, stores a new text
    // (raising the changed flag and marking the range and its worksheet
    // dirty) and echoes the cell's text: a new text always, the same text
    // unless the model says otherwise (MODEL::echoes_unchanged_cells).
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
            {
                store(row, column, shown);
                remember_span(taken, index);
                return;
            }
            remember_span(taken, index);
        }
        keep_text(row, column);
    }

    // Cuts or extends the rows and then the columns at their ends; kept
    // cells keep text, link and flags, new cells are empty. False, and
    // nothing done, for the present shape. Announces nothing.
    bool resize(unsigned rows, unsigned columns);
    // The same, announcing a new shape with "resize".
    void resize_and_notify(unsigned rows, unsigned columns);
    // Fills a hidden range that its first link emptied with its list of
    // choices: one row of a column per text, announced with "resize", and
    // every cell echoed. The front end's copy is new, so that, unlike after
    // resize, no other cell needs to be sent again.
    void fill_new_list(const std::vector<std::string>& texts, bool set_flag);

    // Links the cell to a hidden range of dropdown choices (a range of the
    // page "Hidden"), which many cells may share. The first link of a
    // hidden range empties it (without announcing it; the caller fills it
    // next) and is announced with "create_hidden_range"; a link to one
    // linked before keeps its choices and is announced with
    // "link_hidden_range"; the same link again does nothing.
    void link_hidden_range(RANGE& hidden, unsigned row, unsigned column);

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

    // resize without asking the model to send every cell again.
    bool reshape(unsigned rows, unsigned columns);
    // Refuses a cell outside the range with the condition's text.
    void check_cell_index(unsigned row, unsigned column) const;
    // Refuses a cell outside the range, naming page and range.
    void check_cell(unsigned row, unsigned column) const;
    bool get_flag(CELL_FLAG flag, unsigned row, unsigned column) const;
    void write_flag(CELL_FLAG flag, bool value, unsigned row, unsigned column);
    // Remembers the row before a changed or dependent-changed flag of the
    // cell is raised.
    void note_raised_flag(unsigned row, unsigned column);
    void store(unsigned row, unsigned column, const std::string& text);
    // The first steps of set: the set flag, and the end of a wait for the
    // field's value.
    void take_set_flag(unsigned row, unsigned column, bool set_flag);
    // What set does with the text the cell has: echoes it when the model
    // echoes unchanged cells.
    void keep_text(unsigned row, unsigned column);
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
    // Makes the cells' queued "set_cell" messages final: the front end's
    // copy of the range changes shape, or is new, after them.
    void close_queued_echoes();
    // The queued "set_cell" and link messages of the cells take their texts
    // and hidden ranges now, as the cells move or go.
    void keep_queued_texts();

    // The place of a cell in the row-major storage below.
    size_t index_of(unsigned row, unsigned column) const { return static_cast<size_t>(row) * m_width + column; }

    std::shared_ptr<const std::string> m_name;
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
    // Not owned: the page "Hidden" owns its ranges. Empty until a cell of
    // the range is first linked, as most ranges never are.
    std::vector<RANGE*> m_hidden_ranges;
    // The stamp of each cell's last link message, beside m_hidden_ranges.
    std::vector<uint32_t> m_link_stamps;
    std::vector<CELL_FLAGS> m_flags;
    // The stamp of each cell's last "set_cell" message, and of the last
    // message that changed the shape of the front end's copy: a cell's
    // message queued after it may take the cell's next text.
    std::vector<uint32_t> m_echo_stamps;
    uint32_t m_shape_stamp = 0;
    unsigned m_queued_messages = 0;
    // Rows of raised changed and dependent-changed flags, in the order
    // raised, possibly repeated; rows cut away are dropped.
    std::vector<unsigned> m_flagged_rows;
    bool m_dirty = false;
    // Whether this range was linked to a cell as its dropdown choices, so
    // that the front end holds it.
    bool m_linked_as_choices = false;
};
