// The bundled sample Talvex 10 design edited cell by cell, with the junction
// temperature computed: after every edit the model shows what the same design
// shows when opened afresh (every cell of every page's groups, the total and
// each page's power), so that an edit that updates only what it changed
// leaves no stale figure behind.

#include "gui_group_description.h"
#include "range.h"
#include "talvex10_design_test.h"
#include "worksheet.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
    const std::string saved = (m_work.path() / "edited.wtr").string();
    for (const EDIT& step : edits)
    {
        const std::string label = std::string(step.range) + "[" + std::to_string(step.row) + "] = " + step.text;
        SCOPED_TRACE(label);
        edit(step.range, step.row, step.text);
        ASSERT_EQ(take_displays(), std::vector<std::string>());

        push({"button_push", "export_zan", QString::fromStdString(saved)});
        const std::vector<QString> kinds = pull_all();
        ASSERT_NE(std::find(kinds.begin(), kinds.end(), "data_exported"), kinds.end());
        FRESH_MODEL fresh(saved);

        auto& fresh_manager = dynamic_cast<PE_MANAGER_KZ&>(*fresh.model().get_pe_manager());
        EXPECT_EQ(manager().get_total_power(), fresh_manager.get_total_power());
        for (const char* type : {"logic_row_configuration", "ram_row_configuration", "dsp_row_configuration"})
            EXPECT_EQ(manager().get_config_type_power(type), fresh_manager.get_config_type_power(type)) << type;

        const auto expected = group_cells(fresh.model());
        const auto found = group_cells(model());
        for (const auto& [range, texts] : expected)
        {
            const auto shown = found.find(range);
            ASSERT_NE(shown, found.end()) << range;
            EXPECT_EQ(shown->second, texts) << range;
        }
    }
}
} // namespace
