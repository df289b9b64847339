/*
 * Checks the JSON that a group description writes for the front end. A test fills a fake table of
 * field types, builds a group through the add, set and subgroup calls, and passes both to a helper
 * that runs the group's writer over a string stream. Expected texts are spelled as pairs of tab
 * count and line, so a change in key order, spacing or indentation shows. One test parses the
 * result with Qt instead, to check escaping and the written expand types. Field types must be
 * registered and subgroups closed before writing, or to_json throws.
 */
#include "gui_group_description.h"

#include "field_type_description_gui_serializer.h"
#include "h/json_writer_sys.h"
#include "zan_exception.h"
#include "zan_failure.h"

#include "fake_field_types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Lines given as (tabs, text), joined by line feeds with no final one.
std::string lines(const std::vector<std::pair<int, std::string>>& indented_lines)
{
    std::string text;
    for (const auto& line : indented_lines)
    {
        // The separator goes in front of a line once there is text, which is what avoids a final
        // line feed. A leading pair of no tabs and an empty text would therefore vanish: (0, "")
        // followed by (0, "a") gives just "a".
        if (!text.empty())
            text += '\n';
        // The string constructor takes an unsigned count, hence the cast: (2, "{") gives two tabs
        // and a brace, while a negative count would turn into a huge length and throw.
        text += std::string(static_cast<size_t>(line.first), '\t') + line.second;
    }
    return text;
}

// The defaults G and W are the names that the expected texts contain wherever a test passes none
// of its own.
std::string to_json(const GUI_GROUP_DESCRIPTION& group,
                    FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& field_types,
                    const std::string& group_name = "G",
                    const std::string& worksheet_name = "W")
{
    std::ostringstream stream;
    JSON_WRITER writer(stream);
    group.to_json(field_types, writer, group_name, worksheet_name);
    // Depth zero means that to_json closed the scopes it opened. The check is not fatal, so the
    // text is still returned and the caller's comparison shows what was written.
    EXPECT_EQ(writer.get_depth(), 0u);
    return stream.str();
}

QJsonObject parse(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // A fatal gtest check needs a function that returns nothing, so a parse error is only
    // recorded, with the text beside it. The caller then gets an empty object, and its value
    // checks fail too instead of crashing.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return document.object();
}
} // namespace

TEST(GuiGroupDescriptionJson, RowGroupWithOneField)
{
    FAKE_FIELD_TYPES field_types;
    const FIELD_TYPE_ID field("clock", "freq");
    // The five values come out as display_name, is_dropdown, purpose, user_tip and data_type, in
    // this order.
    field_types.add(field, {"Frequency", false, "input", "", "double"});
    GUI_GROUP_DESCRIPTION group;
    group.set_expand_type("row");
    group.set_default_rows(1);
    // Besides the field, the JSON shows the range name, the fifth argument as is_backend and the
    // last one as header_text. An empty header text drops its key, whereas the empty user tip of
    // the field type is still written as an empty string.
    group.add_field(field, "clk_freq", true, 1, false, false, "");

    EXPECT_EQ(to_json(group, field_types), lines({
                                               {0, "{"},
                                               {1, "\"group_name\" : \"G\","},
                                               {1, "\"worksheet_name\" : \"W\","},
                                               {1, "\"expand_type\" : \"row\","},
                                               {1, "\"default_rows\" : 1,"},
                                               {1, "\"ranges\" : ["},
                                               {2, "{"},
                                               {3, "\"display_name\" : \"Frequency\","},
                                               {3, "\"is_dropdown\" : false,"},
                                               {3, "\"purpose\" : \"input\","},
                                               {3, "\"user_tip\" : \"\","},
                                               {3, "\"data_type\" : \"double\","},
                                               {3, "\"range_name\" : \"clk_freq\","},
                                               {3, "\"is_backend\" : false"},
                                               {2, "}"},
                                               {1, "]"},
                                               {0, "}"},
                                           }));
}

TEST(GuiGroupDescriptionJson, EmptyGroupWritesRangesOnOneLine)
{
    FAKE_FIELD_TYPES field_types;
    GUI_GROUP_DESCRIPTION group;
    // Without an expand type both expand_type and default_rows are left out. The ranges key stays
    // even with nothing in it, so a reader can count on finding the array.
    EXPECT_EQ(to_json(group, field_types, "Empty", "Page"), lines({
                                                                {0, "{"},
                                                                {1, "\"group_name\" : \"Empty\","},
                                                                {1, "\"worksheet_name\" : \"Page\","},
                                                                {1, "\"ranges\" : []"},
                                                                {0, "}"},
                                                            }));
}

