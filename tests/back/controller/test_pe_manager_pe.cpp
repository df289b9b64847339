/*
 * Tests how a manager stores groups of power elements by configuration type and id, and how
 * counting, visiting, annotating, removing, summing and recalculating treat those groups. The
 * fixture registers mapping rules for the logic and ram types; tests then add configurations and
 * compare instance paths, instance counts or the number of live elements. The derived manager
 * reaches into the stored groups to plant unusual ones and replaces two queries with numbers made
 * from the id. An id whose group list is empty is a different state from an id that is absent, and
 * several tests turn on that difference.
 */
#include "pe_manager_pe.h"

#include "configuration_mapping_rules.h"
#include "pe_manager_detail.h"
#include "translation_rule.h"
#include "zan_architecture.h"

#include "field_type_world.h"
#include "fixture_pe_manager.h"
#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_logic = "logic";
const std::string s_ram = "ram";

// The element types of the two configuration types, each with its one
// instance name.
const PE_TYPE_ID s_lab("lab", "lab");                   // GLOBAL, 1 instance, heat source u0
const PE_TYPE_ID s_mlab("mlab", "mlab");                // LEAKAGE, 3 instances, u1
const PE_TYPE_ID s_io("io", "io");                      // LEAKAGE, 2 instances, no heat source
const PE_TYPE_ID s_dsp("dsp", "dsp");                   // per configuration, 4 instances, u0
// Shares its first name with s_dsp but is a type of its own, so a filter has to list both types to
// catch both groups.
const PE_TYPE_ID s_dsp_block("dsp", "dsp_block");       // per configuration, below dsp, 1 instance, u1
const PE_TYPE_ID s_ram_block("ram_block", "ram_block"); // per configuration, 5 instances, u0
// Described but not mapped: its scope is LEAKAGE.
const PE_TYPE_ID s_pll("pll", "pll");

// The fixture family manager whose creation of a configuration type can be
// made to fail, and whose per-configuration queries that the sums over ids
// call answer a number made from the id.
class TEST_PE_MANAGER : public FIXTURE_PE_MANAGER
{
public:
    // Creation throws as long as the requested configuration type equals this name. The
    // recalculation test sets it and later clears it to let the same manager recover.
    std::string failing_type;

    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override
    {
        // The throw comes before the base call, so a failing request adds no group at all.
        if (config_type == failing_type)
            throw ZAN_EXCEPTION("creation of " + config_type + " failed", __FILE__, __LINE__);
        FIXTURE_PE_MANAGER::create_power_elements(config_type, config_id, scope);
    }
    double get_power_by_detailed_category(const std::string&, unsigned config_id, const std::string&) override
    {
        // Adding 1 makes id 0 contribute too, so a sum that skips the first configuration comes
        // out wrong.
        return 1.0 + config_id;
    }
    double get_config_power_filtered(const std::string&, unsigned config_id, const RAIL_MAP&) override
    {
        // The factor of ten keeps these answers apart from those of the detailed category query,
        // so a sum that calls the wrong one is noticed.
        return 10.0 * (1 + config_id);
    }

    // Appends a group without element to a configuration.
    void add_group_without_element(const std::string& config_type, unsigned config_id)
    {
        // The brackets create the type and the id when they are absent, so this works on any
        // configuration. The group has a null element, one instance and an empty path.
        m_power_elements[config_type][config_id].emplace_back(nullptr, 1, "");
    }
    // Appends a group of a type that the configuration type's rules do not
    // map.
    void add_unmapped_group(const std::string& config_type, unsigned config_id, const PE_TYPE_ID& pe_type)
    {
        // The new element is owned here until the move below hands it to the group. The path is
        // fixed whatever type is passed, so the annotation test looks the group up as pll|x.
        std::unique_ptr<PE> element = create_top_level_pe(pe_type, pe_type.type, nullptr);
        element->set_type(pe_type.type);
        m_power_elements[config_type][config_id].emplace_back(std::move(element), 1, "pll|x");
    }
    // The instance paths of one configuration's groups, in order.
    std::vector<std::string> paths(const std::string& config_type, unsigned config_id)
    {
        std::vector<std::string> result;
        // The paths are copied out, so a result stays valid after the groups are removed and can
        // be compared with a later state. An absent id and an empty list both give an empty
        // result; has_id tells them apart.
        for_each_pe_group(*this, config_type, config_id,
                          [&result](PE_GROUP& group) { result.push_back(group.instance_path); });
        return result;
    }
    bool has_id(const std::string& config_type, unsigned config_id) const
    {
        // Uses find and count because the bracket operator would insert the very entry being asked
        // about.
        const auto type_groups = get_power_elements().find(config_type);
        return type_groups != get_power_elements().end() && type_groups->second.count(config_id) != 0;
    }
};

