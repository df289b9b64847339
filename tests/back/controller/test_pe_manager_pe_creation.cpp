/*
 * Checks how a PE manager turns a configuration type's mapping rules into groups of power
 * elements: how many groups there are, which names and parents they get, what their rules are
 * given, how they are linked and what fails. The fixture describes PE types in a shared
 * architecture and maps them into the rules of one configuration type; the manager then creates
 * the elements, and helpers copy the resulting groups into plain values to compare. Recording
 * rules write their arguments to static lists, which the fixture empties before a test and some
 * tests empty between steps. Types, rules and counts have to be in place before the creation call
 * that uses them.
 */
#include "pe_manager_pe.h"

#include "configuration_mapping_rules.h"
#include "pe_instance_key.h"
#include "pe_manager_detail.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"

#include "field_type_world.h"
#include "fixture_pe_manager.h"
#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_logic = "logic";

// The first part is the top-level type and the second the type itself. Equal parts mark a
// top-level type, while lab_alm and lab_register are children that need a lab element as parent.
const PE_TYPE_ID s_lab("lab", "lab");
const PE_TYPE_ID s_lab_alm("lab", "lab_alm");
const PE_TYPE_ID s_lab_register("lab", "lab_register");
const PE_TYPE_ID s_io("io", "io");
const PE_TYPE_ID s_ram_block("ram_block", "ram_block");

// What a recording rule was given.
struct RULE_CALL
{
    PE_TYPE_ID pe_type;
    // Compared by address with the fixture's manager; null for a type with configuration scope.
    PE_MANAGER_INTERFACE* manager;
    bool config_type_given;
    // -1 when none was given.
    long config_id;
    std::string instance_path;
    int pe_index;
    // The attribute, supply and port names ("-" when none was given).
    std::string attribute_name;
    std::string supply_name;
    bool supply_voltage_given;
    std::string port_name;
};

// Rules are passed as plain function pointers and cannot capture a test's state, so the calls go
// to a static list. It outlives a test and must be cleared before calls are counted.
std::vector<RULE_CALL>& rule_calls()
{
    static std::vector<RULE_CALL> s_calls;
    return s_calls;
}

// The managers that the recording COUNT rule saw, with the type.
std::vector<std::pair<PE_TYPE_ID, PE_MANAGER_INTERFACE*>>& count_calls()
{
    static std::vector<std::pair<PE_TYPE_ID, PE_MANAGER_INTERFACE*>> s_calls;
    return s_calls;
}

// The dash keeps a missing name apart from an empty one, which is a real value here: an element
// without instance names has the path "".
std::string name_or_dash(const std::string* name)
{
    return name == nullptr ? "-" : *name;
}

// A translation function that records its context and answers the element
// index.
void record_rule(RULE_PARAMETER_LIST&,
                 MDEV_DATA_PATH_LIST&,
                 NAMED_RULE_PARAMETERS&,
                 ZAN_CONFIGURATION*,
                 PE_MANAGER_INTERFACE* pe_manager,
                 const std::string* config_type,
                 const unsigned* config_id,
                 const REQUIRED_CONFIGURATIONS*,
                 const PE_TYPE_ID* pe_type,
                 const std::string* instance_path,
                 int pe_index,
                 const std::string* attribute_name,
                 const std::string* supply_name,
                 const unsigned* supply_voltage_mv,
                 const std::string* port_name,
                 FIELD_VALUE& result)
{
    // The values follow the field order of RULE_CALL, so a field added or moved there must be
    // changed here too. Pointers are tested before use because a rule gets just the arguments that
    // apply to it.
    rule_calls().push_back({pe_type == nullptr ? PE_TYPE_ID() : *pe_type, pe_manager, config_type != nullptr,
                            config_id == nullptr ? -1L : static_cast<long>(*config_id), name_or_dash(instance_path),
                            pe_index, name_or_dash(attribute_name), name_or_dash(supply_name),
                            supply_voltage_mv != nullptr, name_or_dash(port_name)});
    // Answering the index as text makes the result traceable to its element: the first element's
    // attribute reads back as "0".
    result.set_value_from_string(std::to_string(pe_index), true);
}

// A count function that records the manager it sees and counts 1.
unsigned record_count(RULE_PARAMETER_LIST&,
                      MDEV_DATA_PATH_LIST&,
                      NAMED_RULE_PARAMETERS&,
                      ZAN_CONFIGURATION*,
                      const PE_TYPE_DESCRIPTION*,
                      const PE_TYPE_ID* pe_type,
                      PE_MANAGER_INTERFACE* pe_manager)
{
    // The type is dereferenced without a null test, so this function suits only callers that pass
    // one. The answer 1 makes a type yield a single element.
    count_calls().emplace_back(*pe_type, pe_manager);
    return 1;
}

