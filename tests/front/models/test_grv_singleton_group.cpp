/*
 * Checks the group that handles single values: it creates a one-cell range from each JSON
 * description, binds the ranges to widgets found by name below a root, and dumps their values. In
 * the fixture, add() creates a range and registers it with the instance, widget() puts a named
 * editor on the page, and attach_to_gui() brings the two together. After that, answers sent
 * through the world should appear in the editors, or in the error and warning list for ranges of
 * those purposes. Ranges and widgets therefore have to exist before the group is attached. The
 * remaining tests cover missing widgets, back-end ranges, the size guard and malformed
 * descriptions.
 */
#include "grv_singleton_group.h"

#include "grv_combo_box.h"
#include "grv_error_warning_model.h"
#include "grv_line_edit.h"
#include "grv_table_widget_item.h"

#include "captured_debug_lines.h"
#include "instance_world.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QTextStream>

#include <gtest/gtest.h>

#include <string>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// The description of a single value: shown unless it is a back-end range,
// its header text "Header of " and the name.
QJsonObject single(const QString& name, const QString& purpose = "input", bool backend = false)
{
    // The tip has outer spaces and a line break on purpose, so that its formatting shows: for
    // "Device" it must become "<qt>Tip of<br>Device</qt>".
    return QJsonObject{{"range_name", name},
                       {"is_backend", backend},
                       {"purpose", purpose},
                       {"user_tip", " Tip of\n " + name + " "},
                       {"data_type", "string"},
                       {"display_name", "Display " + name},
                       {"header_text", "Header of " + name}};
}

// A singleton group on an instance whose root holds a page of editors.
class GrvSingletonGroup : public ::testing::Test
{
protected:
    // The page is a child of the root, which deletes it together with the widgets on it.
    GrvSingletonGroup() : group(*world.instance, "main_group"), page(new QWidget(&world.root)) {}

    // A range of the group, registered with the instance as the group
    // construction does.
    GRV_NAMED_RANGE_BASE* add(const QJsonObject& desc)
    {
        // The group creates the range without a parent. Registering it hands it to the instance,
        // which then owns it and can find it by name when an answer arrives.
        GRV_NAMED_RANGE_BASE* range = group.add_named_range(desc, "Main", {});
        world.instance->add_named_range(range);
        return range;
    }

    // A widget of the class on the page, nested one level, named `name`.
    template <typename WIDGET>
    WIDGET* widget(const QString& name)
    {
        // The extra QWidget in between means that a search among the page's direct children would
        // miss the editor; the group has to look deeper.
        auto* widget = new WIDGET(new QWidget(page));
        // The object name is what the group compares with the range name.
        widget->setObjectName(name);
        return widget;
    }
    QLabel* label(const QString& name) { return widget<QLabel>(name); }

    // Declared first, because the group and the page are built from it; it is also destroyed last.
    INSTANCE_WORLD world;
    GRV_SINGLETON_GROUP group;
    QWidget* page;
};

TEST_F(GrvSingletonGroup, CreatesOneCellRangesFromTheirDescriptions)
{
    GRV_NAMED_RANGE_BASE* range = add(single("Device"));
    ASSERT_NE(qobject_cast<GRV_NAMED_RANGE_COLUMN*>(range), nullptr);
    EXPECT_EQ(range->parent(), nullptr) << "the instance owns it";
    EXPECT_EQ(range->get_num_rows(), 1);
    EXPECT_EQ(range->get_worksheet_name(), "Main");
    // The text contains spaces, which the row groups would turn into line breaks.
    EXPECT_EQ(range->get_header_text(), "Header of Device") << "not wrapped";
    EXPECT_EQ(range->get_display_name(), "Display Device");
    EXPECT_EQ(range->get_user_tip(), "<qt>Tip of<br>Device</qt>");
    EXPECT_EQ(range->get_data_type(), GRV_NAMED_RANGE_BASE::DATA_TYPE::STRING);
    EXPECT_EQ(range->get_purpose(), PURPOSE::INPUT);

    // The description does contain "Display Hidden", but it is not taken over for a back-end
    // range.
    GRV_NAMED_RANGE_BASE* hidden = add(single("Hidden", "output", true));
    EXPECT_EQ(hidden->get_display_name(), "") << "a back-end range has none";
}

