/*
 * Checks the helpers that groups of ranges inherit or share: header texts, user tips, background
 * brushes and dump lines, plus a setting read at construction. A small derived class opens the
 * protected helpers, and they are called directly, without attaching a group to a GUI. Most cases
 * stand in tables of input and expected result, and a failing entry prints its input. Ranges come
 * from an instance world where a helper needs a range's purpose, lock or cell text.
 */
#include "grv_gui_group_base.h"
#include "grv_html.h"
#include "grv_named_range_column.h"

#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"

#include <QBrush>
#include <QJsonDocument>
#include <QTextStream>

#include <gtest/gtest.h>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// The smallest group: it opens the group base's protected helpers.
class PROBE_GROUP : public GRV_GUI_GROUP_BASE
{
public:
    using GRV_GUI_GROUP_BASE::get_background_brush;
    using GRV_GUI_GROUP_BASE::GRV_GUI_GROUP_BASE;
    using GRV_GUI_GROUP_BASE::make_header_text;
    using GRV_GUI_GROUP_BASE::preformat_header_text;

    // These overrides exist so that the class can be instantiated; no test here calls them.
    GRV_NAMED_RANGE_BASE* add_named_range(const QJsonObject&,
                                          const QString&,
                                          const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>&) override
    {
        return nullptr;
    }
    bool attach_to_gui(QWidget*) override { return false; }
    void dump_ranges(QTextStream&, const QSet<PURPOSE>&) const override {}
    // Makes the protected member readable, so that its value can be checked after construction.
    bool alternate_cell_style() const { return m_alternate_cell_style; }
};

// Malformed JSON gives an empty object rather than an error, so a typing mistake in a case would
// look like missing keys.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

// Spaces are first reduced to single ones and trimmed at the ends, then breaks replace spaces
// between words. A number stays with the word before it, as in "Bank 3", and a "#" at the very
// start keeps its next word, though one further on does not. A dash stays with what follows it.
// The group name decides whether this happens, and must match exactly: "xcvr_rows" and "Dovriant"
// leave the text as it is.
TEST(GrvGuiGroupBase, HeaderTextsAreWrappedWordByWordInTheRowGroupsOnly)
{
    INSTANCE_WORLD world;
    const struct
    {
        const char* group;
        const char* text;
        const char* shown;
    } cases[] = {
        {"xcvr_row", "Number of Pins", "Number\nof\nPins"},
        {"xcvr_row", "# of Pins", "# of\nPins"},
        {"xcvr_row", "Bank 3 A", "Bank 3\nA"},
        {"xcvr_row", "  Bank   3  ", "Bank 3"},
        {"xcvr_row", "A Bank", "A\nBank"},
        {"xcvr_row", "Bank 3 # of Pins", "Bank 3\n#\nof\nPins"},
        {"xcvr_row", "# # x", "# #\nx"},
        {"xcvr_row", "Vcc - A", "Vcc\n- A"},
        {"xcvr_row", "Temp é", "Temp é"},
        {"xcvr_row", "", ""},
        {"hssi_row_group", "Number of Pins", "Number\nof\nPins"},
        {"dovriant", "Output Current", "Output\nCurrent"},
        {"power_supply_currents", "Static Current", "Static\nCurrent"},
        {"clock_group", "Number of Pins", "Number of Pins"},
        {"xcvr_rows", "Number of Pins", "Number of Pins"},
        {"hssi_ROW_GROUP", "Number of Pins", "Number of Pins"},
        {"Dovriant", "Output Current", "Output Current"},
    };
    for (const auto& c : cases)
    {
        // The name is given at construction, so each case needs its own group.
        const PROBE_GROUP group(*world.instance, c.group);
        EXPECT_EQ(group.preformat_header_text(c.text), c.shown) << c.group << ": " << c.text;
    }
}

