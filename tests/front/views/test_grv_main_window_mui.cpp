/*
 * Checks the two main-window layouts of the MUI host against the same expectations, by typed tests
 * that run once per layout. Most tests build a window directly through a recording subclass, which
 * notes the family and design proposed and by default answers "nothing chosen", so that no dialog
 * opens and no model is made. The start-up and project tests instead let a HOST_WINDOW create the
 * plain window class and drive it. Each test first sets up a HOST_WORLD, which has to exist before
 * the window and outlive it. Modal and file-dialog answers are registered before the call that
 * opens the dialog, since that call blocks until it is answered.
 */
#include "grv_main_window_mui.h"
#include "grv_main_window_mui_new.h"

#include "captured_debug_lines.h"
#include "host_driver.h"
#include "host_state.h"
#include "modal_answer.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "ksb_gen/gen_paths.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The window receives a pointer to one of these, not a copy. Static storage keeps that pointer
// valid however long a window lives.
constexpr MUI_FRAME_INFO s_main_frame{true};
constexpr MUI_FRAME_INFO s_child_frame{false};

// The window with its protected operations open to the tests. It records
// the host's proposals to the family decision; with `decide` set it answers
// them itself instead of deciding (no selector, no model).
template <typename HOST_WINDOW_CLASS>
class WINDOW : public HOST_WINDOW_CLASS
{
    using BASE = HOST_WINDOW_CLASS;

public:
    using FAMILY_AND_DESIGN = typename BASE::FAMILY_AND_DESIGN;

    // The flag chooses the frame info that is handed to the base: true makes the host's main
    // window, false a child frame.
    explicit WINDOW(bool is_main)
        : BASE(MUI_FW_STATE_NORMAL, is_main ? &s_main_frame : &s_child_frame, nullptr, Qt::WindowFlags())
    {
        // Windows built this way have no HOST_WINDOW to drive them, so the constructor takes this
        // step itself before a test looks at menus or actions.
        this->finalize_ui_pre_family_selection();
    }

    FAMILY_AND_DESIGN determine_family_and_design(ZAN_FAMILY family, const QString& design) override
    {
        // Recorded before anything is decided, so a proposal counts even when the canned answer
        // cancels it. Tests read the length of the list to learn whether a family choice was
        // started at all.
        proposals.emplace_back(family, design);
        if (decide)
            return *decide;
        // Reached only after a test has reset `decide`. The real decision may open the family
        // selector, so such a test must have a modal answer waiting.
        return BASE::determine_family_and_design(family, design);
    }

    using BASE::force_save_as;
    using BASE::m_file_to_open;
    using BASE::m_resize_all_action;

    std::vector<std::pair<ZAN_FAMILY, QString>> proposals;
    // The default is a set optional holding INVALID and an empty design, which cancels the choice.
    // An empty optional means something else: let the base class decide.
    std::optional<FAMILY_AND_DESIGN> decide = FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
};

// The two layouts: the window class, the host's layout, the class name.
struct TABBED
{
    using CLASS = GRV_MAIN_WINDOW_MUI;
    // Handed to HOST_WINDOW so that it creates the class named by CLASS. The two must agree,
    // because tests cast the host's frame to that class.
    static constexpr HOST_LAYOUT s_layout = HOST_LAYOUT::TABBED;
    static constexpr const char* s_class_name = "GRV_MAIN_WINDOW_MUI";
};

struct NAVIGATION
{
    using CLASS = GRV_MAIN_WINDOW_MUI_NEW;
    static constexpr HOST_LAYOUT s_layout = HOST_LAYOUT::NAVIGATION;
    static constexpr const char* s_class_name = "GRV_MAIN_WINDOW_MUI_NEW";
};

// Finds an action by menu number and position. QMenu::actions() also lists hidden actions and
// separators, so these take up positions too, and adding or moving a menu entry shifts the numbers
// used throughout the tests. A position past the end is an error, not a null result.
QAction* host_action(const MUI_FRAME_WND& frame, int menu, int position)
{
    return frame.menu_record()->menu(menu)->actions().at(position);
}

