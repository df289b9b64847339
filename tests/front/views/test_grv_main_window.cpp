/*
 * Drives the main window template, laid over a plain QMainWindow, through family choice,
 * preparation, page flags, menus, design files and edit actions. Most of it runs against a
 * scripted back end, whose received messages are compared together with the window's own log; the
 * last tests bring the window up on the bundled data instead. The path is the same throughout: the
 * form is prepared, then completed for a family, which creates the model, and only then can
 * designs be read or written. Outcomes that end the process are checked in death tests.
 */
#include "grv_main_window.h"

#include "grv_action_manager.h"
#include "grv_clipboard_support.h"
#include "grv_controller.h"
#include "grv_error_warning_model.h"
#include "grv_file_manager.h"
#include "grv_line_edit.h"
#include "grv_power_summary.h"
#include "grv_power_summary_new.h"
#include "grv_table_widget_item.h"
#include "grv_zan_instance.h"

#include "wsb_vfcq/vfcq_icon.h"

#include "captured_debug_lines.h"
#include "captured_stdout.h"
#include "current_dir.h"
#include "editor_binding.h"
#include "main_window_inventory.h"
#include "modal_answer.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scoped_cmdline.h"
#include "scoped_debug_level.h"
#include "scoped_env.h"
#include "scripted_back_end.h"
#include "temp_dir.h"
#include "template_test_window.h"
#include "zan_instance_test_access.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
using WINDOW_BASE = GRV_MAIN_WINDOW<QMainWindow>;

// The smallest window over the template (see TEMPLATE_TEST_WINDOW). A prompt
// answer, when set, stands in for the family selector.
class TEST_WINDOW : public TEMPLATE_TEST_WINDOW<WINDOW_BASE>
{
public:
    // Logs each request before answering it, as message number, family name, quoted design and
    // style number: "prompt 2 Serenta '' 0" is an unsupported command line family with Serenta
    // offered, no design and the default style. With an answer set it returns at once; without one
    // the real selector opens and blocks until something closes it.
    FAMILY_AND_DESIGN prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::MESSAGE message,
                                                        ZAN_FAMILY family,
                                                        const QString& design,
                                                        PROMPT_STYLE style) override
    {
        m_log.push_back("prompt " + std::to_string(message) + " " +
                        GRV_CONTROLLER::get_family_name(family).toStdString() + " '" + design.toStdString() + "' " +
                        std::to_string(style));
        if (m_prompt_answer)
            return *m_prompt_answer;
        return WINDOW_BASE::prompt_user_for_family_and_design(message, family, design, style);
    }
    using WINDOW_BASE::prompt_user_for_family_and_design;

    using WINDOW_BASE::central_widget;
    using WINDOW_BASE::create_thermal_recalc_widget;
    using WINDOW_BASE::edit_copy;
    using WINDOW_BASE::focus_widget_clipboard;
    using WINDOW_BASE::get_tab_by_backend_name;
    using WINDOW_BASE::get_tab_index_by_backend_name;
    using WINDOW_BASE::jump_to_tab_from_warning_error_list;
    using WINDOW_BASE::m_tab_flags;
    using WINDOW_BASE::m_zan;
    using WINDOW_BASE::map_msg_type_to_tab_flag;
    using WINDOW_BASE::populate_view_menu_actions;
    using WINDOW_BASE::read_design;
    using WINDOW_BASE::recalculate;
    using WINDOW_BASE::reset_design;
    using WINDOW_BASE::resize_table_cells;
    using WINDOW_BASE::set_flag_on_tab;
    using WINDOW_BASE::update_edit_menu_actions;
    using WINDOW_BASE::update_file_menu_actions;
    using WINDOW_BASE::write_design;

    // Empty by default, which lets the real selector open. An answer holding the INVALID family
    // still counts as set, so a test can play a cancelled prompt without any dialog.
    std::optional<FAMILY_AND_DESIGN> m_prompt_answer;
};

// The log entries that start with the prefix.
std::vector<std::string> entries(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the very start, so "prompt" finds
    // "prompt 2 ..." but no entry with that word further in. The order of the log is kept, and no
    // match gives an empty list.
    for (const std::string& entry : log)
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    return found;
}