// One answer has to reach four places: two line edits of the same name, a combo box and a table
// item. The name must match as a whole, so "Device2" stays empty.
TEST_F(GrvSingletonGroup, EveryEditorNamedAfterTheRangeIsBound)
{
    GRV_NAMED_RANGE_BASE* range = add(single("Device"));
    auto* first = widget<GRV_LINE_EDIT>("Device");
    auto* second = widget<GRV_LINE_EDIT>("Device");
    auto* combo = widget<GRV_COMBO_BOX>("Device");
    // A Qt combo box selects its first entry when it is filled, so D2 can become the current text
    // only through the answer.
    combo->addItems({"D1", "D2"});
    auto* table = widget<QTableWidget>("summary");
    // The table needs its size first, since setItem() has no cell to fill in a table without rows
    // and columns.
    table->setRowCount(1);
    table->setColumnCount(1);
    auto* item = new GRV_TABLE_WIDGET_ITEM("Device", table);
    table->setItem(0, 0, item);
    auto* unrelated = widget<GRV_LINE_EDIT>("Device2");

    EXPECT_TRUE(group.attach_to_gui(&world.root));
    EXPECT_TRUE(range->is_attached_to_gui());
    world.answer({{"set_cell", "Device", 0u, 0u, "D2"}});
    EXPECT_EQ(first->text(), "D2");
    EXPECT_EQ(second->text(), "D2");
    EXPECT_EQ(combo->currentText(), "D2");
    EXPECT_EQ(item->text(), "D2");
    EXPECT_EQ(unrelated->text(), "");
    EXPECT_EQ(first->toolTip(), "<qt>Tip of<br>Device</qt>");
}

// A label matches when its name contains the range name followed by "_Labe"; anything may stand
// before or after that. So "ThermalDevice_Label" shows the header of "Device", while "Device_Lab"
// falls short. The dot in "Fan.Speed" stands for itself, otherwise "FanXSpeed_Label" would match
// as well.
TEST_F(GrvSingletonGroup, LabelsMatchingTheNameShowTheHeaderText)
{
    add(single("Device"));
    add(single("Fan.Speed"));
    const struct
    {
        const char* name;
        const char* text;
    } labels[] = {
        {"Device_Label", "Header of Device"},
        {"Device_Label_2", "Header of Device"},
        {"ThermalDevice_Label", "Header of Device"},
        {"Device_Labe", "Header of Device"},
        {"Device_Lab", "untouched"},
        {"Device", "untouched"},
        {"Fan.Speed_Label", "Header of Fan.Speed"},
        {"FanXSpeed_Label", "untouched"},
    };
    for (const auto& l : labels)
        label(l.name)->setText("untouched");
    // Both ranges need an editor, because the labels of a range with no widget are left alone
    // unless its name may lack one.
    widget<GRV_LINE_EDIT>("Device");
    widget<GRV_LINE_EDIT>("Fan.Speed");

    EXPECT_TRUE(group.attach_to_gui(&world.root));
    for (const auto& l : labels)
        EXPECT_EQ(world.root.findChild<QLabel*>(l.name)->text(), l.text) << l.name;
}