// The paths without those listed, in their order.
std::vector<std::string> without(std::vector<std::string> paths, const std::set<std::string>& removed)
{
    // The kept paths move to the front in their old order and erase cuts off the rest. The list is
    // passed by value, so the caller's copy stays whole.
    paths.erase(
        std::remove_if(paths.begin(), paths.end(), [&](const std::string& path) { return removed.count(path); }),
        paths.end());
    return paths;
}

// Drops the order but keeps repeats, so a group created twice still makes a comparison fail.
std::multiset<std::string> as_set(const std::vector<std::string>& paths)
{
    return std::multiset<std::string>(paths.begin(), paths.end());
}

// The paths of every group of a logic configuration, in no order.
const std::multiset<std::string> s_logic_paths{"lab|top", "mlab|reg", "io|pin", "dsp|top", "dsp|block"};

// Sets up the rules that the expected numbers rest on. One logic configuration has five groups
// with 1 + 3 + 2 + 4 + 1 = 11 instances, and one ram configuration has a single group of 5
// instances. Changing a count, scope or heat source here changes the sums worked out in the tests.
class PeManagerPe : public ::testing::Test
{
protected:
    PeManagerPe() : m_live_before(FIXTURE_PE::live_count())
    {
        CONFIGURATION_MAPPING_RULES& logic = add_mapped_configuration_type(architecture(), s_logic);
        add_type(logic, s_lab, PE_SCOPE_GLOBAL, 1, "lab|top", "u0");
        add_type(logic, s_mlab, PE_SCOPE_LEAKAGE, 3, "mlab|reg", "u1");
        add_type(logic, s_io, PE_SCOPE_LEAKAGE, 2, "io|pin", "");
        add_type(logic, s_dsp, PE_SCOPE_CONFIGURATION, 4, "dsp|top", "u0");
        add_type(logic, s_dsp_block, PE_SCOPE_CONFIGURATION, 1, "dsp|block", "u1");
        CONFIGURATION_MAPPING_RULES& ram = add_mapped_configuration_type(architecture(), s_ram);
        add_type(ram, s_ram_block, PE_SCOPE_CONFIGURATION, 5, "ram|m20k", "u0");
        describe_pe_type(architecture(), s_pll);
    }

    static ZAN_ARCHITECTURE& architecture() { return *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family); }

    // Describes the type with its one instance name and maps it with the
    // scope, the count and a constant global heat source (none when empty).
    static void add_type(CONFIGURATION_MAPPING_RULES& rules,
                         const PE_TYPE_ID& pe_type,
                         PE_SCOPE scope,
                         uint32_t count,
                         const std::string& instance_name,
                         const std::string& global_heat_source)
    {
        describe_pe_type(architecture(), pe_type, {instance_name});
        map_pe_type(rules, pe_type, scope, count);
        // Without this rule the groups of the type are counted under
        // PE_GLOBAL_HEAT_SOURCE_INVALID, which is what happens to io.
        if (!global_heat_source.empty())
        {
            rules.add_global_heat_source_translation(
                pe_type, std::make_unique<TRANSLATION_RULE>(make_value(FIELD_DATA_TYPE::STRING, global_heat_source)));
        }
    }

    // Adds `count` configurations of the type, each with all of its groups.
    void add_configurations(const std::string& config_type, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            const unsigned config_id = m_manager->add_configuration(config_type, false);
            // add_configuration already creates the per-configuration groups. They are removed
            // before everything is created, because otherwise dsp and dsp_block would be present
            // twice.
            m_manager->remove_power_elements(config_type, config_id);
            m_manager->create_power_elements(config_type, config_id, PE_SCOPE_ALL);
        }
    }

    // Members are built in this order and destroyed in reverse. The world therefore exists before
    // the constructor body asks for the architecture, and it outlives the manager.
    FIELD_TYPE_WORLD m_world;
    // The number of live elements before the manager exists. Tests compare against this base, so
    // elements alive elsewhere do not disturb them.
    const int m_live_before;
    // Held by pointer so that a test can destroy the manager early and look at what is left.
    std::unique_ptr<TEST_PE_MANAGER> m_manager = std::make_unique<TEST_PE_MANAGER>();
};

