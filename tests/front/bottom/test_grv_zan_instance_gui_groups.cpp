/*
 * Drives a GRV_ZAN_INSTANCE with init_gui messages and checks the GUI groups, named ranges and
 * widget bindings that come out of them. The smaller tests write descriptions as JSON and send
 * them through an INSTANCE_WORLD, while the last one has the back end's writer produce a whole
 * page and replays it through a SCRIPTED_BACK_END. In these tests widgets are created before the
 * description arrives, because tables, line edits and labels are matched by object name.
 * Descriptions come before the cell values that refer to their ranges, and testers go before the
 * models they watch.
 */
#include "grv_column_table_dovriant.h"
#include "grv_line_edit.h"
#include "grv_model_group_factory.h"
#include "grv_singleton_group.h"
#include "grv_supply_table_report.h"
#include "grv_table_view.h"
#include "grv_thermal_table.h"
#include "grv_zan_instance.h"

#include "fake_field_types.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "zan_instance_test_access.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTransposeProxyModel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
typedef GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY LEVEL;

QJsonObject range_desc(const QString& name)
{
    return QJsonObject{{"range_name", name}, {"is_backend", false},   {"purpose", "input"},
                       {"user_tip", ""},     {"data_type", "string"}, {"display_name", name}};
}

// A parse error is reported with EXPECT because the fatal ASSERT macros need a function returning
// void. The caller then goes on with an empty object, so later failures in the same test may
// merely follow from the bad text.
QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// Sends the description as the back end does and drains it.
void init_gui(INSTANCE_WORLD& world, const QJsonObject& description)
{
    world.answer({{"init_gui", QString::fromUtf8(QJsonDocument(description).toJson())}});
}

GRV_GUI_GROUP_BASE* group(const INSTANCE_WORLD& world, const QString& name)
{
    return GRV_ZAN_INSTANCE_TEST_ACCESS::get_group(*world.instance, name);
}

// The class of a group: its meta-object's name, or the singleton's.
std::string class_of(GRV_GUI_GROUP_BASE* g)
{
    // The null check lets a missing group appear as "none" in a failed comparison instead of
    // crashing the test. The singleton is tested for by type, before the meta-object is consulted.
    if (g == nullptr)
        return "none";
    if (dynamic_cast<GRV_SINGLETON_GROUP*>(g) != nullptr)
        return "GRV_SINGLETON_GROUP";
    // A cross-cast from the group interface to QObject, which yields null for a group that is not
    // one. className() gives the most derived class declared with Q_OBJECT, so a subclass lacking
    // that macro would be reported under its base's name.
    auto* object = dynamic_cast<QObject*>(g);
    return object != nullptr ? object->metaObject()->className() : "unknown";
}

// Writes a stack as "[name|tip]" per level, in list order, so one string comparison covers the
// order, the names and the tips. A range outside any level gives an empty string.
std::string describe(const QList<LEVEL>& stack)
{
    std::string text;
    for (const LEVEL& level : stack)
        text += "[" + level.display_name.toStdString() + "|" + level.user_tip.toStdString() + "]";
    return text;
}
} // namespace

