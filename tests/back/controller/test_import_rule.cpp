/*
 * Checks how block import rules turn the lines of an import file into field values, and how import
 * rules hold the block rules registered with them. The first tests look at construction, mode
 * changes, reference counts and the order of block types without running a rule. The later ones
 * build a file in memory with make_data and execute rules on it, mostly through run of the fixture
 * BlockRuleRun, which supplies the target field and the two output vectors. Execution appends to
 * those vectors, so tests that loop over cases reset both before each run.
 */
#include "block_import_rule.h"
#include "import_rule.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "import_data.h"

#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// Starts with a space because it is joined directly to the closing quote of a field's display
// name.
const std::string s_notice =
    " will be set to default value. Please review this field to ensure that this is appropriate for your "
    "application.";
// Built from s_notice, so it has to stay below it: constants of one source file are initialized in
// the order they are defined.
const std::string s_generic = "Error importing a valid value. Field \"Rate\"" + s_notice;

// The expected failure text is a condition spelled as in source code, so rewording that condition,
// even without changing its meaning, breaks the tests that use this.
const std::string s_not_empty_or_mapping =
    "((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) || "
    "(m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING))";

TEST(BlockImportRule, EachConstructionGivesItsModeAndOneReference)
{
    BLOCK_IMPORT_RULE::REFERENCE empty(new BLOCK_IMPORT_RULE());
    BLOCK_IMPORT_RULE::REFERENCE field(new BLOCK_IMPORT_RULE("KEY"));
    // The typed null settles the mode by the argument's type alone. A rule without a callable
    // function can thus be built, and is refused only when executed, as
    // RulesThatCannotRunAreRefused shows.
    BLOCK_IMPORT_RULE::REFERENCE function(new BLOCK_IMPORT_RULE(IMPORT_FUNCTION(nullptr)));
    BLOCK_IMPORT_RULE::REFERENCE constant(new BLOCK_IMPORT_RULE(FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));

    EXPECT_EQ(empty->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID);
    EXPECT_EQ(field->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FIELD);
    EXPECT_EQ(field->get_import_key(), "KEY");
    EXPECT_EQ(function->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FUNCTION);
    EXPECT_EQ(constant->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT);
    EXPECT_NE(constant->get_constant_value(), nullptr);
    for (const auto* rule : {empty.get(), field.get(), function.get(), constant.get()})
    {
        // The REFERENCE is the only holder, so constructing the rule adds no count of its own.
        EXPECT_EQ(rule->get_reference_count(), 1);
        EXPECT_FALSE(rule->get_pass_through());
        EXPECT_TRUE(rule->get_direct_mappings().empty());
    }
    // Getters that do not fit the mode answer with an empty key or a null value instead of
    // failing.
    EXPECT_EQ(empty->get_import_key(), "");
    EXPECT_EQ(empty->get_constant_value(), nullptr);
}

TEST(BlockImportRule, DirectMappingAndPassThroughOnlyFromAnEmptyRule)
{
    BLOCK_IMPORT_RULE::REFERENCE rule(new BLOCK_IMPORT_RULE());
    // Pass-through is set while the rule is still empty here; DirectMappingMisses sets it after
    // the mappings. Both orders are accepted because the check allows the empty and the direct
    // mapping mode.
    rule->set_pass_through();
    rule->set_direct_mapping_source("MODE");
    rule->add_direct_mapping("FAST", "fast");
    // The second mapping for "FAST" is refused and does not overwrite the first, so the look-up
    // below still gives "fast" and not "quick".
    expect_failure([&] { rule->add_direct_mapping("FAST", "quick"); },
                   "Mapping for field value \"FAST\" already exists");
    EXPECT_TRUE(rule->get_pass_through());
    EXPECT_EQ(rule->get_import_key(), "MODE");
    EXPECT_EQ(rule->get_direct_mappings().at("FAST"), "fast");

    BLOCK_IMPORT_RULE::REFERENCE field(new BLOCK_IMPORT_RULE("KEY"));
    expect_failure([&] { field->set_direct_mapping_source("MODE"); }, s_not_empty_or_mapping);
    expect_failure([&] { field->set_pass_through(); }, s_not_empty_or_mapping);
    // Adding a mapping demands the direct mapping mode itself, not merely an empty rule, so
    // set_direct_mapping_source has to come first.
    expect_failure([&] { field->add_direct_mapping("FAST", "fast"); },
                   "(m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)");
}

