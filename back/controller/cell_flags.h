#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The four flag bytes of a range cell, indexed by CELL_FLAG: each 0 or 1,
// except that the changed byte holds 2 while an imported cell without value
// waits for its field's value (RANGE::mark_for_field_value).
typedef std::array<uint8_t, 4> CELL_FLAGS;

enum CELL_FLAG : size_t
{
    // The cell got a new text (an edit, an import, a validation's
    // replacement) since the changes were last cleared.
    CELL_FLAG_CHANGED = 0,
    // A field that the cell's field depends on changed in this row.
    CELL_FLAG_DEPENDENT_CHANGED = 1,
    // The last lock state sent to the front end (kept in column 0 of a row).
    CELL_FLAG_LOCKED = 2,
    // The cell was last written by the growth of its group.
    CELL_FLAG_SET = 3
};
