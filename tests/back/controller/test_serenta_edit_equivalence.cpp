// A Serenta design edited cell by cell, with rows filled and emptied, gives
// after every step the estimate of a model that opens the same design from
// scratch: powers, rail currents, thermal results and every shown cell.

#include "controller.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "field_value.h"
#include "front_end_cells.h"
#include "make_field_value.h"
#include "model.h"
#include "pe_manager_wv.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_architecture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_logic_rows = "logic_row_configuration";
typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;

// The bundled sample's settings with `rows` logic rows.
std::string design(int rows)
{
    std::string text = "ZAN_IMPORT_VERSION,4.2\n\n"
                       "BLOCK,family_definition,Family,Serenta,Device,S5M050,XCVRGrade,Grade 1,Package,SP42A (42 "
                       "mm<_VESSIK_COMMA_> 1517 balls),TempGrade,Extended (engineering sample),PowerChar,Typical,"
                       "Main_VCCLVoltage,0.80 V,Main_VIDEnabled,On,Main_User_Tj,85,Main_TjMode,Computed\n";
    for (int row = 0; row < rows; ++row)
        text += "BLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top|m" + std::to_string(row) +
                ",LOGICUSERINPUT_NUM_HALF_ALM," + std::to_string(2000 + 700 * row) +
                ",LOGICUSERINPUT_NUM_FF,3000,LOGICUSERINPUT_CLOCK_FREQ,250,LOGICUSERINPUT_TOGGLE_RATE,12.5%\n";
    text += "BLOCK,thermal_mode,ThermalCalcMode,Find TJ from TA and Psi CA\n"
            "BLOCK,thermal_settings,ThermalRecalcMode,Automatic,ThermalTA,25,ThermalTJMAX,100,ThermalPsiCAInput,2,"
            "ThermalApplyMargin,Yes,ThermalTsdMethod,Hottest die\n";
    return text;
}

// One Serenta model as a front end sees it: the cells it was sent.
class SERENTA_VIEW
{
public:
    SERENTA_VIEW()
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "0", "Serenta"});
        pull_all();
    }
    ~SERENTA_VIEW() { CONTROLLER::destroy_model_instance(m_id); }
    SERENTA_VIEW(const SERENTA_VIEW&) = delete;
    SERENTA_VIEW& operator=(const SERENTA_VIEW&) = delete;

    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }

    // Pulls every queued message; whether one was of the kind.
    bool pull_all(const QString& kind = QString())
    {
        bool seen = false;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return seen;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            seen = seen || texts.value(0) == kind;
            m_shown.take(texts);
            if (texts.value(0) == "set_cell")
                m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
            else if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                m_displays.push_back(texts.join(" | ").toStdString());
        }
    }

    bool open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        return pull_all("data_imported");
    }

    // The front end shows the typed text until the model answers.
    void set(const QString& range, int row, const QString& text)
    {
        m_shown.typed(range.toStdString(), static_cast<unsigned>(row), text.toStdString());
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    PE_MANAGER_WV& manager() const
    {
        MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
        auto* manager = model != nullptr ? dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager()) : nullptr;
        if (manager == nullptr)
            throw std::runtime_error("no Wavenholt manager");
        return *manager;
    }

    long m_id = -1;
    std::map<QString, std::map<int, QString>> m_cells;
    // What the front end shows: the model sends only the cells whose text
    // changed, and what it sent adds up to what it holds.
    FRONT_END_CELLS m_shown;
    std::vector<std::string> m_displays;
};

bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1e-12});
}

double thermal(PE_MANAGER_WV& manager, PARAMETER parameter)
{
    const std::unique_ptr<FIELD_VALUE> value = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
    manager.get_thermal_result(THERMAL_LEVEL::NOM, parameter, *value);
    return value->get_value_double();
}

// The figures of a manager that the comparison checks, by name.
std::map<std::string, double> figures(PE_MANAGER_WV& manager, int rows)
{
    std::map<std::string, double> out;
    out["total"] = manager.get_total_power();
    out["total before vid"] = manager.get_total_power_before_vid_savings();
    out["leakage"] = manager.get_calculated_leakage_power();
    out["vid savings"] = manager.get_vid_power_savings();
    out["logic rows"] = manager.get_config_type_power(s_logic_rows);
    for (int row = 0; row < rows; ++row)
        out["row " + std::to_string(row)] = manager.get_config_power(s_logic_rows, static_cast<unsigned>(row));
    for (const PARAMETER parameter : {PARAMETER::PSI_CA, PARAMETER::TCASE, PARAMETER::TAMBIENT, PARAMETER::TOTAL_POWER,
                                      PARAMETER::PSI_JC_MAX, PARAMETER::MAXTEMP})
        out["thermal " + std::to_string(static_cast<int>(parameter))] = thermal(manager, parameter);
    double currents[4] = {0, 0, 0, 0};
    manager.get_rail_currents({}, "VCC", 850, &currents[0], &currents[1], &currents[2], &currents[3]);
    for (int kind = 0; kind < 4; ++kind)
        out["VCC current " + std::to_string(kind)] = currents[kind];
    return out;
}

// Cells that a fresh model shows, compared with those of the edited one:
// numbers within 1e-9 relative, other texts equal.
void expect_same_cells(const SERENTA_VIEW& edited, const SERENTA_VIEW& fresh, const std::string& step)
{
    for (const auto& range : fresh.m_cells)
    {
        const auto found = edited.m_cells.find(range.first);
        ASSERT_NE(found, edited.m_cells.end()) << step << " " << range.first.toStdString();
        for (const auto& cell : range.second)
        {
            const auto text = found->second.find(cell.first);
            ASSERT_NE(text, found->second.end()) << step << " " << range.first.toStdString() << " " << cell.first;
            bool a_number = false;
            bool b_number = false;
            const double a = text->second.toDouble(&a_number);
            const double b = cell.second.toDouble(&b_number);
            if (a_number && b_number)
                EXPECT_TRUE(near(a, b)) << step << " " << range.first.toStdString() << " " << cell.first << ": "
                                        << text->second.toStdString() << " vs " << cell.second.toStdString();
            else
                EXPECT_EQ(text->second, cell.second) << step << " " << range.first.toStdString() << " " << cell.first;
        }
    }
}