// Only a shared rule can be shared: one that no REFERENCE holds is refused
// before anything is registered.
TEST(ImportRule, UnsharedBlockRuleIsRefused)
{
    // A rule on the stack has the count 0. Were it accepted, the last holder to let go would
    // delete an object that was never allocated with new.
    BLOCK_IMPORT_RULE rule("KEY");
    EXPECT_EQ(rule.get_reference_count(), 0);
    IMPORT_RULE import_rule;
    expect_failure([&] { import_rule.add_block_import_rule("IO", &rule); },
                   "rule != nullptr && rule->get_reference_count() > 0");
    // The stale entry shows that get_block_types replaces the contents of the set instead of
    // adding to them.
    std::unordered_set<std::string> block_types{"stale"};
    import_rule.get_block_types(block_types);
    EXPECT_TRUE(block_types.empty());
}

// One rule read for two versions and three block types is held by six
// import rules; the last of them to go deletes it (AddressSanitizer checks
// that it is freed exactly once).
TEST(ImportRule, SharedBlockRuleIsCountedAndFreedByItsLastHolder)
{
    // Held by pointer so that each version can be destroyed on its own and its share of the count
    // watched.
    std::vector<std::unique_ptr<IMPORT_RULE>> versions;
    versions.push_back(std::make_unique<IMPORT_RULE>());
    versions.push_back(std::make_unique<IMPORT_RULE>());
    // A plain pointer that holds no count. It outlives the REFERENCE in the inner scope and stays
    // valid only as long as one of the import rules exists.
    BLOCK_IMPORT_RULE* shared = nullptr;
    {
        BLOCK_IMPORT_RULE::REFERENCE reading(new BLOCK_IMPORT_RULE(FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));
        shared = reading.get();
        for (auto& version : versions)
            for (const char* block : {"RAM", "LOGIC", "IO"})
                version->add_block_import_rule(block, shared);
        // Two versions times three block types make six holders, and the local REFERENCE is the
        // seventh. It goes at the end of this scope, leaving six.
        EXPECT_EQ(shared->get_reference_count(), 7);
    }
    EXPECT_EQ(shared->get_reference_count(), 6);
    EXPECT_EQ(versions[1]->find_block_import_rule("IO"), shared);

    // Destroying one version releases its three registrations, RAM, LOGIC and IO, so 6 becomes 3.
    versions[0].reset();
    EXPECT_EQ(shared->get_reference_count(), 3);
    // This releases the last three and deletes the rule, so shared must not be read after this
    // line.
    versions[1].reset();
}

TEST(ImportRule, BlockTypesAreUniqueAndSortedByBytes)
{
    IMPORT_RULE rule;
    BLOCK_IMPORT_RULE::REFERENCE block_rule(new BLOCK_IMPORT_RULE("KEY"));
    for (const char* block : {"b", "a", "B", "_"})
        rule.add_block_import_rule(block, block_rule.get());
    // The refusal must leave no count behind: four accepted block types and the local REFERENCE
    // make 5, and a reference taken for the duplicate "a" would make 6.
    expect_failure([&] { rule.add_block_import_rule("a", block_rule.get()); },
                   "ERROR (Block: a): More than one rule cannot be defined for the same block, on the same "
                   "field and for the same version..");
    EXPECT_EQ(block_rule->get_reference_count(), 5);

    EXPECT_EQ(rule.get_block_type_list(), (std::vector<std::string>{"b", "a", "B", "_"}));
    // Until this call the list keeps the order of adding. Byte order puts capitals before the
    // underscore and that before small letters: B is 66, _ is 95, a is 97 and b is 98.
    rule.sort_block_types();
    EXPECT_EQ(rule.get_block_type_list(), (std::vector<std::string>{"B", "_", "a", "b"}));

    std::unordered_set<std::string> block_types = {"stale"};
    rule.get_block_types(block_types);
    EXPECT_EQ(block_types, (std::unordered_set<std::string>{"a", "b", "B", "_"}));
    // An unknown block type gives null, not a failure, so callers have to test the result.
    EXPECT_EQ(rule.find_block_import_rule("c"), nullptr);
}

// Key and value pairs, used both for the header and for one line of a block.
typedef std::vector<std::pair<std::string, std::string>> LINE;

