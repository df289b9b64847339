#pragma once

#include <string>
#include <vector>

class WORKSHEET;

// A named block of text cells, rows x columns, owned by one worksheet. Cell
// texts are not typed here; callers parse and print them through the field's
// value kind.
class RANGE
{
public:
    // Refuses a zero row or column count, then a null worksheet.
    RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns);
    RANGE(const RANGE&) = delete;
    RANGE& operator=(const RANGE&) = delete;

    const std::string& get_name() const { return m_name; }
    bool is_backend() const { return m_is_backend; }
    WORKSHEET* get_containing_worksheet() const { return m_containing_worksheet; }

    unsigned get_height() const { return static_cast<unsigned>(m_cells.size()); }
    unsigned get_width() const { return m_cells.empty() ? 0u : static_cast<unsigned>(m_cells[0].size()); }

    // A cell outside the range is refused.
    const std::string& get(unsigned row, unsigned column) const;
    void set(const std::string& text, unsigned row, unsigned column);

private:
    void check_cell(unsigned row, unsigned column) const;

    std::string m_name;
    bool m_is_backend;
    WORKSHEET* m_containing_worksheet;
    std::vector<std::vector<std::string>> m_cells;
};
