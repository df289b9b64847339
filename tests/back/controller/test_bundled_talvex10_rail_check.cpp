// The rail-current check that the bundled Talvex 10 architecture names, on
// the bundled sample design opened through the controller.

#include "controller.h"
#include "field_type_id.h"
#include "field_value.h"
#include "global_validation_message.h"
#include "global_validation_rule.h"
#include "gui_group_description.h"
#include "jaxmoor/global_validation_functions_jx.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Opens the sample design through the controller's message queue, then runs one global validation
// rule directly against the resulting model. The fixture's constructor pushes the initialize and
// import messages and drains the replies after each, so a test body starts with a loaded design
// and a record of whatever was displayed on the way. One test takes the design as loaded; the
// other overwrites rail currents in the model and executes the rule on both sides of its
// threshold.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

class BundledTalvex10RailCheck : public ::testing::Test
{
protected:
    BundledTalvex10RailCheck()
    {
        m_id = CONTROLLER::create_model_instance();
        // The architecture is named before the import, so the design is opened in an instance that
        // already has it.
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
        pull_all();
    }

    ~BundledTalvex10RailCheck() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        // The architecture is looked up by family and not through m_id, so it is dealt with apart
        // from the instance, once that is gone.
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    // Pulls every queued message and keeps the kinds of those it pulled.
    void pull_all()
    {
        // An invalid QVariant marks the empty queue and ends the loop. Of the rest, only the two
        // display kinds are kept, as their full text joined by " | ".
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return;
            const QString kind = next.toList().value(0).toString();
            if (kind == "display_message" || kind == "display_custom_message")
                m_displays.push_back(next.toStringList().join(" | ").toStdString());
        }
    }

    MODEL& model() { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }

    std::string cell(const std::string& page, const std::string& range)
    {
        return model().get_worksheet(page)->get_range(range)->get(0, 0);
    }

    // The architecture's own rail-current rule.
    GLOBAL_VALIDATION_RULE& rail_rule()
    {
        // The rule is recognised by the address of its validation function, so the lookup does not
        // depend on its position in the list.
        GLOBAL_VALIDATION_RULE* found = nullptr;
        for (const auto& rule : ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN)->get_global_rules())
        {
            if (rule->get_function() == &GLOBAL_VALIDATION_FUNCTIONS_JX::all_rail_currents_below_threshold)
                found = rule.get();
        }
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Members are built in this order before the constructor body runs, so the working directory
    // and WTR_COMMON_DIR are set when the model is created. They are undone only after the
    // destructor body has destroyed it.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
    std::vector<std::string> m_displays;
};

TEST_F(BundledTalvex10RailCheck, TheSampleDesignPassesTheCheck)
{
    // Nothing clears m_displays, so this covers both the initialization and the import.
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const std::string page : {"Main", "Report"})
    {
        EXPECT_EQ(cell(page, page + "_Errors"), "Errors (0)");
        EXPECT_EQ(cell(page, page + "_Warnings"), "Warnings (0)");
    }
    EXPECT_TRUE(rail_rule().execute(&model(), model().get_pe_manager()).empty());
}

TEST_F(BundledTalvex10RailCheck, ACurrentAboveItsThresholdWarnsOnBothPages)
{
    // The sample's part T10M027 allows 60 A on VCCL; the rail's rows of every
    // voltage are summed, so one row above it is enough.
    PE_MANAGER_INTERFACE& manager = *model().get_pe_manager();
    const GUI_GROUP_DESCRIPTION& rails =
        *model().get_worksheet("Report")->get_group_description("power_supply_currents");
    const SUPPLY_DESCRIPTION& vccl = *rails.supplies_begin();
    // Stops the test if the first supply is another rail, since the 60 A limit below holds for
    // VCCL.
    ASSERT_EQ(vccl.name, "vccl");
    // The sample's own currents set aside: every row at 0 A.
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
        manager.get_field_value_per_supply(FIELD_TYPE_ID("report_rails", "current"), "report_rail_currents", *supply)
            ->set_value_double(0.0);
    FIELD_VALUE& current =
        *manager.get_field_value_per_supply(FIELD_TYPE_ID("report_rails", "current"), "report_rail_currents", vccl);

    // Exactly at the limit: the sum is 60 + 0 A, which is not above 60, so there is no finding. At
    // 60.5 A the same rule returns one finding for each page, Main first.
    current.set_value_double(60.0);
    EXPECT_TRUE(rail_rule().execute(&model(), &manager).empty());

    current.set_value_double(60.5);
    const std::vector<GLOBAL_VALIDATION_MESSAGE> findings = rail_rule().execute(&model(), &manager);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].page, "Main");
    EXPECT_EQ(findings[1].page, "Report");
    for (const GLOBAL_VALIDATION_MESSAGE& finding : findings)
    {
        EXPECT_EQ(finding.type, 0);
        EXPECT_EQ(finding.message, "This design's combination of frequency, utilization, and toggle rate requires "
                                   "you to run Moravel Power Analyzer to perform the detailed power analysis.");
    }
}

} // namespace
