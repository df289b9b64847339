/*
 * Drives an instance of the model from both ends: the tests queue messages in a scripted back end
 * and let the instance apply them to its named ranges, or call a request and compare what was
 * pushed. A request also drains the answers before it returns, so results can be checked at once.
 * Registered ranges, table groups and the closed window are deleted through the event loop; the
 * tests deliver those deletions themselves and watch the objects with QPointer. Messages that
 * break the agreement with the back end stop the program and are covered by death tests.
 */
#include "grv_gui_group_base.h"
#include "grv_model_group_factory.h"
#include "grv_named_range_column.h"
#include "grv_named_range_row.h"
#include "grv_zan_instance.h"

#include "captured_debug_lines.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scoped_debug_level.h"
#include "zan_instance_test_access.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTextStream>

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// A group that logs its dumps and its deletion.
class LOGGING_GROUP : public GRV_GUI_GROUP_BASE
{
public:
    LOGGING_GROUP(GRV_ZAN_INSTANCE& instance, const QString& name, std::string& log)
        : GRV_GUI_GROUP_BASE(instance, name), m_log(log)
    {
    }
    // Runs while the base class is still intact, so m_name can be read here.
    ~LOGGING_GROUP() override { m_log += "deleted " + m_name.toStdString() + ";"; }
    GRV_NAMED_RANGE_BASE* add_named_range(const QJsonObject&,
                                          const QString&,
                                          const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>&) override
    {
        return nullptr;
    }
    bool attach_to_gui(QWidget*) override { return false; }
    void dump_ranges(QTextStream& stream, const QSet<PURPOSE>& purposes) const override
    {
        // The number of purposes is enough to show that the caller's set arrived: two purposes
        // give "b_table:2;".
        stream << m_name << ':' << purposes.size() << ';';
    }

private:
    // Refers to a string of the test and is written from the destructor, so the string must
    // outlive the group; the tests declare it before the world.
    std::string& m_log;
};

// A group that is also a Qt object and, as the table models do, leaves its
// deletion to the event loop.
class LOGGING_TABLE_GROUP : public QObject, public LOGGING_GROUP
{
public:
    using LOGGING_GROUP::LOGGING_GROUP;

protected:
    // The destructor, and with it the log entry, runs only when the posted deletion is delivered.
    void dispose() override { deleteLater(); }
};
} // namespace

TEST(GrvZanInstance, CreationInitialisesTheModelAndAppliesItsAnswers)
{
    // Creation sends "1" as the second element; the request with false in the next test sends "0".
    // The third element depends on the family: INVALID is accepted too and gives the same text as
    // WAVENHOLT does there.
    const struct
    {
        ZAN_FAMILY family;
        const char* pushed;
    } cases[] = {
        {ZAN_FAMILY::KAZRIN, "(\"initialize_controller\", \"1\", \"Talvex 10\")"},
        {ZAN_FAMILY::INVALID, "(\"initialize_controller\", \"1\", \"Serenta\")"},
    };
    for (const auto& c : cases)
    {
        SCRIPTED_BACK_END back_end;
        // The answers are queued during the push itself, so they are already waiting when the
        // factory starts to drain. One of them makes nothing and the other emits a signal that has
        // no listener yet.
        back_end.set_responder([&back_end](long id, const QVariant&) {
            back_end.queue(id, {"create_backend_range", "Hidden", 1u, 1u});
            back_end.queue(id, {"data_exported", "x.wtr"});
        });
        QWidget root;
        int exported = 0;
        std::unique_ptr<GRV_ZAN_INSTANCE> instance =
            GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), c.family);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->get_model_id(), 0);
        EXPECT_EQ(back_end.pushed_to(0), std::vector<std::string>{c.pushed});
        EXPECT_EQ(back_end.pending(0), 0u) << "the answers are drained before the factory returns";
        EXPECT_FALSE(instance->is_batch_mode());
        // Connected only after the factory has drained the queue, so the export answer has already
        // passed. The count must stay 0, also while the instance is destroyed.
        QObject::connect(instance.get(), &GRV_ZAN_INSTANCE::data_exported, [&exported] { ++exported; });
        instance.reset();
        EXPECT_EQ(back_end.model_count(), 0) << "the instance destroys its model";
        EXPECT_EQ(exported, 0);
    }
}