// Folds both flags into one word pair, such as "visible+disabled", so a failed comparison shows
// the complete state at once.
std::string state_of(const QAction* action)
{
    return std::string(action->isVisible() ? "visible" : "hidden") + (action->isEnabled() ? "+enabled" : "+disabled");
}

// The host around a window: an empty command line, the host's registry in
// a folder of the test, the bundled data.
struct HOST_WORLD
{
    // Members are built in this order and undone in reverse. A test declares its HOST_WORLD before
    // its windows, so the windows are destroyed while the command line, registry and environment
    // are still in place.
    const SCOPED_MUI_CMDLINE cmdline;
    const SCOPED_HOST_REGISTRY registry;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;

    // A copy of a bundled sample in the test's folder.
    QString sample(const std::string& name) const
    {
        const std::filesystem::path copy = folder.path() / name;
        // Without an overwrite option copy_file throws if the target exists, so a sample can be
        // copied only once per HOST_WORLD. Working on a copy keeps the bundled file unchanged.
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + name, copy);
        return QString::fromStdString(copy.string());
    }
};

// TEST_WINDOW is the recording subclass for windows a test builds itself. HOST_CLASS is the plain
// class, needed for windows that HOST_WINDOW creates, since those are not instances of the
// subclass and must not be cast to it.
template <typename LAYOUT>
class GrvMainWindowMui : public testing::Test
{
protected:
    using TEST_WINDOW = WINDOW<typename LAYOUT::CLASS>;
    using HOST_CLASS = typename LAYOUT::CLASS;
};
} // namespace

using LAYOUTS = testing::Types<TABBED, NAVIGATION>;
TYPED_TEST_SUITE(GrvMainWindowMui, LAYOUTS);