// A header text that is not a string counts as absent and the display name takes over. If that is
// no string either, the result is empty. The program stops when neither key is there; a key with a
// value of the wrong type is enough to pass that check.
TEST(GrvGuiGroupBase, HeaderTextPrefersAHeaderTextStringToTheDisplayName)
{
    const struct
    {
        const char* desc;
        const char* text;
    } cases[] = {
        {R"({"header_text": "Head", "display_name": "Name"})", "Head"},
        {R"({"header_text": 3, "display_name": "Name"})", "Name"},
        {R"({"header_text": null, "display_name": "Name"})", "Name"},
        {R"({"display_name": "Name"})", "Name"},
        {R"({"header_text": "Head"})", "Head"},
        {R"({"header_text": 3})", ""},
        {R"({"display_name": 3})", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PROBE_GROUP::make_header_text(json(c.desc)), c.text) << c.desc;
    // The expected message is a regular expression, hence the escaped parentheses and bars.
    EXPECT_DEATH(PROBE_GROUP::make_header_text(json(R"({"user_tip": "tip"})")),
                 "!json_header_text.isUndefined\\(\\) \\|\\| !json_display_name.isUndefined\\(\\)");
}

// Each line is trimmed, and an empty line in the middle keeps its own break. A tip of nothing but
// white space becomes an empty string, not an empty <qt> element. A "%1" in the tip is ordinary
// text and has to come through unchanged.
TEST(GrvGuiGroupBase, UserTipsBecomeRichTextWithALineBreakPerLine)
{
    const struct
    {
        const char* tip;
        const char* formatted;
    } cases[] = {
        {"", ""},
        {" \n\t ", ""},
        {"Static power", "<qt>Static power</qt>"},
        {"  First line \n  second line  ", "<qt>First line<br>second line</qt>"},
        {"a\n\nb", "<qt>a<br><br>b</qt>"},
        {"100% of %1", "<qt>100% of %1</qt>"},
    };
    for (const auto& c : cases)
    {
        // The function rewrites its argument in place, so it needs a QString of its own.
        QString tip = c.tip;
        grv_format_user_tip(tip);
        EXPECT_EQ(tip, c.formatted) << c.tip;
    }
}

TEST(GrvGuiGroupBase, OnlyOutputCellsHaveAGreyBackgroundLockedOrNot)
{
    INSTANCE_WORLD world;
    for (const PURPOSE purpose :
         {PURPOSE::INPUT, PURPOSE::OUTPUT, PURPOSE::INPUT_OUTPUT, PURPOSE::ERROR, PURPOSE::WARNING})
    {
        for (const bool locked : {false, true})
        {
            // An invalid QVariant means that the cell gets no brush of its own.
            const QVariant brush = GRV_GUI_GROUP_BASE::get_background_brush(purpose, locked);
            if (purpose == PURPOSE::OUTPUT)
                EXPECT_EQ(brush, QVariant(QBrush(QColor(222, 222, 222))));
            else
                EXPECT_FALSE(brush.isValid()) << static_cast<int>(purpose);
        }
    }
    // The range form asks the range for its purpose and the cell's lock.
    GRV_NAMED_RANGE_COLUMN* output = world.add_column("Out", 2, "output");
    // Row 1 is locked and is the one asked for below, so this covers a locked output cell.
    output->update_lock(1, 0, true);
    EXPECT_EQ(PROBE_GROUP::get_background_brush(*output, 1), QVariant(QBrush(QColor(222, 222, 222))));
    EXPECT_FALSE(PROBE_GROUP::get_background_brush(*world.add_column("In", 1), 0).isValid());
}

// A dump line is row, name and value. The value's commas, newlines and quotes are replaced by
// tokens, which keeps the record on one line with three fields. Numbers in output ranges are
// formatted, so 0.0004 becomes 4.00E-04, while the same text in an input range stays as typed. An
// output text that is no number is just escaped.
TEST(GrvGuiGroupBase, DumpLinesEscapeNewlinesCommasAndQuotesAndFormatOutputs)
{
    INSTANCE_WORLD world;
    const PROBE_GROUP group(*world.instance, "group");
    GRV_NAMED_RANGE_COLUMN* output = world.add_column("Out", 2, "output");
    output->update_data(0, 0, "0.0004");
    output->update_data(1, 0, "a,b\n\"c\"");
    GRV_NAMED_RANGE_COLUMN* input = world.add_column("In", 1, "input");
    input->update_data(0, 0, "0.0004");

    QString text;
    QTextStream stream(&text);
    group.dump_row(stream, output, 0, "Out");
    group.dump_row(stream, output, 1, "Shown name");
    group.dump_row(stream, input, 0, "In");
    // dump_cell() takes the separator as an argument, so it need not be a comma.
    group.dump_cell(stream, "x", "y", "z", ";");
    stream.flush();
    EXPECT_EQ(text, "0,Out,4.00E-04\n"
                    "1,Shown name,a<_VESSIK_COMMA_>b<_VESSIK_NEWLINE_><_VESSIK_DQUOTE_>c<_VESSIK_DQUOTE_>\n"
                    "0,In,0.0004\n"
                    "x;y;z\n");
}

TEST(GrvGuiGroupBase, TheAlternateCellStyleIsReadWhenTheGroupIsBuilt)
{
    INSTANCE_WORLD world;
    const PROBE_GROUP plain(*world.instance, "plain");
    // Set between the two constructions: the first group must keep its old value although the
    // setting has changed by the time it is asked.
    const SCOPED_CFG_VALUE alternate("ALTERNATE_CELL_STYLE", "on");
    const PROBE_GROUP styled(*world.instance, "styled");
    EXPECT_FALSE(plain.alternate_cell_style());
    EXPECT_TRUE(styled.alternate_cell_style());
    EXPECT_FALSE(styled.requires_transpose_proxy());
    EXPECT_EQ(styled.get_name(), "styled");
}
