/*
 * Checks that the factory returns the right manager for two families and fails with one fixed
 * message for other values, and pins down what new managers answer before they hold power
 * elements. The second test drives both managers through base pointers, branches by address where
 * the families differ, and then calls the concrete objects for answers that belong to one family.
 * The last test covers small helpers that need no power element. Each test builds its own
 * managers, so no state passes between tests.
 */
#include "pe_manager_factory.h"

#include "kazrin/pe_manager_kz.h"
#include "pe_manager_wv.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_not_created =
    "PE_MANAGER was not created.\nLikely reason is that a new family was added without PE_MANAGER being defined for "
    "this family, or that makefile was inadvertently changed and the variable that defines family has not been "
    "properly defined.";
} // namespace

TEST(PeManagerFactory, MakesTheManagerOfEachSupportedFamily)
{
    const std::unique_ptr<PE_MANAGER_INTERFACE> wavenholt = create_pe_manager(ZAN_FAMILY::WAVENHOLT);
    // The assertion ends the test when the cast gives null, so the lines below never dereference a
    // missing manager.
    ASSERT_NE(dynamic_cast<PE_MANAGER_WV*>(wavenholt.get()), nullptr);
    EXPECT_EQ(wavenholt->get_family(), ZAN_FAMILY::WAVENHOLT);
    EXPECT_EQ(wavenholt->get_debug_family_name(), "wavenholt");

    const std::unique_ptr<PE_MANAGER_INTERFACE> kazrin = create_pe_manager(ZAN_FAMILY::KAZRIN);
    ASSERT_NE(dynamic_cast<PE_MANAGER_KZ*>(kazrin.get()), nullptr);
    EXPECT_EQ(kazrin->get_family(), ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(kazrin->get_debug_family_name(), "kazrin");

    // These numbers are cast to the enum and must be refused with the complete text above. The
    // streamed number tells which one failed.
    for (const int family : {0, 3, 4, 5, 6, -1})
        EXPECT_EQ(failure_message([&] { create_pe_manager(static_cast<ZAN_FAMILY>(family)); }), s_not_created)
            << family;
}

TEST(PeManagerFactory, NewManagersAnswerAsADesignWithoutPowerElements)
{
    PE_MANAGER_WV wavenholt;
    PE_MANAGER_KZ kazrin;
    // Base pointers send both objects through the same virtual calls. Comparing the pointer with
    // an object's address then picks the expectations of that family.
    for (PE_MANAGER_BASE* manager : std::vector<PE_MANAGER_BASE*>{&wavenholt, &kazrin})
    {
        EXPECT_EQ(manager->get_junction_temperature(), 0.0);
        EXPECT_EQ(manager->get_max_ambient_temperature(), 0.0);
        if (manager == &wavenholt)
            EXPECT_EQ(manager->get_routing_power("t", 0), 0.0);
        else
            // The Kazrin manager computes: a type it holds no elements of is
            // refused.
            expect_failure([&] { manager->get_routing_power("t", 0); },
                           "Could not find any power elements for configuration type \"t\"");
        EXPECT_EQ(manager->get_vid_power_savings(), 0.0);
        EXPECT_EQ(manager->get_total_power_at_junction_temperature(), 0.0);
        EXPECT_EQ(manager->get_total_dynamic_power(), 0.0);
        // The second generation's totals take off the MOS savings of the
        // main configuration's device, so they need that configuration.
        if (manager == &kazrin)
        {
            EXPECT_EQ(manager->get_calculated_leakage_power(), 0.0);
            EXPECT_EQ(manager->get_total_power(), 0.0);
        }
        EXPECT_EQ(manager->get_config_type_power("t"), 0.0);
        EXPECT_EQ(manager->get_power_by_detailed_category_all("t", "RAM"), 0.0);
        EXPECT_FALSE(manager->junction_temperature_is_given());
        EXPECT_FALSE(manager->thermal_limit_exceeded());
        EXPECT_EQ(manager->get_thermal_limit_theta(), 0.0);
        // A type the manager has never seen counts as zero in all three queries, whereas the
        // Kazrin routing power above throws for the same type.
        EXPECT_EQ(manager->get_pe_count("t", {3639}), 0U);
        EXPECT_EQ(manager->get_pe_count_by_name("t", "all", {3639}), 0U);
        EXPECT_EQ(manager->get_pe_count_all("t", {3639}), 0U);
        if (manager == &kazrin)
        {
            EXPECT_FALSE(manager->has_thermal_model());
            // The Kazrin part key is read from the main configuration.
            EXPECT_THROW(manager->get_part_key(), ZAN_EXCEPTION);
        }
        else
        {
            EXPECT_EQ(manager->get_part_key(), "");
        }
        EXPECT_FALSE(manager->is_thermal_solution_current());

        // The outputs start at 1.0 so that the zeros expected below can only come from the call
        // writing all four of them.
        double outputs[4] = {1.0, 1.0, 1.0, 1.0};
        manager->get_io_offchip_power({}, {}, "vccio", &outputs[0], &outputs[1], &outputs[2], &outputs[3], 1);
        EXPECT_EQ(std::vector<double>(outputs, outputs + 4), std::vector<double>(4, 0.0));

        std::ostringstream out;
        manager->dump(out);
        EXPECT_EQ(out.str(), "");
    }
    // The first generation has no pin fitting and no summary of its own; the
    // second generation's are tested with its manager.
    std::vector<std::string> no_messages;
    // An empty message list gives true here. The call near the end of this test passes the same
    // other arguments with one message present and gets false, so the result follows the list.
    EXPECT_TRUE(kazrin.pins_fit_in_banks(no_messages, "", "", {}, {}, "", ""));
    std::ostringstream summary;
    kazrin.export_power_summary(1, summary);
    EXPECT_EQ(summary.str(), "");

    // What does not depend on power elements stands as each family has it.
    EXPECT_EQ(wavenholt.get_core_rail_name(), "");
    EXPECT_EQ(kazrin.get_core_rail_name(), "vccl");
    EXPECT_FALSE(wavenholt.thermal_solution_is_stable());
    EXPECT_TRUE(kazrin.thermal_solution_is_stable());
    // The families refuse opposite queries: Wavenholt rejects those by detailed category and
    // Kazrin those by hierarchical category. Where one throws, the other returns 0.0 for an empty
    // request, as the checks on get_total_power_by_filter and get_dynamic_power_by_hier_category
    // show.
    expect_failure([&] { wavenholt.get_total_power_by_filter({}, {}); },
                   "Detailed category is meaningless for PE2 objects!");
    expect_failure([&] { wavenholt.get_power_by_detailed_category("t", 0, "RAM"); },
                   "Detailed category is meaningless for PE2 objects!");
    EXPECT_EQ(kazrin.get_total_power_by_filter({}, {}), 0.0);
    expect_failure([&] { kazrin.get_dynamic_power_by_hier_category({}, {}); },
                   "This method is meaningful only for PE2 objects!");
    expect_failure([&] { kazrin.get_dynamic_power_by_hier_categories("t", 0, {}); }, "Unsupported function");
    expect_failure([&] { kazrin.get_per_rail_currents_for_categories({}, "vcc", 800); }, "Unsupported function");
    EXPECT_EQ(wavenholt.get_dynamic_power_by_hier_category({}, {}), 0.0);

    // The Kazrin manager leaves per-rail currents alone when no rail is
    // recorded.
    double kazrin_currents[4] = {2.0, 2.0, 2.0, 2.0};
    // Unlike get_io_offchip_power above, which zeroes its outputs, this call must not write, so
    // the starting value 2.0 has to survive.
    kazrin.get_per_rail_currents({}, "vcc", 800, &kazrin_currents[0], &kazrin_currents[1], &kazrin_currents[2],
                                 &kazrin_currents[3]);
    EXPECT_EQ(kazrin_currents[3], 2.0);
    // With messages already there, the Kazrin manager keeps them.
    std::vector<std::string> messages = {"earlier"};
    EXPECT_FALSE(kazrin.pins_fit_in_banks(messages, "", "", {}, {}, "", ""));
    EXPECT_EQ(messages, std::vector<std::string>{"earlier"});
}

TEST(PeManagerFactory, SmallAnswersOfTheBase)
{
    PE_MANAGER_KZ manager;
    // The index is put after the prefix as a signed decimal without a range check, so -2 yields a
    // name with a minus sign.
    EXPECT_EQ(manager.get_xcvy_tile_name(3), "XHSSI_TILE_3");
    EXPECT_EQ(manager.get_xcvy_tile_name(-2), "XHSSI_TILE_-2");
    const std::string vccer = "vccer";
    const std::string upper = "VCCER";
    // The rail name is compared with case, and a null pointer counts as no match instead of being
    // dereferenced.
    EXPECT_TRUE(manager.is_vccer_rail(&vccer));
    EXPECT_FALSE(manager.is_vccer_rail(&upper));
    EXPECT_FALSE(manager.is_vccer_rail(nullptr));
    for (int parameter = 0; parameter <= 11; ++parameter)
    {
        // Of the values 0 to 11, just 6, 7, 8 and 9 answer true, so 5 and 10 test the two edges.
        // The enum is addressed by number, so inserting or reordering enumerators shifts what this
        // loop expects.
        EXPECT_EQ(manager.thermal_parameter_is_per_heat_source(
                      static_cast<PE_MANAGER_INTERFACE::THERMAL_PARAMETER>(parameter)),
                  parameter >= 6 && parameter <= 9)
            << parameter;
    }
    EXPECT_EQ(manager.get_thermal_calculations_config_type(), "main_thermal_calculations");
    const PE_HS_ID id(PE_GLOBAL_HEAT_SOURCE("u3"), PE_LOCAL_HEAT_SOURCE("b"), 1, 2);
    // Both mappings return their argument unchanged for this manager.
    EXPECT_EQ(manager.map_heat_source_id(id), id);
    EXPECT_EQ(manager.map_global_heat_source(PE_GLOBAL_HEAT_SOURCE("u3")), PE_GLOBAL_HEAT_SOURCE("u3"));
}