TYPED_TEST(GrvMainWindowMui, HostActionsOfTheMainWindowFrameAndOfAChildFrame)
{
    const HOST_WORLD world;
    // Each row gives menu, position and the expected state in the main window and in a child
    // frame. For example {1, 9} is visible in both but enabled only in the main window, while {2,
    // 8} is hidden in the main window and usable in a child frame.
    const struct
    {
        int menu;
        int position;
        const char* main_state;
        const char* child_state;
    } cases[] = {
        {0, 6, "visible+enabled", "visible+enabled"},    {0, 7, "visible+enabled", "visible+enabled"},
        {0, 14, "visible+enabled", "visible+enabled"},   {0, 21, "visible+disabled", "visible+disabled"},
        {0, 22, "visible+disabled", "visible+disabled"}, {0, 23, "visible+disabled", "visible+disabled"},
        {1, 7, "hidden+disabled", "hidden+disabled"},    {1, 8, "hidden+disabled", "hidden+disabled"},
        {1, 9, "visible+enabled", "visible+disabled"},   {1, 13, "visible+enabled", "visible+disabled"},
        {2, 8, "hidden+disabled", "visible+enabled"},    {2, 9, "hidden+disabled", "visible+enabled"},
        {2, 10, "hidden+disabled", "visible+enabled"},   {2, 15, "hidden+disabled", "visible+enabled"},
        {2, 13, "hidden+disabled", "visible+enabled"},
    };
    // A hidden action reads as disabled (QAction).
    for (const bool is_main : {true, false})
    {
        SCOPED_TRACE(is_main ? "main window" : "child frame");
        typename TestFixture::TEST_WINDOW window(is_main);
        // Only the host's main window shows itself.
        EXPECT_EQ(window.isVisible(), is_main);
        // Runs before the menu is refreshed below, because the refresh changes a state listed
        // here: {0, 14} starts out enabled and is disabled afterwards.
        for (const auto& c : cases)
            EXPECT_EQ(state_of(host_action(window, c.menu, c.position)), is_main ? c.main_state : c.child_state)
                << c.menu << " " << c.position;
        // The navigation layout's child frame also hides Window 56.
        const bool navigation_child = TypeParam::s_layout == HOST_LAYOUT::NAVIGATION && !is_main;
        // Expected hidden in one of the four combinations, the navigation layout with is_main
        // false, and visible in the other three.
        EXPECT_EQ(host_action(window, 6, 56)->isVisible(), !navigation_child);
        EXPECT_TRUE(window.menu_record()->menu(1)->menuAction()->isVisible());
        EXPECT_TRUE(window.menu_record()->menu(2)->menuAction()->isVisible());
        // Save waits for a model.
        EXPECT_TRUE(host_action(window, 0, 13)->isVisible());
        // Emitting the signal by hand runs the menu's update slots as opening it would, without
        // showing a menu on screen.
        window.menu_record()->menu(0)->aboutToShow();
        EXPECT_FALSE(host_action(window, 0, 13)->isEnabled());
        EXPECT_FALSE(host_action(window, 0, 14)->isEnabled());

        // The main window must leave Cut without a key, and only a child frame carries the
        // standard Cut, Copy and Paste shortcuts.
        const QKeySequence cut = host_action(window, 1, 9)->shortcut();
        EXPECT_EQ(cut, is_main ? QKeySequence() : QKeySequence(QKeySequence::Cut));
        if (!is_main)
        {
            EXPECT_EQ(host_action(window, 1, 10)->shortcut(), QKeySequence(QKeySequence::Copy));
            EXPECT_EQ(host_action(window, 1, 11)->shortcut(), QKeySequence(QKeySequence::Paste));
        }

        // "Resize All Columns" on the host's main window only.
        if (is_main)
        {
            // Fatal on purpose, since the next lines dereference the pointer.
            ASSERT_NE(window.m_resize_all_action, nullptr);
            EXPECT_EQ(window.m_resize_all_action->text(), "&Resize All Columns");
            EXPECT_EQ(window.m_resize_all_action->shortcut(), QKeySequence(Qt::Key_F5));
            // As a QObject child of the window the action is deleted together with it, while the
            // menu merely lists it.
            EXPECT_EQ(window.m_resize_all_action->parent(), &window);
            EXPECT_TRUE(window.menu_record()->menu(2)->actions().contains(window.m_resize_all_action));
        }
        else
        {
            EXPECT_EQ(window.m_resize_all_action, nullptr);
        }

        // The thermal recalculation controls at the right end of the menu bar.
        const QWidget* const corner = window.menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr);
        EXPECT_NE(corner->findChild<QWidget*>("ThermalRecalcMode"), nullptr);
        EXPECT_NE(corner->findChild<QWidget*>("m_recalculate"), nullptr);
    }
}

TYPED_TEST(GrvMainWindowMui, TheDebugActionFollowsTheHostSwitch)
{
    const HOST_WORLD world;
    for (const char* debug : {"ON", "OFF"})
    {
        // Set before the window is built and restored after it is destroyed, so each round sees
        // one value for the window's whole life.
        const SCOPED_CFG_VALUE debug_msg("debug_msg", debug);
        // The main window is used because the child frame shows this action in the first test
        // without the switch being set there, so only the main window can reveal its effect.
        const typename TestFixture::TEST_WINDOW window(true);
        EXPECT_EQ(state_of(host_action(window, 2, 13)),
                  std::string(debug) == "ON" ? "visible+enabled" : "hidden+disabled");
    }
}