TEST(GrvZanInstanceGuiGroups, TheClassFollowsTheExpandTypeInAnyCaseAndTheExactGroupName)
{
    // The special names count only together with their own expand type: "dovriant" picks its own
    // table for the row types, but a plain GRV_SUPPLY_TABLE for "supply" and a singleton when the
    // type is absent. Case is ignored in the type and respected in the name, so "row" with
    // "Dovriant" falls back to GRV_COLUMN_TABLE.
    const struct
    {
        const char* expand_type; // null: absent
        const char* group_name;
        const char* class_name;
    } cases[] = {
        {nullptr, "dovriant", "GRV_SINGLETON_GROUP"},
        {nullptr, "power_supply_currents", "GRV_SINGLETON_GROUP"},
        {"row", "io_row", "GRV_COLUMN_TABLE"},
        {"ROW_related", "io_row", "GRV_COLUMN_TABLE"},
        {"row", "dovriant", "GRV_COLUMN_TABLE_DOVRIANT"},
        {"Row_Related", "dovriant", "GRV_COLUMN_TABLE_DOVRIANT"},
        {"row", "Dovriant", "GRV_COLUMN_TABLE"},
        {"rOw", "thermal_row_group", "GRV_THERMAL_TABLE"},
        {"row_related", "Thermal_row_group", "GRV_COLUMN_TABLE"},
        {"supply", "rails", "GRV_SUPPLY_TABLE"},
        {"SUPPLY", "power_supply_currents", "GRV_SUPPLY_TABLE_REPORT"},
        {"Supply", "Power_Supply_Currents", "GRV_SUPPLY_TABLE"},
        {"supply", "dovriant", "GRV_SUPPLY_TABLE"},
    };
    for (const auto& c : cases)
    {
        INSTANCE_WORLD world;
        // The empty supplies list goes into the row and singleton cases as well, so its presence
        // cannot be what selects the class.
        QJsonObject description{{"group_name", c.group_name}, {"supplies", QJsonArray()}};
        if (c.expand_type != nullptr)
            description.insert("expand_type", c.expand_type);
        init_gui(world, description);
        EXPECT_EQ(class_of(group(world, c.group_name)), c.class_name)
            << (c.expand_type ? c.expand_type : "(absent)") << " " << c.group_name;
    }
}

TEST(GrvZanInstanceGuiGroups, AGroupWithoutRangesIsStillAttached)
{
    INSTANCE_WORLD world;
    // The view has to exist and carry the group's name before init_gui runs, since attaching
    // happens while the message is handled. The world's root owns it through the intermediate
    // widget.
    auto* view = new GRV_TABLE_VIEW(new QWidget(&world.root));
    view->setObjectName("empty_row");
    init_gui(world, json(R"({"group_name": "empty_row", "expand_type": "row", "default_rows": 2})"));
    auto* table = dynamic_cast<GRV_COLUMN_TABLE*>(group(world, "empty_row"));
    ASSERT_NE(table, nullptr);
    // The table is the view's model directly, with no proxy between. With no ranges there are no
    // columns, yet default_rows still gives two rows.
    EXPECT_EQ(view->model(), table);
    EXPECT_EQ(table->columnCount(), 0);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_TRUE(world.instance->get_named_ranges().isEmpty());

    // A singleton group without ranges (and without widgets) is kept too.
    init_gui(world, json(R"({"group_name": "lonely", "ranges": []})"));
    EXPECT_NE(group(world, "lonely"), nullptr);
}