// The text is parsed as the given type, so INT with "7" gives a rule that answers the integer 7
// whatever its context.
std::unique_ptr<TRANSLATION_RULE> constant(FIELD_DATA_TYPE type, const std::string& text)
{
    return std::make_unique<TRANSLATION_RULE>(make_value(type, text));
}

std::unique_ptr<TRANSLATION_RULE> recording()
{
    return std::make_unique<TRANSLATION_RULE>(&record_rule);
}

// One group as the tests compare it.
struct GROUP_VIEW
{
    std::string name;
    uint32_t instances;
    std::string instance_path;

    bool operator==(const GROUP_VIEW& other) const
    {
        return name == other.name && instances == other.instances && instance_path == other.instance_path;
    }
};

// GoogleTest finds this operator by argument lookup and prints groups readably when a comparison
// fails, instead of dumping their bytes.
std::ostream& operator<<(std::ostream& out, const GROUP_VIEW& group)
{
    return out << "{" << group.name << ", " << group.instances << ", " << group.instance_path << "}";
}

// Members are built in declaration order: m_world comes before m_rules because the initializer of
// m_rules already looks up the architecture, and m_manager comes last so that it is destroyed
// first. Reordering them would break that sequence.
class PeManagerPeCreation : public ::testing::Test
{
protected:
    PeManagerPeCreation() : m_rules(add_mapped_configuration_type(architecture(), s_logic))
    {
        // The lists are static, so calls recorded by an earlier test in the same process would
        // otherwise be counted here.
        rule_calls().clear();
        count_calls().clear();
    }

    static ZAN_ARCHITECTURE& architecture() { return *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family); }

    // Describes the type with the instance names and maps it into the logic
    // rules with the scope and a constant count; the description.
    PE_TYPE_DESCRIPTION& add_type(const PE_TYPE_ID& pe_type,
                                  uint32_t count,
                                  std::vector<std::string> instance_names = {},
                                  PE_SCOPE scope = PE_SCOPE_GLOBAL)
    {
        // The rules hold scope and count, the description holds the names and flags. The returned
        // reference lets a test change the description between creations.
        map_pe_type(m_rules, pe_type, scope, count);
        return describe_pe_type(architecture(), pe_type, std::move(instance_names));
    }

    // A new logic configuration with all its elements.
    unsigned create_configuration()
    {
        const unsigned config_id = m_manager.add_configuration(s_logic, false);
        // Adding a configuration already makes its elements of configuration scope. Without this
        // removal, the creation for all scopes below would make them a second time.
        m_manager.remove_power_elements(s_logic, config_id);
        m_manager.create_power_elements(s_logic, config_id, PE_SCOPE_ALL);
        return config_id;
    }

    // Copies the matching groups in the manager's order. A copy still points to the same element,
    // so tests can compare element addresses.
    std::vector<PE_MANAGER_PE::PE_GROUP> groups(unsigned config_id, const PE_TYPE_ID& pe_type)
    {
        std::vector<PE_MANAGER_PE::PE_GROUP> result;
        for_each_pe_group(m_manager, s_logic, config_id, [&](PE_MANAGER_PE::PE_GROUP& group) {
            // Both parts must match: the three lab types share the top-level type "lab", and
            // comparing that alone would mix children with their parents.
            if (group.pe->get_top_level_type() == pe_type.top_level_type && group.pe->get_type() == pe_type.type)
                result.push_back(group);
        });
        return result;
    }
    std::vector<GROUP_VIEW> views(unsigned config_id, const PE_TYPE_ID& pe_type)
    {
        std::vector<GROUP_VIEW> result;
        for (const PE_MANAGER_PE::PE_GROUP& group : groups(config_id, pe_type))
            result.push_back({group.pe->get_name(), group.instances, group.instance_path});
        return result;
    }
    // The names of the parents of the type's elements, in order.
    std::vector<std::string> parent_names(unsigned config_id, const PE_TYPE_ID& pe_type)
    {
        std::vector<std::string> result;
        // A top-level element has no parent and is shown as a dash, so the result keeps one entry
        // per group.
        for (const PE_MANAGER_PE::PE_GROUP& group : groups(config_id, pe_type))
            result.push_back(group.pe->get_parent() == nullptr ? "-" : group.pe->get_parent()->get_name());
        return result;
    }
    // The number of groups of the configuration.
    size_t group_count(unsigned config_id)
    {
        // Counts groups, not instances: one group that stands for 5 identical blocks adds 1.
        size_t count = 0;
        for_each_pe_group(m_manager, s_logic, config_id, [&count](PE_MANAGER_PE::PE_GROUP&) { ++count; });
        return count;
    }

    FIELD_TYPE_WORLD m_world;
    CONFIGURATION_MAPPING_RULES& m_rules;
    // Its created and configured lists record elements at two stages, so a failure between them
    // shows as a difference in length.
    FIXTURE_PE_MANAGER m_manager;
};