TEST(GrvZanInstance, EachRequestPushesItsListAndDrainsTheAnswers)
{
    INSTANCE_WORLD world;
    world.add_column("R", 3);
    // Every push is answered by one set_cell echo, which the request applies.
    world.back_end.set_responder([&world](long id, const QVariant&) {
        world.back_end.queue(id, {"set_cell", "R", 2u, 0u, "echo"});
    });
    QSignalSpy edits(world.instance.get(), &GRV_ZAN_INSTANCE::user_changed_zan);

    // Each lambda returns true for the expected outcome; import_file and export_zan return false
    // here and are therefore negated. Only push_set_cell counts as a change by the user, once per
    // call: the echo that comes back from the back end does not count again. The value "007" must
    // keep its zeros.
    const struct
    {
        std::function<bool(GRV_ZAN_INSTANCE&)> request;
        const char* pushed;
        int user_changes;
    } cases[] = {
        {[](GRV_ZAN_INSTANCE& i) { return i.initialize_controller(ZAN_FAMILY::WAVENHOLT, false); },
         "(\"initialize_controller\", \"0\", \"Serenta\")", 0},
        {[](GRV_ZAN_INSTANCE& i) { return i.recalculate(); }, "(\"button_push\", \"recalculate\")", 0},
        {[](GRV_ZAN_INSTANCE& i) { return i.reset(); }, "(\"button_push\", \"reset\")", 0},
        {[](GRV_ZAN_INSTANCE& i) { return i.export_output_fields("out 1.csv"); },
         "(\"button_push\", \"export_output_fields\", \"out 1.csv\")", 0},
        {[](GRV_ZAN_INSTANCE& i) { return !i.import_file("7"); }, "(\"button_push\", \"import\", \"7\")", 0},
        {[](GRV_ZAN_INSTANCE& i) { return !i.export_zan("d.wtr"); }, "(\"button_push\", \"export_zan\", \"d.wtr\")", 0},
        // Row and column travel as integers, the value always as text.
        {[](GRV_ZAN_INSTANCE& i) { return i.push_set_cell("R", 2, 0, "007"); },
         "(\"set_cell\", \"R\", int 2, int 0, \"007\")", 1},
        {[](GRV_ZAN_INSTANCE& i) { return i.push_set_cell("R", 1, 0, "5"); },
         "(\"set_cell\", \"R\", int 1, int 0, \"5\")", 1},
        {[](GRV_ZAN_INSTANCE& i) { return i.push_set_cell("R", 0, 0, "5.0"); },
         "(\"set_cell\", \"R\", int 0, int 0, \"5.0\")", 1},
    };
    for (const auto& c : cases)
    {
        world.back_end.clear_pushed();
        // Puts a known value in the cell the echo writes to, since the "echo" of the previous case
        // would otherwise hide a request that does not drain its answers.
        world.instance->get_range_ex("R", __func__, __LINE__)->update_data(2, 0, "before");
        edits.clear();
        EXPECT_TRUE(c.request(*world.instance)) << c.pushed;
        EXPECT_EQ(world.back_end.pushed_to(world.id()), std::vector<std::string>{c.pushed});
        EXPECT_EQ(world.back_end.pending(world.id()), 0u) << c.pushed;
        EXPECT_EQ(world.instance->find_range("R", __func__, __LINE__)->get_value(2), "echo") << c.pushed;
        EXPECT_EQ(edits.size(), c.user_changes) << c.pushed;
    }
}