// An import file held in memory: a header and blocks of lines.
std::unique_ptr<IMPORT_DATA> make_data(const LINE& header,
                                       const std::vector<std::pair<std::string, std::vector<LINE>>>& blocks)
{
    auto data = std::make_unique<IMPORT_DATA>();
    for (const auto& entry : header)
        data->add_header_data(entry.first, entry.second);
    for (const auto& block : blocks)
    {
        // Each line becomes its own hash, handed over by pointer and not deleted here. A block
        // listed without lines adds nothing, so the data looks as if the block had not been named.
        for (const LINE& line : block.second)
            data->add_block_data_line(block.first, new ETL_HASH<std::string>(line.begin(), line.end()));
    }
    return data;
}

// Runs one block rule on a block of the file; values and messages start with
// what the test gives.
class BlockRuleRun : public ::testing::Test
{
protected:
    // Messages quote the display name, so it has to agree with the "Rate" in the expected texts.
    BlockRuleRun() { m_target.set_display_name("Rate"); }

    // The format is a plain int so that a test can also pass a number that is no named format,
    // such as 3. Both flags default to on, the setting in which a missing key leaves the most
    // traces.
    void run(BLOCK_IMPORT_RULE& rule,
             const std::string& block_type,
             IMPORT_DATA& data,
             int format = IMPORT_DATA::ZAN_FORMAT,
             bool push_empty = true,
             bool report_missing = true)
    {
        rule.execute(block_type, &data, static_cast<IMPORT_DATA::IMPORT_FORMAT>(format), &m_target, &m_target_id,
                     push_empty, report_missing, &m_messages, m_values);
    }

    FIELD_TYPE_DESCRIPTION m_target;
    FIELD_TYPE_ID m_target_id{"clk", "rate"};
    std::vector<std::string> m_messages;
    std::vector<std::string> m_values;
};

// The arguments of the last call of record_call, which appends "called".
struct RECORDED_CALL
{
    IMPORT_DATA* data = nullptr;
    int format = 0;
    const FIELD_TYPE_DESCRIPTION* target = nullptr;
    const FIELD_TYPE_ID* target_id = nullptr;
    std::string block_type;
    // Only the numbers of parameters are kept, not their values.
    std::size_t positional = 0;
    std::size_t named = 0;
};
// A function rule is given a bare function with no place for test state, so the call is recorded
// in this variable. A test resets it first, or an earlier call could satisfy its checks.
RECORDED_CALL s_recorded;

void record_call(IMPORT_DATA* data,
                 IMPORT_DATA::IMPORT_FORMAT format,
                 const FIELD_TYPE_DESCRIPTION* target,
                 const FIELD_TYPE_ID* target_id,
                 NAMED_RULE_PARAMETERS& named,
                 const std::string* block_type,
                 RULE_PARAMETER_LIST& positional,
                 std::vector<std::string>* messages,
                 std::vector<std::string>& values)
{
    // The values follow the order in which the members are declared, with positional before named.
    // The parameters of this function come the other way round, and swapping the two sizes would
    // still compile.
    s_recorded = RECORDED_CALL{data, format, target, target_id, *block_type, positional.size(), named.size()};
    messages->push_back("from the function");
    values.push_back("called");
}

// Block types run in ascending byte order, whatever the order they were
// added in, each appending to the same values and messages.
TEST_F(BlockRuleRun, ValuesOfSeveralBlockTypesComeInBlockNameOrder)
{
    IMPORT_RULE rule;
    BLOCK_IMPORT_RULE::REFERENCE key(new BLOCK_IMPORT_RULE("K"));
    for (const char* block : {"b", "a", "C"})
        rule.add_block_import_rule(block, key.get());
    // Without this call the block types would stand in the order of adding: b, a, C.
    rule.sort_block_types();
    const auto data =
        make_data({}, {{"a", {{{"K", "a1"}}, {{"X", "?"}}}}, {"b", {{{"K", "b1"}}}}, {"C", {{{"K", "C1"}}}}});

    // C is byte 67 and a is 97, so C1 comes first. The second line of block a lacks K and gives
    // the empty third value, yet its message says row 2, its line in the block; counting values
    // would say row 3.
    rule.execute(data.get(), IMPORT_DATA::ZAN_FORMAT, &m_target, &m_target_id, true, true, &m_messages, m_values);
    EXPECT_EQ(m_values, (std::vector<std::string>{"C1", "a1", "", "b1"}));
    // The FIELD step numbers a row by its line in the block.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Row 2: Field(s) \"K\" could not be found for block type \"a\". "
                                                   "Field \"Rate\"" +
                                                   s_notice});
}