// Whether two icons look the same (each icon of the widget library is a new
// object).
bool same_icon(const QIcon& a, const QIcon& b)
{
    // Null icons are settled first: two of them are the same, one null and one set are not. The
    // rest are compared by their pixels at 16 by 16.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// Runs the deferred deletions (removed fields, replaced widgets).
void run_deferred_deletes()
{
    // Qt carries out deleteLater only when control returns to an event loop, and most of a test
    // body runs without one. The null receiver means that the pending deletions of every object
    // are done now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Declared before a window with a model: once the window has gone, the
// ranges it released are deleted.
struct DEFERRED_DELETES
{
    DEFERRED_DELETES() = default;
    // Locals are destroyed in reverse order, so an object declared ahead of the window gets here
    // after the window's destructor, when the deletions it asked for are already queued. Declared
    // after the window it would run too early and leave them pending.
    ~DEFERRED_DELETES() { run_deferred_deletes(); }
    DEFERRED_DELETES(const DEFERRED_DELETES&) = delete;
    DEFERRED_DELETES& operator=(const DEFERRED_DELETES&) = delete;
};

using WINDOW_WORLD = TEMPLATE_WINDOW_WORLD<TEST_WINDOW>;

// Every QTableWidget cell text and whether its item is bound, as
// "table (row, col) text" or "table (row, col) -> name".
std::vector<std::string> table_widget_cells(const QWidget& root)
{
    // Cells without an item are left out, so the list can be shorter than rows times columns.
    // Typical entries are "m_power_summary_table (0, 0) Logic" for a fixed label and "extra_table
    // (0, 0) -> Some_Range" for a bound one.
    std::vector<std::string> cells;
    for (const QTableWidget* table : root.findChildren<QTableWidget*>())
        for (int row = 0; row < table->rowCount(); ++row)
            for (int col = 0; col < table->columnCount(); ++col)
                if (const QTableWidgetItem* item = table->item(row, col))
                {
                    // A QTableWidgetItem is no QObject, so the bound kind is told apart by
                    // dynamic_cast; null means an ordinary item.
                    const auto* bound = dynamic_cast<const GRV_TABLE_WIDGET_ITEM*>(item);
                    cells.push_back(table->objectName().toStdString() + " (" + std::to_string(row) + ", " +
                                    std::to_string(col) + ") " +
                                    (bound ? "-> " + bound->objectName().toStdString() : item->text().toStdString()));
                }
    return cells;
}
} // namespace

// ---------------------------------------------------------------------------
// Deciding the family and the design

TEST(GrvMainWindowFamily, DecisionOverCommandLineHostDesignFileAndSupport)
{
    const TEMP_DIR dir;
    // Two file formats take part. The own format gives its family in a family_definition block,
    // the export format in a FAMILY line near the top; each also comes in a form that names none.
    const std::string own_talvex =
        dir.write("own_talvex.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Family,Talvex 10\n");
    const std::string own_pellin =
        dir.write("own_pellin.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Family,Pellin 10\n");
    const std::string own_nameless = dir.write("own_nameless.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,logic,name,a\n");
    const std::string export_serenta =
        dir.write("export_serenta.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,1.0\nFAMILY,Serenta\nBLOCK,RAM,name,r1\n");
    const std::string export_nameless =
        dir.write("export_nameless.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,1.0\nBLOCK,RAM,name,r1\n");
    // Only the path is made here; nothing is written to it.
    const std::string missing = (dir.path() / "missing.wtr").string();
    // The length is given because the text holds a zero byte: built from a plain C string it would
    // end after three of its eight bytes.
    const std::string random = dir.write("random.wtr", std::string("\x8f\x13\xd2\0\x7a\xe4\n\x91", 8));
    const ZAN_FAMILY no_host = WINDOW_BASE::s_no_host_family;
    // The prompts show these two by their display names: WAVENHOLT reads "Serenta" and KAZRIN
    // reads "Talvex 10".
    const std::set<ZAN_FAMILY> both = {ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN};

    // The rows fix the rank of the sources: zan_test_family, then --family, then the host, then
    // the family in the design file. A higher source that cannot be used is not skipped in favour
    // of the next one: zan_test_family "Pellin 10" above --family "Serenta" ends in prompt 2, not
    // in Serenta.
    const struct
    {
        const char* what;
        const char* test_family; // zan_test_family
        const char* family;      // family
        // Replaces the design passed in: with own_nameless passed and own_talvex given here, the
        // result is KAZRIN with own_talvex, and the nameless file raises no prompt.
        std::string positional;  // first positional argument
        ZAN_FAMILY host;
        std::string design; // passed in
        std::set<ZAN_FAMILY> supported;
        // By the rows, message 0 goes with no source at all, 1 with a file that yields no usable
        // family, 2 with the command line family, 3 with an unsupported family in the file and 4
        // with an unsupported host family. Messages 5 and 6 go with an export file that does not
        // match the command line or the host. The family named after the number is the one
        // offered.
        std::string prompt; // the selector's call, empty for none
        ZAN_FAMILY result;
        // Rows with a prompt end with INVALID and no design, because that is the answer set on the
        // window below. Rows without one keep the file that was decided on, or an empty name if
        // there was none.
        std::string result_design;
    } cases[] = {
        {"nothing at all", nullptr, nullptr, "", no_host, "", both, "prompt 0 Serenta '' 0", ZAN_FAMILY::INVALID, ""},
        {"only Talvex 10 supported: its default",
         nullptr,
         nullptr,
         "",
         no_host,
         "",
         {ZAN_FAMILY::KAZRIN},
         "prompt 0 Talvex 10 '' 0",
         ZAN_FAMILY::INVALID,
         ""},
        {"--family by its code, any case", nullptr, "WAVENHOLT", "", no_host, "", both, "", ZAN_FAMILY::WAVENHOLT, ""},
        {"--family by its display name", nullptr, "talvex 10", "", no_host, "", both, "", ZAN_FAMILY::KAZRIN, ""},
        {"--family unsupported", nullptr, "Pellin 10", "", no_host, "", both, "prompt 2 Serenta '' 0",
         ZAN_FAMILY::INVALID, ""},
        {"--family unknown", nullptr, "Nonesuch", "", no_host, "", both, "prompt 2 Serenta '' 0", ZAN_FAMILY::INVALID,
         ""},
        {"--family of a family this back end lacks",
         nullptr,
         "Serenta",
         "",
         no_host,
         "",
         {ZAN_FAMILY::KAZRIN},
         "prompt 2 Talvex 10 '' 0",
         ZAN_FAMILY::INVALID,
         ""},
        {"zan_test_family wins over --family", "Talvex 10", "Serenta", "", no_host, "", both, "", ZAN_FAMILY::KAZRIN,
         ""},
        {"an unsupported zan_test_family wins too", "Pellin 10", "Serenta", "", no_host, "", both,
         "prompt 2 Serenta '' 0", ZAN_FAMILY::INVALID, ""},
        {"--family wins over the host", nullptr, "Serenta", "", ZAN_FAMILY::KAZRIN, "", both, "", ZAN_FAMILY::WAVENHOLT,
         ""},
        {"host family", nullptr, nullptr, "", ZAN_FAMILY::KAZRIN, "", both, "", ZAN_FAMILY::KAZRIN, ""},
        {"host family unsupported", nullptr, nullptr, "", ZAN_FAMILY::JAXMOOR, "", both, "prompt 4 Serenta '' 0",
         ZAN_FAMILY::INVALID, ""},
        {"host family wins over the design file", nullptr, nullptr, "", ZAN_FAMILY::WAVENHOLT, own_talvex, both, "",
         ZAN_FAMILY::WAVENHOLT, own_talvex},
        {"own design file", nullptr, nullptr, "", no_host, own_talvex, both, "", ZAN_FAMILY::KAZRIN, own_talvex},
        {"own design file without family", nullptr, nullptr, "", no_host, own_nameless, both,
         "prompt 1 Serenta '" + own_nameless + "' 0", ZAN_FAMILY::INVALID, ""},
        {"missing design file", nullptr, nullptr, "", no_host, missing, both, "prompt 1 Serenta '" + missing + "' 0",
         ZAN_FAMILY::INVALID, ""},
        {"own design file of an unsupported family", nullptr, nullptr, "", no_host, own_pellin, both,
         "prompt 3 Serenta '" + own_pellin + "' 0", ZAN_FAMILY::INVALID, ""},
        {"the positional argument replaces the design passed in", nullptr, nullptr, own_talvex, no_host, own_nameless,
         both, "", ZAN_FAMILY::KAZRIN, own_talvex},
        {"export file alone opens as its family", nullptr, nullptr, "", no_host, export_serenta, both, "",
         ZAN_FAMILY::WAVENHOLT, export_serenta},
        {"export file of the --family", nullptr, "Serenta", "", no_host, export_serenta, both, "",
         ZAN_FAMILY::WAVENHOLT, export_serenta},
        {"export file of another family than --family", nullptr, "Talvex 10", export_serenta, no_host, "", both,
         "prompt 5 Talvex 10 '" + export_serenta + "' 0", ZAN_FAMILY::INVALID, ""},
        {"export file without family and --family", nullptr, "Talvex 10", "", no_host, export_nameless, both,
         "prompt 5 Talvex 10 '" + export_nameless + "' 0", ZAN_FAMILY::INVALID, ""},
        {"export file of another family than the host's", nullptr, nullptr, "", ZAN_FAMILY::KAZRIN, export_serenta,
         both, "prompt 6 Talvex 10 '" + export_serenta + "' 0", ZAN_FAMILY::INVALID, ""},
        {"--family for a file the reader refuses", nullptr, "Talvex 10", random, no_host, "", both,
         "prompt 1 Talvex 10 '" + random + "' 0", ZAN_FAMILY::INVALID, ""},
        {"host family for a missing file", nullptr, nullptr, "", ZAN_FAMILY::KAZRIN, missing, both,
         "prompt 1 Talvex 10 '" + missing + "' 0", ZAN_FAMILY::INVALID, ""},
        {"own design file of another family than --family", nullptr, "Talvex 10", "", no_host,
         dir.write("own_serenta.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Family,Serenta\n"), both, "",
         ZAN_FAMILY::KAZRIN, (dir.path() / "own_serenta.wtr").string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each row, before the options are put on it. A null entry sets no option at
        // all, which is not the same as an empty value.
        const SCOPED_CMDLINE cmdline({});
        if (c.test_family)
            test_cmdline().set_option(ZANM_CMDLINE::ZAN_TEST_FAMILY, c.test_family);
        if (c.family)
            test_cmdline().set_option(ZANM_CMDLINE::FAMILY_ID, c.family);
        if (!c.positional.empty())
            test_cmdline().set_positional_arguments({QString::fromStdString(c.positional)});
        SCRIPTED_BACK_END back_end;
        back_end.set_supported_families(c.supported);
        TEST_WINDOW window;
        // Without this answer the rows that prompt would open a modal dialog and the loop would
        // stop there. The window is not prepared either: the decision needs only the command line,
        // the host family, the design and the back end's list of families.
        window.m_prompt_answer = WINDOW_BASE::FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
        const auto [family, design] = window.determine_family_and_design(c.host, QString::fromStdString(c.design));
        // The whole list is compared, so a row without a prompt demands that none was asked, and
        // the others demand exactly one.
        EXPECT_EQ(entries(window.m_log, "prompt"),
                  c.prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.prompt});
        EXPECT_EQ(family, c.result);
        EXPECT_EQ(design.toStdString(), c.result_design);
    }
}

TEST(GrvMainWindowFamily, ThePromptsAnswerIsTheDecision)
{
    const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::FAMILY_ID, "Pellin 10"}});
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    // The answer replaces the design as well as the family: given.wtr goes in and chosen.wtr comes
    // out, so a caller has to go on with the returned name and not with the one it passed.
    window.m_prompt_answer = WINDOW_BASE::FAMILY_AND_DESIGN(ZAN_FAMILY::KAZRIN, "chosen.wtr");
    const auto [family, design] = window.determine_family_and_design(WINDOW_BASE::s_no_host_family, "given.wtr");
    EXPECT_EQ(family, ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(design, "chosen.wtr");
}

TEST(GrvMainWindowFamily, TheSelectorAnsweredGivesItsFamilyAndCancelledGivesNone)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    window.finalize_ui_pre_family_selection();

    QString shown_message;
    bool open_existing = false;
    // Set up before the prompt is called, since that call does not return until the dialog is
    // closed. What the test wants to know is copied out while the dialog is up, because afterwards
    // there may be no dialog left to ask.
    auto answer = answer_next_modal([&](QWidget* widget) {
        auto* selector = qobject_cast<GRV_FAMILY_SELECTOR*>(widget);
        ASSERT_NE(selector, nullptr);
        shown_message = selector->m_msg_text->text();
        open_existing = selector->m_open_existing_design_file->isChecked();
        // The entry is picked by its display name. Taking value(0) gives a null item when the list
        // has no such family, instead of reading past an empty result.
        selector->m_family_list->setCurrentItem(
            selector->m_family_list->findItems("Talvex 10", Qt::MatchFixedString).value(0));
        selector->accept();
    });
    // Serenta is only the family offered; the user's pick, KAZRIN, is what comes back.
    auto [family, design] = window.prompt_user_for_family_and_design(
        GRV_FAMILY_SELECTOR::UNSUPPORTED_CMDLINE_FAMILY, ZAN_FAMILY::WAVENHOLT, QString(), WINDOW_BASE::PROMPT_DEFAULT);
    EXPECT_TRUE(answer->seen);
    EXPECT_EQ(shown_message, GRV_FAMILY_SELECTOR::message_text(GRV_FAMILY_SELECTOR::UNSUPPORTED_CMDLINE_FAMILY));
    EXPECT_FALSE(open_existing);
    EXPECT_EQ(family, ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(design, "");

    // Cancelled, with the open-existing style: no family; the window stays
    // prepared, without a model.
    answer = answer_next_modal([&](QWidget* widget) {
        auto* selector = qobject_cast<GRV_FAMILY_SELECTOR*>(widget);
        ASSERT_NE(selector, nullptr);
        open_existing = selector->m_open_existing_design_file->isChecked();
        selector->reject();
    });
    // The short overload fills in the rest and still arrives at the logging override. Its log
    // entry "prompt 0 Serenta '' 1" shows the defaults: message 0, Serenta, no design, and style 1
    // for opening an existing file.
    std::tie(family, design) = window.prompt_user_for_family_and_design(WINDOW_BASE::PROMPT_OPEN_EXISTING);
    EXPECT_TRUE(answer->seen);
    EXPECT_TRUE(open_existing);
    EXPECT_EQ(family, ZAN_FAMILY::INVALID);
    EXPECT_EQ(design, "");
    EXPECT_THAT(entries(window.m_log, "prompt"), ElementsAre("prompt 2 Serenta '' 0", "prompt 0 Serenta '' 1"));
    EXPECT_FALSE(window.model_is_loaded());
    EXPECT_FALSE(window.central_widget()->isEnabled());
    EXPECT_FALSE(window.m_dock_device_selection->isEnabled());
    // Neither accepting nor cancelling the selector creates a model. That is left to the second
    // preparation step, which takes the chosen family.
    EXPECT_EQ(back_end.model_count(), 0);
}

