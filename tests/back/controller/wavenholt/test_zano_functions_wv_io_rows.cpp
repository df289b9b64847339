// The nine I/O rules over generated lines: whatever a line holds, they give
// the same number of values, so a worksheet takes the import of all nine
// fields of one I/O group.

#include "../import_function_cases.h"

#include "model_world.h"
#include "rule_function_calls.h"

#include "field_value.h"
#include "import_data.h"
#include "worksheet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<NAMED_PARAMETER> NAMED;

const std::string s_io = "IO";

// The parameters every rule shares, then each rule's own.
const NAMED s_common = {{"zano_filter_keys", p_string("MEM,KIND")},
                        {"cmp_values", p_string("EMIF,MEMORY")},
                        {"max_index", p_unsigned("7")},
                        {"io_std_key", p_string("p@#std")},
                        {"ignore_io_std", p_string("NONE,")},
                        {"key_for_sum", p_string("p@#std")},
                        {"key_for_check", p_string("p@#std")},
                        {"dq_io_std", p_string("DQ_STD")},
                        {"dqs_io_std", p_string("DQS_STD")}};

// A rule's name without the class prefix, and the parameters it needs on top of s_common.
struct IO_RULE
{
    std::string name;
    NAMED own;
};

const std::vector<IO_RULE>& io_rules()
{
    // The filter parameters of wv_io_import_by_map are left out on purpose of the equal count: a
    // filtered line gives no rows, and that rule would then fall behind the others.
    static const std::vector<IO_RULE> s_rules = {
        {"wv_io_import_by_map", {{"zano_key", p_string("SLEW")}, {"FAST", p_string("fast")}}},
        {"wv_io_import_const_for_emif", {{"default_val", p_string("gpio")}, {"dq_setting", p_string("dq")}}},
        {"wv_io_import_emif_freq",
         {{"import_field", p_string("FREQ")},
          {"divisor", p_unsigned("2")},
          {"datarate_key", p_string("RATE")},
          {"DDR", p_unsigned("2")}}},
        {"wv_io_import_emif_io_setting",
         {{"dq_setting", p_string("dq")}, {"dqs_setting", p_string("dqs")}, {"SSTL_12", p_string("sstl")}}},
        {"wv_io_import_emif_pin_variable", {{"key_to_avg", p_string("p@#slew")}}},
        {"wv_io_import_emif_pins",
         {{"value_for_sum", p_string("DQ")}, {"count_field", p_string("COUNT")}, {"dq_width", p_unsigned("8")}}},
        {"wv_io_import_emif_tr", {{"tr", p_string("p@#tr")}, {"clk_freq", p_string("p@#f")}}},
        {"wv_io_import_lane_count", {{"count_field", p_string("COUNT")}}},
        {"wv_io_import_pins", {{"count_field", p_string("COUNT")}}},
    };
    return s_rules;
}

// Lines of GPIO and external-memory groups with mixed standards, keys that
// are missing and values that are no numbers, always from the same seed.
std::vector<IMPORT_LINE_TEXT> generated_lines(unsigned count)
{
    // The generator starts anew in each call, so a shorter list is the beginning of a longer one.
    // A pick added or moved changes the lines after it. The distribution may give other numbers
    // with another standard library, so the tests rely on counts and not on exact texts.
    std::mt19937 random(20261215u);
    // Texts have equal chances, so repeating one raises its share: "std" three times beside one
    // "none" gives three pins in four a standard.
    const auto pick = [&](const std::vector<std::string>& texts) {
        return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
    };
    // The last two are the ignored standards, so some pins have an entry that makes no row.
    const std::vector<std::string> standards = {"DQ_STD", "DQS_STD", "SSTL_12", "HSTL_12", "LVDS", "NONE", ""};
    // Besides plain numbers there are a negative one, a text, a number beyond the range of a
    // double and one with a leading blank.
    const std::vector<std::string> numbers = {"0", "100", "250.5", "-3", "x", "1e400", " 7"};
    std::vector<IMPORT_LINE_TEXT> lines;
    for (unsigned index = 0; index < count; ++index)
    {
        IMPORT_LINE_TEXT line;
        // A line gets at most one of the two filter keys. DDR is a value of MEM that the filter
        // does not look for, and the dash leaves both keys out.
        const std::string memory = pick({"EMIF", "DDR", "-", "KIND"});
        if (memory == "KIND")
            line["KIND"] = "MEMORY";
        else if (memory != "-")
            line["MEM"] = memory;
        // Both ends are possible: 0 gives a line without pins, and 10 gives pins 0 to 9, of which
        // 8 and 9 lie beyond the max_index of 7.
        const unsigned pins = std::uniform_int_distribution<unsigned>(0, 10)(random);
        for (unsigned pin = 0; pin < pins; ++pin)
        {
            const std::string prefix = "p" + std::to_string(pin) + "#";
            if (pick({"std", "std", "std", "none"}) == "std")
                line[prefix + "std"] = pick(standards);
            for (const char* key : {"slew", "tr", "f"})
            {
                if (pick({"set", "set", "none"}) == "set")
                    line[prefix + key] = pick(numbers);
            }
        }
        // The three keys draw from the same texts, so a value that suits one is wrong for another:
        // FAST is mapped for SLEW but is no COUNT.
        for (const char* key : {"COUNT", "FREQ", "SLEW"})
        {
            if (pick({"set", "set", "none"}) == "set")
                line[key] = pick({"2", "FAST", "-1", "x", "800"});
        }
        // Half of the lines have a data rate, and QDR is one for which no factor is given.
        if (pick({"set", "none"}) == "set")
            line["RATE"] = pick({"DDR", "QDR"});
        lines.push_back(line);
    }
    return lines;
}