// The second of three lines lacks the key: under both flags it gives an
// empty value and its row's message, under neither nothing.
TEST_F(BlockRuleRun, FieldRuleOverLinesWithAMissingKey)
{
    const auto data = make_data({}, {{"blk", {{{"K", "1"}}, {{"L", "2"}}, {{"K", "3"}, {"L", "4"}}}}});
    // ZAN_FORMAT messages name the key and the block, while ZANO_FORMAT ones give the generic text
    // after the same row number. The flags value of a case sets both switches together.
    const struct
    {
        int format;
        bool flags;
        std::vector<std::string> values;
        std::vector<std::string> messages;
    } cases[] = {
        {IMPORT_DATA::ZAN_FORMAT,
         true,
         {"1", "", "3"},
         {"Row 2: Field(s) \"K\" could not be found for block type \"blk\". Field \"Rate\"" + s_notice}},
        {IMPORT_DATA::ZANO_FORMAT, true, {"1", "", "3"}, {"Row 2: " + s_generic}},
        {IMPORT_DATA::ZAN_FORMAT, false, {"1", "3"}, {}},
    };
    for (const auto& c : cases)
    {
        // A rule on the stack is enough for execution; only registering it with an import rule
        // needs a REFERENCE.
        BLOCK_IMPORT_RULE rule("K");
        m_values.clear();
        m_messages.clear();
        run(rule, "blk", *data, c.format, c.flags, c.flags);
        EXPECT_EQ(m_values, c.values) << c.format << c.flags;
        EXPECT_EQ(m_messages, c.messages) << c.format << c.flags;
    }

    // Each flag on its own.
    BLOCK_IMPORT_RULE rule("K");
    m_values.clear();
    m_messages.clear();
    // Without empty values the result no longer lines up with the file: "3" comes from the third
    // line but stands second. The message is still made, since the two flags act independently.
    run(rule, "blk", *data, IMPORT_DATA::ZAN_FORMAT, /*push_empty=*/false, /*report_missing=*/true);
    EXPECT_EQ(m_values, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(m_messages.size(), 1u);
    m_values.clear();
    m_messages.clear();
    run(rule, "blk", *data, IMPORT_DATA::ZAN_FORMAT, /*push_empty=*/true, /*report_missing=*/false);
    EXPECT_EQ(m_values, (std::vector<std::string>{"1", "", "3"}));
    EXPECT_TRUE(m_messages.empty());
}

// "HEADER" gives one value from the header, an empty one when the header
// lacks the key; any other missing block gives none. CONSTANT counts lines.
TEST_F(BlockRuleRun, HeaderAndMissingBlocksAndConstants)
{
    const auto data = make_data({{"VOLTAGE", "0.9"}}, {{"blk", {{{"K", "1"}}, {{"K", "2"}}, {{"K", "3"}}}}});
    BLOCK_IMPORT_RULE voltage("VOLTAGE");
    BLOCK_IMPORT_RULE absent("ABSENT");
    // When the constant has "high" as its third argument, that text is what a line receives. The
    // one without it gives the number, printed as 2.5 without the trailing zero.
    BLOCK_IMPORT_RULE constant(make_value(FIELD_DATA_TYPE::DOUBLE, "2.50", "high"));
    BLOCK_IMPORT_RULE plain(make_value(FIELD_DATA_TYPE::DOUBLE, "2.50"));

    // The header counts as a single line, so a constant gives one value there and three for the
    // three lines of "blk".
    const struct
    {
        BLOCK_IMPORT_RULE* rule;
        const char* block;
        std::vector<std::string> values;
    } cases[] = {
        {&voltage, "HEADER", {"0.9"}},
        {&absent, "HEADER", {""}},
        {&voltage, "missing", {}},
        {&constant, "missing", {}},
        {&constant, "HEADER", {"high"}},
        {&constant, "blk", {"high", "high", "high"}},
        {&plain, "blk", {"2.5", "2.5", "2.5"}},
    };
    for (const auto& c : cases)
    {
        m_values = {"before"};
        m_messages.clear();
        // Both flags are on, yet no case makes a message: a key missing from the header gives its
        // empty value silently.
        run(*c.rule, c.block, *data);
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(m_values, expected) << c.block;
        EXPECT_TRUE(m_messages.empty()) << c.block;
    }
}

// Misses with and without pass-through; rows are numbered by the count of
// values, earlier ones included.
TEST_F(BlockRuleRun, DirectMappingMisses)
{
    const auto data = make_data({}, {{"blk", {{{"MODE", "F"}}, {{"MODE", "Q"}}, {{"MODE", ""}}, {{"OTHER", "F"}}}}});
    BLOCK_IMPORT_RULE mapping;
    mapping.set_direct_mapping_source("MODE");
    mapping.add_direct_mapping("F", "fast");
    BLOCK_IMPORT_RULE passing;
    passing.set_direct_mapping_source("MODE");
    passing.add_direct_mapping("F", "fast");
    passing.set_pass_through();

    const struct
    {
        BLOCK_IMPORT_RULE* rule;
        int format;
        std::vector<std::string> values;
        std::vector<std::string> messages;
    } cases[] = {
        {&mapping,
         IMPORT_DATA::ZAN_FORMAT,
         {"earlier", "fast", "", "", ""},
         // The missing key is reported by the line's number in the block.
         {"Row 4: Field(s) \"MODE\" could not be found for block type \"blk\". Field \"Rate\"" + s_notice,
          "Row 3: Field(s) \"MODE\" for block type \"blk\" had unexpected value(s) of \"Q\". Field \"Rate\"" +
              s_notice}},
        {&mapping,
         IMPORT_DATA::ZANO_FORMAT,
         {"earlier", "fast", "", "", ""},
         {"Row 4: " + s_generic, "Row 3: " + s_generic}},
        {&passing, IMPORT_DATA::ZANO_FORMAT, {"earlier", "fast", "Q", "", ""}, {"Row 4: " + s_generic}},
    };
    for (const auto& c : cases)
    {
        m_values = {"earlier"};
        m_messages.clear();
        run(*c.rule, "blk", *data, c.format);
        EXPECT_EQ(m_values, c.values) << c.format;
        EXPECT_EQ(m_messages, c.messages) << c.format;
    }
}

TEST_F(BlockRuleRun, FunctionRuleIsCalledWithItsParametersAndTheBlockType)
{
    // The data has no block "blk", and the function is called all the same: unlike the other
    // modes, a function rule is not skipped when its block is missing.
    const auto data = make_data({}, {});
    BLOCK_IMPORT_RULE rule(&record_call);
    rule.add_parameter(make_value(FIELD_DATA_TYPE::STRING, "KEY"));
    rule.add_parameter(make_value(FIELD_DATA_TYPE::INT, "3"));
    rule.add_named_parameter("use_filter", make_value(FIELD_DATA_TYPE::BOOL, "false"));
    s_recorded = RECORDED_CALL();
    run(rule, "blk", *data, IMPORT_DATA::ZANO_FORMAT);

    EXPECT_EQ(s_recorded.data, data.get());
    EXPECT_EQ(s_recorded.format, IMPORT_DATA::ZANO_FORMAT);
    EXPECT_EQ(s_recorded.target, &m_target);
    EXPECT_EQ(s_recorded.target_id, &m_target_id);
    EXPECT_EQ(s_recorded.block_type, "blk");
    EXPECT_EQ(s_recorded.positional, 2u);
    EXPECT_EQ(s_recorded.named, 1u);
    EXPECT_EQ(m_values, std::vector<std::string>{"called"});
    EXPECT_EQ(m_messages, std::vector<std::string>{"from the function"});
}

TEST_F(BlockRuleRun, RulesThatCannotRunAreRefused)
{
    const auto data = make_data({}, {{"blk", {{{"K", "1"}}}}});
    BLOCK_IMPORT_RULE empty;
    expect_failure([&] { run(empty, "blk", *data); }, "Unknown ZANO rule type");
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // rule.
    BLOCK_IMPORT_RULE no_constant{std::unique_ptr<FIELD_VALUE>()};
    expect_failure([&] { run(no_constant, "blk", *data); }, "m_constant_value != nullptr");
    BLOCK_IMPORT_RULE no_function(IMPORT_FUNCTION(nullptr));
    expect_failure([&] { run(no_function, "blk", *data); }, "m_function != nullptr");
    BLOCK_IMPORT_RULE key("K");
    expect_failure(
        [&] {
            // Called directly because run takes the data by reference and cannot pass null.
            key.execute("blk", nullptr, IMPORT_DATA::ZAN_FORMAT, &m_target, &m_target_id, true, true, &m_messages,
                        m_values);
        },
        "data != nullptr");
    // A format other than 1 or 2 is refused when a message is made.
    const auto missing = make_data({}, {{"blk", {{{"L", "1"}}}}});
    // The line lacks K, which forces a message and with it the check of the format.
    expect_failure([&] { run(key, "blk", *missing, 3); }, "Unexpected import format!");
    // None of the refused runs left a value behind.
    EXPECT_TRUE(m_values.empty());
}

} // namespace