TEST(GrvZanInstance, EveryActionIsAppliedToItsRange)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = world.add_column("LogicRange", 2);
    QSignalSpy changed(range, &GRV_NAMED_RANGE_BASE::data_changed);
    QSignalSpy begun(range, &GRV_NAMED_RANGE_BASE::begin_resize);
    QSignalSpy locked(range, &GRV_NAMED_RANGE_BASE::lock_changed);
    QStringList events;
    QObject::connect(world.instance.get(), &GRV_ZAN_INSTANCE::data_imported,
                     [&events](const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) {
                         events << QString("imported %1 %2").arg(file).arg(format);
                     });
    QObject::connect(world.instance.get(), &GRV_ZAN_INSTANCE::data_exported,
                     [&events](const QString& file) { events << "exported " + file; });

    // Elements beyond the required count are ignored.
    world.answer({{"set_cell", "LogicRange", 1u, 0u, "12.5", "extra"}});
    EXPECT_EQ(range->get_value(1), "12.5");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], (QVariantList{1, 0}));

    // resize carries the columns before the rows.
    world.answer({{"resize", "LogicRange", 1u, 4u}});
    EXPECT_EQ(range->get_num_rows(), 4);
    ASSERT_EQ(begun.size(), 1);
    // The signal turns the order round: the message gives 1 column and 4 rows, begin_resize
    // reports 4 rows and 1 column. The value in row 1 survives the growth.
    EXPECT_EQ(begun[0], (QVariantList{4, 1}));
    EXPECT_EQ(range->get_value(1), "12.5");

    world.answer({{"lock_range", "LogicRange", true, 3u, 0u, 0}});
    EXPECT_TRUE(range->is_locked(3));
    ASSERT_EQ(locked.size(), 1);
    EXPECT_EQ(locked[0], (QVariantList{3, 0}));

    // create_backend_range carries the rows before the columns, and creates
    // nothing.
    const std::string unhandled = captured_debug_lines(4, [&] {
        world.answer({{"create_backend_range", "BackOnly", 7u, 1u}, {"create_backend_range", "LogicRange", 7u, 1u}});
    });
    // Two messages give one line: LogicRange is already registered, so its message passes without
    // a word and its 4 rows do not become 7.
    EXPECT_EQ(unhandled, "ZANM_FRONT: create_backend_range [unhandled action]: range='BackOnly', row=7, col=1\n");
    EXPECT_EQ(world.instance->find_range("BackOnly", __func__, __LINE__), nullptr);
    EXPECT_EQ(range->get_num_rows(), 4);

    // A hidden range is the list of its dropdown cell, which holds it.
    world.answer({{"create_hidden_range", "LogicRange_values", "LogicRange", 2u, 0u}});
    EXPECT_EQ(world.instance->find_range("LogicRange_values", __func__, __LINE__), nullptr);
    // The list lies in a single row, so its length is the column count of the resize, here 3, and
    // the column of set_cell is the place in the list. The middle place is not written and stays
    // an empty text.
    world.answer({{"resize", "LogicRange_values", 3u, 1u},
                  {"set_cell", "LogicRange_values", 0u, 0u, "Low"},
                  {"set_cell", "LogicRange_values", 0u, 2u, "High"}});
    EXPECT_EQ(range->get_dropdown_values(2, 0).toStringList(), (QStringList{"Low", "", "High"}));

    world.answer({{"data_imported", "a.csv", 1}, {"data_exported", "b.wtr"}});
    EXPECT_EQ(events, (QStringList{"imported a.csv 1", "exported b.wtr"}));
    EXPECT_EQ(changed.size(), 1) << "no other message touched the range's cells";
}

TEST(GrvZanInstance, LockModeThreeLocksAsModeZeroWithADebugLine)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = world.add_column("Out", 2, "output");
    const std::string lines = captured_debug_lines(4, [&] {
        world.answer({{"lock_range", "Out", true, 0u, 0u, 0}, {"lock_range", "Out", true, 1u, 0u, 3}});
    });
    EXPECT_TRUE(range->is_locked(0));
    EXPECT_TRUE(range->is_locked(1));
    // The line appears for mode 3 only, although both cells end up locked.
    EXPECT_EQ(lines, "ZANM_FRONT: pull_lock_range: range='Out', row=1, col=0, lock=1, mode=3 [!= 0]\n");
    // The lock flag may also arrive as text: "false" and "0" both unlock.
    world.answer({{"lock_range", "Out", "false", 0u, 0u, 0}, {"lock_range", "Out", "0", 1u, 0u, 3}});
    EXPECT_FALSE(range->is_locked(0));
    EXPECT_FALSE(range->is_locked(1));
}

// A hidden range takes the place of a registered range of its name, which
// is released later; linked again, its cell's list starts afresh.
TEST(GrvZanInstance, HiddenRangeReplacesTheRegisteredOne)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* owner = world.add_column("Owner", 2);
    QPointer<GRV_NAMED_RANGE_BASE> old = world.add_column("Owner_values");
    QSignalSpy dropdown(owner, &GRV_NAMED_RANGE_BASE::dropdown_values_changed);
    // The list gets two places and only the second is written, which leaves {"", "old"}. Linking
    // and resizing do not announce a change, so the one signal comes from set_cell.
    world.answer({{"create_hidden_range", "Owner_values", "Owner", 1u, 0u},
                  {"resize", "Owner_values", 2u, 1u},
                  {"set_cell", "Owner_values", 0u, 1u, "old"}});
    EXPECT_EQ(world.instance->find_range("Owner_values", __func__, __LINE__), nullptr);
    EXPECT_FALSE(old.isNull()) << "the old range is released later";
    // No event loop runs in the test, so the deletions posted by deleteLater() are delivered here
    // by hand. Until then, code that still holds the old range can use it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(dropdown.size(), 1);
    EXPECT_EQ(owner->get_dropdown_values(1).toStringList(), (QStringList{"", "old"}));

    // Linking again resets the list to one empty entry and forgets "old", but without a signal;
    // the owner's listeners hear of it with the next value that is set.
    world.answer({{"create_hidden_range", "Owner_values", "Owner", 1u, 0u}});
    EXPECT_EQ(owner->get_dropdown_values(1).toStringList(), QStringList{""});
    EXPECT_EQ(dropdown.size(), 1);
    world.answer({{"set_cell", "Owner_values", 0u, 0u, "new"}});
    EXPECT_EQ(dropdown.size(), 2);
    EXPECT_EQ(owner->get_dropdown_values(1, 0).toStringList(), QStringList{"new"});
}