// A window started on a design file that gives no family shows the
// reader's own reason in the selector, as the batch run names it, and
// leaves the family list free: the file names none.
TEST(GrvMainWindowFamily, AFileWithoutAFamilyIsNamedWithItsReason)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    window.finalize_ui_pre_family_selection();
    const TEMP_DIR dir;
    const struct
    {
        std::string file;
        const char* reason;
    } cases[] = {
        {(dir.path() / "gone.wtr").string(), "does not exist."},
        {dir.write("nameless.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\nBLOCK,dsp_row_group,DSPBlocks,48\n"
                                   "BLOCK,design_end\n"),
         "names no family: choose one below to open it."},
        {dir.write("cut.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\nBLOCK,dsp_row_group,DSPBlocks,48\n"),
         "was cut short at line 3, before its family block, which every save writes: choose its family below to "
         "open what it holds."},
        {dir.write("binary.wtr", "ZAN_IMPORT_VERSION,4.2\n\x7f\x45\x4c\x46\x02\x01,\x01\x03\n\x01\x9c\x8a\n"),
         "is damaged: "},
    };
    for (const auto& c : cases)
    {
        QString shown_message;
        bool list_free = false;
        auto answer = answer_next_modal([&](QWidget* widget) {
            auto* selector = qobject_cast<GRV_FAMILY_SELECTOR*>(widget);
            ASSERT_NE(selector, nullptr);
            shown_message = selector->m_msg_text->text();
            list_free = selector->m_family_list->isEnabled();
            selector->reject();
        });
        // No answer is set on this window, so the real selector opens. The message code is the
        // same for all four files; the differing reasons can only come from the file itself.
        window.prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, ZAN_FAMILY::WAVENHOLT,
                                                 QString::fromStdString(c.file), WINDOW_BASE::PROMPT_DEFAULT);
        EXPECT_TRUE(answer->seen) << c.file;
        EXPECT_TRUE(shown_message.startsWith("The design file \"" + QString::fromStdString(c.file) + "\""))
            << shown_message.toStdString();
        EXPECT_TRUE(shown_message.contains(QString::fromUtf8(c.reason))) << shown_message.toStdString();
        EXPECT_TRUE(list_free) << c.file;
    }
}

// A run of the script driver has nobody to answer the selector: it ends with
// an "E" line and exit code 1 instead of waiting.
TEST(GrvMainWindowFamilyDeathTest, ATestRunThatNeedsTheSelectorFailsAtOnce)
{
    const struct
    {
        const char* what;
        const char* family;
        // A regular expression, not plain text: the bars and brackets are escaped because they
        // would otherwise mean alternatives and groups.
        std::string line;
    } cases[] = {
        {"no family", nullptr, "E \\| import \\| No family given: name one with --family\n"},
        {"an unsupported family", "Pellin 10",
         "E \\| import \\| The family requested on the command line \\(--family\\) is not supported"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Runs in the child process of the death test, so the changed output stream, the command
        // line and the exit do not touch the test program itself.
        const auto decide = [&c] {
            // Death tests match only what arrives on standard error, while the expected line goes
            // to standard output, so that stream is pointed there first.
            std::cout.rdbuf(std::cerr.rdbuf());
            const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_COMMAND, "import"}});
            if (c.family)
                test_cmdline().set_option(ZANM_CMDLINE::FAMILY_ID, c.family);
            SCRIPTED_BACK_END back_end;
            TEST_WINDOW window;
            window.determine_family_and_design(WINDOW_BASE::s_no_host_family, QString());
            // Reached only if the decision comes back. The zero exit code then fails the
            // expectation, and this text in the output tells why.
            std::cerr << "still running\n";
            std::exit(0);
        };
        EXPECT_EXIT(decide(), testing::ExitedWithCode(1), c.line);
    }
}

// ---------------------------------------------------------------------------
// Preparing the form

TEST(GrvMainWindowPrepare, BeforeTheFamilyTheFormIsPreparedAndDisabled)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    // Moves away from the main page first, so that finding it current further down proves that the
    // preparation switches to it.
    window.m_tab_container->setCurrentIndex(3);
    // Which tables allow editing before (the form decides).
    std::map<const QTableView*, bool> editable;
    for (const QTableView* table : window.findChildren<QTableView*>())
        editable[table] = table->editTriggers() != QAbstractItemView::NoEditTriggers;

    window.finalize_ui_pre_family_selection();

    // The order counts: shortcuts, the recent files and the stored window settings are in place
    // before the window may become visible, which comes last.
    EXPECT_THAT(window.m_log, ElementsAre("setup_shortcuts", "setup_recent_file_list", "load_window_settings",
                                          "set_current_file ''", "maybe_make_window_visible"));
    EXPECT_EQ(window.m_report_power_rail_config->objectName(), "PowerRailConfig");

    // The list is a chain of view, sorting proxy and error model. Both models belong to the
    // window, and rows come out in ascending order of column 0.
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(window.error_warning_view->model());
    ASSERT_NE(proxy, nullptr);
    auto* error_model = qobject_cast<GRV_ERROR_WARNING_MODEL*>(proxy->sourceModel());
    ASSERT_NE(error_model, nullptr);
    EXPECT_EQ(error_model->parent(), &window);
    EXPECT_EQ(proxy->parent(), &window);
    EXPECT_EQ(window.error_warning_view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(proxy->sortColumn(), 0);
    EXPECT_EQ(proxy->sortOrder(), Qt::AscendingOrder);

    ASSERT_FALSE(editable.empty());
    for (const auto& [table, was_editable] : editable)
    {
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::ContiguousSelection);
        // 30 is 2 + 4 + 8 + 16: double click, click on a selected cell, edit key and any key.
        // Merely moving to a cell, value 1, does not start editing. A table that the form made
        // read-only keeps 0.
        EXPECT_EQ(static_cast<int>(table->editTriggers()), was_editable ? 30 : 0);
    }
    for (const QSplitter* splitter : window.findChildren<QSplitter*>())
        EXPECT_FALSE(splitter->childrenCollapsible()) << splitter->objectName().toStdString();

    // Qt lists only the other docks of the tabbed group, so one entry here means two docks sharing
    // one place.
    EXPECT_THAT(window.tabifiedDockWidgets(window.m_dock_device_selection),
                ElementsAre(window.m_dock_thermal_analysis));
    const QList<QDockWidget*> docks = window.findChildren<QDockWidget*>();
    EXPECT_EQ(docks.size(), 4);
    for (const QDockWidget* dock : docks)
    {
        EXPECT_THAT(dock->styleSheet().toStdString(),
                    HasSubstr("QDockWidget::title { background: rgb(0, 113, 203); }"));
        EXPECT_THAT(dock->styleSheet().toStdString(),
                    HasSubstr("QDockWidget::close-button:pressed, QDockWidget::float-button:pressed { background: "
                              "gray; }"));
    }

    EXPECT_EQ(window.m_tab_container->currentWidget(), window.m_main_tab);
    // The pattern is not tied to the end of the name, so labels such as PowerRailConfig_Label_2
    // count too.
    const QRegularExpression label_name("_Label");
    int emptied = 0;
    for (const QLabel* label : window.findChildren<QLabel*>())
    {
        if (label_name.match(label->objectName()).hasMatch())
        {
            EXPECT_EQ(label->text(), "") << label->objectName().toStdString();
            ++emptied;
        }
    }
    // Guards the loop above, which would pass without checking anything if no label matched. The
    // logic header has no such name and so keeps its text.
    EXPECT_GT(emptied, 50);
    EXPECT_FALSE(window.findChild<QLabel*>("logic_header")->text().isEmpty());
    EXPECT_EQ(window.m_recalculate->text(), "");
    EXPECT_TRUE(same_icon(window.m_recalculate->icon(), vfcq_get_icon(VFCQ_ICON_RECALCULATE)));

    // Until a family is chosen, the pages and the two docks with inputs are locked, while the
    // power summary dock stays enabled.
    EXPECT_FALSE(window.central_widget()->isEnabled());
    EXPECT_FALSE(window.m_dock_device_selection->isEnabled());
    EXPECT_FALSE(window.m_dock_thermal_analysis->isEnabled());
    EXPECT_TRUE(window.m_dock_power_summary->isEnabled());
    EXPECT_FALSE(window.model_is_loaded());
}

