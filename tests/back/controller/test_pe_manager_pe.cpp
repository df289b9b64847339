#include "pe_manager_pe.h"

#include "configuration_mapping_rules.h"
#include "pe_manager_detail.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"

#include "field_type_world.h"
#include "fixture_pe_manager.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_logic = "logic";
const std::string s_ram = "ram";

const PE_TYPE_ID s_lab("lab", "lab");                   // GLOBAL
const PE_TYPE_ID s_lab_register("lab", "lab_register"); // LEAKAGE
const PE_TYPE_ID s_lab_alm("lab", "lab_alm");           // per configuration
const PE_TYPE_ID s_io("io", "io");                      // no rules: LEAKAGE
const PE_TYPE_ID s_ram_block("ram_block", "ram_block"); // per configuration

// One group that the scripted creation makes for every configuration of a
// type.
struct GROUP_SPEC
{
    PE_TYPE_ID pe_type;
    uint32_t instances;
    std::string instance_path;
    std::string global_heat_source;
};

// The fixture family manager with a scripted creation in place of the one
// from the architecture's rules: every configuration of a type gets the
// groups listed for the type whose scope matches, in list order. Creation
// of a type can be made to fail, and the per-configuration queries that
// the sums over ids call answer a number made from the id.
class SCRIPTED_PE_MANAGER : public FIXTURE_PE_MANAGER
{
public:
    std::map<std::string, std::vector<GROUP_SPEC>> groups;
    std::string failing_type;

    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override
    {
        if (config_type == failing_type)
            throw ZAN_EXCEPTION("creation of " + config_type + " failed", __FILE__, __LINE__);
        for (const GROUP_SPEC& spec : groups[config_type])
        {
            const PE_SCOPE spec_scope =
                get_architecture().get_configuration_mapping_rules(config_type)->get_scope(spec.pe_type);
            if (scope != PE_SCOPE_ALL && spec_scope != scope)
                continue;
            std::unique_ptr<PE> element = create_top_level_pe(spec.pe_type, spec.pe_type.type, nullptr);
            element->set_type(spec.pe_type.type);
            element->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(spec.global_heat_source));
            m_power_elements[config_type][config_id].emplace_back(std::move(element), spec.instances,
                                                                  spec.instance_path);
        }
    }
    double get_power_by_detailed_category(const std::string&, unsigned config_id, const std::string&) override
    {
        return 1.0 + config_id;
    }
    double get_config_power_filtered(const std::string&, unsigned config_id, const RAIL_MAP&) override
    {
        return 10.0 * (1 + config_id);
    }

    // Appends a group without element to a configuration.
    void add_group_without_element(const std::string& config_type, unsigned config_id)
    {
        m_power_elements[config_type][config_id].emplace_back(nullptr, 1, "");
    }
    // The instance paths of one configuration's groups, in order.
    std::vector<std::string> paths(const std::string& config_type, unsigned config_id)
    {
        std::vector<std::string> result;
        for_each_pe_group(*this, config_type, config_id,
                          [&result](PE_GROUP& group) { result.push_back(group.instance_path); });
        return result;
    }
    bool has_id(const std::string& config_type, unsigned config_id) const
    {
        const auto type_groups = get_power_elements().find(config_type);
        return type_groups != get_power_elements().end() && type_groups->second.count(config_id) != 0;
    }
};

class PeManagerPe : public ::testing::Test
{
protected:
    PeManagerPe() : m_live_before(FIXTURE_PE::live_count())
    {
        add_configuration_type(
            s_logic,
            {{s_lab, PE_SCOPE_GLOBAL}, {s_lab_register, PE_SCOPE_LEAKAGE}, {s_lab_alm, PE_SCOPE_CONFIGURATION}});
        add_configuration_type(s_ram, {{s_ram_block, PE_SCOPE_CONFIGURATION}});
        m_manager->groups[s_logic] = {{s_lab_alm, 4, "lab|alm", "u0"},
                                      {s_lab, 1, "lab|top", "u0"},
                                      {s_lab_register, 3, "lab|reg", "u1"},
                                      {s_io, 2, "io|pin", ""},
                                      {s_lab_alm, 1, "lab|alm2", "u1"}};
        m_manager->groups[s_ram] = {{s_ram_block, 5, "ram|m20k", "u0"}};
    }