// With at most one name and no individual flag, one group carries the whole count. Several names
// or the flag give one group per instance, and the names repeat in turn: with count 5 and names x
// and y, index 4 wraps round to x. Count 0 makes no group.
TEST_F(PeManagerPeCreation, InstanceNamesAndTheIndividualFlagDecideTheGroups)
{
    PE_TYPE_DESCRIPTION& description = add_type(s_lab, 1);
    // The cases edit this rule in place, so the count of 1 given above is never used for a
    // creation.
    RESOURCE_COUNT& count_rule = *m_rules.get_instance_count_rule(s_lab);
    // One recording attribute gives one call per element, so the number of calls must equal the
    // number of groups, not of instances: 100000 identical blocks cause one call.
    m_rules.add_attribute_translation(s_lab, "mode", recording());

    const struct
    {
        const char* what;
        std::vector<std::string> names;
        bool create_individual;
        uint32_t count;
        std::vector<GROUP_VIEW> groups;
    } cases[] = {
        {"count 0", {}, false, 0, {}},
        {"no names", {}, false, 5, {{"", 5, ""}}},
        {"one name", {"top|u"}, false, 3, {{"u", 3, "top|u"}}},
        {"a name without a bar", {"solo"}, false, 2, {{"solo", 2, "solo"}}},
        {"many identical blocks", {}, false, 100000, {{"", 100000, ""}}},
        {"individual without names", {}, true, 2, {{"", 1, ""}, {"", 1, ""}}},
        {"individual with one name", {"top|u"}, true, 2, {{"u", 1, "top|u"}, {"u", 1, "top|u"}}},
        {"two names",
         {"a|x", "a|y"},
         false,
         5,
         {{"x", 1, "a|x"}, {"y", 1, "a|y"}, {"x", 1, "a|x"}, {"y", 1, "a|y"}, {"x", 1, "a|x"}}},
    };
    for (const auto& c : cases)
    {
        description.instance_names = c.names;
        description.create_individual = c.create_individual;
        count_rule.set_constant_count(c.count);
        rule_calls().clear();
        // These lists keep growing over the cases, so the sizes are noted first and only the
        // difference is compared.
        const size_t created = m_manager.created.size();
        const size_t configured = m_manager.configured.size();

        const unsigned config_id = create_configuration();
        EXPECT_EQ(views(config_id, s_lab), c.groups) << c.what;
        EXPECT_EQ(m_manager.created.size() - created, c.groups.size()) << c.what;
        EXPECT_EQ(m_manager.configured.size() - configured, c.groups.size()) << c.what;
        // The rules see each element's index and instance path.
        ASSERT_EQ(rule_calls().size(), c.groups.size()) << c.what;
        for (size_t i = 0; i < c.groups.size(); ++i)
        {
            // The index starts again at 0 for each configuration and follows the order of the
            // groups.
            EXPECT_EQ(rule_calls()[i].pe_index, static_cast<int>(i)) << c.what;
            EXPECT_EQ(rule_calls()[i].instance_path, c.groups[i].instance_path) << c.what;
        }
    }
}

