#pragma once

#include "gui_group_description.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

// The cells a front end shows, built from the messages the model sent: the
// text of each "set_cell", rows cut by a "resize", and the front end's own
// edits, shown until the model answers them.
class FRONT_END_CELLS
{
public:
    void take(const QStringList& message)
    {
        if (message.value(0) == "set_cell")
        {
            m_cells[message.value(1).toStdString()][message.value(2).toUInt()] = message.value(4).toStdString();
        }
        else if (message.value(0) == "resize")
        {
            std::map<unsigned, std::string>& cells = m_cells[message.value(1).toStdString()];
            cells.erase(cells.lower_bound(message.value(3).toUInt()), cells.end());
        }
    }
    void take(const std::vector<QStringList>& messages)
    {
        for (const QStringList& message : messages)
            take(message);
    }
    void typed(const std::string& range, unsigned row, const std::string& text) { m_cells[range][row] = text; }

    // Every cell of every group of the model is the text shown (a cell
    // never sent shows empty). Stops at the first difference.
    void expect_model_shown(const MODEL& model) const
    {
        for (const WORKSHEET* worksheet : model.get_worksheets())
        {
            for (const auto& group : worksheet->get_gui_group_descriptions())
            {
                for (const FIELD_TYPE_ID& field : group.second->get_fields())
                {
                    const std::string& name = group.second->get_range_name(field);
                    const RANGE* range = worksheet->get_range(name);
                    const auto shown = m_cells.find(name);
                    for (unsigned row = 0; row < range->get_height(); ++row)
                    {
                        std::string text;
                        if (shown != m_cells.end() && shown->second.count(row) != 0)
                            text = shown->second.at(row);
                        ASSERT_EQ(text, range->get(row, 0)) << worksheet->get_name() << " " << name << " " << row;
                    }
                }
            }
        }
    }

private:
    std::map<std::string, std::map<unsigned, std::string>> m_cells;
};