TEST_F(PeManagerPe, AGroupsElementGoesWithItsLastCopy)
{
    {
        // The group is on the heap so that it can be destroyed while its copy is still in scope.
        auto group = std::make_unique<PE_MANAGER_PE::PE_GROUP>(
            std::make_unique<FIXTURE_PE>(0, s_lab.type, nullptr, nullptr), 7, "lab|top");
        EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 1);
        // Copying a group shares the element instead of cloning it: the live count stays one above
        // the base, both now and after the original is gone.
        const PE_MANAGER_PE::PE_GROUP copy(*group);
        group.reset();
        EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 1);
        EXPECT_EQ(copy.instances, 7U);
        EXPECT_EQ(copy.instance_path, "lab|top");
    }
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before);

    // In the manager: removing groups and deleting the manager let go of
    // the elements.
    add_configurations(s_logic, 2);
    add_configurations(s_ram, 1);
    // Elements are counted per group, not per instance: two logic configurations with five groups
    // each and one ram group make 11. Removing logic id 0 takes away five and leaves 6.
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 11);
    m_manager->remove_power_elements(s_logic, 0);
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 6);
    m_manager.reset();
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before);
}

TEST_F(PeManagerPe, CountsAddTheInstancesOfEveryGroup)
{
    add_configurations(s_logic, 2);
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {s_dsp.type, s_dsp_block.type}), 10U);
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {s_dsp.type, s_io.type, 12345}), 12U);
    // An empty filter selects nothing here, the opposite of the count per global heat source
    // below.
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {}), 0U);
    EXPECT_EQ(m_manager->get_pe_count(s_ram, {s_ram_block.type}), 0U);
    EXPECT_EQ(m_manager->get_pe_count("never", {s_dsp.type}), 0U);

    // Per global heat source an empty filter counts every group; the counts
    // are added to.
    const PE_GLOBAL_HEAT_SOURCE u0("u0");
    const PE_GLOBAL_HEAT_SOURCE u1("u1");
    // The starting 100 shows that existing counts are kept. Each configuration adds 1 lab + 4 dsp
    // = 5 to u0, 3 mlab + 1 dsp_block = 4 to u1 and 2 io to the invalid source, so two of them
    // give 110, 8 and 4.
    PE_COUNTS_PER_GLOBAL_HEAT_SOURCE counts{{u0, 100}};
    m_manager->get_pe_count_per_global_heat_source(s_logic, {}, counts);
    EXPECT_EQ(counts, (PE_COUNTS_PER_GLOBAL_HEAT_SOURCE{{u0, 110}, {u1, 8}, {PE_GLOBAL_HEAT_SOURCE_INVALID, 4}}));
    // With a filter just the mlab instances are added: 3 in each of two configurations bring u1
    // from 8 to 14.
    m_manager->get_pe_count_per_global_heat_source(s_logic, {s_mlab.type}, counts);
    EXPECT_EQ(counts[u1], 14U);
    // An unknown type adds no key, so the three entries from before remain.
    m_manager->get_pe_count_per_global_heat_source("never", {}, counts);
    EXPECT_EQ(counts.size(), 3U);
}