// Parents are filled one after the other, not in turn. With a limit of 2, child index 4 goes to
// parent 4 / 2 = 2, which is p2. A limit of 0, or no limit at all, puts the children below the
// first parent.
TEST_F(PeManagerPeCreation, ChildElementsSpreadOverTheirParentsInCreationOrder)
{
    add_type(s_lab, 3, {"lab|p0", "lab|p1", "lab|p2"});
    PE_TYPE_DESCRIPTION& children = add_type(s_lab_alm, 5);
    children.create_individual = true;
    add_type(s_lab_register, 4, {"lab|reg"});

    const struct
    {
        bool has_max;
        uint32_t max_per_parent;
        uint32_t count;
        std::vector<std::string> parents;
    } cases[] = {
        {true, 2, 5, {"p0", "p0", "p1", "p1", "p2"}},
        // Filling the last parent exactly is not running out.
        {true, 2, 6, {"p0", "p0", "p1", "p1", "p2", "p2"}},
        {true, 3, 5, {"p0", "p0", "p0", "p1", "p1"}},
        {true, 0, 5, {"p0", "p0", "p0", "p0", "p0"}},
        {false, 0, 4, {"p0", "p0", "p0", "p0"}},
    };
    for (const auto& c : cases)
    {
        children.set_max_per_parent_count(c.max_per_parent);
        // Written after the setter, so that the case's own flag stands whatever the setter does to
        // it.
        children.has_max_per_parent_count = c.has_max;
        m_rules.get_instance_count_rule(s_lab_alm)->set_constant_count(c.count);
        const unsigned config_id = create_configuration();
        EXPECT_EQ(parent_names(config_id, s_lab_alm), c.parents) << c.max_per_parent;
        // A child type that is not individual: one element below the first
        // parent.
        EXPECT_EQ(views(config_id, s_lab_register), (std::vector<GROUP_VIEW>{{"reg", 4, "lab|reg"}}));
        EXPECT_EQ(parent_names(config_id, s_lab_register), (std::vector<std::string>{"p0"}));
        // Three names are enough to get three separate parents; the individual flag is not needed
        // for that.
        EXPECT_EQ(parent_names(config_id, s_lab), (std::vector<std::string>{"-", "-", "-"}));
    }
}

// Two parents with room for 2 children each hold 4, but 5 are asked for. The failure comes when
// the last parent fills up while another child is still due, so it arises at the fourth child. In
// the test above, 6 children fill 3 parents exactly and nothing is left to place.
TEST_F(PeManagerPeCreation, RunningOutOfParentsFailsAfterStoringTheElementThatRanOut)
{
    add_type(s_lab, 2, {"lab|p0", "lab|p1"});
    PE_TYPE_DESCRIPTION& children = add_type(s_lab_alm, 5);
    children.create_individual = true;
    children.set_max_per_parent_count(2);
    m_rules.add_bank_id_translation(s_lab_alm, constant(FIELD_DATA_TYPE::INT, "7"));

    const unsigned config_id = m_manager.add_configuration(s_logic, false);
    expect_failure([&] { m_manager.create_power_elements(s_logic, config_id, PE_SCOPE_ALL); },
                   "Not enough top-level PEs to create sufficient number of instances for \"lab:lab_alm\". This "
                   "typically occurs when max_per_parent is exceeded for a power element with multiple possible "
                   "names, which means that multiple instances of it can be created, but not enough parent elements "
                   "are created. This can happen if, for example, only one parent element is created because parent "
                   "has only one allowed name.");

    // The groups made so far stay; the fourth child has its properties but
    // was not configured, and no fifth was made.
    const std::vector<PE_MANAGER_PE::PE_GROUP> made = groups(config_id, s_lab_alm);
    // Stops the test here on a wrong size, since the checks below read the last and the third
    // entry.
    ASSERT_EQ(made.size(), 4U);
    EXPECT_EQ(parent_names(config_id, s_lab_alm), (std::vector<std::string>{"p0", "p0", "p1", "p1"}));
    // The bank ID of the last child shows that its properties were set before the failure.
    EXPECT_EQ(made.back().pe->get_bank_id(), 7);
    // 2 parents and 4 children.
    EXPECT_EQ(group_count(config_id), 6U);
    EXPECT_EQ(m_manager.created.size(), 6U);
    // 2 parents and 3 children; the last one configured is therefore the child at index 2.
    ASSERT_EQ(m_manager.configured.size(), 5U);
    EXPECT_EQ(m_manager.configured.back(), made[2].pe.get());
}