namespace
{
// The widgets named after a field or its label, outside nothing.
int widgets_named(const QWidget& root, const QString& field)
{
    // Gives 2 for a field with its label, 1 for either alone and 0 once both are gone. Names are
    // compared whole, so a longer name that merely starts with the field's does not count.
    int count = 0;
    for (const QWidget* widget : root.findChildren<QWidget*>())
        if (widget->objectName() == field || widget->objectName() == field + "_Label")
            ++count;
    return count;
}
} // namespace

TEST(GrvMainWindowPrepare, AfterTheFamilyItsPagesFieldsAndSummaryAreChosen)
{
    const std::vector<QString> ambient = {"MainTA", "MainTJMAX", "MainPsiCARecommended", "MainPsiJCMax", "MainTCASE"};
    // The plain Serenta case expects these to be gone from the form, and the plain Talvex 10 case
    // expects three of them to be there.
    const std::vector<QString> serenta_only = {"Main_VCCLVoltage",     "PLLfPLLUtilization", "PLLATXPLLUtilization",
                                               "PLLCMUPLLUtilization", "IO3V_Utilization",   "HPSIO_Utilization"};
    // The Thermal page's single Psi JC Max editor is fed by no family (the
    // thermal table holds the value); the ambient fields go with Serenta.
    const std::vector<QString> unfed = {"ThermalPsiJCMax"};
    // The other way round: gone for Talvex 10 and present in the plain Serenta case.
    const std::vector<QString> talvex_only = {"HSSIAIBPower", "RAMESRAMUtilization"};
    std::vector<QString> serenta_ambient = ambient;
    serenta_ambient.insert(serenta_ambient.end(), unfed.begin(), unfed.end());
    std::vector<QString> talvex_removed = talvex_only;
    talvex_removed.insert(talvex_removed.end(), unfed.begin(), unfed.end());
    const struct
    {
        const char* what;
        ZAN_FAMILY family;
        // The switch alone does not bring the ADC page. Serenta has none with it on or off, while
        // Talvex 10 shows the page, and the ADC row of its summary, only with it on. The HBM page
        // depends on the family alone.
        bool show_adc;
        bool adc_tab, hbm_tab;
        std::vector<QString> removed, kept;
        bool new_summary;
        bool adc_summary_row;
    } cases[] = {
        {"Serenta",
         ZAN_FAMILY::WAVENHOLT,
         false,
         false,
         false,
         [&] {
             // Works on a copy, because the shorter list is used again by the next case.
             std::vector<QString> removed = serenta_ambient;
             removed.insert(removed.end(), serenta_only.begin(), serenta_only.end());
             return removed;
         }(),
         {"Main_User_Tj", "HSSIAIBPower", "RAMESRAMUtilization"},
         true,
         false},
        {"Serenta with the ADC switch",
         ZAN_FAMILY::WAVENHOLT,
         true,
         false,
         false,
         serenta_ambient,
         {"Main_User_Tj"},
         true,
         false},
        {"Talvex 10",
         ZAN_FAMILY::KAZRIN,
         false,
         false,
         true,
         talvex_removed,
         {"Main_User_Tj", "PLLfPLLUtilization", "HPSIO_Utilization", "Main_VCCLVoltage"},
         false,
         false},
        {"Talvex 10 with the ADC switch",
         ZAN_FAMILY::KAZRIN,
         true,
         true,
         true,
         talvex_removed,
         {"Main_User_Tj"},
         false,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Optional, so that the setting is touched only in cases that ask for it. It has to be in
        // place before the world is made, since that brings the window up, and being declared
        // first it also outlives the window.
        std::optional<SCOPED_CFG_VALUE> show_adc;
        if (c.show_adc)
            show_adc.emplace("zanm_show_adc_tab", "ON");
        WINDOW_WORLD world(c.family);
        TEST_WINDOW& window = world.window;
        ASSERT_TRUE(world.created);

        EXPECT_EQ(window.m_tab_container->indexOf(window.m_adc_tab) != -1, c.adc_tab);
        EXPECT_EQ(window.m_tab_container->indexOf(window.m_hbm_tab) != -1, c.hbm_tab);
        // A page whose tab was taken out stays alive and is still found.
        EXPECT_EQ(window.get_tab_by_backend_name("ADC"), window.m_adc_tab);
        // For a page taken out of the tab widget both sides are -1, although the lookup by name
        // above still gives the page itself.
        EXPECT_EQ(window.get_tab_index_by_backend_name("ADC"), window.m_tab_container->indexOf(window.m_adc_tab));
        for (const QString& field : c.removed)
            EXPECT_EQ(widgets_named(window, field), 0) << field.toStdString();
        for (const QString& field : c.kept)
            EXPECT_GT(widgets_named(window, field), 0) << field.toStdString();

        // Exactly one widget may carry this name: no second summary is left beside the family's
        // own. The window's member has to point to that one, and it takes the first place in the
        // dock's layout.
        const QList<QWidget*> summaries = window.findChildren<QWidget*>("m_power_summary");
        ASSERT_EQ(summaries.size(), 1);
        EXPECT_EQ(window.m_power_summary, summaries.front());
        EXPECT_EQ(summaries.front()->parentWidget(), window.m_dock_power_summary_contents);
        EXPECT_EQ(window.m_dock_power_summary_layout->indexOf(summaries.front()), 0);
        EXPECT_EQ(qobject_cast<GRV_POWER_SUMMARY_NEW*>(summaries.front()) != nullptr, c.new_summary);
        EXPECT_EQ(qobject_cast<GRV_POWER_SUMMARY*>(summaries.front()) != nullptr, !c.new_summary);
        bool adc_row = false;
        for (const std::string& cell : table_widget_cells(window))
        {
            // An entry reads "table (row, col) text", so this pattern catches a cell whose text
            // still starts with the "x_" mark of a fixed label.
            EXPECT_THAT(cell, testing::Not(HasSubstr(") x_")));
            adc_row = adc_row || cell.find("-> Main_ADCTotalPower") != std::string::npos;
        }
        EXPECT_EQ(adc_row, c.adc_summary_row);

        EXPECT_THAT(entries(window.m_log, "status"),
                    ElementsAre("status Initializing " + GRV_CONTROLLER::get_family_name(c.family).toStdString() +
                                " model . . . 1000"));
        ASSERT_TRUE(window.model_is_loaded());
        // The first message the back end receives is the one that starts the model, and it carries
        // the family's display name, not its code.
        EXPECT_THAT(describe_variant(world.back_end.pushed().at(0).message),
                    testing::AllOf(HasSubstr("\"initialize_controller\""),
                                   HasSubstr("\"" + GRV_CONTROLLER::get_family_name(c.family).toStdString() + "\"")));
        EXPECT_TRUE(window.central_widget()->isEnabled());
        EXPECT_TRUE(window.m_dock_device_selection->isEnabled());
        EXPECT_TRUE(window.m_dock_thermal_analysis->isEnabled());
        EXPECT_EQ(window.ThermalRecalcMode_Label->text(), ":");
        // No rail configuration arrived: both of its combo boxes and their
        // labels are hidden.
        for (const char* name : {"PowerRailConfig_Label", "PowerRailConfig_Label_2"})
        {
            const auto* label = window.findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isHidden()) << name;
            // The combo box is reached as the buddy of its label. isHidden is asked, not
            // isVisible, because it tells of an explicit hide even under a window that was never
            // shown.
            EXPECT_TRUE(label->buddy()->isHidden()) << name;
        }
    }
}