    // The type with an empty description and mapping rules giving the
    // scopes.
    void add_configuration_type(const std::string& config_type,
                                const std::vector<std::pair<PE_TYPE_ID, PE_SCOPE>>& scopes)
    {
        ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family);
        auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
        for (const auto& scope : scopes)
            rules->set_scope(scope.first, scope.second);
        architecture.add_configuration_description(config_type, std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>());
        architecture.add_configuration_mapping_rules(config_type, std::move(rules));
    }

    // Adds `count` configurations of the type, each with all of its groups
    // in list order.
    void add_configurations(const std::string& config_type, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            const unsigned config_id = m_manager->add_configuration(config_type, false);
            m_manager->remove_power_elements(config_type, config_id);
            m_manager->create_power_elements(config_type, config_id, PE_SCOPE_ALL);
        }
    }

    FIELD_TYPE_WORLD m_world;
    const int m_live_before;
    std::unique_ptr<SCRIPTED_PE_MANAGER> m_manager = std::make_unique<SCRIPTED_PE_MANAGER>();
};
} // namespace

TEST_F(PeManagerPe, AGroupsElementGoesWithItsLastCopy)
{
    {
        auto group = std::make_unique<PE_MANAGER_PE::PE_GROUP>(
            std::make_unique<FIXTURE_PE>(0, s_lab.type, nullptr, nullptr), 7, "lab|top");
        EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 1);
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
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 11);
    m_manager->remove_power_elements(s_logic, 0);
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before + 6);
    m_manager.reset();
    EXPECT_EQ(FIXTURE_PE::live_count(), m_live_before);
}

TEST_F(PeManagerPe, CountsAddTheInstancesOfEveryGroup)
{
    add_configurations(s_logic, 2);
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {s_lab_alm.type}), 10U);
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {s_lab_alm.type, s_io.type, 12345}), 14U);
    EXPECT_EQ(m_manager->get_pe_count(s_logic, {}), 0U);
    EXPECT_EQ(m_manager->get_pe_count(s_ram, {s_ram_block.type}), 0U);
    EXPECT_EQ(m_manager->get_pe_count("never", {s_lab_alm.type}), 0U);

    // Per global heat source an empty filter counts every group; the counts
    // are added to.
    const PE_GLOBAL_HEAT_SOURCE u0("u0");
    const PE_GLOBAL_HEAT_SOURCE u1("u1");
    PE_COUNTS_PER_GLOBAL_HEAT_SOURCE counts{{u0, 100}};
    m_manager->get_pe_count_per_global_heat_source(s_logic, {}, counts);
    EXPECT_EQ(counts, (PE_COUNTS_PER_GLOBAL_HEAT_SOURCE{{u0, 110}, {u1, 8}, {PE_GLOBAL_HEAT_SOURCE_INVALID, 4}}));
    m_manager->get_pe_count_per_global_heat_source(s_logic, {s_lab_register.type}, counts);
    EXPECT_EQ(counts[u1], 14U);
    m_manager->get_pe_count_per_global_heat_source("never", {}, counts);
    EXPECT_EQ(counts.size(), 3U);
}

TEST_F(PeManagerPe, VisitorsWalkOneConfigurationOrTheFilteredGroupsOfAType)
{
    add_configurations(s_logic, 2);
    EXPECT_EQ(m_manager->paths(s_logic, 1),
              (std::vector<std::string>{"lab|alm", "lab|top", "lab|reg", "io|pin", "lab|alm2"}));
    EXPECT_TRUE(m_manager->paths(s_logic, 2).empty());
    EXPECT_TRUE(m_manager->paths("never", 0).empty());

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
        {s_logic, {s_lab.type, s_lab_alm.type}, 6},
    };
    for (const auto& c : cases)
    {
        int visits = 0;
        for_each_pe_group(*m_manager, c.config_type, c.filter, [&visits](PE_MANAGER_PE::PE_GROUP&) { ++visits; });
        EXPECT_EQ(visits, c.visits) << c.config_type << " " << c.filter.size();
    }
}

TEST_F(PeManagerPe, AGroupWithoutElementIsRefusedWhereItsElementIsRead)
{
    add_configurations(s_logic, 1);
    m_manager->add_group_without_element(s_logic, 0);
    PE_COUNTS_PER_GLOBAL_HEAT_SOURCE counts;
    expect_failure([&] { m_manager->get_pe_count(s_logic, {s_ram_block.type}); }, "pe != nullptr");
    expect_failure([&] { m_manager->annotate_power(s_logic, 0, PE_SCOPE_ALL); }, "pe != nullptr");
    expect_failure([&] { m_manager->get_pe_count_per_global_heat_source(s_logic, {}, counts); }, "pe != nullptr");
    expect_failure([&] { m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_LEAKAGE); }, "pe != nullptr");
    // The failed removal left the groups as they were.
    EXPECT_EQ(m_manager->paths(s_logic, 0),
              (std::vector<std::string>{"lab|alm", "lab|top", "lab|reg", "io|pin", "lab|alm2", ""}));
}