TEST(GuiGroupDescriptionJson, SupplyRowsShowTheirVoltage)
{
    FAKE_FIELD_TYPES field_types;
    GUI_GROUP_DESCRIPTION group;
    group.set_expand_type("supply");
    // The second member is the voltage as a number and the last one its text. An empty text falls
    // back on the number, so this supply shows "900", as a JSON string; the next one shows "1.8 V"
    // and not 1800.
    group.add_supply({"vcc", 900, "VCC", ""});
    group.add_supply({"vccio", 1800, "VCCIO", "1.8 V"});
    // Supplies keep the order in which they were added and stand before the ranges. Their first
    // members, "vcc" and "vccio", do not reach the JSON.
    EXPECT_EQ(to_json(group, field_types, "Rails", "Power"), lines({
                                                                 {0, "{"},
                                                                 {1, "\"group_name\" : \"Rails\","},
                                                                 {1, "\"worksheet_name\" : \"Power\","},
                                                                 {1, "\"expand_type\" : \"supply\","},
                                                                 {1, "\"supplies\" : ["},
                                                                 {2, "{"},
                                                                 {3, "\"display_name\" : \"VCC\","},
                                                                 {3, "\"voltage\" : \"900\""},
                                                                 {2, "},"},
                                                                 {2, "{"},
                                                                 {3, "\"display_name\" : \"VCCIO\","},
                                                                 {3, "\"voltage\" : \"1.8 V\""},
                                                                 {2, "}"},
                                                                 {1, "],"},
                                                                 {1, "\"ranges\" : []"},
                                                                 {0, "}"},
                                                             }));
}

TEST(GuiGroupDescriptionJson, NestedSubgroupsIndentOneTabPerLevel)
{
    FAKE_FIELD_TYPES field_types;
    const FIELD_TYPE_ID a("cat", "a"), b("cat", "b");
    field_types.add(a, {"Alpha", true, "output", "Tip A", "int"});
    field_types.add(b, {"Beta", false, "input", "", "bool"});
    GUI_GROUP_DESCRIPTION group;
    group.add_field(a, "ra", true, 1, false, false, "Header A");
    group.begin_subgroup("S1");
    // The calls act on the innermost open subgroup. The tip belongs to S1 because S2 has not begun
    // yet, and Beta lands in S3, while Alpha, added before the first begin, stays at the top
    // level.
    group.set_subgroup_user_tip("tip 1");
    group.begin_subgroup("S2");
    group.begin_subgroup("S3");
    group.add_field(b, "rb", true, 1, true, false, "");
    // Three begins need three ends: to_json refuses a group that still has a subgroup open.
    group.end_subgroup();
    group.end_subgroup();
    group.end_subgroup();

    // An array and the object inside it take one tab apiece, so the keys of S1, S2 and S3 stand at
    // 3, 5 and 7 tabs and those of Beta at 9. S2 and S3 have no user_tip key because no tip was
    // set for them; Beta has an empty one from its field type.
    EXPECT_EQ(to_json(group, field_types), lines({
                                               {0, "{"},
                                               {1, "\"group_name\" : \"G\","},
                                               {1, "\"worksheet_name\" : \"W\","},
                                               {1, "\"ranges\" : ["},
                                               {2, "{"},
                                               {3, "\"display_name\" : \"Alpha\","},
                                               {3, "\"is_dropdown\" : true,"},
                                               {3, "\"purpose\" : \"output\","},
                                               {3, "\"user_tip\" : \"Tip A\","},
                                               {3, "\"data_type\" : \"int\","},
                                               {3, "\"range_name\" : \"ra\","},
                                               {3, "\"is_backend\" : false,"},
                                               {3, "\"header_text\" : \"Header A\""},
                                               {2, "},"},
                                               {2, "{"},
                                               {3, "\"display_name\" : \"S1\","},
                                               {3, "\"user_tip\" : \"tip 1\","},
                                               {3, "\"ranges\" : ["},
                                               {4, "{"},
                                               {5, "\"display_name\" : \"S2\","},
                                               {5, "\"ranges\" : ["},
                                               {6, "{"},
                                               {7, "\"display_name\" : \"S3\","},
                                               {7, "\"ranges\" : ["},
                                               {8, "{"},
                                               {9, "\"display_name\" : \"Beta\","},
                                               {9, "\"is_dropdown\" : false,"},
                                               {9, "\"purpose\" : \"input\","},
                                               {9, "\"user_tip\" : \"\","},
                                               {9, "\"data_type\" : \"bool\","},
                                               {9, "\"range_name\" : \"rb\","},
                                               {9, "\"is_backend\" : true"},
                                               {8, "}"},
                                               {7, "]"},
                                               {6, "}"},
                                               {5, "]"},
                                               {4, "}"},
                                               {3, "]"},
                                               {2, "}"},
                                               {1, "]"},
                                               {0, "}"},
                                           }));
}

