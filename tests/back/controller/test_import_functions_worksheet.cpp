#include "import_data.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"

#include "model_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One page "Logic" with a row group of two fields: a name read by a FIELD
// rule, and a frequency that map_double_values reads, reporting neither
// unmapped values nor missing keys, in the older own-file version 2.1, which
// the worksheet reads leniently.
ARCHITECTURE_TEXT mapped_group_architecture()
{
    ARCHITECTURE_TEXT text;
    text.fields = "<FIELDS><CATEGORY NAME=\"logic\">"
                  "<F NAME=\"name\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"-\" DEFAULT=\"1\"/></F>"
                  "<F NAME=\"freq\" DATA_TYPE=\"double\" PURPOSE=\"input\"><USER_NAME>Frequency</USER_NAME>"
                  "<FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
                  "</CATEGORY></FIELDS>";
    text.import_rules =
        "<IMPORT_RULES><CATEGORY NAME=\"logic\">"
        "<F NAME=\"name\" DATA_TYPE=\"string\">"
        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"NAME\" BLOCK=\"rows\" VERSION=\"2.1\"/></F>"
        "<F NAME=\"freq\" DATA_TYPE=\"double\">"
        "<ZAN_IMPORT_RULE TYPE=\"FUNCTION\" NAME=\"IMPORT_FUNCTIONS::map_double_values\" BLOCK=\"rows\" "
        "VERSION=\"2.1\">"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"FREQ\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"bool\" VALUE=\"false\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"bool\" VALUE=\"false\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"1\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"100\"/>"
        "</ZAN_IMPORT_RULE></F>"
        "</CATEGORY></IMPORT_RULES>";
    text.configurations = "<CONFIGURATIONS><C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"name\"/>"
                          "<FIELD CATEGORY=\"logic\" NAME=\"freq\"/><MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/>"
                          "</C></CONFIGURATIONS>";
    text.gui = "<GUI><PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"4\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"name\" RANGE_NAME=\"LOGIC_NAME\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"freq\" RANGE_NAME=\"LOGIC_FREQ\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Hidden\"/></GUI>";
    return text;
}

std::vector<std::string> first_rows(const RANGE* range, unsigned count)
{
    std::vector<std::string> texts;
    for (unsigned row = 0; row < count; ++row)
        texts.push_back(range->get(row, 0));
    return texts;
}
} // namespace

// A line without the frequency key still takes its row, so the frequencies of
// the later lines stay beside their names.
TEST(ImportFunctionsWorksheet, LineWithoutKeyKeepsTheGroupAligned)
{
    MODEL_WORLD world;
    world.initialize(mapped_group_architecture());
    IMPORT_DATA data;
    data.add_header_data(IMPORT_DATA::s_zan_version_string, "2.1");
    for (const std::vector<std::pair<std::string, std::string>>& line :
         std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"NAME", "a"}, {"FREQ", "1"}}, {{"NAME", "b"}}, {{"NAME", "c"}, {"FREQ", "250"}}})
        data.add_block_data_line("rows", new ETL_HASH<std::string>(line.begin(), line.end()));

    WORKSHEET* logic = world.model().get_worksheet("Logic");
    logic->import_data(data, "2.1", IMPORT_DATA::ZAN_FORMAT, {});
    EXPECT_EQ(first_rows(logic->get_range("LOGIC_NAME"), 3), (std::vector<std::string>{"a", "b", "c"}));
    // The line without frequency leaves its cell waiting for the field's value.
    const RANGE* freq = logic->get_range("LOGIC_FREQ");
    EXPECT_EQ(freq->get(0, 0), "100");
    EXPECT_EQ(freq->get(2, 0), "250");
    for (unsigned row = 0; row < 3; ++row)
        EXPECT_EQ(freq->waits_for_field_value(row, 0), row == 1) << row;
    std::vector<std::string> warnings;
    logic->take_import_warnings(warnings);
    EXPECT_TRUE(warnings.empty());
}