// A hidden list named as the back end names a dropdown cell's own list is
// held by that cell: the cell offers its values and hears of each change as
// from a hidden range, the name registers no range, and equal lists are held
// once.
TEST(GrvZanInstance, DropdownListsOfTheirCellsAreHeldByTheCells)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* owner = world.add_column("IO_MODE_2", 3);
    QSignalSpy dropdown(owner, &GRV_NAMED_RANGE_BASE::dropdown_values_changed);
    for (unsigned row : {0u, 2u})
    {
        // The owner's own name ends in "_2", so the row is what follows the last underscore:
        // Dropdown_List_IO_MODE_2_0 belongs to row 0 of IO_MODE_2.
        const QString name = QString("Dropdown_List_IO_MODE_2_%1").arg(row);
        world.answer({{"create_hidden_range", name, "IO_MODE_2", row, 0u}});
        EXPECT_EQ(owner->get_dropdown_values(row, 0).toStringList(), QStringList{""});
        // Three places are 0 to 2, so the value for place 3 is dropped instead of lengthening the
        // list, and place 1 stays empty. Locking a place of the list is accepted and leaves its
        // values alone.
        world.answer({{"resize", name, 3u, 1u},
                      {"set_cell", name, 0u, 0u, "fast"},
                      {"set_cell", name, 0u, 2u, "slow"},
                      {"set_cell", name, 0u, 3u, "beyond"},
                      {"lock_range", name, true, 0u, 1u, 0}});
        EXPECT_EQ(world.instance->find_range(name, __func__, __LINE__), nullptr);
    }
    EXPECT_EQ(dropdown.size(), 6);
    // The signals name the cell of the owner, not the place in the list: the first comes from row
    // 0, the last from row 2.
    EXPECT_EQ(dropdown[0], (QVariantList{0, 0}));
    EXPECT_EQ(dropdown[5], (QVariantList{2, 0}));
    EXPECT_EQ(owner->get_dropdown_values(0).toStringList(), (QStringList{"fast", "", "slow"}));
    // Row 1 was given no list and answers with a null variant, which differs from a linked list
    // that holds one empty text.
    EXPECT_EQ(owner->get_dropdown_values(1), QVariant());
    // Equality of the values would not be enough here: isSharedWith() checks that both cells refer
    // to the same stored data.
    EXPECT_TRUE(owner->get_dropdown_list(0).isSharedWith(owner->get_dropdown_list(2)));
    EXPECT_EQ(world.instance->get_named_ranges(), QList<GRV_NAMED_RANGE_BASE*>{owner});

    // A shorter list keeps its first values; a new one starts empty again.
    world.answer({{"resize", "Dropdown_List_IO_MODE_2_2", 1u, 1u},
                  {"create_hidden_range", "Dropdown_List_IO_MODE_2_0", "IO_MODE_2", 0u, 0u}});
    EXPECT_EQ(owner->get_dropdown_values(2, 0).toStringList(), QStringList{"fast"});
    EXPECT_EQ(owner->get_dropdown_values(0, 0).toStringList(), QStringList{""});

    // A list of another name for the cell takes the place of its own, and
    // its own the other's: the name linked last reaches the cell, the other
    // changes nothing.
    world.answer({{"create_hidden_range", "Other_values", "IO_MODE_2", 2u, 0u},
                  {"resize", "Other_values", 1u, 1u},
                  {"set_cell", "Other_values", 0u, 0u, "ranged"}});
    EXPECT_EQ(owner->get_dropdown_values(2).toStringList(), QStringList{"ranged"});
    world.answer({{"set_cell", "Dropdown_List_IO_MODE_2_2", 0u, 0u, "own, unlinked"}});
    EXPECT_EQ(owner->get_dropdown_values(2).toStringList(), QStringList{"ranged"});
    world.answer({{"create_hidden_range", "Dropdown_List_IO_MODE_2_2", "IO_MODE_2", 2u, 0u}});
    EXPECT_EQ(owner->get_dropdown_values(2).toStringList(), QStringList{""});
    // Remembers the signals heard so far, so that the late messages below can be shown to add
    // none.
    const int heard = dropdown.size();
    const std::string ignored = captured_debug_lines(3, [&] {
        world.answer({{"set_cell", "Other_values", 0u, 0u, "late"}, {"lock_range", "Other_values", true, 0u, 0u, 0}});
    });
    // Only the set_cell message leaves a line; the lock_range for the same unlinked list is
    // ignored silently. Neither may stop the program, although the name is not a registered range.
    EXPECT_EQ(ignored, "ZANM_FRONT: pull_update_named_range: the cell of dropdown list 'Other_values' holds none "
                       "[ignored]\n");
    EXPECT_EQ(dropdown.size(), heard);
    EXPECT_EQ(owner->get_dropdown_values(2).toStringList(), QStringList{""});

    // The list of a dropped row goes with it; its messages change nothing.
    world.answer({{"resize", "IO_MODE_2", 1u, 2u}});
    world.answer(
        {{"set_cell", "Dropdown_List_IO_MODE_2_2", 0u, 0u, "gone"}, {"resize", "Dropdown_List_IO_MODE_2_2", 2u, 1u}});
    world.answer({{"resize", "IO_MODE_2", 1u, 3u}});
    // The row that comes back is a new cell without a list, so it gives a null variant and neither
    // the earlier values nor "gone".
    EXPECT_EQ(owner->get_dropdown_values(2), QVariant());
    EXPECT_EQ(dropdown.size(), heard);

    // Names of another form, and the lists of a row range's cells (which
    // the name cannot address), are linked to their cells by name.
    GRV_NAMED_RANGE_COLUMN* row_range =
        new GRV_NAMED_RANGE_ROW(world.instance.get(), "Across", PURPOSE::INPUT, nullptr);
    row_range->resize(1, 2);
    world.instance->add_named_range(row_range);
    // "_01" is not how row 1 is written in such a name, and a trailing 0 cannot tell the two cells
    // of Across apart. The index counts cells along the range: the row for IO_MODE_2, the column
    // for Across, which makes it 1 in both cases. OTHER_NAME marks a cell whose list does not
    // carry the cell's own name.
    const struct
    {
        QString name;
        GRV_NAMED_RANGE_COLUMN* owner;
        unsigned row;
        unsigned col;
        int index;
    } linked[] = {{"Dropdown_List_IO_MODE_2_01", owner, 1, 0, 1}, {"Dropdown_List_Across_0", row_range, 0, 1, 1}};
    for (const auto& c : linked)
    {
        world.answer({{"create_hidden_range", c.name, c.owner->get_name(), c.row, c.col},
                      {"set_cell", c.name, 0u, 0u, "linked"}});
        EXPECT_EQ(world.instance->find_range(c.name, __func__, __LINE__), nullptr) << c.name.toStdString();
        EXPECT_EQ(c.owner->get_dropdown_list_name(c.index), GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OTHER_NAME)
            << c.name.toStdString();
        EXPECT_EQ(c.owner->get_dropdown_list(c.index), QStringList{"linked"}) << c.name.toStdString();
    }
}