class SerentaEditEquivalence : public ::testing::TestWithParam<unsigned>
{
protected:
    ~SerentaEditEquivalence() override { ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr); }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

// Random edits of the logic rows' inputs and of the ambient, and rows added
// and removed, each followed by the thermal solve of the update: after each
// step the edited model's estimate is that of the design opened afresh.
// Each seed is a run of its own, so that the runs can go side by side.
TEST_P(SerentaEditEquivalence, EveryStepMatchesTheDesignOpenedAfresh)
{
    int rows = 6;
    // The design as a save writes it, with every block a save writes.
    const std::string start = (m_work.path() / "start.wtr").string();
    {
        const std::string partial = (m_work.path() / "partial.wtr").string();
        std::ofstream(partial) << design(rows);
        SERENTA_VIEW saver;
        ASSERT_TRUE(saver.open(partial));
        saver.push({"button_push", "export_zan", QString::fromStdString(start)});
        ASSERT_TRUE(saver.pull_all("data_exported"));
    }
    SERENTA_VIEW edited;
    ASSERT_TRUE(edited.open(start));
    // The page shows its default rows beyond the design's; a group keeps
    // its rows until its page is reset.
    rows = static_cast<int>(edited.m_cells["LOGICUSERINPUT_MODULE"].size());

    std::mt19937 random(GetParam());
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const std::string saved = (m_work.path() / "step.wtr").string();
    // The reference opens each step's design; every tenth step it is a new
    // model, the others reopen the design in one model, as File > Open does
    // (a new model costs most of a step's time in a sanitized build).
    std::unique_ptr<SERENTA_VIEW> reopened;
    for (int step = 0; step < 50; ++step)
    {
        std::string what;
        switch (pick(6))
        {
        case 0:
        {
            const int row = pick(rows);
            const QString text = QString::number(1 + pick(60)) + "%";
            edited.set("LOGICUSERINPUT_TOGGLE_RATE", row, text);
            what = "toggle rate " + std::to_string(row) + " " + text.toStdString();
            break;
        }
        case 1:
        {
            const int row = pick(rows);
            const QString text = QString::number(50 + pick(500));
            edited.set("LOGICUSERINPUT_CLOCK_FREQ", row, text);
            what = "clock " + std::to_string(row) + " " + text.toStdString();
            break;
        }
        case 2:
        {
            const int row = pick(rows);
            const QString text = QString::number(pick(4) == 0 ? 0 : 100 + pick(20000));
            edited.set("LOGICUSERINPUT_NUM_HALF_ALM", row, text);
            what = "half ALMs " + std::to_string(row) + " " + text.toStdString();
            break;
        }
        case 3:
        {
            const QString text = QString::number(15 + pick(30));
            edited.set("ThermalTA", 0, text);
            what = "ambient " + text.toStdString();
            break;
        }
        case 4:
        {
            // A row of the page (one of its spare rows, or an emptied one)
            // filled as a new part of the design.
            const int row = pick(rows);
            edited.set("LOGICUSERINPUT_MODULE", row, "top|n" + QString::number(step));
            edited.set("LOGICUSERINPUT_NUM_HALF_ALM", row, QString::number(500 + pick(5000)));
            edited.set("LOGICUSERINPUT_NUM_FF", row, QString::number(500 + pick(5000)));
            what = "filled " + std::to_string(row);
            break;
        }
        default:
        {
            // A group keeps its rows until its page is reset: a row is
            // taken out of the design by emptying it.
            const int row = pick(rows);
            edited.set("LOGICUSERINPUT_NUM_HALF_ALM", row, "0");
            edited.set("LOGICUSERINPUT_NUM_FF", row, "0");
            what = "emptied " + std::to_string(row);
            break;
        }
        }
        const std::string label = "step " + std::to_string(step) + " (" + what + ")";
        SCOPED_TRACE(label);
        ASSERT_EQ(edited.m_displays, std::vector<std::string>());
        ASSERT_TRUE(edited.manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
        edited.m_shown.expect_model_shown(*CONTROLLER_TEST_ACCESS::get_model(edited.m_id));
        if (HasFatalFailure())
            return;

        edited.push({"button_push", "export_zan", QString::fromStdString(saved)});
        ASSERT_TRUE(edited.pull_all("data_exported"));
        if (step % 10 == 0)
            reopened.reset();
        if (reopened == nullptr)
            reopened = std::make_unique<SERENTA_VIEW>();
        SERENTA_VIEW& fresh = *reopened;
        ASSERT_TRUE(fresh.open(saved));
        ASSERT_EQ(fresh.m_displays, std::vector<std::string>());

        const std::map<std::string, double> expected = figures(fresh.manager(), rows);
        const std::map<std::string, double> found = figures(edited.manager(), rows);
        for (const auto& figure : expected)
            EXPECT_TRUE(near(found.at(figure.first), figure.second))
                << label << " " << figure.first << ": " << found.at(figure.first) << " vs " << figure.second;
        expect_same_cells(edited, fresh, label);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SerentaEditEquivalence, ::testing::Values(49u, 50u, 51u, 52u, 53u, 54u));

} // namespace