TYPED_TEST(GrvMainWindowMui, MetaObjectInterfacesAndTheActionMap)
{
    const HOST_WORLD world;
    typename TestFixture::TEST_WINDOW window(false);
    EXPECT_STREQ(window.metaObject()->className(), TypeParam::s_class_name);
    EXPECT_EQ(window.qt_metacast(TypeParam::s_class_name), static_cast<void*>(&window));
    // qt_metacast returns an untyped pointer, so it must already point at the matching base
    // subobject. With multiple inheritance that address can differ from the window's own, hence
    // the static_cast on the expected side.
    EXPECT_EQ(window.qt_metacast("GRV_ACTION_MANAGER"), static_cast<GRV_ACTION_MANAGER*>(&window));
    EXPECT_EQ(window.qt_metacast("GRV_FILE_MANAGER"), static_cast<GRV_FILE_MANAGER*>(&window));
    EXPECT_EQ(window.qt_metacast("MUI_FRAME_WND"), static_cast<MUI_FRAME_WND*>(&window));
    EXPECT_EQ(window.qt_metacast("QMainWindow"), static_cast<QMainWindow*>(&window));
    // A class name outside the window's hierarchy must give null, which shows that the lookup does
    // not accept just any name.
    EXPECT_EQ(window.qt_metacast("GRV_MAIN_WINDOW_STANDALONE"), nullptr);
    // Widgets inside find the window's services.
    QWidget* inside = window.template findChild<QWidget*>("m_recalculate");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(GRV_ACTION_MANAGER::get(inside), static_cast<GRV_ACTION_MANAGER*>(&window));
    EXPECT_EQ(GRV_FILE_MANAGER::get(inside), static_cast<GRV_FILE_MANAGER*>(&window));

    // Indexed by the numeric action id: id 0 is menu 0, position 7, and id 4 is menu 1, position
    // 7. The eleven entries cover ids 0 to 10, so reordering the enum means reordering this list.
    const std::pair<int, int> places[] = {{0, 7}, {0, 6},  {0, 13}, {0, 14}, {1, 7}, {1, 8},
                                          {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}};
    for (int id = 0; id <= 10; ++id)
        EXPECT_EQ(window.action(static_cast<GRV_ACTION_MANAGER::ACTION>(id)),
                  host_action(window, places[id].first, places[id].second))
            << id;
    // The ids just outside both ends, -1 and 11, must give null instead of reading past the map.
    EXPECT_EQ(window.action(static_cast<GRV_ACTION_MANAGER::ACTION>(-1)), nullptr);
    EXPECT_EQ(window.action(static_cast<GRV_ACTION_MANAGER::ACTION>(11)), nullptr);
}

// Creates a window of each class twice and prints the debug lines; run in a
// process of its own by the test below, since the banners are printed once
// per process.
TEST(GrvMainWindowMuiBannerProcess, DISABLED_CreateWindows)
{
    const HOST_WORLD world;
    const std::string lines = captured_debug_lines(2, [] {
        // Two rounds create eight windows, four of each class. A banner tied to each window or
        // each round would therefore be counted too often by the parent test.
        for (int round = 0; round < 2; ++round)
        {
            const WINDOW<GRV_MAIN_WINDOW_MUI> child(false);
            const WINDOW<GRV_MAIN_WINDOW_MUI> main(true);
            const WINDOW<GRV_MAIN_WINDOW_MUI_NEW> new_child(false);
            const WINDOW<GRV_MAIN_WINDOW_MUI_NEW> new_main(true);
        }
    });
    // Standard output is the channel to the parent process, which searches this text for the
    // banners.
    std::fputs(lines.c_str(), stdout);
}

TEST(GrvMainWindowMuiBanners, EachWorkaroundBannerIsPrintedOncePerProcessAndClass)
{
    QProcess process;
    // Starts this same test program again. The extra flag is needed because the DISABLED_ prefix
    // keeps the test out of normal runs, and the filter keeps the child from running the other
    // tests, including this one.
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=GrvMainWindowMuiBannerProcess.*"});
    // Waits up to two minutes. The result is also false if the process could not be started.
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Three banners, once for each window class.
    EXPECT_EQ(out.count("****** HACK WARNING ******"), 6) << out.toStdString();
    EXPECT_EQ(out.count("**** END HACK WARNING ****"), 6);
    // Each description appears twice, once per window class, and three descriptions times two give
    // the six banners counted above.
    for (const char* description :
         {"Hiding undo/redo actions", "Disabling File > Print actions", "Enabling menu items in ZANM"})
        EXPECT_EQ(out.count(QStringLiteral("\tDescription: %1.").arg(description)), 2) << description;
    EXPECT_EQ(out.count("grv_main_window_mui_base.h:"), 6);
    EXPECT_EQ(out.count("tracking case"), 6);
}

