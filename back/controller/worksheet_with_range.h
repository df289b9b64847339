#pragma once

#include "model.h"
#include "worksheet.h"

#include <string>

// The first worksheet of the model, in worksheet table order, that holds the
// range; null when none does.
inline WORKSHEET* find_worksheet_with_range(const MODEL& model, const std::string& range_name)
{
    for (WORKSHEET* worksheet : model.get_worksheets())
    {
        if (worksheet != nullptr && worksheet->has_range(range_name))
            return worksheet;
    }
    return nullptr;
}