// Lists written place by place are shared once whole; the instance keeps
// no list that is not whole, nor, for long, one that no cell holds.
TEST(GrvZanInstance, OnlyWholeListsAreKeptForSharing)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* owner = world.add_column("MODE", 300);
    // Row % 50 makes the lists repeat: 300 rows hold 50 different lists, each used by six cells,
    // so rows 7 and 57 get equal ones. All messages are queued before a single drain applies them,
    // five for each row.
    const auto write_lists = [&world](int rows, const QString& tag) {
        for (int row = 0; row < rows; ++row)
        {
            const QString name = QString("Dropdown_List_MODE_%1").arg(row);
            world.back_end.queue(world.id(), {"create_hidden_range", name, "MODE", row, 0u});
            world.back_end.queue(world.id(), {"resize", name, 3u, 1u});
            for (int place = 0; place < 3; ++place)
                world.back_end.queue(
                    world.id(), {"set_cell", name, 0u, place, QString("%1 %2 %3").arg(tag).arg(row % 50).arg(place)});
        }
        world.instance->pull_messages();
    };
    write_lists(300, "a");
    EXPECT_EQ(owner->get_dropdown_list(7), (QStringList{"a 7 0", "a 7 1", "a 7 2"}));
    EXPECT_TRUE(owner->get_dropdown_list(7).isSharedWith(owner->get_dropdown_list(57)));
    // The empty list of a new link and the 50 whole lists.
    EXPECT_EQ(GRV_ZAN_INSTANCE_TEST_ACCESS::kept_dropdown_lists(*world.instance), 51);

    // Lists no cell holds any more give way to new ones.
    for (const char* tag : {"b", "c", "d", "e"})
        write_lists(300, tag);
    EXPECT_EQ(owner->get_dropdown_list(7), (QStringList{"e 7 0", "e 7 1", "e 7 2"}));
    // Without any release the five rounds would leave 5 * 50 + 1 = 251 lists. The bound of 166
    // allows some unused lists to linger before they are cleared, but not a store that grows with
    // every round.
    EXPECT_LE(GRV_ZAN_INSTANCE_TEST_ACCESS::kept_dropdown_lists(*world.instance), 2 * 51 + 64);
}