// Three outcomes in one group. "ReportFamily" may lack a widget, so it counts as attached, its
// label is filled and no message appears. "Missing" may not, so it is reported, its label stays as
// it was and the result is false. "Bound" comes last to show that a missing widget does not end
// the loop.
TEST_F(GrvSingletonGroup, SomeSingletonsMayLackAWidgetOthersMakeTheResultFalse)
{
    GRV_NAMED_RANGE_BASE* report = add(single("ReportFamily", "output"));
    GRV_NAMED_RANGE_BASE* missing = add(single("Missing"));
    GRV_NAMED_RANGE_BASE* bound = add(single("Bound"));
    auto* edit = widget<GRV_LINE_EDIT>("Bound");
    label("ReportFamily_Label");
    label("Missing_Label")->setText("untouched");

    // Starts as true so that the false below can only come from the call.
    bool result = true;
    const std::string lines = captured_debug_lines(2, [&] { result = group.attach_to_gui(&world.root); });
    EXPECT_FALSE(result);
    EXPECT_EQ(lines.find("no matching widget found for singleton 'ReportFamily'"), std::string::npos);
    EXPECT_NE(lines.find("no matching widget found for singleton 'Missing'"), std::string::npos) << lines;
    EXPECT_TRUE(report->is_attached_to_gui());
    EXPECT_FALSE(missing->is_attached_to_gui());
    EXPECT_TRUE(bound->is_attached_to_gui());
    EXPECT_EQ(world.root.findChild<QLabel*>("ReportFamily_Label")->text(), "Header of ReportFamily");
    EXPECT_EQ(world.root.findChild<QLabel*>("Missing_Label")->text(), "untouched");
    world.answer({{"set_cell", "Bound", 0u, 0u, "x"}});
    EXPECT_EQ(edit->text(), "x") << "the ranges after a missing one are still bound";
}

// The names are compared exactly, with case. A name added to the group's list or removed from it
// has to be changed here too.
TEST_F(GrvSingletonGroup, AllowedMissingNamesAreExactlyTheTwentySeven)
{
    const char* const allowed[] = {"ThermalFamily",
                                   "ThermalDevice",
                                   "ThermalDeviceGrade",
                                   "ThermalPackage",
                                   "ThermalXCVRGrade",
                                   "ThermalCompactModelName",
                                   "LogicTotalPower",
                                   "ReportMainDSPTotalPower",
                                   "ReportMainRAMTotalPower",
                                   "ReportMainIOTotalPower",
                                   "ReportTotalPowerBeforeVID",
                                   "ReportMainLogicTotalPower",
                                   "ReportMainXCVRTotalPower",
                                   "ReportVIDSaving",
                                   "ReportStaticPower",
                                   "ReportMainHPSTotalPower",
                                   "ReportMainClockTotalPower",
                                   "ReportMainHBMTotalPower",
                                   "ReportMainPLLTotalPower",
                                   "ReportFamily",
                                   "ReportDevice",
                                   "ReportXCVRGrade",
                                   "ReportPackage",
                                   "ReportTempGrade",
                                   "ReportPowerChar",
                                   "ClockTotalPower",
                                   "HBMTotalPower"};
    ASSERT_EQ(std::size(allowed), 27u);
    for (const char* name : allowed)
        add(single(name, "output"));
    // The page has no editors at all, so one name that was not allowed would turn the result
    // false.
    EXPECT_TRUE(group.attach_to_gui(&world.root));

    for (const char* name : {"reportfamily", "ReportFamily2", "RAMTotalPower"})
    {
        // A new group for each name, so that each result depends on that name alone.
        GRV_SINGLETON_GROUP other(*world.instance, "other");
        GRV_NAMED_RANGE_BASE* range = other.add_named_range(single(name), "Main", {});
        EXPECT_FALSE(other.attach_to_gui(&world.root)) << name;
        // This range was never registered with the instance, so the test has to delete it.
        delete range;
    }
}

