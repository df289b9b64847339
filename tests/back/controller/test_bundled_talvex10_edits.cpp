// The bundled sample Talvex 10 design edited cell by cell, with the junction
// temperature computed: after every edit the model shows what the same design
// shows when opened afresh (every cell of every page's groups, the total and
// each page's power), so that an edit that updates only what it changed
// leaves no stale figure behind.

#include "field_type_description.h"
#include "gui_group_description.h"
#include "range.h"
#include "talvex10_design_test.h"
#include "worksheet.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
const std::string s_sample = "/samples/talvex10_sample.wtr";

// The cells of every group of every page but the hidden one, by page,
// range and row.
std::map<std::string, std::vector<std::string>> group_cells(MODEL& model)
{
    std::map<std::string, std::vector<std::string>> cells;
    for (const WORKSHEET* sheet : model.get_worksheets())
    {
        if (sheet->get_name() == "Hidden")
            continue;
        for (const auto& group : sheet->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group.second->get_fields())
            {
                const std::string& range_name = group.second->get_range_name(field);
                const RANGE* range = sheet->get_range(range_name);
                std::vector<std::string>& texts = cells[sheet->get_name() + "/" + range_name];
                for (unsigned row = 0; row < range->get_height(); ++row)
                    texts.push_back(range->get(row, 0));
            }
        }
    }
    return cells;
}

// A second model that opens a saved design, as a user opening it afresh.
class FRESH_MODEL
{
public:
    explicit FRESH_MODEL(const std::string& file)
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        push({"button_push", "import", QString::fromStdString(file)});
        while (CONTROLLER::pull_message(m_id).isValid())
        {
        }
    }
    ~FRESH_MODEL() { CONTROLLER::destroy_model_instance(m_id); }
    FRESH_MODEL(const FRESH_MODEL&) = delete;
    FRESH_MODEL& operator=(const FRESH_MODEL&) = delete;

    MODEL& model() { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }

private:
    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    long m_id = -1;
};

class BundledTalvex10Edits : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Edits() : TALVEX10_DESIGN_TEST(data_dir() + s_sample) {}

    // Saves the design, opens it in a second model and compares the total,
    // the power of every type of rows and every cell with it.
    void expect_as_opened_afresh()
    {
        const std::string saved = (m_work.path() / "edited.wtr").string();
        push({"button_push", "export_zan", QString::fromStdString(saved)});
        const std::vector<QString> kinds = pull_all();
        ASSERT_NE(std::find(kinds.begin(), kinds.end(), "data_exported"), kinds.end());
        FRESH_MODEL fresh(saved);

        auto& fresh_manager = dynamic_cast<PE_MANAGER_KZ&>(*fresh.model().get_pe_manager());
        EXPECT_EQ(manager().get_total_power(), fresh_manager.get_total_power());
        for (const auto& entry :
             ZAN_ARCHITECTURE::get_architecture(model().get_family())->get_configuration_descriptions())
        {
            const std::string& type = entry.first;
            if (type.find("_row") == std::string::npos)
                continue;
            EXPECT_EQ(manager().get_config_type_power(type), fresh_manager.get_config_type_power(type)) << type;
        }

        // An edit near the end of a row group grows it by five free rows,
        // and an opened design has its own free rows after its last entry:
        // the two may differ in the number of trailing free rows only, each
        // holding what a free row of the opened design holds.
        const auto expected = group_cells(fresh.model());
        const auto found = group_cells(model());
        for (const auto& [range, texts] : expected)
        {
            const auto shown = found.find(range);
            ASSERT_NE(shown, found.end()) << range;
            std::vector<std::string> compared = shown->second;
            if (compared.size() > texts.size() && !texts.empty())
            {
                for (size_t row = texts.size(); row < compared.size(); ++row)
                    EXPECT_EQ(compared[row], texts.back()) << range << " free row " << row;
                compared.resize(texts.size());
            }
            EXPECT_EQ(compared, texts) << range;
        }
    }
};

