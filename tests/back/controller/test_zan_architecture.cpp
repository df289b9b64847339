/*
 * Builds ZAN_ARCHITECTURE objects by hand and checks two layers: the adders and lookups of a
 * single object, and the static table that holds the installed architecture of a family. Tests of
 * the object work on a local instance and need no cleanup, while tests of the table go through the
 * ZanArchitectureRegistry fixture, which clears its entry afterwards. Refusals are checked with
 * expect_failure, which takes a callable and the expected text, so a reworded message or condition
 * breaks a test here. The last test fills an architecture through its adders, installs it and then
 * lets the table release it.
 */
#include "zan_architecture.h"

#include "configuration_mapping_rules.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "field_value.h"
#include "global_validation_rule.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_description.h"
#include "zan_configuration_description.h"

#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// Messages print this id as its two names, not its numbers. The expected texts below spell out
// "io:BLOCK", so changing the numbers means changing those texts as well.
const PE_TYPE_ID s_type(185, 3639); // "io:BLOCK"

// Returns a description that the caller owns and can move straight into an adder. An empty list is
// valid input and gives a description without fields, which is enough for the duplicate test.
std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION> make_configuration(const std::vector<FIELD_TYPE_ID>& fields)
{
    auto description = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
    for (const FIELD_TYPE_ID& field : fields)
        description->add_field(field);
    return description;
}

// Registry tests use a family that nothing else loads, and leave its entry
// empty again.
class ZanArchitectureRegistry : public ::testing::Test
{
protected:
    // Being a static constant, it can be named inside the lambdas of the tests without a capture.
    static constexpr ZAN_FAMILY s_family = ZAN_FAMILY::ONDREL10GX;
    // Runs after a failed assertion too, so a broken test can't leave its architecture behind for
    // the next one. The previous entry that install returns is dropped here, which destroys it.
    void TearDown() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }
};

// The second, identical call checks that a refused lookup doesn't create an entry or otherwise
// change the table: the same condition has to fail again.
TEST_F(ZanArchitectureRegistry, FamilyWithoutArchitectureIsRefusedEveryTime)
{
    expect_failure([] { ZAN_ARCHITECTURE::get_architecture(s_family); }, "s_architectures[family] != nullptr");
    expect_failure([] { ZAN_ARCHITECTURE::get_architecture(s_family); }, "s_architectures[family] != nullptr");
}

TEST_F(ZanArchitectureRegistry, InstallReplacesAndHandsBackThePrevious)
{
    auto first = std::make_unique<ZAN_ARCHITECTURE>(s_family);
    // The raw address is taken before the move, because first is null afterwards and could no
    // longer be compared with what the table returns.
    ZAN_ARCHITECTURE* const first_architecture = first.get();
    // Expecting null here depends on the entry being empty at the start, which TearDown of the
    // fixture provides.
    EXPECT_EQ(ZAN_ARCHITECTURE::install(s_family, std::move(first)), nullptr);
    EXPECT_EQ(ZAN_ARCHITECTURE::get_architecture(s_family), first_architecture);

    auto second = std::make_unique<ZAN_ARCHITECTURE>(s_family);
    ZAN_ARCHITECTURE* const second_architecture = second.get();
    // previous keeps the first architecture alive during the comparisons. Since both objects exist
    // at the same time, their addresses are sure to differ, so the two checks below can't succeed
    // by accident.
    const auto previous = ZAN_ARCHITECTURE::install(s_family, std::move(second));
    EXPECT_EQ(previous.get(), first_architecture);
    EXPECT_EQ(ZAN_ARCHITECTURE::get_architecture(s_family), second_architecture);
}

TEST(ZanArchitecture, InvalidFamilyIsRefused)
{
    // The constructor itself makes this check, so an object for the invalid family can't come into
    // being, whether or not it would be installed later.
    expect_failure([] { ZAN_ARCHITECTURE architecture(ZAN_FAMILY::INVALID); }, "m_family != ZAN_FAMILY::INVALID");
}