TEST(GrvZanInstance, RegistryKeepsRangesInNameOrder)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* b = world.add_column("b");
    GRV_NAMED_RANGE_COLUMN* a = world.add_column("a");
    GRV_NAMED_RANGE_COLUMN* upper = world.add_column("B");
    // The order is by character code and not by alphabet: "B" comes before "a", whatever the order
    // of registration.
    EXPECT_EQ(world.instance->get_named_ranges(), (QList<GRV_NAMED_RANGE_BASE*>{upper, a, b}));

    // Removing a range that is not registered changes nothing; the range is
    // not deleted.
    GRV_NAMED_RANGE_COLUMN stranger(world.instance.get(), "c", "input", nullptr);
    world.instance->remove_named_range(stranger);
    world.instance->remove_named_range(*a);
    EXPECT_EQ(world.instance->get_named_ranges(), (QList<GRV_NAMED_RANGE_BASE*>{upper, b}));
    // Removal hands the range back to the caller, who has to delete it.
    delete a;

    // Looking up a missing name says so only when the host switch is on.
    EXPECT_EQ(captured_debug_lines(4, [&] { world.instance->find_range("a", "caller", 12); }), "");
    const SCOPED_CFG_VALUE debug_find_range("zanm_debug_find_range", "ON");
    INSTANCE_WORLD debugging;
    // The line carries the name and number that the caller passes in, not the place of the lookup
    // itself. It belongs to debug level 4 and is absent at level 3, even with the switch on.
    EXPECT_EQ(captured_debug_lines(4, [&] { debugging.instance->find_range("a", "caller", 12); }),
              "ZANM_FRONT: named range 'a' not found (from caller:12)\n");
    EXPECT_EQ(captured_debug_lines(3, [&] { debugging.instance->find_range("a", "caller", 12); }), "");
}

TEST(GrvZanInstance, GroupsAreDumpedInNameOrderAndReleasedWithTheInstance)
{
    std::string log;
    auto world = std::make_unique<INSTANCE_WORLD>();
    // Added before "a_single", so the dump order below can only come from the names. Both groups
    // belong to the instance once they are added.
    auto* table = new LOGGING_TABLE_GROUP(*world->instance, "b_table", log);
    GRV_ZAN_INSTANCE_TEST_ACCESS::add_group(*world->instance, table);
    GRV_ZAN_INSTANCE_TEST_ACCESS::add_group(*world->instance, new LOGGING_GROUP(*world->instance, "a_single", log));
    QPointer<GRV_NAMED_RANGE_BASE> range = world->add_column("Range");

    QString dump;
    QTextStream stream(&dump);
    world->instance->dump_ranges(stream, {PURPOSE::INPUT, PURPOSE::ERROR});
    EXPECT_EQ(dump, "a_single:2;b_table:2;");

    // Table models and ranges may still be in use until the event loop runs
    // again; the other groups go at once.
    world->instance.reset();
    EXPECT_EQ(log, "deleted a_single;");
    EXPECT_FALSE(range.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log, "deleted a_single;deleted b_table;");
    EXPECT_TRUE(range.isNull());
}