TEST_F(PeManagerPe, VisitorsWalkOneConfigurationOrTheFilteredGroupsOfAType)
{
    add_configurations(s_logic, 2);
    EXPECT_EQ(as_set(m_manager->paths(s_logic, 1)), s_logic_paths);
    // The ids are 0 and 1, so 2 is the first one past the end. It visits nothing and raises no
    // failure.
    EXPECT_TRUE(m_manager->paths(s_logic, 2).empty());
    EXPECT_TRUE(m_manager->paths("never", 0).empty());

    // Visits count groups, not instances. The io row gives 2, one group in each configuration,
    // although each group stands for 2 instances. The last row matches three groups in each of two
    // configurations and gives 6.
    const struct
    {
        std::string config_type;
        PE_TYPE_FILTER filter;
        int visits;
    } cases[] = {
        {"never", {s_lab.type}, 0},
        {s_logic, {}, 0},
        {s_logic, {s_ram_block.type}, 0},
        {s_logic, {s_io.type, 12345}, 2},
        {s_logic, {s_lab.type, s_dsp.type, s_dsp_block.type}, 6},
    };
    for (const auto& c : cases)
    {
        int visits = 0;
        // Passing a filter in place of an id selects the overload that walks all configurations of
        // the type.
        for_each_pe_group(*m_manager, c.config_type, c.filter, [&visits](PE_MANAGER_PE::PE_GROUP&) { ++visits; });
        EXPECT_EQ(visits, c.visits) << c.config_type << " " << c.filter.size();
    }
}

TEST_F(PeManagerPe, AGroupWithoutElementIsRefusedWhereItsElementIsRead)
{
    add_configurations(s_logic, 1);
    const std::vector<std::string> paths = m_manager->paths(s_logic, 0);
    m_manager->add_group_without_element(s_logic, 0);
    PE_COUNTS_PER_GLOBAL_HEAT_SOURCE counts;
    // The filter names a type that logic does not have, yet the call fails, because the element
    // must be read to learn its type before it can be left out.
    expect_failure([&] { m_manager->get_pe_count(s_logic, {s_ram_block.type}); }, "pe != nullptr");
    expect_failure([&] { m_manager->annotate_power(s_logic, 0, PE_SCOPE_ALL); }, "pe != nullptr");
    expect_failure([&] { m_manager->get_pe_count_per_global_heat_source(s_logic, {}, counts); }, "pe != nullptr");
    // The group without element is last, behind mlab|reg and io|pin, which are both in this scope.
    // A removal that dropped groups as it went would have lost those two before failing.
    expect_failure([&] { m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_LEAKAGE); }, "pe != nullptr");
    // The failed removal left the groups as they were.
    std::vector<std::string> expected = paths;
    // The planted group has an empty path and stands at the end, where it was appended.
    expected.push_back("");
    EXPECT_EQ(m_manager->paths(s_logic, 0), expected);
}

TEST_F(PeManagerPe, AnnotationReachesTheElementsOfTheScopeOnceEach)
{
    add_configurations(s_logic, 2);
    // Added to configuration 0 alone, which is why the expected counts for configuration 1 have no
    // pll|x entry.
    m_manager->add_unmapped_group(s_logic, 0, s_pll);
    // Annotations by instance path.
    const auto annotations = [&](unsigned config_id) {
        std::map<std::string, int> result;
        for_each_pe_group(*m_manager, s_logic, config_id, [&result](PE_MANAGER_PE::PE_GROUP& group) {
            result[group.instance_path] = dynamic_cast<const FIXTURE_PE&>(*group.pe).annotations;
        });
        return result;
    };
    typedef std::map<std::string, int> COUNTS;
    // Groups: lab|top (GLOBAL), mlab|reg (LEAKAGE, 3 instances), io|pin
    // (LEAKAGE), dsp|top (per configuration, 4 instances), dsp|block, pll|x
    // (no rules: LEAKAGE).
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_GLOBAL);
    EXPECT_EQ(annotations(0),
              (COUNTS{{"lab|top", 1}, {"mlab|reg", 0}, {"io|pin", 0}, {"dsp|top", 0}, {"dsp|block", 0}, {"pll|x", 0}}));
    // lab|top stays at 1 because GLOBAL is a separate scope. mlab|reg goes up by one, not by
    // three, since its instances share one element.
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_LEAKAGE);
    EXPECT_EQ(annotations(0),
              (COUNTS{{"lab|top", 1}, {"mlab|reg", 1}, {"io|pin", 1}, {"dsp|top", 0}, {"dsp|block", 0}, {"pll|x", 1}}));
    // Every group gains one, whatever was annotated before: the global and leakage groups reach 2,
    // while the dsp groups are reached for the first time.
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_ALL);
    EXPECT_EQ(annotations(0),
              (COUNTS{{"lab|top", 2}, {"mlab|reg", 2}, {"io|pin", 2}, {"dsp|top", 1}, {"dsp|block", 1}, {"pll|x", 2}}));
    const COUNTS none{{"lab|top", 0}, {"mlab|reg", 0}, {"io|pin", 0}, {"dsp|top", 0}, {"dsp|block", 0}};
    EXPECT_EQ(annotations(1), none);

    // An unknown id or type is passed over without a failure and without touching configuration 1.
    m_manager->annotate_power(s_logic, 7, PE_SCOPE_ALL);
    m_manager->annotate_power("never", 0, PE_SCOPE_ALL);
    EXPECT_EQ(annotations(1), none);
}