TEST(ZanArchitecture, SecondEntryUnderAKeyIsRefusedAndTheFirstStays)
{
    ZAN_ARCHITECTURE architecture(ZAN_FAMILY::KAZRIN);
    const FIELD_TYPE_ID field("cat", "name");
    struct CASE
    {
        const char* name;
        std::function<void()> add;
        std::string duplicate_text;
    };
    // Each lambda creates a new object on every call, because add runs twice per case and the
    // first run hands its object over. The lambdas hold references to architecture and field, both
    // of which outlive the table.
    const std::vector<CASE> cases = {
        {"pe type", [&] { architecture.add_pe_type_description(s_type, std::make_unique<PE_TYPE_DESCRIPTION>()); },
         "PE type description for pe \"io:BLOCK\" already exists"},
        {"mapping rules",
         [&] { architecture.add_configuration_mapping_rules("cfg", std::make_unique<CONFIGURATION_MAPPING_RULES>()); },
         "Mapping rule with the name \"cfg\" already exists"},
        {"field type",
         [&] { architecture.add_field_type_description(field, std::make_unique<FIELD_TYPE_DESCRIPTION>()); },
         "Field type description for field type \"cat:name\" already exists"},
        {"configuration", [&] { architecture.add_configuration_description("cfg", make_configuration({})); },
         "Configuration description with the name: cfg already exists!"},
        {"page", [&] { architecture.add_page("Main", "Main page"); }, "Page name \"Main\" already exists"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This first call has to succeed. Only with the key taken does the same call below become
        // a duplicate, and an exception thrown here would end the test.
        c.add();
        expect_failure(c.add, c.duplicate_text);
    }

    // A refused object stays with the caller; the first entry stays.
    PE_TYPE_DESCRIPTION* const first = architecture.get_pe_type_description(s_type);
    auto refused = std::make_unique<PE_TYPE_DESCRIPTION>();
    // std::move is just a cast, so refused keeps its object only if the adder takes a reference
    // and checks the key before it takes the pointer over. An adder that moved first and checked
    // second would fail the null check below.
    EXPECT_THROW(architecture.add_pe_type_description(s_type, std::move(refused)), ZAN_EXCEPTION);
    EXPECT_NE(refused, nullptr);
    EXPECT_EQ(architecture.get_pe_type_description(s_type), first);
    // The page dates from the loop above, where its second addition was refused, so its display
    // name has to be the one given first.
    EXPECT_EQ(architecture.get_pages().at("Main")->get_user_string(), "Main page");
}

TEST(ZanArchitecture, LookupsOfAbsentKeys)
{
    // The object is const, which also checks at compile time that these lookups can be called on
    // an architecture that may not be changed.
    const ZAN_ARCHITECTURE architecture(ZAN_FAMILY::KAZRIN);
    expect_failure([&] { architecture.get_configuration_mapping_rules("row"); },
                   "No configuration mapping rules found for configuration type \"row\"");
    expect_failure([&] { architecture.get_configuration_description("row"); },
                   "No configuration description found for configuration type \"row\"");
    expect_failure([&] { architecture.get_field_type_description(FIELD_TYPE_ID("c", "n")); },
                   "Field type description for field type \"c:n\" not found.");
    expect_failure([&] { architecture.get_field_type_description_checked(FIELD_TYPE_ID("c", "n")); },
                   "Field type description for field type \"c:n\" not found.");
    expect_failure([&] { architecture.get_pe_type_description(s_type); },
                   "PE type description for field type \"io:BLOCK\" not found.");
    // The find variant reports an absent type by a null pointer, whereas the get variant above
    // throws for the same key. Callers that use find have to test the result.
    EXPECT_EQ(architecture.find_pe_type_description(s_type), nullptr);
}

TEST(ZanArchitecture, PagesWithTheSameDisplayNameAreBothKept)
{
    ZAN_ARCHITECTURE architecture(ZAN_FAMILY::KAZRIN);
    architecture.add_page("Logic", "Core");
    architecture.add_page("RAM", "Core");
    ASSERT_EQ(architecture.get_pages().size(), 2u);
    // The first argument of add_page is both the key of the map and the value string, and the
    // second is the user string. Only the key has to be unique, so "Logic" and "RAM" can share the
    // display name "Core".
    const FIELD_VALUE& page = *architecture.get_pages().at("RAM");
    EXPECT_EQ(page.get_type(), FIELD_DATA_TYPE::STRING);
    EXPECT_EQ(page.get_value_string(), "RAM");
    EXPECT_EQ(page.get_user_string(), "Core");
}

TEST(ZanArchitecture, ConfigurationsOfAField)
{
    ZAN_ARCHITECTURE architecture(ZAN_FAMILY::KAZRIN);
    const FIELD_TYPE_ID shared("clk", "freq");
    const FIELD_TYPE_ID own("ram", "depth");
    architecture.add_configuration_description("clock", make_configuration({shared}));
    architecture.add_configuration_description("ram", make_configuration({shared, own}));
    // Called once both configurations are in place. It turns the lists round, from configuration
    // to fields into field to configurations: clk:freq gives clock and ram, ram:depth gives ram
    // alone.
    architecture.build_field_configurations();

    // The set starts with a foreign entry and is reused for all three lookups, so each one has to
    // replace the old content. A field that no configuration lists ends in an empty set, not in a
    // failure.
    std::unordered_set<std::string> configurations = {"stale"};
    architecture.get_configurations_of_field(shared, configurations);
    EXPECT_EQ(configurations, (std::unordered_set<std::string>{"clock", "ram"}));
    architecture.get_configurations_of_field(own, configurations);
    EXPECT_EQ(configurations, (std::unordered_set<std::string>{"ram"}));
    architecture.get_configurations_of_field(FIELD_TYPE_ID("none", "listed"), configurations);
    EXPECT_TRUE(configurations.empty());
}

// Run under AddressSanitizer: everything handed over is freed exactly once
// when the registry lets go of the architecture.
TEST_F(ZanArchitectureRegistry, ArchitectureFilledThroughEveryAdderIsDestroyedWhole)
{
    auto architecture = std::make_unique<ZAN_ARCHITECTURE>(s_family);

    auto pe_type = std::make_unique<PE_TYPE_DESCRIPTION>();
    pe_type->instance_names = {"a", "b"};
    pe_type->set_max_per_parent_count(2);
    pe_type->max_per_parent_count.add_parameter(make_value(FIELD_DATA_TYPE::INT, "1"));
    architecture->add_pe_type_description(s_type, std::move(pe_type));

    auto mapping = std::make_unique<CONFIGURATION_MAPPING_RULES>();
    // The count gets a constant, a named parameter and a device-data path, so that its destruction
    // has to release both kinds of attached objects.
    auto count = std::make_unique<RESOURCE_COUNT>(3u);
    count->add_named_parameter("n", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "4"));
    count->add_mdev_data_path(std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>());
    mapping->add_instance_count(s_type, std::move(count));
    mapping->add_temperature_translation(s_type,
                                         std::make_unique<TRANSLATION_RULE>(make_value(FIELD_DATA_TYPE::DOUBLE, "25")));
    // The explicit type selects the constructor for functions, as a rule can also be made from a
    // value or a field type. The null function does no harm here, because the rule is stored and
    // destroyed but not executed.
    auto function_rule = std::make_unique<TRANSLATION_RULE>(TRANSLATION_FUNCTION(nullptr));
    function_rule->add_parameter(make_value(FIELD_DATA_TYPE::STRING, "x"));
    function_rule->add_named_parameter("p", make_value(FIELD_DATA_TYPE::BOOL, "true"));
    function_rule->add_mdev_data_path(std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>());
    mapping->add_attribute_translation(s_type, "mode", std::move(function_rule));
    mapping->add_variable_translation(s_type, "sig", "freq", std::make_unique<TRANSLATION_RULE>());
    mapping->add_pe_linking_rule(PE_INSTANCE_KEY(s_type, "a"), PE_INSTANCE_KEY(s_type, "b"));
    mapping->add_output_field_mapping(FIELD_TYPE_ID("out", "power"),
                                      std::make_unique<TRANSLATION_RULE>(FIELD_TYPE_ID("in", "power")));
    architecture->add_configuration_mapping_rules("row", std::move(mapping));

    architecture->add_field_type_description(FIELD_TYPE_ID("in", "power"), std::make_unique<FIELD_TYPE_DESCRIPTION>());

    auto global_rule = std::make_unique<GLOBAL_VALIDATION_RULE>(GLOBAL_VALIDATION_FUNCTION(nullptr));
    global_rule->add_parameter(make_value(FIELD_DATA_TYPE::DOUBLE, "0.5"));
    global_rule->add_named_parameter("page", make_value(FIELD_DATA_TYPE::STRING, "Main"));
    global_rule->add_mdev_data_path(std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>());
    architecture->add_global_validation_rule(std::move(global_rule));
    // A second rule without function, parameters or paths covers destruction of a bare rule and
    // brings the expected number of global rules to 2.
    architecture->add_global_validation_rule(std::make_unique<GLOBAL_VALIDATION_RULE>(nullptr));

    architecture->add_configuration_description("row", make_configuration({FIELD_TYPE_ID("in", "power")}));
    architecture->add_page("Main", "Main");
    architecture->build_field_configurations();

    ZAN_ARCHITECTURE::install(s_family, std::move(architecture));
    const ZAN_ARCHITECTURE* installed = ZAN_ARCHITECTURE::get_architecture(s_family);
    EXPECT_EQ(installed->get_global_rules().size(), 2u);
    // No scope was set for the type, so this is the value that get_scope gives by default.
    EXPECT_EQ(installed->get_configuration_mapping_rules("row")->get_scope(s_type), PE_SCOPE_CONFIGURATION);
    // Taking the entry out returns the owner as a temporary, which lives until the comparison is
    // done and then destroys the architecture. After this statement installed points to freed
    // memory and must not be used.
    EXPECT_EQ(ZAN_ARCHITECTURE::install(s_family, nullptr).get(), installed);
}

} // namespace