TEST(GrvZanInstance, EachRangeIsReleasedOnceByItsOwner)
{
    std::string log;
    auto world = std::make_unique<INSTANCE_WORLD>();
    auto* table = new LOGGING_TABLE_GROUP(*world->instance, "table", log);
    GRV_ZAN_INSTANCE_TEST_ACCESS::add_group(*world->instance, table);
    // This range belongs to a group and is registered with the instance too, so two owners could
    // try to delete it.
    auto* of_table = new GRV_NAMED_RANGE_COLUMN(world->instance.get(), "Of_table", "input", table);
    world->instance->add_named_range(of_table);
    QPointer<GRV_NAMED_RANGE_BASE> table_range = of_table;
    QPointer<GRV_NAMED_RANGE_BASE> free_range = world->add_column("Owner", 3);
    // Gives one cell of the free range a linked list, so that the release also covers an owner
    // that holds one.
    world->answer({{"create_hidden_range", "Owner_values", "Owner", 1u, 0u}});

    world->instance.reset();
    EXPECT_FALSE(free_range.isNull());
    EXPECT_FALSE(table_range.isNull());

    // The rest go at the next turn of the event loop, each once (a second
    // deletion would stop the sanitised build).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(free_range.isNull());
    EXPECT_TRUE(table_range.isNull());
    EXPECT_EQ(log, "deleted table;");
}

// A drain that ends with a failure (a receiver of its signals ran out of
// memory) is over all the same: the next ones are not taken for nested ones.
TEST(GrvZanInstance, ADrainEndedByAFailureIsOver)
{
    INSTANCE_WORLD world;
    QObject::connect(world.instance.get(), &GRV_ZAN_INSTANCE::data_exported, [] { throw std::bad_alloc(); });
    world.back_end.queue(world.id(), {"data_exported", "d.wtr"});
    try
    {
        // The exception leaves the receiver, passes through the signal and comes out of this call.
        // The mark of a running drain must therefore be cleared while the stack unwinds, not just
        // at the normal end.
        world.instance->pull_messages();
    }
    catch (const std::bad_alloc&)
    {
    }
    EXPECT_FALSE(world.instance->is_applying_messages());
}