// The broken setups get configuration types of their own, so that one cause cannot hide another,
// while the type descriptions are shared.
TEST_F(PeManagerPeCreation, FailuresNameTheirCause)
{
    describe_pe_type(architecture(), s_lab);
    describe_pe_type(architecture(), s_lab_register);
    // An individual child looks for a list of parents and an ordinary child for a single one. The
    // two searches fail with different texts, hence the separate types "orphan" and "orphans".
    describe_pe_type(architecture(), s_lab_alm).create_individual = true;
    describe_pe_type(architecture(), s_io, {"io|pin", "io|"});
    // A type without COUNT rule.
    add_mapped_configuration_type(architecture(), "uncounted").set_scope(s_lab, PE_SCOPE_GLOBAL);
    // Children whose parent type is not mapped.
    map_pe_type(add_mapped_configuration_type(architecture(), "orphan"), s_lab_register, PE_SCOPE_GLOBAL, 1);
    map_pe_type(add_mapped_configuration_type(architecture(), "orphans"), s_lab_alm, PE_SCOPE_GLOBAL, 1);
    // A child of a top-level type of another scope.
    CONFIGURATION_MAPPING_RULES& split = add_mapped_configuration_type(architecture(), "split");
    map_pe_type(split, s_lab, PE_SCOPE_GLOBAL, 1);
    // The parent is global and the child leakage, so a call limited to the leakage scope does not
    // create the parent.
    map_pe_type(split, s_lab_register, PE_SCOPE_LEAKAGE, 1);
    // The second instance name ends with the bar.
    map_pe_type(add_mapped_configuration_type(architecture(), "unnamed"), s_io, PE_SCOPE_GLOBAL, 2);
    // The first configuration of a type gets ID 0, which the cases rely on; ID 1 therefore does
    // not exist for "logic".
    for (const std::string& config_type : {s_logic, std::string("uncounted"), std::string("orphan"),
                                           std::string("orphans"), std::string("split"), std::string("unnamed")})
        m_manager.add_configuration(config_type, false);

    // Expected in two cases: in "orphan" the parent type has no mapping, in "split" it is mapped
    // but lies outside the requested scope.
    const std::string missing_parent =
        "Top-level PE type \"lab:lab\" for PE type \"lab:lab_register\" not found! If you got this error when "
        "dealign with global or leakage scope PEs, did you maybe forget to specify that the top-level PE should "
        "also have global/leakage scope?";
    const struct
    {
        std::string config_type;
        unsigned config_id;
        PE_SCOPE scope;
        std::string text;
    } cases[] = {
        {"never", 0, PE_SCOPE_ALL, "No configuration found for configuration type \"never\""},
        {s_logic, 1, PE_SCOPE_ALL,
         "Element with configuration ID \"1\" doesn't exist for configuration type \"logic\""},
        {"uncounted", 0, PE_SCOPE_ALL, "resource_count"},
        {"orphan", 0, PE_SCOPE_ALL, missing_parent},
        {"orphans", 0, PE_SCOPE_ALL, "Top-level PEs \"lab:lab\" not found!"},
        {"split", 0, PE_SCOPE_LEAKAGE, missing_parent},
        {"unnamed", 0, PE_SCOPE_ALL, "Invalid pe instance path: io|"},
    };
    for (const auto& c : cases)
        expect_failure([&] { m_manager.create_power_elements(c.config_type, c.config_id, c.scope); }, c.text);

    // One call covering both scopes finds the parent; the element named
    // before the faulty name stays.
    m_manager.create_power_elements("split", 0, PE_SCOPE_ALL);
    // The count is 1 although the leakage call above was tried first, so that failed call left no
    // register element behind.
    EXPECT_EQ(m_manager.get_pe_count("split", {s_lab_register.type}), 1U);
    EXPECT_EQ(m_manager.get_pe_count("unnamed", {s_io.type}), 1U);

    // A second element of a top-level type that is not individual in one
    // call.
    PE_MANAGER_PE::TOP_LEVEL_PES top_level_pes;
    ZAN_CONFIGURATION& config = *m_manager.get_configuration("split", 0);
    // Succeeds although the configuration already holds a lab element, because top_level_pes is
    // still empty. The duplicate is recognised from this collection, which the caller keeps across
    // calls, so the second call with the same one fails.
    m_manager.create_power_elements_for_type(s_lab, 1, config, "split", 0, top_level_pes, &m_manager);
    expect_failure(
        [&] { m_manager.create_power_elements_for_type(s_lab, 1, config, "split", 0, top_level_pes, &m_manager); },
        "Top-level PE \"lab:lab\" already exists!");
}