// Edits of single rows on the Logic, RAM and DSP pages and of the ambient,
// one after the other: each changes the junction temperature, and with it
// the leakage that every other figure reads.
TEST_F(BundledTalvex10Edits, EveryEditShowsWhatTheDesignOpenedAfreshShows)
{
    edit("Main_TjMode", "Computed");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    struct EDIT
    {
        const char* range;
        int row;
        const char* text;
    };
    const std::vector<EDIT> edits = {
        {"LOGICUSERINPUT_TOGGLE_RATE", 0, "40%"},
        {"LOGICUSERINPUT_CLOCK_FREQ", 1, "500"},
        {"LOGICUSERINPUT_NUM_HALF_ALM", 1, "0"},
        {"RAMClockFreq", 0, "150"},
        {"DSPToggle", 1, "5%"},
        {"ThermalTA", 0, "45"},
        {"LOGICUSERINPUT_TOGGLE_RATE", 0, "5%"},
        {"DSPBlocks", 0, "200"},
    };
    for (const EDIT& step : edits)
    {
        const std::string label = std::string(step.range) + "[" + std::to_string(step.row) + "] = " + step.text;
        SCOPED_TRACE(label);
        edit(step.range, step.row, step.text);
        ASSERT_EQ(take_displays(), std::vector<std::string>());
        expect_as_opened_afresh();
    }
}

// Random edits of the input cells of every page's rows, each taking the
// text of another row of its column (so that it is one the column holds):
// the rows nobody edited are left as they were, and must still show what a
// full recalculation of the design shows. A figure left stale stays so
// until its row is edited, so that the design is compared every third
// edit. The generator's seed is fixed, so that a failure comes back.
TEST_F(BundledTalvex10Edits, RandomRowEditsShowWhatTheDesignOpenedAfreshShows)
{
    edit("Main_TjMode", "Computed");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    // Every input column of a page's rows, with the rows that hold a text.
    struct COLUMN
    {
        std::string page;
        std::string range;
        std::vector<unsigned> rows;
    };
    std::vector<COLUMN> columns;
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(model().get_family());
    for (const WORKSHEET* sheet : model().get_worksheets())
    {
        for (const auto& group : sheet->get_gui_group_descriptions())
        {
            if (!group.second->is_row_expandable())
                continue;
            for (const FIELD_TYPE_ID& field : group.second->get_fields())
            {
                const FIELD_TYPE_DESCRIPTION& description = *architecture->get_field_type_description(field);
                // Names of the user's own (such as a row's module) are no
                // figures of the estimate.
                if (description.get_purpose() != FIELD_PURPOSE_INPUT ||
                    (description.get_data_type() == FIELD_DATA_TYPE::STRING && !description.is_dropdown()))
                    continue;
                COLUMN column{sheet->get_name(), group.second->get_range_name(field), {}};
                const RANGE* range = sheet->get_range(column.range);
                for (unsigned row = 0; row < range->get_height(); ++row)
                {
                    if (!range->get(row, 0).empty())
                        column.rows.push_back(row);
                }
                if (column.rows.size() > 1)
                    columns.push_back(std::move(column));
            }
        }
    }
    ASSERT_FALSE(columns.empty());

    std::mt19937 random(20261216);
    const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    std::string edits;
    for (int step = 0; step < 6; ++step)
    {
        const COLUMN& column = columns[pick(columns.size())];
        const unsigned row = column.rows[pick(column.rows.size())];
        const unsigned donor = column.rows[pick(column.rows.size())];
        const std::string value = text(column.page, column.range, static_cast<int>(donor));
        edits += column.range + "[" + std::to_string(row) + "] = " + value + "; ";
        edit(QString::fromStdString(column.range), static_cast<int>(row), QString::fromStdString(value));
        take_displays();
        if (step % 3 == 2)
        {
            SCOPED_TRACE(edits);
            expect_as_opened_afresh();
        }
    }
}
} // namespace