TEST(GrvZanInstanceGuiGroups, TheWalkGivesEachRangeItsEnclosingLevelsInnermostFirst)
{
    // Covers two nested levels, a range beside a level, and two odd levels: one whose "ranges" is
    // a number and one with an empty list and no name. A range outside any level closes the list.
    const QJsonObject description = json(R"({
        "group_name": "g", "expand_type": "row", "worksheet_name": "Page",
        "ranges": [
            {"display_name": "Outer", "user_tip": " outer\n  tip ", "ranges": [
                {"display_name": "Inner", "ranges": [
                    {"range_name": "A", "is_backend": false, "purpose": "input", "user_tip": "",
                     "data_type": "string", "display_name": "A"}]},
                {"range_name": "B", "is_backend": false, "purpose": "input", "user_tip": "",
                 "data_type": "string", "display_name": "B"},
                {"display_name": "Not an array", "ranges": 5},
                {"ranges": []}]},
            {"range_name": "C", "is_backend": false, "purpose": "input", "user_tip": "",
             "data_type": "string", "display_name": "C"}]})");

    // The walk's calls, in order.
    std::string log;
    GRV_ZAN_INSTANCE::traverse_ranges(
        description,
        [&log](const LEVEL& level) {
            log += "push " + level.display_name.toStdString() + "|" + level.user_tip.toStdString() + ";";
        },
        [&log]() { log += "pop;"; },
        [&log](const QJsonObject& range) { log += "range " + range["range_name"].toString().toStdString() + ";"; });
    // An entry with a "ranges" key counts as a level even if the value is not an array, so "Not an
    // array" is pushed and popped with nothing between. Pushes and pops balance, which leaves C
    // with no level open. The tip " outer\n  tip " has each line trimmed, the lines joined by <br>
    // and the whole wrapped in <qt>, whereas an absent tip stays empty.
    EXPECT_EQ(log, "push Outer|<qt>outer<br>tip</qt>;push Inner|;range A;pop;range B;"
                   "push Not an array|;pop;push |;pop;pop;range C;");

    // The ranges made from it.
    INSTANCE_WORLD world;
    init_gui(world, description);
    // The walk pushes Outer before Inner, but a range stores its stack the other way round, so A
    // lists Inner first. B comes after Inner was popped and keeps Outer alone.
    const struct
    {
        const char* name;
        const char* stack;
    } cases[] = {
        {"A", "[Inner|][Outer|<qt>outer<br>tip</qt>]"},
        {"B", "[Outer|<qt>outer<br>tip</qt>]"},
        {"C", ""},
    };
    for (const auto& c : cases)
    {
        GRV_NAMED_RANGE_BASE* range = world.instance->find_range(c.name, __func__, __LINE__);
        ASSERT_NE(range, nullptr) << c.name;
        EXPECT_EQ(describe(range->get_header_stack()), c.stack) << c.name;
        // The worksheet name stands once at the top of the description and reaches ranges at every
        // depth tested here.
        EXPECT_EQ(range->get_worksheet_name(), "Page");
    }
    // Levels create no ranges of their own, so only A, B and C are counted.
    EXPECT_EQ(world.instance->get_named_ranges().size(), 3);

    // Without "worksheet_name" the ranges have none; without "ranges" the
    // walk calls nothing.
    init_gui(world, QJsonObject{{"group_name", "h"}, {"ranges", QJsonArray{range_desc("D")}}});
    // A null QString also compares equal to "", so this does not tell an unset name from an empty
    // one.
    EXPECT_EQ(world.instance->find_range("D", __func__, __LINE__)->get_worksheet_name(), "");
    log.clear();
    GRV_ZAN_INSTANCE::traverse_ranges(
        QJsonObject{{"group_name", "x"}}, [&log](const LEVEL&) { log += "push;"; }, [&log]() { log += "pop;"; },
        [&log](const QJsonObject&) { log += "range;"; });
    EXPECT_EQ(log, "");
}

TEST(GrvZanInstanceGuiGroupsDeathTest, BrokenDescriptionsStopTheProgram)
{
    // An expand_type of null, a number or an empty string is fatal, unlike an absent one, which
    // gives a singleton group. The outputs are regular expressions, hence the escaped parentheses
    // in the quoted assertion texts.
    const struct
    {
        const char* document;
        const char* output; // a regular expression
    } cases[] = {
        {R"({"expand_type": "row"})", "json_group_name.isString\\(\\)"},
        {R"({"group_name": 5})", "json_group_name.isString\\(\\)"},
        {R"({"group_name": "taken"})", "m_gui_group_map.count\\(group_name\\) == 0"},
        {R"({"group_name": "g", "expand_type": null})", "json_expand_type.isString\\(\\)"},
        {R"({"group_name": "g", "expand_type": 1})", "json_expand_type.isString\\(\\)"},
        {R"({"group_name": "g", "expand_type": ""})", "!expand_type.isEmpty\\(\\)"},
        {R"({"group_name": "g", "expand_type": "column"})",
         "Can't initialize GUI group 'g' with unknown type 'column'"},
        {R"({"group_name": "g", "expand_type": "row_global"})",
         "Can't initialize GUI group 'g' with unknown type 'row_global'"},
        {R"({"group_name": "g", "worksheet_name": 3})", "json_wks_name.isString\\(\\)"},
        {R"({"group_name": "g", "worksheet_name": null})", "json_wks_name.isString\\(\\)"},
        {R"({"group_name": "g", "ranges": [1]})", "value.isObject\\(\\)"},
        {R"({"group_name": "g", "ranges": [{"display_name": "L", "ranges": ["x"]}]})", "value.isObject\\(\\)"},
        {R"({"group_name": "g", "expand_type": "row", "ranges": [{"range_name": "Taken", "is_backend": false,
             "purpose": "input", "user_tip": "", "data_type": "string", "display_name": "T"}]})",
         "m_named_range_hash.contains\\(name\\) == false"},
    };
    for (const auto& c : cases)
    {
        INSTANCE_WORLD world;
        // Sets up the group and the range that the duplicate cases collide with. This stays
        // outside EXPECT_DEATH so that a crash during setup cannot pass for the expected one.
        init_gui(world, json(R"({"group_name": "taken"})"));
        world.add_column("Taken");
        // The statement runs in a child process, so the abort leaves this process and its world
        // intact for normal destruction.
        EXPECT_DEATH(init_gui(world, json(c.document)), c.output) << c.document;
    }
}