TEST(GrvZanInstance, BatchModeAndClosingTheMainWindow)
{
    SCRIPTED_BACK_END back_end;
    auto* window = new QWidget;
    // The root sits two levels below the window, so closing has to climb to the top-level widget;
    // closing the direct parent would leave the window visible.
    auto* root = new QWidget(new QWidget(window));
    const QPointer<QWidget> watched(window);
    std::unique_ptr<GRV_ZAN_INSTANCE> instance =
        GRV_ZAN_INSTANCE::create_instance(root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
    // set_batch_mode() returns the previous state: false on the first call, true on the second,
    // although both switch the mode on.
    EXPECT_FALSE(instance->set_batch_mode(true));
    EXPECT_TRUE(instance->set_batch_mode(true));
    EXPECT_TRUE(instance->is_batch_mode());

    window->show();
    instance->close_main_window();
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the top-level window is closed and deleted";

    // Without its root widget the instance still runs in batch mode.
    back_end.queue(0, {"display_message", "closing", true});
    EXPECT_EQ(captured_debug_lines(0, [&] { instance->pull_messages(); }), "ZANM_FRONT: error: closing\n");
}

// A message of the back end that the instance cannot apply ends the program,
// after a debug line that names the fault.
TEST(GrvZanInstanceDeathTest, MessagesThatCannotBeAppliedStopTheProgram)
{
    // The counts include the action name itself: a set_cell with four elements is reported as
    // "wanted 5 arguments, only got 4". Action names are case-sensitive, and texts such as "1.0",
    // " " or an empty one are not taken for integers. A range that is not registered is reported
    // with the function that looked for it; its line number is left to the pattern.
    const struct
    {
        QVariantList message;
        const char* output; // a regular expression
    } cases[] = {
        {{"frobnicate", 1}, "unhandled back-end action 'frobnicate'\n.*Received invalid message from ZAN model"},
        {{"Set_cell", "R", 0u, 0u, "x"}, "unhandled back-end action 'Set_cell'.*Received invalid message"},
        {{"set_cell", "R", 0u, 0u},
         "action 'set_cell': Invalid message: wanted 5 arguments, only got 4\n.*Received invalid message"},
        {{"init_gui"}, "action 'init_gui': Invalid message: wanted 2 arguments, only got 1.*Received invalid"},
        {{"resize", "R", 1u}, "action 'resize': Invalid message: wanted 4 arguments, only got 3.*Received invalid"},
        {{"display_message", "text"}, "action 'display_message': Invalid message: wanted 3 arguments, only got 2"},
        {{"display_custom_message", "text"}, "action 'display_custom_message': Invalid message: wanted 3 arg"},
        {{"lock_range", "R", true, 0u, 0u}, "action 'lock_range': Invalid message: wanted 6 arguments, only got 5"},
        {{"create_hidden_range", "H", "R", 0u}, "action 'create_hidden_range': Invalid message: wanted 5 arg"},
        // A kind that is not one of the ten.
        {{"link_hidden_range", "H", "R", 0u, 0u}, "unhandled back-end action 'link_hidden_range'.*Received invalid"},
        {{"create_backend_range", "B", 1u}, "action 'create_backend_range': Invalid message: wanted 4 arg"},
        {{"data_imported", "a.csv"}, "action 'data_imported': Invalid message: wanted 3 arguments, only got 2"},
        {{"data_exported"}, "action 'data_exported': Invalid message: wanted 2 arguments, only got 1"},
        // Every integer argument names set_cell in its complaint.
        {{"resize", "R", 1u, "many"},
         "action 'resize': Could not convert set_cell parameter 'many' to integer\n.*Received invalid message"},
        {{"set_cell", "R", "1.0", 0u, "x"}, "action 'set_cell': Could not convert set_cell parameter '1.0' to"},
        {{"lock_range", "R", true, 0u, 0u, ""}, "action 'lock_range': Could not convert set_cell parameter ''"},
        {{"data_imported", "a.csv", "csv"}, "action 'data_imported': Could not convert set_cell parameter 'csv'"},
        {{"create_backend_range", "B", " ", 1u}, "Could not convert set_cell parameter ' ' to integer"},
        {{"create_hidden_range", "H", "R", 0u, "x"}, "Could not convert set_cell parameter 'x' to integer"},
        // Names that are not registered.
        {{"set_cell", "Nope", 0u, 0u, "x"}, "Could not find range 'Nope' \\[pull_update_named_range:[0-9]+\\]"},
        {{"resize", "Nope", 1u, 1u}, "Could not find range 'Nope' \\[pull_resize_named_range:[0-9]+\\]"},
        {{"lock_range", "Nope", true, 0u, 0u, 0}, "Could not find range 'Nope' \\[pull_lock_range:[0-9]+\\]"},
        {{"create_hidden_range", "H", "Nope", 0u, 0u}, "Could not find range 'Nope' \\[create_hidden_range:[0-9]+\\]"},
        {{"init_gui", "[1, 2]"}, "json_doc.isObject\\(\\)"},
        {{"init_gui", "{\"group_name\": "}, "json_doc.isObject\\(\\)"},
    };
    // The line that names the fault must be printed at this level, as EXPECT_DEATH matches it in
    // the error output of the child process.
    const SCOPED_DEBUG_LEVEL level(2);
    for (const auto& c : cases)
    {
        // pull_messages() runs in a child process, so the message stays queued in this one. A new
        // world for each case keeps it from reaching the next, and R is registered so that the
        // fault under test is the first one met.
        INSTANCE_WORLD world;
        world.add_column("R");
        world.back_end.queue(world.id(), c.message);
        EXPECT_DEATH(world.instance->pull_messages(), c.output) << describe_variant(c.message);
    }
}

TEST(GrvZanInstanceDeathTest, BrokenAgreementsStopTheProgram)
{
    INSTANCE_WORLD world;
    world.add_column("R");
    EXPECT_DEATH(world.instance->parse_message(QVariantList()), "msg.size\\(\\) > 0");
    EXPECT_DEATH(world.add_column("R"), "m_named_range_hash.contains\\(name\\) == false");
    // It has the name of the registered range but is another object. An unknown name is ignored by
    // the removal, whereas a known name with the wrong address means the registry no longer agrees
    // with its caller.
    GRV_NAMED_RANGE_COLUMN impostor(world.instance.get(), "R", "input", nullptr);
    EXPECT_DEATH(world.instance->remove_named_range(impostor), "iter.value\\(\\) == &range");
    EXPECT_DEATH(GRV_ZAN_INSTANCE::create_instance(nullptr, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN),
                 "m_lua");
    // get_range_ex() ends the program where find_range() returns null, and the brackets repeat the
    // caller's name and line as they were passed in.
    EXPECT_DEATH(world.instance->get_range_ex("Q", "driver", 7), "Could not find range 'Q' \\[driver:7\\]");
}