TEST(WvImportIoRows, EveryRuleGivesTheSameNumberOfValues)
{
    IMPORT_DATA data;
    add_block_lines(data, s_io, generated_lines(300));
    std::vector<std::size_t> counts;
    for (const IO_RULE& rule : io_rules())
    {
        SCOPED_TRACE(rule.name);
        // Each rule gets a new call, so the parameters of one do not reach the next.
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_WV::" + rule.name);
        add_case_parameters(call, {}, s_common);
        add_case_parameters(call, {}, rule.own);
        counts.push_back(call.run(data, s_io, IMPORT_DATA::ZANO_FORMAT).values.size());
        // The comparison is with the first rule and does not stop the loop, so one run names each
        // rule that differs from it.
        EXPECT_EQ(counts.back(), counts.front());
    }
    // Equal counts would also hold if no rule gave a value. More values than lines shows that
    // lines with several rows are among them.
    EXPECT_GT(counts.front(), 300u);
}

// One I/O page whose group has a field per rule.
ARCHITECTURE_TEXT io_architecture()
{
    // Writes the parameters as XML elements. The texts go into the attributes unchanged, so they
    // must not hold quotes or other characters that XML reserves.
    const auto parameters = [](const NAMED& named) {
        std::string text;
        for (const NAMED_PARAMETER& parameter : named)
        {
            text += "<TRANSLATION_PARAMETER NAME=\"" + parameter.first + "\" DATA_TYPE=\"" +
                    FIELD_VALUE::get_data_type_name(parameter.second.type) + "\" VALUE=\"" + parameter.second.text +
                    "\"/>";
        }
        return text;
    };
    ARCHITECTURE_TEXT text;
    std::string fields;
    std::string rules;
    std::string configuration;
    std::string group;
    // The rule's name ties the four parts together: the field, its import rule, its place in the
    // configuration and its column in the group. It must be the same in each of them.
    for (const IO_RULE& rule : io_rules())
    {
        fields += "<F NAME=\"" + rule.name +
                  "\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                  "<FIELD_VALUE NAME=\"-\" DEFAULT=\"1\"/></F>";
        rules += "<F NAME=\"" + rule.name +
                 "\" DATA_TYPE=\"string\"><ZANO_IMPORT_RULE TYPE=\"FUNCTION\" "
                 "NAME=\"ZANO_IMPORT_FUNCTIONS_WV::" +
                 rule.name + "\" BLOCK=\"" + s_io + "\" VERSION=\"1\">" + parameters(s_common) + parameters(rule.own) +
                 "</ZANO_IMPORT_RULE></F>";
        configuration += "<FIELD CATEGORY=\"io\" NAME=\"" + rule.name + "\"/>";
        group += "<FIELD CATEGORY=\"io\" NAME=\"" + rule.name + "\" RANGE_NAME=\"IO_" + rule.name + "\"/>";
    }
    text.fields = "<FIELDS><CATEGORY NAME=\"io\">" + fields + "</CATEGORY></FIELDS>";
    text.import_rules = "<IMPORT_RULES><CATEGORY NAME=\"io\">" + rules + "</CATEGORY></IMPORT_RULES>";
    text.configurations = "<CONFIGURATIONS><C NAME=\"io\">" + configuration +
                          "<MASTER_GROUP NAME=\"rows\" PAGE=\"IO\"/></C></CONFIGURATIONS>";
    text.gui = "<GUI><PAGE NAME=\"IO\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"4\">" + group +
               "</GROUP></PAGE></GUI>";
    return text;
}

TEST(WvImportIoRows, AWorksheetTakesTheImportOfAllNineFields)
{
    MODEL_WORLD world;
    // The architecture has to be loaded before the page is asked for, since the page IO is defined
    // in it.
    world.initialize(io_architecture());
    IMPORT_DATA data;
    add_block_lines(data, s_io, generated_lines(60));
    WORKSHEET* page = world.model().get_worksheet("IO");
    // Stops the test here if the page is missing, as the next lines use the pointer.
    ASSERT_NE(page, nullptr);
    EXPECT_NO_THROW(page->import_data(data, "1", IMPORT_DATA::ZANO_FORMAT, {}));
    std::vector<std::string> warnings;
    page->take_import_warnings(warnings);
    // The generated lines hold missing keys and unreadable values, so an import without warnings
    // would mean that the rules' messages were lost on the way.
    EXPECT_FALSE(warnings.empty());
}
} // namespace
