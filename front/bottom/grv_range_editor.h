#pragma once

class GRV_NAMED_RANGE_BASE;

// An editor of a form that shows and edits cell (0, 0) of the range whose
// name is its object name, once bound to it. The singleton groups find the
// editors below a root widget by name and bind them through this interface,
// so that the groups need not know the editors' classes.
class GRV_RANGE_EDITOR
{
public:
    virtual ~GRV_RANGE_EDITOR();

    // Binds the editor to the range; true when it took the range. A null
    // range stops the program.
    virtual bool attach(GRV_NAMED_RANGE_BASE* range) = 0;

protected:
    GRV_RANGE_EDITOR() = default;
    GRV_RANGE_EDITOR(const GRV_RANGE_EDITOR&) = default;
    GRV_RANGE_EDITOR& operator=(const GRV_RANGE_EDITOR&) = default;
};