namespace
{
// A page of every kind of group, written by the back end's own writer: a
// singleton group, a row group with a header level, the supply currents
// report, the thermal and the power-module tables.
std::vector<std::string> estimate_documents()
{
    // The types are needed only while the documents are written. What is returned is plain text,
    // so this local may go out of scope.
    FAKE_FIELD_TYPES types;
    const FIELD_TYPE_ID device("main", "device"), speed("main", "speed"), toggle("io", "toggle"),
        io_power("io", "power"), current("supply", "current"), junction("thermal", "junction"),
        module("module", "efficiency"), hidden("io", "hidden");
    types.add(device, {"Device", false, "input", "The device.", "string"});
    types.add(speed, {"Speed", true, "output", "", "string"});
    types.add(toggle, {"Toggle Rate", false, "input", "", "double"});
    types.add(io_power, {"Power", false, "output", "", "double"});
    types.add(current, {"Current", false, "output", "", "double"});
    types.add(junction, {"Junction", false, "output", "", "double"});
    types.add(module, {"Efficiency", false, "output", "", "string"});
    types.add(hidden, {"Hidden", false, "output", "", "string"});

    std::vector<std::string> documents;
    // No expand type is set, which makes this the singleton group; its fields are bound to single
    // widgets rather than to a table.
    GUI_GROUP_DESCRIPTION main;
    main.add_field(device, "Device", true, 1, false, false, "");
    main.add_field(speed, "Speed", true, 1, false, false, "");
    documents.push_back(init_gui_document(main, types, "main_group", "Main"));

    GUI_GROUP_DESCRIPTION io;
    io.set_expand_type("row");
    io.set_default_rows(2);
    io.add_field(toggle, "IO_Toggle", true, 1, false, false, "");
    // IO_Power lies inside the "Results" level because it is added between begin and end.
    // IO_Hidden follows the end and is therefore back at the top level.
    io.begin_subgroup("Results");
    io.set_subgroup_user_tip("What the rows use.");
    // The last argument replaces the type's display name "Power" as the column header, which the
    // test reads back as "Power (W)".
    io.add_field(io_power, "IO_Power", true, 1, false, false, "Power (W)");
    io.end_subgroup();
    // The one field here with true as its fifth argument. It becomes a range that is not attached
    // to the GUI and adds no column, so io_row shows two columns for three fields.
    io.add_field(hidden, "IO_Hidden", true, 1, true, false, "");
    documents.push_back(init_gui_document(io, types, "io_row", "IO"));

    GUI_GROUP_DESCRIPTION supplies;
    supplies.set_expand_type("supply");
    supplies.add_supply({"vcc", 800, "VCC", ""});
    supplies.add_supply({"vccio", 1800, "VCCIO", ""});
    supplies.add_field(current, "Supply_Current", true, 1, false, false, "");
    documents.push_back(init_gui_document(supplies, types, "power_supply_currents", "Report"));

    GUI_GROUP_DESCRIPTION thermal;
    thermal.set_expand_type("row_related");
    thermal.set_default_rows(3);
    thermal.add_field(junction, "Thermal_Junction", true, 1, false, false, "");
    documents.push_back(init_gui_document(thermal, types, "thermal_row_group", "Thermal"));

    GUI_GROUP_DESCRIPTION power_module;
    power_module.set_expand_type("row");
    power_module.set_default_rows(1);
    power_module.add_field(module, "Module_Efficiency", true, 1, false, false, "");
    documents.push_back(init_gui_document(power_module, types, "dovriant", "Modules"));
    return documents;
}

GRV_TABLE_VIEW* add_view(QWidget& root, const QString& name)
{
    // Two plain widgets separate the view from the root, so finding it by name takes a recursive
    // search. The parent chain makes the root the owner.
    auto* view = new GRV_TABLE_VIEW(new QWidget(new QWidget(&root)));
    view->setObjectName(name);
    return view;
}
} // namespace