// Rules get the manager for global and leakage elements but null for elements of configuration
// scope, so a rule used at that scope must cope without one.
TEST_F(PeManagerPeCreation, RulesOfPerConfigurationTypesSeeNoManager)
{
    const struct
    {
        PE_TYPE_ID pe_type;
        PE_SCOPE scope;
    } types[] = {{s_lab, PE_SCOPE_GLOBAL}, {s_io, PE_SCOPE_LEAKAGE}, {s_ram_block, PE_SCOPE_CONFIGURATION}};
    for (const auto& t : types)
    {
        describe_pe_type(architecture(), t.pe_type);
        m_rules.set_scope(t.pe_type, t.scope);
        m_rules.add_instance_count(t.pe_type, std::make_unique<RESOURCE_COUNT>(&record_count));
        m_rules.add_attribute_translation(t.pe_type, "mode", recording());
    }

    // A new configuration makes its per-configuration elements; then each
    // scope makes only its own.
    const unsigned config_id = m_manager.add_configuration(s_logic, false);
    // The order matters: the first step checks what add_configuration has already done, so the
    // loop makes no creation call for it.
    const struct
    {
        PE_SCOPE scope;
        PE_TYPE_ID pe_type;
        PE_MANAGER_INTERFACE* manager;
    } steps[] = {
        {PE_SCOPE_CONFIGURATION, s_ram_block, nullptr},
        {PE_SCOPE_GLOBAL, s_lab, &m_manager},
        {PE_SCOPE_LEAKAGE, s_io, &m_manager},
    };
    for (const auto& step : steps)
    {
        if (step.scope != PE_SCOPE_CONFIGURATION)
            m_manager.create_power_elements(s_logic, config_id, step.scope);
        // Exactly one call shows that no type of another scope was evaluated; it also guards the
        // access to the first entry.
        ASSERT_EQ(count_calls().size(), 1U) << step.scope;
        EXPECT_EQ(count_calls()[0].first, step.pe_type) << step.scope;
        EXPECT_EQ(count_calls()[0].second, step.manager) << step.scope;
        ASSERT_EQ(rule_calls().size(), 1U) << step.scope;
        EXPECT_EQ(rule_calls()[0].pe_type, step.pe_type) << step.scope;
        EXPECT_EQ(rule_calls()[0].manager, step.manager) << step.scope;
        // Emptied so that the next step counts only its own calls.
        count_calls().clear();
        rule_calls().clear();
    }
    // One element for each of the three scopes; the later calls added to the earlier elements and
    // did not replace them.
    EXPECT_EQ(group_count(config_id), 3U);
}