TEST(GrvMainWindowPrepare, SummaryTableCellsBecomeFixedLabelsOrBoundItems)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN);
    const auto* summary = qobject_cast<GRV_POWER_SUMMARY*>(world.window.m_power_summary);
    ASSERT_NE(summary, nullptr);
    const QTableWidget* table = summary->m_power_summary_table;
    const std::vector<std::string> cells = table_widget_cells(*summary);
    EXPECT_THAT(cells, testing::Contains("m_power_summary_table (0, 0) Logic"));
    EXPECT_THAT(cells, testing::Contains(testing::StartsWith("m_power_summary_table (0, 1) -> ")));
    for (int row = 0; row < table->rowCount(); ++row)
    {
        for (int col = 0; col < table->columnCount(); ++col)
        {
            const auto* bound = dynamic_cast<const GRV_TABLE_WIDGET_ITEM*>(table->item(row, col));
            if (bound == nullptr)
                continue;
            // A bound item has a parent of its own, and it must be the table that holds it, so
            // that the two share one lifetime.
            EXPECT_EQ(bound->parent(), table);
        }
    }
    // The label column is wide enough for its longest label: none is cut.
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < table->rowCount(); ++row)
    {
        const QTableWidgetItem* label = table->item(row, 0);
        ASSERT_NE(label, nullptr);
        // The widths are measured in the table's own font, row by row, so a longer label or a
        // larger font fails here with the label's text in the message.
        EXPECT_GE(table->columnWidth(0), metrics.horizontalAdvance(label->text())) << label->text().toStdString();
    }
    EXPECT_THAT(cells, testing::Contains(testing::EndsWith(", 0) Total, Before Veltrim Savings")));

    // Any table widget: a range name becomes a bound item with the old
    // item's look and flags, "x_" a fixed label; a cell without an item is
    // reported at level 4.
    const DEFERRED_DELETES deferred;
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW other;
    // Placed under the main page before the window is prepared, so that the search through the
    // window's tables comes across it. Row 0 gets a range name, row 1 an "x_" label, and row 2
    // stays without an item to raise the warning.
    auto* table_widget = new QTableWidget(3, 1, other.m_main_tab);
    table_widget->setObjectName("extra_table");
    auto* source = new QTableWidgetItem("Some_Range");
    source->setTextAlignment(Qt::AlignRight);
    source->setFlags(Qt::ItemIsEnabled);
    source->setBackground(Qt::yellow);
    QFont font = source->font();
    font.setItalic(true);
    source->setFont(font);
    // The table owns the item from here on, and the second preparation step puts another in its
    // place. That is why the checks below compare with the set values and do not read the source
    // item again.
    table_widget->setItem(0, 0, source);
    table_widget->setItem(1, 0, new QTableWidgetItem("x_Total"));
    other.finalize_ui_pre_family_selection();
    // Preparing for the family is what replaces the cells, so the lines are captured around that
    // call alone.
    EXPECT_THAT(captured_debug_lines(4, [&] { other.finalize_ui_post_family_selection(ZAN_FAMILY::KAZRIN); }),
                HasSubstr("warning: table 'extra_table' has no item at location (2, 0)"));
    EXPECT_EQ(table_widget->item(1, 0)->text(), "Total");
    // The fixed label lost its mark but stays an ordinary item, so no range will ever write to it.
    EXPECT_EQ(dynamic_cast<GRV_TABLE_WIDGET_ITEM*>(table_widget->item(1, 0)), nullptr);
    const auto* bound = dynamic_cast<const GRV_TABLE_WIDGET_ITEM*>(table_widget->item(0, 0));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->objectName(), "Some_Range");
    EXPECT_EQ(bound->textAlignment(), static_cast<int>(Qt::AlignRight));
    EXPECT_EQ(bound->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(bound->background().color(), QColor(Qt::yellow));
    EXPECT_TRUE(bound->font().italic());
}

TEST(GrvMainWindowPrepare, WithoutAModelIdTheWindowStaysWithoutModel)
{
    class NO_MODEL_BACK_END : public SCRIPTED_BACK_END
    {
    public:
        // Stands for a back end that cannot give out a model. The second preparation step then
        // returns false, and the pages remain locked as they were after the first.
        long create_model_instance() override { return -1; }
    } back_end;
    TEST_WINDOW window;
    window.finalize_ui_pre_family_selection();
    EXPECT_FALSE(window.finalize_ui_post_family_selection(ZAN_FAMILY::KAZRIN));
    EXPECT_FALSE(window.model_is_loaded());
    EXPECT_FALSE(window.central_widget()->isEnabled());
}

TEST(GrvMainWindowPrepare, TheInstancesAnswersReachTheWindow)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW& window = world.window;
    // Drops the entries of the start-up, so that the comparison below holds only what the signals
    // cause.
    window.m_log.clear();
    EXPECT_FALSE(window.isWindowModified());
    // The signals are raised on the instance directly, so this checks the window's connections
    // without any message from the back end.
    emit window.m_zan->user_changed_zan();
    EXPECT_TRUE(window.isWindowModified());
    // The file's format travels with the signal and ends up as the number in the log: 1 for the
    // .mwtr file and 2 for the .wtr file.
    emit window.m_zan->data_imported("a.mwtr", DESIGN_FILE_TERMS::ZANO_FORMAT);
    emit window.m_zan->data_imported("b.wtr", DESIGN_FILE_TERMS::ZAN_FORMAT);
    emit window.m_zan->data_exported("c.wtr");
    EXPECT_THAT(window.m_log, ElementsAre("enable_save_menu", "force_save_as", "opened_design a.mwtr 1",
                                          "opened_design b.wtr 2", "saved_design c.wtr"));
}

namespace
{
// Answers every pushed cell edit with nothing, and records what the window
// looked like when the script driver's first edit arrived.
struct DRIVER_WITNESS
{
    std::vector<std::string> seen;
};
} // namespace

// The script driver runs last, on a window that is ready: its first edit
// finds the pages enabled and the instance's signals connected; in a test
// run the model starts in batch mode, so its start-up errors are no boxes.
TEST(GrvMainWindowPrepare, TheScriptDriverRunsLastInBatchMode)
{
    const TEMP_DIR dir;
    // A script of a single cell edit, so that the witness has exactly one moment to record.
    const std::string script = dir.write("s.txt", "set_cell, A, 0, 0, 1\n");
    const SCOPED_CMDLINE cmdline(
        {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}, {ZANM_CMDLINE::ZAN_INPUT, script.c_str()}});
    // With this off the process is still there after the script, which the checks below depend on.
    const SCOPED_CFG_VALUE keep_open("zanm_close_after_test", "OFF");
    const SCOPED_DEBUG_LEVEL quiet(-1);
    // The witness, the window pointer and the output are declared outside the block: the responder
    // writes through references to them, and two are read after the window and the back end are
    // gone.
    DRIVER_WITNESS witness;
    TEST_WINDOW* window_pointer = nullptr;
    std::string output;
    {
        const DEFERRED_DELETES deferred;
        SCRIPTED_BACK_END back_end;
        // A message is a list whose first entry names its kind. The start of the model is answered
        // with an error message, and the script's edit makes the responder look at the window at
        // that very moment.
        back_end.set_responder([&](long id, const QVariant& message) {
            const QString kind = message.toList().value(0).toString();
            if (kind == "initialize_controller")
                back_end.queue(id, {"display_message", "Start-up failed", true});
            if (kind == "set_cell")
                witness.seen.push_back(std::string("edit, pages ") +
                                       (window_pointer->central_widget()->isEnabled() ? "enabled" : "disabled"));
        });
        TEST_WINDOW window;
        // Filled in before the model exists. The responder uses the pointer only when an edit
        // arrives, and that cannot happen until the second preparation step below.
        window_pointer = &window;
        window.finalize_ui_pre_family_selection();
        output = captured_stdout([&] { EXPECT_TRUE(window.finalize_ui_post_family_selection(ZAN_FAMILY::KAZRIN)); });
        EXPECT_TRUE(window.m_zan->is_batch_mode());
        // The start-up error is counted and not shown in a box, which nobody could close. The
        // script's own verdict, checked after the block, is success all the same.
        EXPECT_EQ(window.m_zan->get_error_count(), 1);
        EXPECT_THAT(entries(window.m_log, "enable_save_menu"), ElementsAre("enable_save_menu"));
    }
    EXPECT_THAT(witness.seen, ElementsAre("edit, pages enabled"));
    EXPECT_THAT(output, HasSubstr("finished: success"));
}

// A model that came up with errors fails the test run.
TEST(GrvMainWindowPrepareDeathTest, StartUpErrorsOfATestRunFailIt)
{
    const TEMP_DIR dir;
    const std::string script = dir.write("s.txt", "reset\n");
    const auto start = [&script] {
        // Sends standard output to standard error, the only stream a death test matches.
        std::cout.rdbuf(std::cerr.rdbuf());
        const SCOPED_CMDLINE cmdline(
            {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}, {ZANM_CMDLINE::ZAN_INPUT, script.c_str()}});
        const SCOPED_DEBUG_LEVEL quiet(-1);
        SCRIPTED_BACK_END back_end;
        back_end.set_responder([&back_end](long id, const QVariant& message) {
            if (message.toList().value(0) == "initialize_controller")
                back_end.queue(id, {"display_message", "Start-up failed", true});
        });
        // Made on the heap and never deleted, since the child process ends while the window is
        // still in use.
        auto* window = new TEST_WINDOW;
        window->finalize_ui_pre_family_selection();
        window->finalize_ui_post_family_selection(ZAN_FAMILY::KAZRIN);
        // Keeps events flowing so that a shutdown asked for by a later event can take place. The
        // loop has no end of its own; only an exit from within event handling leaves it.
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The script itself reports success, yet the code is 1: the error from the start-up is enough
    // to fail the run. The order of the two lines is part of the pattern.
    EXPECT_EXIT(start(), testing::ExitedWithCode(1), "finished: success\n\\[ Shutting down WTR \\]");
}

// ---------------------------------------------------------------------------
// Page flags