TEST_F(PeManagerPe, AnnotationReachesTheElementsOfTheScopeOnceEach)
{
    add_configurations(s_logic, 2);
    const auto annotations = [&](unsigned config_id) {
        std::vector<int> result;
        for_each_pe_group(*m_manager, s_logic, config_id, [&result](PE_MANAGER_PE::PE_GROUP& group) {
            result.push_back(dynamic_cast<const FIXTURE_PE&>(*group.pe).annotations);
        });
        return result;
    };
    // Groups: alm (per configuration, 4 instances), top (GLOBAL), reg
    // (LEAKAGE, 3 instances), pin (no rules: LEAKAGE), alm2.
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_GLOBAL);
    EXPECT_EQ(annotations(0), (std::vector<int>{0, 1, 0, 0, 0}));
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_LEAKAGE);
    EXPECT_EQ(annotations(0), (std::vector<int>{0, 1, 1, 1, 0}));
    m_manager->annotate_power(s_logic, 0, PE_SCOPE_ALL);
    EXPECT_EQ(annotations(0), (std::vector<int>{1, 2, 2, 2, 1}));
    EXPECT_EQ(annotations(1), (std::vector<int>{0, 0, 0, 0, 0}));

    m_manager->annotate_power(s_logic, 7, PE_SCOPE_ALL);
    m_manager->annotate_power("never", 0, PE_SCOPE_ALL);
    EXPECT_EQ(annotations(1), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(PeManagerPe, RemovingElementsKeepsTheIdsRemovingConfigurationsDropsThem)
{
    add_configurations(s_logic, 2);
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

    m_manager->remove_configurations(s_logic);
    EXPECT_FALSE(m_manager->has_id(s_logic, 0));
    EXPECT_FALSE(m_manager->has_id(s_logic, 1));
    EXPECT_EQ(m_manager->get_configuration_count(s_logic), 0U);
    EXPECT_EQ(m_manager->add_configuration(s_logic, false), 0U);
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"lab|alm", "lab|alm2"}));
}

TEST_F(PeManagerPe, RemovalInAScopeKeepsTheOtherGroupsInOrder)
{
    add_configurations(s_logic, 2);
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_LEAKAGE);
    for (unsigned config_id : {0U, 1U})
        EXPECT_EQ(m_manager->paths(s_logic, config_id), (std::vector<std::string>{"lab|alm", "lab|top", "lab|alm2"}));
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_GLOBAL);
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"lab|alm", "lab|alm2"}));
    m_manager->remove_power_elements_in_scope(s_logic, PE_SCOPE_ALL);
    EXPECT_TRUE(m_manager->has_id(s_logic, 0));
    EXPECT_TRUE(m_manager->paths(s_logic, 0).empty());
    m_manager->remove_power_elements_in_scope("never", PE_SCOPE_LEAKAGE);
}

TEST_F(PeManagerPe, TypeDynamicPowerIsUnsupportedOnceTheTypeHasAGroupList)
{
    EXPECT_EQ(m_manager->get_config_type_dynamic_power(s_ram), 0.0);
    add_configurations(s_ram, 1);
    expect_failure([&] { m_manager->get_config_type_dynamic_power(s_ram); }, "Unsupported function");
    m_manager->remove_power_elements_all(s_ram);
    expect_failure([&] { m_manager->get_config_type_dynamic_power(s_ram); }, "Unsupported function");
    m_manager->remove_configurations(s_ram);
    EXPECT_EQ(m_manager->get_config_type_dynamic_power(s_ram), 0.0);
}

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
        try
        {
            c.action();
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
    m_manager->remove_power_elements(s_logic, 1);
    EXPECT_EQ(m_manager->get_power_by_detailed_category_all(s_logic, "RAM"), 1.0 + 2.0 + 3.0);
    EXPECT_EQ(m_manager->get_config_type_power(s_logic), 10.0 + 20.0 + 30.0);
}

TEST_F(PeManagerPe, ARecalculationAfterAFailedOneRebuildsTheFailedTypesToo)
{
    add_configurations(s_logic, 1);
    add_configurations(s_ram, 1);
    m_manager->failing_type = s_logic;
    expect_failure([&] { m_manager->recalculate({s_logic}); }, "creation of logic failed");
    // The failure left logic without its global and leakage groups.
    EXPECT_EQ(m_manager->paths(s_logic, 0), (std::vector<std::string>{"lab|alm", "lab|alm2"}));

    m_manager->failing_type.clear();
    m_manager->recalculate({s_ram});
    EXPECT_EQ(m_manager->paths(s_logic, 0),
              (std::vector<std::string>{"lab|alm", "lab|alm2", "lab|top", "lab|reg", "io|pin"}));

    // After a success only the types asked for are rebuilt (ram has no
    // global or leakage groups).
    const size_t created = m_manager->created.size();
    m_manager->recalculate({s_ram});
    EXPECT_EQ(m_manager->created.size(), created);
}