TYPED_TEST(GrvMainWindowMui, TheHostProposesTheProjectFamilyAndItsExportFile)
{
    const HOST_WORLD world;
    // The family value expected when there is no project, or a project without a family. It
    // differs from INVALID, which stands for a project family that is not recognised.
    const ZAN_FAMILY none = static_cast<ZAN_FAMILY>(6);
    // The family decides which export file is proposed: JAXMOOR gets v1.mwtr, KAZRIN gets v2.mwtr.
    // Without a read lock the family is still proposed but the design is empty, as in the "no
    // lock" row.
    const struct
    {
        const char* name;
        std::optional<DEV_FAMILY_ENUM> project; // none: no project open
        bool lock_available;
        bool host_holds_lock;
        ZAN_FAMILY family;
        const char* design;
        int locks_taken;
    } cases[] = {
        {"no project", std::nullopt, true, false, none, "", 0},
        {"project without family", DEV_FAMILY_NONE, true, false, none, "", 0},
        {"Talvex 10 reads 1756", DEV_FAMILY_TALVEX10, true, false, ZAN_FAMILY::KAZRIN, "v2.mwtr", 1},
        {"Pellin 10 reads 1755", DEV_FAMILY_PELLIN10, true, false, ZAN_FAMILY::JAXMOOR, "v1.mwtr", 1},
        {"unknown family", DEV_FAMILY_CORRIN, true, false, ZAN_FAMILY::INVALID, "v2.mwtr", 1},
        {"family 72", DEV_FAMILY_CORRIN_PROTOTYPE, true, false, ZAN_FAMILY::INVALID, "", 0},
        {"no lock", DEV_FAMILY_SERENTA, false, false, ZAN_FAMILY::WAVENHOLT, "", 0},
        {"host's lock", DEV_FAMILY_SERENTA, false, true, ZAN_FAMILY::WAVENHOLT, "v2.mwtr", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the window so that it is destroyed after it, and left empty in the first
        // row, where no project may exist.
        std::optional<SCOPED_HOST_PROJECT> project;
        if (c.project)
        {
            project.emplace(*c.project);
            project->set_export_file(ACF_WTR_EXPORT_FILE, "v1.mwtr");
            project->set_export_file(ACF_WTR_EXPORT_FILE_V2, "v2.mwtr");
            // The host's lock is taken before availability is set, because the "host's lock" row
            // then makes further locks unavailable. The window must still read the export file
            // under the lock already held.
            if (c.host_holds_lock)
                project->manager().read_lock(true);
            project->manager().set_read_lock_available(c.lock_available);
        }
        typename TestFixture::TEST_WINDOW window(false);
        // Finishing start-up is what makes the host propose a family, and it must do so exactly
        // once.
        window.cmdline_processing_complete();
        ASSERT_EQ(window.proposals.size(), 1u);
        EXPECT_EQ(window.proposals[0].first, c.family);
        EXPECT_EQ(window.proposals[0].second, c.design);
        EXPECT_FALSE(window.model_is_loaded());
        if (project)
        {
            EXPECT_EQ(project->manager().read_locks_taken(), c.locks_taken);
            // The window releases the lock it took, and only that one.
            EXPECT_EQ(project->manager().read_locks_held(), c.host_holds_lock ? 1 : 0);
        }
    }
}

TYPED_TEST(GrvMainWindowMui, AnUnknownProjectFamilyAsksTheUserWithTheSelector)
{
    const HOST_WORLD world;
    const SCOPED_HOST_PROJECT project(DEV_FAMILY_CORRIN);
    typename TestFixture::TEST_WINDOW window(false);
    // Emptying `decide` sends the proposal on to the base class. For this family the proposal is
    // INVALID, as the table in the previous test shows, so the selector has to come up.
    window.decide.reset();
    const auto selector = answer_next_modal();
    window.cmdline_processing_complete();
    EXPECT_TRUE(selector->seen);
    EXPECT_EQ(selector->class_name, "GRV_FAMILY_SELECTOR");
    EXPECT_FALSE(window.model_is_loaded());
}

TYPED_TEST(GrvMainWindowMui, AFileHandedBeforeStartUpBecomesTheCommandLinesDesign)
{
    const HOST_WORLD world;
    // Here the host creates the window, so its start-up order is tested as well and no proposals
    // are recorded.
    HOST_WINDOW host(false, TypeParam::s_layout);
    // The later of two files wins; a design without a family header asks the
    // user, who cancels here.
    const QString first = QString::fromStdString(world.folder.write("first.wtr", "not a design"));
    const QString second = QString::fromStdString(world.folder.write("second.wtr", "not a design"));
    const auto cancelled = answer_next_modal();
    ASSERT_TRUE(host.start({}, {first, second}));
    EXPECT_TRUE(cancelled->seen);
    ASSERT_NE(host.frame(), nullptr);
    auto& window = static_cast<typename TestFixture::HOST_CLASS&>(*host.frame());
    EXPECT_FALSE(window.model_is_loaded());
    // Only the second path remains: the earlier file is replaced, not queued in front of it.
    EXPECT_EQ(zanm_get_cmdline()->get_positional_arguments(), QStringList{second});

    // Starting again asks again, with the same design on the command line.
    const auto again = answer_next_modal();
    host.complete();
    EXPECT_TRUE(again->seen);
    EXPECT_EQ(zanm_get_cmdline()->get_positional_arguments(), QStringList{second});
}

TYPED_TEST(GrvMainWindowMui, NewFileStartsTheFamilyChoiceInAChildFrameOnly)
{
    const HOST_WORLD world;
    for (const bool is_main : {true, false})
    {
        SCOPED_TRACE(is_main ? "main window" : "child frame");
        typename TestFixture::TEST_WINDOW window(is_main);
        // The base's refusal stops it.
        window.set_base_results(false, true, true);
        EXPECT_FALSE(window.new_file());
        EXPECT_TRUE(window.proposals.empty());
        window.set_base_results(true, true, true);
        // A child frame starts the family choice, cancelled here.
        EXPECT_EQ(window.new_file(), is_main);
        EXPECT_EQ(window.proposals.size(), is_main ? 0u : 1u);
        // Counts both calls, the refused one included, so the base is asked each time.
        EXPECT_EQ(window.base_new_file_calls(), 2);
    }
}

TYPED_TEST(GrvMainWindowMui, NewAndOpenWithoutAModelAskAfterSaveModified)
{
    const HOST_WORLD world;
    typename TestFixture::TEST_WINDOW window(false);
    // The host's File New of a child frame reaches the window.
    window.set_save_modified_answer(false);
    host_action(window, 0, 6)->trigger();
    EXPECT_TRUE(window.proposals.empty());
    window.set_save_modified_answer(true);
    host_action(window, 0, 6)->trigger();
    EXPECT_EQ(window.proposals.size(), 1u);
    EXPECT_EQ(window.save_modified_calls(), 2);

    // Open without a model: the selector with its open-existing group.
    bool open_existing_checked = false;
    // `decide` is still set and would answer a proposal without a dialog, so the selector seen
    // here is opened by another path than File New's. The callback inspects the group box while
    // the dialog is up.
    const auto selector = answer_next_modal([&](QWidget* dialog) {
        const QGroupBox* group = dialog->findChild<QGroupBox*>("m_open_existing_design_file");
        open_existing_checked = group != nullptr && group->isChecked();
    });
    host_action(window, 0, 7)->trigger();
    EXPECT_TRUE(selector->seen);
    EXPECT_TRUE(open_existing_checked);
    EXPECT_FALSE(window.model_is_loaded());
}

TYPED_TEST(GrvMainWindowMui, OpenFileWaitsForTheModelAndSaveFileNeedsOne)
{
    const HOST_WORLD world;
    typename TestFixture::TEST_WINDOW window(true);
    // Returns true although nothing has been opened yet. The path is only remembered, and a second
    // call replaces it, so b.wtr is the one left waiting.
    EXPECT_TRUE(window.open_file("a.wtr"));
    EXPECT_TRUE(window.open_file("b.wtr"));
    EXPECT_EQ(window.m_file_to_open, "b.wtr");
    EXPECT_TRUE(window.base_opened_files().isEmpty());
    // Without a model saving fails, and the base must not be told of a saved file.
    EXPECT_FALSE(window.save_file(QString::fromStdString((world.folder.path() / "x.wtr").string())));
    EXPECT_TRUE(window.base_saved_files().isEmpty());

    window.force_save_as();
    // Comparing with the literal 4 also pins the numeric value of the flag, not just that it is
    // set.
    EXPECT_EQ(window.state_flags() & MUI_FW_FLAG_FORCE_SAVE_AS, 4);
}

TYPED_TEST(GrvMainWindowMui, FileDialogsComeFromTheHost)
{
    const HOST_WORLD world;
    typename TestFixture::TEST_WINDOW window(false);
    // The starting values -1, Directory and false match none of the results expected below, so a
    // dialog that never ran cannot pass for one that did.
    struct SEEN
    {
        QStringList filters;
        QString selected_filter;
        int mode = -1;
        QFileDialog::FileMode file_mode = QFileDialog::Directory;
        QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
        QString title;
        bool parented = false;
    };
    const auto answer = [&window](SEEN& seen, bool accepted, QStringList files) {
        // The callback runs after this helper has returned, so `accepted` and `files` are copied,
        // while `seen` and `window` are references to locals of the test. It serves the next
        // dialog only, hence a new call before each one.
        vfcq_set_next_file_dialog_answer([&seen, &window, accepted, files](const VFCQ_NATIVE_FILE_DLG& dialog) {
            // The values are assigned by position and must stay in the order in which SEEN
            // declares its members.
            seen = SEEN{
                dialog.nameFilters(), dialog.selectedNameFilter(), dialog.special_mode(),           dialog.fileMode(),
                dialog.acceptMode(),  dialog.windowTitle(),        dialog.parentWidget() == &window};
            return VFCQ_FILE_DLG_ANSWER{accepted, files};
        });
    };

    SEEN seen;
    answer(seen, true, {"/d/one.wtr"});
    EXPECT_EQ(window.get_file_to_open("ignored"), "/d/one.wtr");
    const QString open_filter = vfcq_create_filter(FIO_FILE_TYPE_WTR_OPEN, "", VFCQ_EDITOR_ALL);
    EXPECT_EQ(seen.filters, QStringList({open_filter, "All Files (*)"}));
    EXPECT_EQ(seen.selected_filter, open_filter);
    EXPECT_EQ(seen.mode, 1);
    EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.title, "Open WTR File");
    EXPECT_TRUE(seen.parented);
    EXPECT_EQ(window.save_modified_calls(), 1);

    // Accepted, but the host's unsaved changes may not be dropped; rejected.
    window.set_save_modified_answer(false);
    answer(seen, true, {"/d/two.wtr"});
    EXPECT_EQ(window.get_file_to_open(QString()), "");
    EXPECT_EQ(window.save_modified_calls(), 2);
    answer(seen, false, {});
    EXPECT_EQ(window.get_file_to_open(QString()), "");
    // Still 2: a rejected dialog ends the matter before unsaved changes are asked about. The
    // question comes only after a file has been accepted.
    EXPECT_EQ(window.save_modified_calls(), 2);

    answer(seen, true, {"/d/three.wtr"});
    EXPECT_EQ(window.get_file_to_save_as("ignored"), "/d/three.wtr");
    const QString save_filter = vfcq_create_filter(FIO_FILE_TYPE_WTR_SAVE, "", VFCQ_EDITOR_ALL);
    EXPECT_EQ(seen.filters, QStringList({save_filter, "All Files (*)"}));
    EXPECT_EQ(seen.mode, 2);
    EXPECT_EQ(seen.file_mode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.title, "Save WTR File");
    answer(seen, false, {});
    EXPECT_EQ(window.get_file_to_save_as(QString()), "");
    // Choosing a name to save under drops nothing, so neither save dialog adds to the count.
    EXPECT_EQ(window.save_modified_calls(), 2);
}