// Ranges with the purposes error and warning go to the list model found below the root instead of
// to editors. Their labels still get the header text.
TEST_F(GrvSingletonGroup, ErrorAndWarningRangesGoToTheList)
{
    // The list, too, hangs one level below the page, so finding it takes a recursive search.
    auto* list = new GRV_ERROR_WARNING_MODEL(new QObject(page));
    const QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    GRV_NAMED_RANGE_BASE* errors = add(single("MainErrors", "error"));
    add(single("MainWarnings", "warning"));
    // An editor with the range's name is there as a decoy: it must still be empty at the end.
    widget<GRV_LINE_EDIT>("MainErrors");
    label("MainErrors_Label");

    EXPECT_TRUE(group.attach_to_gui(&world.root));
    EXPECT_TRUE(errors->is_attached_to_gui());
    EXPECT_EQ(world.root.findChild<QLabel*>("MainErrors_Label")->text(), "Header of MainErrors");
    world.answer({{"set_cell", "MainErrors", 0u, 0u, "1 error\nError: too hot"},
                  {"set_cell", "MainWarnings", 0u, 0u, "1 warning\nWarning: check fan"}});
    // The errors were answered first and so hold row 0. The count lines are not shown, and the
    // page column has the worksheet name given to add_named_range().
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->index(0, 0).data(), QVariant("Main"));
    EXPECT_EQ(list->index(0, 1).data(), QVariant("too hot"));
    EXPECT_EQ(list->index(1, 1).data(), QVariant("check fan"));
    EXPECT_EQ(world.root.findChild<GRV_LINE_EDIT*>("MainErrors")->text(), "") << "not bound to editors";
}

// A back-end range is skipped when widgets are bound, even if one has its name, and does not make
// the result false. Its size is still guarded, although it was never attached.
TEST_F(GrvSingletonGroup, BackEndRangesAreGuardedButNeitherBoundNorDumped)
{
    GRV_NAMED_RANGE_BASE* backend = add(single("Secret", "output", true));
    auto* edit = widget<GRV_LINE_EDIT>("Secret");
    EXPECT_TRUE(group.attach_to_gui(&world.root)) << "a group of back-end ranges only has nothing to bind";
    EXPECT_FALSE(backend->is_attached_to_gui());
    world.answer({{"set_cell", "Secret", 0u, 0u, "42"}});
    EXPECT_EQ(edit->text(), "");
    QString dump;
    QTextStream stream(&dump);
    // The range has the chosen purpose, so the empty dump comes from its being a back-end range.
    group.dump_ranges(stream, {PURPOSE::OUTPUT});
    EXPECT_EQ(dump, "");
    EXPECT_DEATH(world.answer({{"resize", "Secret", 1u, 2u}}), "rows == 1 && cols == 1");
}

// Lines come in the order in which the ranges were added, and "Ambient" is left out because input
// is not among the purposes asked for. The output value 1.23456 is rounded to 1.235; the
// input_output text is escaped but not formatted. The row is 0 throughout, as each range has one
// cell.
TEST_F(GrvSingletonGroup, DumpsTheShownRangesOfTheChosenPurposes)
{
    add(single("Total", "output"));
    add(single("Ambient", "input"));
    add(single("Notes", "input_output"));
    world.answer({{"set_cell", "Total", 0u, 0u, "1.23456"},
                  {"set_cell", "Ambient", 0u, 0u, "25"},
                  {"set_cell", "Notes", 0u, 0u, "a,\"b\""}});
    QString dump;
    QTextStream stream(&dump);
    group.dump_ranges(stream, {PURPOSE::OUTPUT, PURPOSE::INPUT_OUTPUT});
    stream.flush();
    EXPECT_EQ(dump, "0,Total,1.235\n0,Notes,a<_VESSIK_COMMA_><_VESSIK_DQUOTE_>b<_VESSIK_DQUOTE_>\n");
}

// The copy refers to the same range objects. Attaching through the copy alone is enough for the
// original range to count as attached and for answers to reach the editor.
TEST_F(GrvSingletonGroup, ACopySharesTheRanges)
{
    GRV_NAMED_RANGE_BASE* range = add(single("Device"));
    auto* edit = widget<GRV_LINE_EDIT>("Device");
    const GRV_SINGLETON_GROUP copy(group);
    EXPECT_EQ(copy.get_name(), "main_group");
    EXPECT_TRUE(const_cast<GRV_SINGLETON_GROUP&>(copy).attach_to_gui(&world.root));
    EXPECT_TRUE(range->is_attached_to_gui());
    world.answer({{"set_cell", "Device", 0u, 0u, "D"}});
    EXPECT_EQ(edit->text(), "D");
}