TEST_F(PeManagerPe, RemovingElementsKeepsTheIdsRemovingConfigurationsDropsThem)
{
    add_configurations(s_logic, 2);
    // Empties the list of id 0 but keeps the id, and leaves the five groups of id 1 alone.
    m_manager->remove_power_elements(s_logic, 0);
    EXPECT_TRUE(m_manager->has_id(s_logic, 0));
    EXPECT_TRUE(m_manager->paths(s_logic, 0).empty());
    EXPECT_EQ(m_manager->paths(s_logic, 1).size(), 5U);

    // Unknown types and ids are left unknown.
    m_manager->remove_power_elements(s_logic, 9);
    m_manager->remove_power_elements("never", 0);
    m_manager->remove_power_elements_all("never");
    EXPECT_FALSE(m_manager->has_id(s_logic, 9));
    EXPECT_EQ(m_manager->get_power_elements().count("never"), 0U);

    m_manager->remove_power_elements_all(s_logic);
    EXPECT_TRUE(m_manager->has_id(s_logic, 1));
    EXPECT_TRUE(m_manager->paths(s_logic, 1).empty());

    // Unlike the removals above, this drops the ids too, so numbering starts again at 0 for the
    // next configuration.
    m_manager->remove_configurations(s_logic);
    EXPECT_FALSE(m_manager->has_id(s_logic, 0));
    EXPECT_FALSE(m_manager->has_id(s_logic, 1));
    EXPECT_EQ(m_manager->get_configuration_count(s_logic), 0U);
    // A new configuration gets its per-configuration elements, parents
    // first.
    EXPECT_EQ(m_manager->add_configuration(s_logic, false), 0U);
    // The lab, mlab and io groups are missing because adding a configuration does not create the
    // global and leakage scopes.
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"dsp|top", "dsp|block"}));
}

// Removes one scope after another from two configurations and checks after each step that the
// remaining groups have not changed places.
TEST_F(PeManagerPe, RemovalInAScopeKeepsTheOtherGroupsInOrder)
{
    add_configurations(s_logic, 2);
    const std::vector<std::string> paths = m_manager->paths(s_logic, 0);
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_LEAKAGE);
    for (unsigned config_id : {0U, 1U})
        EXPECT_EQ(m_manager->paths(s_logic, config_id), without(paths, {"mlab|reg", "io|pin"}));
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_GLOBAL);
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"dsp|top", "dsp|block"}));
    // Removing all scopes empties the list but keeps the id, just as remove_power_elements does.
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_ALL);
    EXPECT_TRUE(m_manager->has_id(s_logic, 0));
    EXPECT_TRUE(m_manager->paths(s_logic, 0).empty());
    m_manager->remove_power_elements_in_scope("never", PE_SCOPE_LEAKAGE);
}

TEST_F(PeManagerPe, TypeDynamicPowerIsUnsupportedOnceTheTypeHasAGroupList)
{
    // With no id recorded there is nothing to add up, so the answer is 0.0.
    EXPECT_EQ(m_manager->get_config_type_dynamic_power(s_ram), 0.0);
    add_configurations(s_ram, 1);
    expect_failure([&] { m_manager->get_config_type_dynamic_power(s_ram); }, "Unsupported function");
    m_manager->remove_power_elements_all(s_ram);
    // The groups are gone but id 0 still has its empty list, and that is enough to make the call
    // fail. Once remove_configurations drops the id, the answer is 0.0 again.
    expect_failure([&] { m_manager->get_config_type_dynamic_power(s_ram); }, "Unsupported function");
    m_manager->remove_configurations(s_ram);
    EXPECT_EQ(m_manager->get_config_type_dynamic_power(s_ram), 0.0);
}