TYPED_TEST(GrvMainWindowMui, RecentFilesAreTheHostsListOfThisProgram)
{
    const HOST_WORLD world;
    typename TestFixture::TEST_WINDOW window(false);
    EXPECT_TRUE(window.get_recent_files().isEmpty());
    // The host keys each list by the program's module file name followed by a fixed suffix. The
    // entry written under "other" belongs to a different program and must not show up.
    const QString name = QString::fromLocal8Bit(gen_get_module_filename().c_str()) + CFGQ_VFCQ_MRU_FILES;
    world.registry.set_value(CFGQ_SUB_KEY_RECENT_FILES, name, QStringList({"/d/b.wtr", "/d/a.wtr"}));
    world.registry.set_value(CFGQ_SUB_KEY_RECENT_FILES, "other" + QString(CFGQ_VFCQ_MRU_FILES), QStringList{"x"});
    // The window existed, and had already returned an empty list, before the values were written.
    // The list is therefore read on each call, and its order is kept.
    EXPECT_EQ(window.get_recent_files(), QStringList({"/d/b.wtr", "/d/a.wtr"}));
}

// The host opens a Talvex 10 project whose export file is the bundled sample:
// the window opens it, forces the next save to ask for a name, reports the
// opened file to the frame, and saves the design through save_file.
TYPED_TEST(GrvMainWindowMui, AHostProjectOpensItsExportFileAndTheDesignIsSaved)
{
    const HOST_WORLD world;
    const SCOPED_HOST_PROJECT project(DEV_FAMILY_TALVEX10);
    // Copied once outside the loop, because a second copy under the same name in this folder would
    // throw.
    const QString export_file = world.sample("talvex10_export_sample.mwtr");
    project.set_export_file(ACF_WTR_EXPORT_FILE_V2, export_file);
    for (const bool is_main : {false, true})
    {
        SCOPED_TRACE(is_main ? "main window" : "child frame");
        HOST_WINDOW host(is_main, TypeParam::s_layout);
        ASSERT_NE(host.frame(), nullptr);
        auto& window = static_cast<typename TestFixture::HOST_CLASS&>(*host.frame());
        // The import lists its warnings in a dialog.
        const auto warnings = answer_next_modal();
        ASSERT_TRUE(host.start({}));
        EXPECT_EQ(warnings->title, "WTR Import Warnings");
        ASSERT_TRUE(window.model_is_loaded());
        EXPECT_EQ(window.base_opened_files(), QStringList{export_file});
        EXPECT_EQ(window.state_flags() & MUI_FW_FLAG_FORCE_SAVE_AS, MUI_FW_FLAG_FORCE_SAVE_AS);

        // A second start-up does nothing once a model exists.
        host.complete();
        // The list still has one entry, so the export file was not opened again.
        EXPECT_EQ(window.base_opened_files().size(), 1);

        const QString saved = QString::fromStdString((world.folder.path() / "saved.wtr").string());
        // Both rounds save to the same path. Without removing the file, the second round would
        // find the first round's copy and the existence check would prove nothing.
        QFile::remove(saved);
        EXPECT_TRUE(window.save_file(saved));
        EXPECT_TRUE(QFile::exists(saved));
        EXPECT_EQ(window.base_saved_files(), QStringList{saved});

        // Save is enabled with a model; New resets the design after
        // save_modified.
        window.menu_record()->menu(0)->aboutToShow();
        EXPECT_TRUE(host_action(window, 0, 13)->isEnabled());
        host_action(window, 0, 6)->trigger();
        EXPECT_TRUE(window.model_is_loaded());
        EXPECT_EQ(window.save_modified_calls(), 1);

        // Open with a model asks through the host's dialog and reads the
        // file chosen.
        vfcq_set_next_file_dialog_answer([&saved](const VFCQ_NATIVE_FILE_DLG&) {
            return VFCQ_FILE_DLG_ANSWER{true, {saved}};
        });
        host_action(window, 0, 7)->trigger();
        // The new path is added after the export file. Opening it also shows that the file just
        // saved can be read back.
        EXPECT_EQ(window.base_opened_files(), QStringList({export_file, saved}));
    }
}