// With no ranges there is none that could lack a widget, so the result is true.
TEST_F(GrvSingletonGroup, AnEmptyGroupIsBound)
{
    EXPECT_TRUE(group.attach_to_gui(&world.root));
}

// A single value accepts a resize to 1 by 1 and nothing else; even zero rows stop the program.
// "PowerRailConfig" is an exception: a request for 2 rows and 1 column passes, but the range
// itself keeps one row. Three rows or two columns are refused there as well.
TEST_F(GrvSingletonGroup, SizeGuardKeepsSingleValuesOneCell)
{
    add(single("Device"));
    add(single("PowerRailConfig"));
    add(single("DSPUSERINPUT_CONFIG"));
    world.answer({{"resize", "Device", 1u, 1u}, {"resize", "PowerRailConfig", 2u, 1u}});
    EXPECT_EQ(world.instance->find_range("PowerRailConfig", __func__, __LINE__)->get_primary_size(), 1);
    EXPECT_DEATH(world.answer({{"resize", "Device", 1u, 2u}}), "rows == 1 && cols == 1");
    EXPECT_DEATH(world.answer({{"resize", "Device", 2u, 1u}}), "rows == 1 && cols == 1");
    EXPECT_DEATH(world.answer({{"resize", "Device", 0u, 1u}}), "rows == 1 && cols == 1");
    EXPECT_DEATH(world.answer({{"resize", "PowerRailConfig", 1u, 2u}}), "rows == 1 && cols == 1");
    EXPECT_DEATH(world.answer({{"resize", "PowerRailConfig", 3u, 1u}}), "rows == 1 && cols == 1");
    EXPECT_DEATH(world.answer({{"resize", "DSPUSERINPUT_CONFIG", 3u, 1u}}), "rows == 1 && cols == 1");
}

// A value of the wrong type stops the program with the same message as a missing key, so the
// "is_backend" case with "no" expects the text about contains(). The pattern needs to match just a
// part of the message.
TEST_F(GrvSingletonGroup, MalformedDescriptionsAndAMissingListStopTheProgram)
{
    const struct
    {
        const char* key;
        QJsonValue value; // undefined: the key is left out
        const char* text;
    } cases[] = {
        {"range_name", QJsonValue(QJsonValue::Undefined), "desc.contains\\(KEY_RANGE_NAME\\)"},
        {"is_backend", QJsonValue("no"), "desc.contains\\(KEY_IS_BACKEND\\)"},
        {"purpose", QJsonValue(1), "desc.contains\\(KEY_PURPOSE\\)"},
        {"user_tip", QJsonValue(QJsonValue::Undefined), "desc.contains\\(KEY_USER_TIP\\)"},
        {"data_type", QJsonValue(QJsonValue::Undefined), "desc.contains\\(KEY_DATA_TYPE\\)"},
        {"display_name", QJsonValue(3),
         "desc.contains\\(KEY_DISPLAY_NAME\\) && desc\\[KEY_DISPLAY_NAME\\].isString\\(\\)"},
    };
    for (const auto& c : cases)
    {
        QJsonObject desc = single("Bad");
        if (c.value.isUndefined())
            desc.remove(c.key);
        else
            desc[c.key] = c.value;
        // The call dies in a child process, so the group in this process gets no range from these
        // cases.
        EXPECT_DEATH(group.add_named_range(desc, "Main", {}), c.text) << c.key;
    }

    add(single("MainErrors", "error"));
    // An error range needs a list model below the root, and this page has none. Unlike a missing
    // editor, this ends the program instead of giving false.
    EXPECT_DEATH(group.attach_to_gui(&world.root), "model");
    // The group still holds the error range, but the root is checked before a list is looked for,
    // so the message is about the root.
    EXPECT_DEATH(group.attach_to_gui(nullptr), "root != nullptr");
}

} // namespace