TEST(GrvMainWindowFlags, ErrorWinsOverWarningOverOtherAndClearingLeavesNoIcon)
{
    WINDOW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    TEST_WINDOW& window = world.window;
    auto* model = window.findChild<GRV_ERROR_WARNING_MODEL*>();
    ASSERT_NE(model, nullptr);
    // The icon a tab shows, by name.
    const auto icon_of = [&](int index) -> std::string {
        // Reads the icon back from the tab and names it by comparing pictures, so the check covers
        // what the user sees and not just the stored flags. A picture that is none of the three
        // gives "unknown".
        const QIcon icon = window.m_tab_container->tabIcon(index);
        const std::pair<const char*, VFCQ_ICON_ENUM> known[] = {{"error", VFCQ_ICON_MESSAGE_ERROR},
                                                                {"warning", VFCQ_ICON_MESSAGE_WARNING},
                                                                {"other", VFCQ_ICON_MESSAGE_INFORMATION}};
        if (icon.isNull())
            return "none";
        for (const auto& [name, id] : known)
            if (same_icon(icon, vfcq_get_icon(id)))
                return name;
        return "unknown";
    };
    const std::string error = "error", warning = "warning", other = "other", none = "none";
    const int logic = window.m_tab_container->indexOf(window.m_logic_tab);
    const int io_ip = window.m_tab_container->indexOf(window.m_io_ip_tab);
    using T = GRV_ERROR_WARNING_MODEL;
    // The steps build on each other, so their order matters. The flags are bits, other 1, warning
    // 2 and error 4: setting all three on Logic gives 1, 3, 7; clearing the warning leaves 5,
    // clearing the error leaves 1, and clearing the last gives 0. The icon follows the highest bit
    // still set, and clearing a bit that is not set changes nothing.
    const struct
    {
        const char* page;
        T::MSG_TYPE type;
        bool on;
        int index;
        std::string icon;
        uint32_t flags;
    } steps[] = {
        {"Logic", T::OTHER, true, logic, other, 1},
        {"Logic", T::WARNING, true, logic, warning, 3},
        {"Logic", T::ERROR, true, logic, error, 7},
        {"Logic", T::WARNING, false, logic, error, 5},
        {"Logic", T::ERROR, false, logic, other, 1},
        {"Logic", T::OTHER, false, logic, none, 0},
        {"Logic", T::ERROR, false, logic, none, 0},
        // The page name is read without case, and "-" as "_".
        {"IO-IP", T::WARNING, true, io_ip, warning, 2},
        {"io-ip", T::ERROR, true, io_ip, error, 6},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.page) + " " + std::to_string(step.type) + (step.on ? " on" : " off"));
        if (step.on)
            emit model->set_warning_and_error_flag(step.page, step.type);
        else
            emit model->clear_warning_and_error_flag(step.page, step.type);
        EXPECT_EQ(icon_of(step.index), step.icon);
        // A tab without an entry in the map reads as 0, the same as one whose flags were all
        // cleared.
        EXPECT_EQ(window.m_tab_flags.value(step.index), step.flags);
    }

    // Pages without a tab (taken out for Serenta) or without a widget flag
    // nothing.
    const QMap<int, uint32_t> flags = window.m_tab_flags;
    // The whole map is compared afterwards, so an entry made under the index -1 of a page without
    // a tab would be noticed too.
    for (const char* page : {"ADC", "HBM", "Nowhere", ""})
        emit model->set_warning_and_error_flag(page, T::ERROR);
    EXPECT_EQ(window.m_tab_flags, flags);
    // Looks at each tab again: IO-IP still has its error from the last step, and no other tab has
    // picked up an icon.
    for (int index = 0; index < window.m_tab_container->count(); ++index)
        EXPECT_EQ(icon_of(index), index == io_ip ? error : none) << index;

    EXPECT_EQ(window.map_msg_type_to_tab_flag(T::ERROR), WINDOW_BASE::TAB_FLAG_ERROR);
    EXPECT_EQ(window.map_msg_type_to_tab_flag(T::WARNING), WINDOW_BASE::TAB_FLAG_WARNING);
    EXPECT_EQ(window.map_msg_type_to_tab_flag(T::OTHER), WINDOW_BASE::TAB_FLAG_OTHER);
    // A number that is none of the three message types maps to no flag instead of to some
    // neighbour.
    EXPECT_EQ(window.map_msg_type_to_tab_flag(static_cast<T::MSG_TYPE>(3)), WINDOW_BASE::TAB_FLAG_NONE);
}

TEST(GrvMainWindowFlags, DoubleClickingAFlaggedTabShowsTheWarningsDock)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW& window = world.window;
    // The window has to be on screen: the click needs a laid-out tab bar, and the dock counts as
    // visible only inside a shown window.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.set_flag_on_tab("DSP", GRV_ERROR_WARNING_MODEL::OTHER, true);
    QTabBar* bar = window.m_tab_container->tabBar();
    // Hides the dock before each click, so a dock left open by an earlier click cannot pass for
    // the result of this one.
    const auto double_click = [&](QWidget* page) {
        window.m_dock_warnings_and_errors->hide();
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier,
                           bar->tabRect(window.m_tab_container->indexOf(page)).center());
        return window.m_dock_warnings_and_errors->isVisible();
    };
    EXPECT_FALSE(double_click(window.m_logic_tab));
    EXPECT_TRUE(double_click(window.m_dsp_tab));
    // With the flag cleared the same tab stops reacting: the current flags decide, not whether the
    // tab ever had one.
    window.set_flag_on_tab("DSP", GRV_ERROR_WARNING_MODEL::OTHER, false);
    EXPECT_FALSE(double_click(window.m_dsp_tab));
}

TEST(GrvMainWindowFlags, TheWarningsListShowsThePageOfARow)
{
    WINDOW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    TEST_WINDOW& window = world.window;
    // A plain model stands in for the list's own. The page name sits in column 0 and the message
    // in column 1.
    QStandardItemModel rows;
    for (const char* page : {"Logic", "IO-IP", "Nowhere", "ADC", "hps"})
        rows.appendRow({new QStandardItem(page), new QStandardItem("a message")});
    // A click on the message finds the page just as well, as {0, 1} shows, so the name is looked
    // up in column 0 of the clicked row. The main page as the result means no jump: for a name
    // without a page, a page without a tab, and row -1, which gives an invalid index. The
    // lower-case "hps" is still found.
    const struct
    {
        int row, col;
        QWidget* shown;
    } cases[] = {
        {0, 1, window.m_logic_tab}, {1, 0, window.m_io_ip_tab}, {2, 0, window.m_main_tab},
        {3, 1, window.m_main_tab},  {4, 0, window.m_hps_tab},   {-1, 0, window.m_main_tab},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        // Puts the main page back before each case, so that a jump from the case before cannot be
        // taken for this one's.
        window.m_tab_container->setCurrentWidget(window.m_main_tab);
        // Through the view's double click, as the user does it.
        emit window.error_warning_view->doubleClicked(rows.index(c.row, c.col));
        EXPECT_EQ(window.m_tab_container->currentWidget(), c.shown);
    }
}

// ---------------------------------------------------------------------------
// View menu, fitting tables, thermal controls

TEST(GrvMainWindowView, PageActionsAndTheCurrentTabStayInStep)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW& window = world.window;
    QTabWidget& tabs = *window.m_tab_container;
    // The disabled page and the current page are set up before the menu is filled, since the new
    // actions take both states from the tabs at that moment.
    window.m_dsp_tab->setEnabled(false);
    tabs.setCurrentWidget(window.m_logic_tab);
    QMenu& menu = *window.m_view_menu;
    window.populate_view_menu_actions(menu);

    const QList<QAction*> all = menu.actions();
    // One separator, four docks, another separator and one action for each tab. The page actions
    // therefore start at entry 6, and their order is that of the tabs.
    ASSERT_EQ(all.size(), 1 + 4 + 1 + tabs.count());
    EXPECT_TRUE(all[0]->isSeparator());
    for (int dock = 1; dock <= 4; ++dock)
    {
        // The dock is read back from its action, so the test does not depend on the order in which
        // the docks are listed.
        auto* owner = qobject_cast<QDockWidget*>(all[dock]->parent());
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(all[dock], owner->toggleViewAction());
        EXPECT_EQ(all[dock]->statusTip(), "Toggle " + owner->windowTitle() + " dock visibility");
    }
    EXPECT_TRUE(all[5]->isSeparator());
    const QList<QAction*> pages = all.mid(6);
    ASSERT_NE(pages[0]->actionGroup(), nullptr);
    EXPECT_TRUE(pages[0]->actionGroup()->isExclusive());
    for (int index = 0; index < tabs.count(); ++index)
    {
        SCOPED_TRACE(index);
        QAction* action = pages[index];
        EXPECT_EQ(action->text(), tabs.tabText(index));
        EXPECT_EQ(action->statusTip(), "Switch to " + tabs.tabText(index) + " tab");
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isEnabled(), tabs.widget(index) != window.m_dsp_tab);
        EXPECT_EQ(action->isChecked(), tabs.widget(index) == window.m_logic_tab);
        EXPECT_EQ(action->actionGroup(), pages[0]->actionGroup());
        // The page carries its action as a property, and this is the way back from a tab to its
        // menu entry. An action stored on the wrong page would check the wrong entry.
        EXPECT_EQ(tabs.widget(index)->property("sync-action").value<QAction*>(), action);
    }

    // Menu to tab, and tab to menu.
    const int report = tabs.indexOf(window.m_report_tab);
    // First from the menu to the tab, then from the tab to the menu. In the second direction
    // checking the new entry also clears the old one, because the group is exclusive.
    pages[report]->trigger();
    EXPECT_EQ(tabs.currentWidget(), window.m_report_tab);
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(pages[0]->isChecked());
    EXPECT_FALSE(pages[report]->isChecked());
}