TEST_F(PeManagerPeCreation, PropertiesComeFromTheElementRules)
{
    PE_TYPE_DESCRIPTION& description = add_type(s_lab, 1, {"lab|top"});
    // One single-valued supply; the other attributes are not supplies.
    description.allowed_attribute_values = {{"vcc", "1100"}, {"mode", "fast"}, {"vccn", "1200"}, {"vccn", "1800"}};
    m_rules.add_bank_id_translation(s_lab, constant(FIELD_DATA_TYPE::INT, "7"));
    m_rules.add_local_heat_source_translation(s_lab, constant(FIELD_DATA_TYPE::STRING, "lab_hs"));
    m_rules.add_global_heat_source_translation(s_lab, constant(FIELD_DATA_TYPE::STRING, "core"));
    m_rules.add_attribute_translation(s_lab, "bank_type", constant(FIELD_DATA_TYPE::STRING, "hp"));
    m_rules.add_attribute_translation(s_lab, "mode", recording());
    m_rules.add_supply_translation(s_lab, "vccl", constant(FIELD_DATA_TYPE::INT, "850"));
    m_rules.add_toggle_rate_translation(s_lab, "le_comb", constant(FIELD_DATA_TYPE::LONG64, "200000000"));
    // Not a float: it reaches the element as the nearest one.
    m_rules.add_toggle_rate_translation(s_lab, "clock", constant(FIELD_DATA_TYPE::LONG64, "16777217"));
    m_rules.add_static_probability_translation(s_lab, "le_comb", constant(FIELD_DATA_TYPE::DOUBLE, "0.5"));
    m_rules.add_static_probability_translation(s_lab, "le_ff_q", constant(FIELD_DATA_TYPE::DOUBLE, "0.25"));

    const unsigned config_id = create_configuration();
    const std::vector<PE_MANAGER_PE::PE_GROUP> made = groups(config_id, s_lab);
    ASSERT_EQ(made.size(), 1U);
    const PE& pe = *made[0].pe;
    EXPECT_EQ(pe.get_bank_id(), 7);
    EXPECT_EQ(pe.get_local_heat_source(), PE_LOCAL_HEAT_SOURCE("lab_hs"));
    EXPECT_EQ(pe.get_global_heat_source(), PE_GLOBAL_HEAT_SOURCE("core"));
    EXPECT_EQ(pe.get_attribute_value("bank_type"), "hp");
    // The rule's answer, index 0, wins over the single allowed value "fast".
    EXPECT_EQ(pe.get_attribute_value("mode"), "0");

    const UTN_MICRO_TNODES_ENUM vcc = PE_BASE::utn_get_micro_tnode_enum_from_string("vcc");
    const UTN_MICRO_TNODES_ENUM vccl = PE_BASE::utn_get_micro_tnode_enum_from_string("vccl");
    const UTN_MICRO_TNODES_ENUM le_comb = PE_BASE::utn_get_micro_tnode_enum_from_string("le_comb");
    const UTN_MICRO_TNODES_ENUM clock = PE_BASE::utn_get_micro_tnode_enum_from_string("clock");
    const UTN_MICRO_TNODES_ENUM le_ff_q = PE_BASE::utn_get_micro_tnode_enum_from_string("le_ff_q");
    // Collected in a map so that the comparison does not depend on the order of the supplies.
    std::map<UTN_MICRO_TNODES_ENUM, int> supplies;
    for (const auto& supply : pe.get_power_supplies())
        supplies[supply.first] = supply.second;
    EXPECT_EQ(supplies, (std::map<UTN_MICRO_TNODES_ENUM, int>{{vcc, 1100}, {vccl, 850}}));

    // Each port once; the ports of toggle rates first.
    const std::vector<UTN_MICRO_TNODES_ENUM>& ports = pe.get_bcm_port_names();
    // Four port rules give three ports because le_comb has both a toggle rate and a static
    // probability. The order of the two toggle rate ports is left open, so they are only counted.
    ASSERT_EQ(ports.size(), 3U);
    EXPECT_EQ(ports.back(), le_ff_q);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), le_comb), 1);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), clock), 1);
    EXPECT_EQ(pe.get_toggle_rate(le_comb), 2.0e8F);
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218; rounding to even
    // gives the lower one.
    EXPECT_EQ(pe.get_toggle_rate(clock), 16777216.0F);
    EXPECT_EQ(pe.get_static_probability(le_comb), 0.5F);
    EXPECT_EQ(pe.get_static_probability(le_ff_q), 0.25F);
    for (const UTN_MICRO_TNODES_ENUM port : ports)
        EXPECT_TRUE(pe.get_port_mapping_found(port)) << port;

    // What the rule saw.
    ASSERT_EQ(rule_calls().size(), 1U);
    const RULE_CALL& call = rule_calls()[0];
    EXPECT_EQ(call.pe_type, s_lab);
    EXPECT_EQ(call.manager, &m_manager);
    // An element rule gets the configuration ID but not its type. The ID expected below is 0, the
    // first one, which differs from the -1 recorded when none is given.
    EXPECT_FALSE(call.config_type_given);
    EXPECT_EQ(call.config_id, 0);
    EXPECT_EQ(call.instance_path, "lab|top");
    EXPECT_EQ(call.pe_index, 0);
    EXPECT_EQ(call.attribute_name, "mode");
    EXPECT_EQ(call.supply_name, "-");
    EXPECT_FALSE(call.supply_voltage_given);
    EXPECT_EQ(call.port_name, "-");
}

TEST_F(PeManagerPeCreation, EveryElementRuleIsGivenItsOwnName)
{
    add_type(s_lab, 1);
    m_rules.add_supply_translation(s_lab, "vccl", recording());
    m_rules.add_toggle_rate_translation(s_lab, "le_comb", recording());
    m_rules.add_static_probability_translation(s_lab, "le_ff_q", recording());
    create_configuration();
    // One element with one rule of each kind gives three calls, and their order is part of the
    // check.
    ASSERT_EQ(rule_calls().size(), 3U);
    // Supplies, then toggle rates, then static probabilities.
    EXPECT_EQ(rule_calls()[0].supply_name, "vccl");
    EXPECT_EQ(rule_calls()[0].port_name, "-");
    EXPECT_EQ(rule_calls()[1].port_name, "le_comb");
    EXPECT_EQ(rule_calls()[2].port_name, "le_ff_q");
    for (const RULE_CALL& call : rule_calls())
    {
        EXPECT_EQ(call.attribute_name, "-");
        EXPECT_FALSE(call.supply_voltage_given);
    }
    // A port rule must not still carry the supply name of the rule that ran before it.
    EXPECT_EQ(rule_calls()[2].supply_name, "-");
}