TEST(GrvZanInstanceGuiGroups, AnEstimateFromTheBackEndsWriterIsFullyBoundAfterOneDrain)
{
    const std::vector<std::string> documents = estimate_documents();
    // Declared before the page and the instance, so it outlives both, even when an ASSERT leaves
    // the test early. The responder keeps references to this object and to the documents.
    SCRIPTED_BACK_END back_end;
    back_end.set_responder([&back_end, &documents](long id, const QVariant& message) {
        // Only the opening message gets a reply. value(0) yields an invalid QVariant for an empty
        // list, so a message without elements is ignored rather than read out of bounds.
        if (message.toList().value(0) != "initialize_controller")
            return;
        for (const std::string& document : documents)
            back_end.queue(id, {"init_gui", QString::fromStdString(document)});
        // Queued after all the descriptions, because a cell can be set only once its range exists.
        // Row 1 of Supply_Current is the second supply added, VCCIO.
        back_end.queue(id, {"set_cell", "Device", 0, 0, "KZ10"});
        back_end.queue(id, {"set_cell", "Supply_Current", 1, 0, "-1"});
        back_end.queue(id, {"set_cell", "Module_Efficiency", 0, 0, "N/A"});
    });
    // The page's widgets exist before the model, as in a main window.
    QWidget page;
    add_view(page, "io_row");
    add_view(page, "power_supply_currents");
    add_view(page, "thermal_row_group");
    add_view(page, "dovriant");
    // One line edit sits inside another widget and the other directly on the page, so binding is
    // checked at two depths. The label is matched by the range name plus "_Label" and receives the
    // display name.
    auto* device = new GRV_LINE_EDIT(new QWidget(&page));
    device->setObjectName("Device");
    auto* speed = new GRV_LINE_EDIT(&page);
    speed->setObjectName("Speed");
    auto* label = new QLabel(&page);
    label->setObjectName("Device_Label");

    std::unique_ptr<GRV_ZAN_INSTANCE> instance =
        GRV_ZAN_INSTANCE::create_instance(&page, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
    ASSERT_NE(instance, nullptr);
    // create_instance has already pulled the replies itself, since nothing in the test calls
    // pull_messages before this check.
    EXPECT_EQ(back_end.pending(instance->get_model_id()), 0u) << "one drain applied everything";

    // Every shown range is bound; the back-end range is not.
    for (GRV_NAMED_RANGE_BASE* range : instance->get_named_ranges())
        EXPECT_EQ(range->is_attached_to_gui(), range->get_name() != "IO_Hidden") << range->get_name().toStdString();
    // Two ranges come from the main group, three from io_row and one from each of the other three
    // groups. The hidden range is included in the count.
    EXPECT_EQ(instance->get_named_ranges().size(), 8);
    EXPECT_EQ(device->text(), "KZ10");
    EXPECT_EQ(label->text(), "Device");

    // Declared after the instance so that an early return destroys the testers first, ahead of the
    // models they observe. They have no QObject parent, so this vector alone owns them.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (GRV_GUI_GROUP_BASE* g : GRV_ZAN_INSTANCE_TEST_ACCESS::get_groups(*instance))
    {
        auto* model = dynamic_cast<QAbstractItemModel*>(g);
        // The singleton group is not an item model and has no view, so it is skipped.
        if (model == nullptr)
            continue;
        auto* view = page.findChild<GRV_TABLE_VIEW*>(g->get_name());
        ASSERT_NE(view, nullptr) << g->get_name().toStdString();
        // A transposed table is reached through a proxy, and both proxy and source get a tester,
        // because an index mapping can break while the source stays consistent. Fatal mode aborts
        // at the first violation, both on construction and on later model signals.
        if (g->requires_transpose_proxy())
        {
            auto* proxy = qobject_cast<QTransposeProxyModel*>(view->model());
            ASSERT_NE(proxy, nullptr) << g->get_name().toStdString();
            EXPECT_EQ(proxy->sourceModel(), model);
            testers.emplace_back(
                new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        else if (g->get_name() == "power_supply_currents")
        {
            // The Report's rails are shown in use first, by a proxy of the
            // view's own.
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
            ASSERT_NE(proxy, nullptr);
            EXPECT_EQ(proxy->sourceModel(), model);
            testers.emplace_back(
                new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        else
        {
            EXPECT_EQ(view->model(), model) << g->get_name().toStdString();
        }
        testers.emplace_back(
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // Four table models plus two proxies: the rail-sorting one and exactly one transposing one. A
    // changed total means a table gained or lost its proxy.
    EXPECT_EQ(testers.size(), 6u);

    // The tables show what the back end sent, in their own ways.
    const QAbstractItemModel* supply = page.findChild<GRV_TABLE_VIEW*>("power_supply_currents")->model();
    EXPECT_EQ(supply->columnCount(), 3);
    EXPECT_EQ(supply->index(1, 0).data(), QVariant("VCCIO"));
    // The current sent for this rail was "-1", and the cell is expected to hold no value at all
    // rather than a negative number.
    EXPECT_EQ(supply->index(1, 2).data(), QVariant());
    const QAbstractItemModel* io = page.findChild<GRV_TABLE_VIEW*>("io_row")->model();
    EXPECT_EQ(io->columnCount(), 2);
    EXPECT_EQ(io->rowCount(), 2);
    EXPECT_EQ(io->headerData(1, Qt::Horizontal), QVariant("Power (W)"));
    const QAbstractItemModel* thermal = page.findChild<GRV_TABLE_VIEW*>("thermal_row_group")->model();
    EXPECT_EQ(thermal->headerData(1, Qt::Horizontal), QVariant("Nominal"));
    const QAbstractItemModel* modules = page.findChild<GRV_TABLE_VIEW*>("dovriant")->model();
    EXPECT_EQ(modules->index(0, 0).data(Qt::BackgroundRole), QVariant(QBrush(Qt::lightGray)));

    // Later messages keep the tables consistent under the testers.
    QVariantList later[] = {
        {"set_cell", "IO_Toggle", 1, 0, "12.5"},
        {"resize", "IO_Toggle", 1, 4},
        {"resize", "IO_Power", 1, 4},
        {"set_cell", "Supply_Current", 1, 0, "0.25"},
        {"set_cell", "Thermal_Junction", 2, 0, "85"},
    };
    for (const QVariantList& message : later)
        back_end.queue(instance->get_model_id(), message);
    // Queuing alone changes nothing in the instance; the messages are applied here, in order.
    instance->pull_messages();
    EXPECT_EQ(io->rowCount(), 4);
    // The same cell that was empty for "-1" now shows "0.25" with three decimals.
    EXPECT_EQ(supply->index(1, 2).data(), QVariant("0.250"));

    // Testers must go before the instance that owns the models. With no event loop running,
    // objects released through deleteLater() would linger, so their deferred deletions are
    // delivered by hand while the page still exists. The model pointers taken above must not be
    // used after the reset.
    testers.clear();
    instance.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