TEST(GrvMainWindowView, FittingTablesKeepsHiddenViewsHidden)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<GRV_TABLE_VIEW*>("power_supply_currents");
    ASSERT_NE(view, nullptr);
    // One view is hidden and the other shown before fitting, and both must come out as they went
    // in. Sizing the cells must not change what the user sees.
    view->hide();
    window.error_warning_view->show();
    window.resize_table_cells();
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(window.error_warning_view->isHidden());
}

TEST(GrvMainWindowView, TheThermalControlsMoveIntoOneWidget)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    // Called on a window that was not prepared, so the widget depends only on controls that the
    // form itself creates.
    QWidget* controls = window.create_thermal_recalc_widget();
    EXPECT_EQ(controls->parentWidget(), &window);
    auto* layout = qobject_cast<QHBoxLayout*>(controls->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), window.ThermalRecalcMode_Label);
    EXPECT_EQ(layout->itemAt(1)->widget(), window.ThermalRecalcMode);
    EXPECT_EQ(layout->itemAt(2)->widget(), window.m_recalculate);
    // The controls are moved and not copied: they change their parent, while the window's own
    // members go on pointing to the same objects.
    for (QWidget* moved :
         {static_cast<QWidget*>(window.ThermalRecalcMode_Label), static_cast<QWidget*>(window.ThermalRecalcMode),
          static_cast<QWidget*>(window.m_recalculate)})
        EXPECT_EQ(moved->parentWidget(), controls);
    EXPECT_EQ(window.ThermalRecalcMode->sizeAdjustPolicy(), QComboBox::AdjustToContents);
}

// ---------------------------------------------------------------------------
// Reading, writing, resetting, recalculating

namespace
{
// Answers file requests as the back end does when they succeed.
void answer_requests(SCRIPTED_BACK_END& back_end)
{
    // Only button pushes are answered, with the action in entry 1 and the file in entry 2. The 2
    // sent back with an import is the file format, which the window logs as "opened_design in.wtr
    // 2". Any other message, the start of the model included, gets no answer.
    back_end.set_responder([&back_end](long id, const QVariant& message) {
        const QStringList list = message.toStringList();
        if (list.value(0) != "button_push")
            return;
        if (list.value(1) == "import")
            back_end.queue(id, {"data_imported", list.value(2), 2});
        if (list.value(1) == "export_zan")
            back_end.queue(id, {"data_exported", list.value(2)});
    });
}

std::string cursor_shape()
{
    // Qt gives null when no override is active, which must not be read as a cursor with a shape.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor == nullptr ? "none" : std::to_string(cursor->shape());
}
} // namespace