TEST(GuiGroupDescriptionJson, EveryExpandTypeGivesADocumentTheFrontEndReads)
{
    struct CASE
    {
        const char* expand_type; // null: not expandable
        const char* written;     // the expand type the front end receives
    };
    // In this table only row_global changes on its way out: it is written as row, so this key does
    // not tell the two apart. The null pair stands for a group on which set_expand_type is not
    // called at all.
    const CASE cases[] = {
        {nullptr, nullptr}, {"row", "row"}, {"row_global", "row"}, {"row_related", "row_related"}, {"supply", "supply"},
    };
    // Texts with characters that need care: quotes, backslashes, control
    // characters, non-ASCII and a byte that is not UTF-8.
    const std::string awkward = "a \"b\" \\c\td\ne \xC3\xA9 \xFF";
    FAKE_FIELD_TYPES field_types;
    const FIELD_TYPE_ID field("cat", "f");
    // The awkward text serves as the field's name and tip here, and further down as the name of
    // the group, the supply and the subgroup, the subgroup's tip and the header text. A single
    // place that escapes it badly is enough to break the parse.
    field_types.add(field, {awkward, true, "input_output", awkward, "string"});

    for (const CASE& test_case : cases)
    {
        SCOPED_TRACE(test_case.expand_type != nullptr ? test_case.expand_type : "none");
        GUI_GROUP_DESCRIPTION group;
        if (test_case.expand_type != nullptr)
            group.set_expand_type(test_case.expand_type);
        // Set for all the cases, also those that must not write it, so the checks below show that
        // the expand type decides whether default_rows appears.
        group.set_default_rows(4);
        // This has to be asked after set_expand_type, on which the answer depends. The empty
        // voltage text makes the number 850 the one that is written.
        if (group.is_supply_expandable())
            group.add_supply({"vcc", 850, awkward, ""});
        group.begin_subgroup(awkward);
        group.set_subgroup_user_tip(awkward);
        group.add_field(field, "range_f", true, 1, false, false, awkward);
        group.end_subgroup();

        const QJsonObject document = parse(to_json(group, field_types, awkward, "Page"));
        // The lone byte FF arrives as the replacement character U+FFFD, whose UTF-8 bytes are EF
        // BF BD. The quotes, backslash, tab, line feed and accented letter come back unchanged.
        EXPECT_EQ(document.value("group_name").toString(),
                  QString::fromUtf8("a \"b\" \\c\td\ne \xC3\xA9 \xEF\xBF\xBD"));
        EXPECT_EQ(document.value("worksheet_name").toString(), QString("Page"));
        if (test_case.written == nullptr)
        {
            // The test is for the key itself, because toString and toInt would give an empty text
            // or zero for a missing key and hide the difference.
            EXPECT_FALSE(document.contains("expand_type"));
            EXPECT_FALSE(document.contains("default_rows"));
        }
        else
        {
            EXPECT_EQ(document.value("expand_type").toString(), QString(test_case.written));
        }
        if (group.is_supply_expandable())
        {
            EXPECT_FALSE(document.contains("default_rows"));
            EXPECT_EQ(document.value("supplies").toArray().at(0).toObject().value("voltage").toString(),
                      QString("850"));
        }
        else if (test_case.written != nullptr)
        {
            EXPECT_EQ(document.value("default_rows").toInt(), 4);
        }

        // In Qt, at(0) on an empty array gives an undefined value and toObject turns that into an
        // empty object, so a missing subgroup or field fails the checks below rather than
        // crashing.
        const QJsonObject subgroup = document.value("ranges").toArray().at(0).toObject();
        // The group name was compared with the spelled-out text above, so equality with it is
        // enough for the other places that hold the awkward text.
        EXPECT_EQ(subgroup.value("user_tip").toString(), document.value("group_name").toString());
        const QJsonObject field_object = subgroup.value("ranges").toArray().at(0).toObject();
        EXPECT_EQ(field_object.value("range_name").toString(), QString("range_f"));
        // A missing key would read as false, so expecting true also proves that the key is
        // present.
        EXPECT_EQ(field_object.value("is_dropdown").toBool(), true);
        EXPECT_EQ(field_object.value("header_text").toString(), document.value("group_name").toString());
    }
}

TEST(GuiGroupDescriptionJson, FailuresLeaveToJson)
{
    FAKE_FIELD_TYPES field_types;
    GUI_GROUP_DESCRIPTION group;
    // This ID is never added to field_types, so to_json can only find out while it is writing the
    // ranges, with scopes already open.
    group.add_field(FIELD_TYPE_ID("cat", "unknown"), "r", true, 1, false, false, "");

    std::ostringstream stream;
    testing::internal::CaptureStderr(); // the writer logs the scopes left open
    {
        // The inner block destroys the writer before the capture ends, so what it logs about the
        // open scopes does not reach the test output.
        JSON_WRITER writer(stream);
        EXPECT_THROW(group.to_json(field_types, writer, "G", "W"), ZAN_EXCEPTION);
    }
    // Called only to end the capture; the text itself is not checked.
    testing::internal::GetCapturedStderr();

    // A subgroup still open fails before anything is written.
    group.begin_subgroup("open");
    // A new stream and writer are needed, as the first stream may hold the start of the aborted
    // document.
    std::ostringstream open_stream;
    JSON_WRITER writer(open_stream);
    // The group still contains the unknown field, yet the failure named is the one about the
    // subgroup stack. That shows the order: the stack is checked first, and only then are the
    // fields looked up.
    expect_failure([&] { group.to_json(field_types, writer, "G", "W"); }, "m_subgroup_stack.size() == 1");
    EXPECT_EQ(open_stream.str(), "");
}
