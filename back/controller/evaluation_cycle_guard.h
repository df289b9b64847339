#pragma once

#include <vector>

class FIELD_TYPE_DESCRIPTION;
class MODEL;

// Marks one evaluation of a field type description as running while the
// guard lives: its reset default, or the values it offers for one row of a
// model. An evaluation depends on nothing that changes while it runs, so
// meeting it again inside itself means that fields need each other's values
// and it would repeat itself without end. The guard then refuses it with a
// ZAN_EXCEPTION that names the fields of the cycle by their display names.
// Each kind of evaluation has its own chain of running evaluations, kept per
// thread.
class EVALUATION_CYCLE_GUARD
{
public:
    enum KIND
    {
        RESET_DEFAULT,
        OFFERED_VALUES
    };

    // zan_model is null, and row 0, for a reset default.
    EVALUATION_CYCLE_GUARD(KIND kind, const FIELD_TYPE_DESCRIPTION& description, const MODEL* zan_model, int row);
    ~EVALUATION_CYCLE_GUARD();
    EVALUATION_CYCLE_GUARD(const EVALUATION_CYCLE_GUARD&) = delete;
    EVALUATION_CYCLE_GUARD& operator=(const EVALUATION_CYCLE_GUARD&) = delete;

private:
    struct EVALUATION
    {
        const FIELD_TYPE_DESCRIPTION* description;
        const MODEL* zan_model;
        int row;

        bool operator==(const EVALUATION& other) const
        {
            return description == other.description && zan_model == other.zan_model && row == other.row;
        }
    };

    // The running evaluations of the kind in this thread, outermost first.
    static std::vector<EVALUATION>& running(KIND kind);

    std::vector<EVALUATION>& m_chain;
};