// A link runs one way, from the first element of the rule to the second, and both ends are matched
// by type and instance path. The rules cover a chain, an element linked to itself, a target that
// does not exist and a link between scopes.
TEST_F(PeManagerPeCreation, LinkRulesLinkTheMatchingElementsOfTheConfiguration)
{
    add_type(s_lab, 2, {"lab|a", "lab|b"});
    add_type(s_lab_alm, 1, {"lab|alm"});
    add_type(s_io, 1, {"io|pin"}, PE_SCOPE_LEAKAGE);
    m_rules.add_pe_linking_rule({s_lab, "lab|a"}, {s_lab_alm, "lab|alm"});
    m_rules.add_pe_linking_rule({s_lab_alm, "lab|alm"}, {s_lab, "lab|b"});
    m_rules.add_pe_linking_rule({s_lab_alm, "lab|alm"}, {s_lab_alm, "lab|alm"});
    // No element has this path, so the rule adds no link and causes no failure; b ends up with an
    // empty list.
    m_rules.add_pe_linking_rule({s_lab, "lab|b"}, {s_lab, "lab|nowhere"});
    m_rules.add_pe_linking_rule({s_io, "io|pin"}, {s_lab, "lab|a"});

    // The names of the elements each element links to, by its name.
    const auto links = [&](unsigned config_id) {
        std::map<std::string, std::vector<std::string>> result;
        for_each_pe_group(m_manager, s_logic, config_id, [&result](PE_MANAGER_PE::PE_GROUP& group) {
            // The lookup creates an entry even for an element without links, which is why b
            // appears in the expected map. The short names must differ between types, or their
            // links would be merged.
            std::vector<std::string>& names = result[group.pe->get_name()];
            for (const PE_BASE::LINK& link : group.pe->get_linked_power_elements())
            {
                names.push_back(link.element->get_name());
                EXPECT_FALSE(link.flag);
            }
        });
        return result;
    };
    // The targets of alm stand in the order in which its rules were added: first b, then alm
    // itself.
    const std::map<std::string, std::vector<std::string>> expected{
        {"a", {"alm"}}, {"b", {}}, {"alm", {"b", "alm"}}, {"pin", {"a"}}};

    EXPECT_EQ(links(create_configuration()), expected);

    // Scope by scope: each call links only the sources of its scope, to
    // any element of the configuration.
    const unsigned config_id = m_manager.add_configuration(s_logic, false);
    // Global comes first because the leakage element pin links to the global element a, which must
    // exist by then.
    m_manager.create_power_elements(s_logic, config_id, PE_SCOPE_GLOBAL);
    m_manager.create_power_elements(s_logic, config_id, PE_SCOPE_LEAKAGE);
    EXPECT_EQ(links(config_id), expected);
}

TEST_F(PeManagerPeCreation, RecreatingAConfigurationGivesTheSameGroupsInOrder)
{
    add_type(s_lab, 2, {"lab|a", "lab|b"});
    add_type(s_lab_alm, 3, {"lab|x", "lab|y", "lab|z"});
    add_type(s_lab_register, 4);
    add_type(s_io, 2, {"io|pin"}, PE_SCOPE_LEAKAGE);
    add_type(s_ram_block, 5, {"ram|m20k"}, PE_SCOPE_CONFIGURATION);

    // Stores names and counts instead of elements, so the first result stays valid once its
    // elements have been removed.
    const auto snapshot = [&](unsigned config_id) {
        std::vector<std::pair<PE_TYPE_ID, GROUP_VIEW>> result;
        for_each_pe_group(m_manager, s_logic, config_id, [&result](PE_MANAGER_PE::PE_GROUP& group) {
            result.emplace_back(PE_TYPE_ID(group.pe->get_top_level_type(), group.pe->get_type()),
                                GROUP_VIEW{group.pe->get_name(), group.instances, group.instance_path});
        });
        return result;
    };
    const unsigned config_id = create_configuration();
    const auto first = snapshot(config_id);
    // Two names for lab and three for lab_alm give a group each; the other three types have at
    // most one name and give one group with the whole count, 8 groups in all.
    EXPECT_EQ(first.size(), 2U + 3U + 1U + 1U + 1U);
    // Creation adds to what is there, so the old elements have to go first or the groups would
    // appear twice.
    m_manager.remove_power_elements(s_logic, config_id);
    m_manager.create_power_elements(s_logic, config_id, PE_SCOPE_ALL);
    EXPECT_EQ(snapshot(config_id), first);
}

} // namespace