// No configuration is added, so these queries fail whatever the manager holds, unlike
// get_config_type_dynamic_power, which answers 0.0 until an id exists.
TEST_F(PeManagerPe, QueriesOfSecondGenerationElementsFail)
{
    const RAIL_MAP rail_map(PE_MANAGER_BASE::s_rail_map_room);
    const struct
    {
        const char* name;
        std::function<void()> action;
        std::string text;
    } cases[] = {
        {"get_config_dynamic_power_filtered",
         [&] { m_manager->get_config_dynamic_power_filtered(s_logic, 0, rail_map); }, "Unsupported function"},
        {"get_dynamic_power_by_hier_categories",
         [&] { m_manager->get_dynamic_power_by_hier_categories(s_logic, 0, {"core"}); }, "Unsupported function"},
        {"get_per_rail_currents_for_categories",
         [&] { m_manager->get_per_rail_currents_for_categories({}, "vccl", 900); }, "Unsupported function"},
        {"get_dynamic_power_by_hier_category", [&] { m_manager->get_dynamic_power_by_hier_category({}, {}); },
         "This method is meaningful only for PE2 objects!"},
    };
    for (const auto& c : cases)
    {
        // The exception is caught here so that its file name can be checked along with its
        // message. That shows the refusal comes from this manager layer and not from a class above
        // or below it.
        try
        {
            c.action();
            // Reached when the action returns normally. The failure is recorded without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no exception";
        }
        catch (const ZAN_EXCEPTION& e)
        {
            EXPECT_EQ(e.get_message(), c.text) << c.name;
            EXPECT_EQ(e.get_file_name(), "pe_manager_pe.cpp") << c.name;
        }
    }
}

TEST_F(PeManagerPe, TypeSumsRunOverTheIdsThatHaveAGroupList)
{
    EXPECT_EQ(m_manager->get_power_by_detailed_category_all(s_logic, "RAM"), 0.0);
    EXPECT_EQ(m_manager->get_config_type_power(s_logic), 0.0);
    add_configurations(s_logic, 3);
    // Id 1 loses its groups but keeps its empty list, so it still counts in both sums: 1 + 2 + 3 =
    // 6 and 10 + 20 + 30 = 60. A sum that skipped empty lists would give 4 and 40.
    m_manager->remove_power_elements(s_logic, 1);
    EXPECT_EQ(m_manager->get_power_by_detailed_category_all(s_logic, "RAM"), 1.0 + 2.0 + 3.0);
    EXPECT_EQ(m_manager->get_config_type_power(s_logic), 10.0 + 20.0 + 30.0);
}

// A failed recalculation leaves its types incomplete, so the manager has to remember them and
// rebuild them with the next request, even when that request names other types.
TEST_F(PeManagerPe, ARecalculationAfterAFailedOneRebuildsTheFailedTypesToo)
{
    add_configurations(s_logic, 1);
    add_configurations(s_ram, 1);
    m_manager->failing_type = s_logic;
    // The old global and leakage groups are already removed when creation throws, so they are
    // lost. The per-configuration groups are not part of this rebuild and stay.
    expect_failure([&] { m_manager->recalculate({s_logic}); }, "creation of logic failed");
    // The failure left logic without its global and leakage groups.
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"dsp|top", "dsp|block"}));

    m_manager->failing_type.clear();
    // Asks for ram alone, so the logic groups checked below can only come back because the earlier
    // failure was remembered.
    m_manager->recalculate({s_ram});
    // The global elements come back first, then the leakage ones.
    const std::vector<std::string> paths = m_manager->paths(s_logic, 0);
    // Has to stop the test on a wrong size, because the range below takes three elements from the
    // start.
    ASSERT_EQ(paths.size(), 5U);
    // Fixes the order of the first three paths. The two leakage groups behind them are checked
    // without order through the multiset.
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{"dsp|top", "dsp|block", "lab|top"}));
    EXPECT_EQ(as_set(paths), s_logic_paths);

    // After a success only the types asked for are rebuilt (ram has no
    // global or leakage groups).
    const size_t created = m_manager->created.size();
    m_manager->recalculate({s_ram});
    EXPECT_EQ(m_manager->created.size(), created);
}

} // namespace