TEST(GrvMainWindowDesign, ReadAndWriteShowTheirStatusAndRestoreTheCursor)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN, answer_requests);
    TEST_WINDOW& window = world.window;
    const std::string wait = std::to_string(Qt::WaitCursor);
    const struct
    {
        const char* what;
        std::function<bool()> run;
        std::vector<std::string> log;
    } cases[] = {
        {"read",
         [&] { return window.read_design("in.wtr"); },
         {"status Reading in.wtr . . . 2000", "opened_design in.wtr 2"}},
        {"write",
         [&] { return window.write_design("out.wtr"); },
         {"status Writing out.wtr . . . 2000", "saved_design out.wtr"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.m_log.clear();
        // The answer has been handled by the time the call returns: the log already holds the
        // status line followed by the opened or saved design.
        EXPECT_TRUE(c.run());
        EXPECT_EQ(window.m_log, c.log);
        // The wait cursor outlasts the call. It is still there after 50 ms of event handling and
        // has to go within the next two seconds, so it is taken off by a later event and would
        // stay without a running event loop. Waiting for that also gives the next case a clean
        // start.
        EXPECT_EQ(cursor_shape(), wait);
        QTest::qWait(50);
        EXPECT_EQ(cursor_shape(), wait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::overrideCursor(), static_cast<QCursor*>(nullptr), 2000);
    }
}

TEST(GrvMainWindowDesign, ResetAndRecalculateAskTheModel)
{
    WINDOW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW& window = world.window;
    const long id = window.m_zan->get_model_id();
    // Removes the messages of the start-up, so that only the two requests below are left to
    // compare.
    world.back_end.clear_pushed();
    window.m_log.clear();
    window.reset_design();
    EXPECT_EQ(cursor_shape(), "none");
    window.recalculate();
    // Resetting also forgets the current file name. Recalculating shows its status for 500 ms,
    // against 2000 for reading and writing.
    EXPECT_THAT(window.m_log, ElementsAre("set_current_file ''", "status Recalculating . . . 500"));
    EXPECT_THAT(world.back_end.pushed_to(id), ElementsAre(HasSubstr("\"reset\""), HasSubstr("\"recalculate\"")));

    // Without a model, recalculating does nothing.
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW bare;
    bare.recalculate();
    // Neither a status line nor a message: the test for a model comes before both.
    EXPECT_TRUE(bare.m_log.empty());
    EXPECT_TRUE(back_end.pushed().empty());
}

TEST(GrvMainWindowDesignDeathTest, ReadingWritingOrResettingWithoutAModelIsAProgrammingError)
{
    const struct
    {
        const char* what;
        std::function<void(TEST_WINDOW&)> run;
    } cases[] = {
        {"read", [](TEST_WINDOW& window) { window.read_design("a.wtr"); }},
        {"write", [](TEST_WINDOW& window) { window.write_design("a.wtr"); }},
        {"reset", [](TEST_WINDOW& window) { window.reset_design(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pattern is the violated condition as the failure message prints it. All three need a
        // model, whereas recalculating without one simply returns. The window is built inside the
        // statement, so it exists only in the child process.
        EXPECT_DEATH(
            {
                SCRIPTED_BACK_END back_end;
                TEST_WINDOW window;
                c.run(window);
            },
            "m_zan != nullptr");
    }
}

// ---------------------------------------------------------------------------
// Edit and file actions

TEST(GrvMainWindowActions, EditActionsFollowTheFocusedWidget)
{
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    window.show();
    // Keyboard focus belongs to the active window, so without this and the wait below the focus
    // checks would not hold.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Five digits in the order cut, copy, paste, delete, select all: "01001" would mean that copy
    // and select all are enabled.
    const auto enabled = [&] {
        std::string states;
        for (GRV_ACTION_MANAGER::ACTION id :
             {GRV_ACTION_MANAGER::CUT, GRV_ACTION_MANAGER::COPY, GRV_ACTION_MANAGER::PASTE, GRV_ACTION_MANAGER::DELETE,
              GRV_ACTION_MANAGER::SELECT_ALL})
            states += window.action(id)->isEnabled() ? '1' : '0';
        return states;
    };

    // A plain widget without clipboard support allows nothing.
    auto* plain = new QPushButton("plain", window.m_main_tab);
    // A hidden widget does not receive the focus, so it is shown first.
    plain->show();
    plain->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), plain);
    window.update_edit_menu_actions();
    EXPECT_EQ(enabled(), "00000");

    // A line edit with a selection: copy and select all; pasting into an
    // editable one too.
    auto* edit = new GRV_LINE_EDIT(window.m_main_tab);
    edit->show();
    edit->setText("12.5");
    edit->selectAll();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Gives paste a text to offer before the states are worked out.
    QApplication::clipboard()->setText("3");
    window.update_edit_menu_actions();
    GRV_CLIPBOARD_SUPPORT& support = window.focus_widget_clipboard();
    // The actions are compared with what the focused widget's own support says, not with a fixed
    // pattern, so the check is that the window passes these answers on in the right order.
    EXPECT_EQ(enabled(), std::string(support.can_cut() ? "1" : "0") + (support.can_copy() ? "1" : "0") +
                             (support.can_paste() ? "1" : "0") + (support.can_delete() ? "1" : "0") +
                             (support.can_select_all() ? "1" : "0"));
    EXPECT_TRUE(support.can_copy());
    // Takes the "3" away first, so the text found afterwards can only come from the selection.
    QApplication::clipboard()->clear();
    window.edit_copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "12.5");

    // Focus outside the window: the window's own actions, nothing allowed.
    QWidget elsewhere;
    auto* outside = new GRV_LINE_EDIT(&elsewhere);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    outside->setText("x");
    outside->selectAll();
    outside->setFocus();
    // Switched off by hand, so that an enabled copy action below has to be the work of the update.
    for (QAction* action : {window.action(GRV_ACTION_MANAGER::CUT), window.action(GRV_ACTION_MANAGER::COPY)})
        action->setEnabled(false);
    window.update_edit_menu_actions();
    // The second digit is copy. The line edit with the focus lies in another window, and its
    // selection still decides the state of this window's action.
    EXPECT_EQ(enabled().substr(1, 1), "1");
    elsewhere.hide();
    // Gives up the focus altogether. The loss may take some event handling, so the test waits
    // until no widget has it before asking again.
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(QApplication::focusWidget() == nullptr);
    window.update_edit_menu_actions();
    EXPECT_EQ(enabled(), "00000");
}

TEST(GrvMainWindowActions, SaveActionsFollowTheModel)
{
    const DEFERRED_DELETES deferred;
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW window;
    // The states are worked out on request, so the update is called once without a model and again
    // after the model has come up.
    window.update_file_menu_actions();
    EXPECT_FALSE(window.action(GRV_ACTION_MANAGER::SAVE)->isEnabled());
    EXPECT_FALSE(window.action(GRV_ACTION_MANAGER::SAVE_AS)->isEnabled());
    window.finalize_ui_pre_family_selection();
    window.finalize_ui_post_family_selection(ZAN_FAMILY::KAZRIN);
    window.update_file_menu_actions();
    EXPECT_TRUE(window.action(GRV_ACTION_MANAGER::SAVE)->isEnabled());
    EXPECT_TRUE(window.action(GRV_ACTION_MANAGER::SAVE_AS)->isEnabled());
}

// ---------------------------------------------------------------------------
// The bundled Talvex 10 data through the real back end

// Brings the window up on the bundled data of the family; gives whether the
// model came up, and the groups and single ranges of the data that found no
// widget (each says so at level 2).
bool bring_up_on_bundled_data(TEST_WINDOW& window, ZAN_FAMILY family, std::set<std::string>& unbound)
{
    window.finalize_ui_pre_family_selection();
    bool created = false;
    const std::string lines =
        captured_debug_lines(2, [&] { created = window.finalize_ui_post_family_selection(family); });
    // A failed start leaves the caller's set untouched and skips the checks, which need a model.
    if (!created)
        return false;
    // Carries out pending deletions, so that fields taken out for the family are no longer found
    // by the caller's searches.
    run_deferred_deletes();
    EXPECT_EQ(window.m_zan->get_error_count(), 0);
    EXPECT_TRUE(window.central_widget()->isEnabled());
    // The first group is the kind and the second the name: "no matching widget found for singleton
    // 'Main_JunctionTemp'" yields Main_JunctionTemp. Names go into a set, so one reported twice
    // counts once.
    const QRegularExpression no_widget("no matching (widget found for singleton|table found for GUI group) '([^']*)'");
    for (auto match = no_widget.globalMatch(QString::fromStdString(lines)); match.hasNext();)
        unbound.insert(match.next().captured(2).toStdString());
    return true;
}

TEST(GrvMainWindowBundled, SerentaComesUpBoundToTheForm)
{
    const std::string data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const TEMP_DIR work;
    const CURRENT_DIR inside(work.path());
    // Set before the window creates its model, which reads the data from there. No scripted back
    // end is declared in this test.
    const SCOPED_ENV common("WTR_COMMON_DIR", data_dir);
    const DEFERRED_DELETES deferred;
    TEST_WINDOW window;
    std::set<std::string> unbound;
    ASSERT_TRUE(bring_up_on_bundled_data(window, ZAN_FAMILY::WAVENHOLT, unbound));
    // Shown fields of the Serenta data that the form has no editor for: the
    // report's junction temperature (the thermal forms show it as the
    // temperature in use). The transceiver page's UMT and PLL rows and the
    // Logic page's LUTRAM rows have tables that the window adds below the
    // form's.
    const std::set<std::string> known_in_data = {"Main_JunctionTemp"};
    // Compared for equality in both directions: a newly unbound field fails, and so does a listed
    // one that has gained an editor.
    EXPECT_EQ(unbound, known_in_data);
    // Of the Logic page's utilisation rows the Serenta data feeds only the
    // ALMs; the register rows and the rows counted in LABs would show blanks
    // and stay hidden.
    const auto* utilization = window.findChild<QTableWidget*>("logic_utilization_table");
    ASSERT_NE(utilization, nullptr);
    for (int row = 0; row < utilization->rowCount(); ++row)
        EXPECT_EQ(utilization->isRowHidden(row), row >= 1) << row;

    // The transceiver PLL rows are edited in their table: an entered count
    // reaches the model, and the row's power follows.
    auto* plls = window.findChild<QAbstractItemView*>("xcvr_pll_row");
    ASSERT_NE(plls, nullptr);
    ASSERT_NE(plls->model(), nullptr);
    QAbstractItemModel& pll_rows = *plls->model();
    // The column is looked up by its title and not by a fixed number. Titles may be wrapped, so
    // simplified() turns line breaks and runs of spaces into single spaces; -1 means that no such
    // column exists.
    int count_column = -1;
    for (int column = 0; column < pll_rows.columnCount(); ++column)
        if (pll_rows.headerData(column, Qt::Horizontal).toString().simplified() == "# PLLs")
            count_column = column;
    ASSERT_GE(count_column, 0);
    const QModelIndex count = pll_rows.index(0, count_column);
    EXPECT_TRUE(pll_rows.flags(count) & Qt::ItemIsEditable);
    // Uses the edit role, as an editor in the view would, so the value takes the path of a user's
    // entry.
    ASSERT_TRUE(pll_rows.setData(count, QStringLiteral("3"), Qt::EditRole));
    const GRV_ZAN_INSTANCE& zan = *window.m_zan;
    // Row 0 of the table is row 0 of the range. Both values are read right after the entry with no
    // event loop in between, so the count and the calculated power must already have arrived.
    EXPECT_EQ(zan.find_range("XCVRPllCount", __func__, __LINE__)->get_value(0, 0), QStringLiteral("3"));
    EXPECT_GT(zan.find_range("XCVRPllRowPower", __func__, __LINE__)->get_value(0, 0).toDouble(), 0.0);

    const EDITOR_BINDING binding = editor_binding(window, *window.m_zan, main_window_objects());
    EXPECT_EQ(binding.unbound, std::vector<std::string>{});
    // Keeps the empty list above from passing merely because hardly any editor was compared.
    EXPECT_GT(binding.bound, 10);
}

TEST(GrvMainWindowBundled, Talvex10ComesUpBoundToTheForm)
{
    const std::string data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const TEMP_DIR work;
    const CURRENT_DIR inside(work.path());
    const SCOPED_ENV common("WTR_COMMON_DIR", data_dir);
    const DEFERRED_DELETES deferred;
    TEST_WINDOW window;
    std::set<std::string> unbound;
    ASSERT_TRUE(bring_up_on_bundled_data(window, ZAN_FAMILY::KAZRIN, unbound));
    EXPECT_FALSE(window.m_zan->get_named_ranges().isEmpty());
    // Shown fields of the bundled architecture that neither the form nor
    // the allowed list holds: the power summary's ADC row is taken out when
    // the part has no ADC page, as the first part has not. The transceiver
    // page's UMT rows have a table that the window adds below the form's.
    const std::set<std::string> known_in_data = {"Main_ADCTotalPower"};
    EXPECT_EQ(unbound, known_in_data);
    // Every row of the Logic page's utilisation table shows, the ALMs and
    // registers also counted in LABs.
    const auto* utilization = window.findChild<QTableWidget*>("logic_utilization_table");
    ASSERT_NE(utilization, nullptr);
    // The number of rows is fixed first, so that the loop below is known to look at all four.
    ASSERT_EQ(utilization->rowCount(), 4);
    for (int row = 0; row < utilization->rowCount(); ++row)
        EXPECT_FALSE(utilization->isRowHidden(row)) << row;

    // Every editor of the form whose range the data names shows it.
    const EDITOR_BINDING binding = editor_binding(window, *window.m_zan, main_window_objects());
    EXPECT_EQ(binding.unbound, std::vector<std::string>{});
    EXPECT_GT(binding.bound, 10);

    // The I/O table has one pin-count column per direction (titles wrap
    // onto lines; compared with single spaces).
    const auto* io_rows = window.findChild<QAbstractItemView*>("io_row_group");
    ASSERT_NE(io_rows, nullptr);
    ASSERT_NE(io_rows->model(), nullptr);
    QStringList titles;
    for (int column = 0; column < io_rows->model()->columnCount(); ++column)
        titles << io_rows->model()->headerData(column, Qt::Horizontal).toString().simplified();
    // Whole titles are compared, and each has to appear exactly once; the message lists all titles
    // when one does not.
    for (const char* title : {"# Input Pins", "# Output Pins", "# Bidir Pins"})
        EXPECT_EQ(titles.count(title), 1) << title << " in " << titles.join(" | ").toStdString();
    // "# Input Pins" does not count as "# Inputs", because contains() on a string list compares
    // complete entries.
    for (const char* title : {"# Inputs", "# Outputs"})
        EXPECT_FALSE(titles.contains(title)) << title;
}
