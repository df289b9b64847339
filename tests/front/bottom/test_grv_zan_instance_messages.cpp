#include "grv_zan_instance.h"

#include "captured_debug_lines.h"
#include "front_end_terms.h"
#include "instance_world.h"
#include "modal_answer.h"
#include "qt_printers.h"
#include "temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Closes every modal widget that opens while it lives and records its class,
// so that a test that expects none fails instead of waiting for ever.
class MODAL_GUARD
{
public:
    MODAL_GUARD()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
            {
                m_seen.push_back(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start(10);
    }
    const std::vector<std::string>& seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::vector<std::string> m_seen;
};

const QVariantList s_error = {"display_message", "Bad <b>value</b> & more\nsecond line", true};
const QVariantList s_info = {"display_message", "Saved", false};
const QVariantList s_custom = {"display_custom_message", "Warning 1\nWarning <i>2</i>", "Import warnings"};
} // namespace

TEST(GrvZanInstanceMessages, RedirectFileTakesTheTextsAndNoBoxIsShown)
{
    const TEMP_DIR dir;
    const std::string redirect = (dir.path() / "messages.txt").string();
    INSTANCE_WORLD world(
        [&](SCRIPTED_BACK_END& back_end) { back_end.set_ini_setting("suppress_message_boxes", redirect.c_str()); });
    const MODAL_GUARD guard;
    world.answer({s_error, s_custom, s_info});
    world.instance->reset();
    EXPECT_TRUE(guard.seen().empty());
    EXPECT_EQ(file_text(redirect), "Bad <b>value</b> & more\nsecond line\nWarning 1\nWarning <i>2</i>\nSaved\n");
    EXPECT_EQ(world.instance->get_error_count(), 1);

    // Initialised again, the model's INI file may name another file: the
    // stream opens anew at its next use.
    const std::string other = (dir.path() / "other.txt").string();
    world.back_end.set_ini_setting("suppress_message_boxes", other.c_str());
    world.instance->initialize_controller(ZAN_FAMILY::KAZRIN, true);
    world.answer({s_info});
    EXPECT_TRUE(guard.seen().empty());
    EXPECT_EQ(file_text(other), "Saved\n");
}

TEST(GrvZanInstanceMessages, TraceFileTakesTheRequestsAndTheTexts)
{
    const TEMP_DIR dir;
    const std::string trace = (dir.path() / "trace.txt").string();
    INSTANCE_WORLD world(
        [&](SCRIPTED_BACK_END& back_end) { back_end.set_ini_setting("trace_actions_and_messages", trace.c_str()); });
    world.add_column("R", 3);
    world.back_end.set_responder([&world](long id, const QVariant& message) {
        if (message.toList().value(0) == "set_cell")
            world.back_end.queue(id, s_info);
    });
    const MODAL_GUARD guard;
    world.instance->push_set_cell("R", 2, 0, "5");
    world.instance->import_file("design.wtr");
    world.instance->reset();
    world.instance->export_zan("saved.wtr");
    world.instance->recalculate();
    world.answer({s_custom});
    EXPECT_TRUE(guard.seen().empty());
    EXPECT_EQ(file_text(trace), "(row:2, col:0) Setting cell 'R' to '5'\n"
                                "Saved\n"
                                "(row:-, col:-) Importing file 'design.wtr'\n"
                                "(row:-, col:-) Resetting...\n"
                                "Warning 1\nWarning <i>2</i>\n");
}

TEST(GrvZanInstanceMessages, NoStreamOpensBeforeTheModelIsInitialised)
{
    const TEMP_DIR dir;
    const std::string redirect = (dir.path() / "messages.txt").string();
    const std::string trace = (dir.path() / "trace.txt").string();
    // The initialisation answers with a message: it is shown in a box.
    const auto seen = answer_next_modal();
    INSTANCE_WORLD world([&](SCRIPTED_BACK_END& back_end) {
        back_end.set_ini_setting("suppress_message_boxes", redirect.c_str());
        back_end.set_ini_setting("trace_actions_and_messages", trace.c_str());
        back_end.set_responder([&back_end](long id, const QVariant&) { back_end.queue(id, s_info); });
    });
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Saved");
    EXPECT_FALSE(std::filesystem::exists(redirect));
    EXPECT_FALSE(std::filesystem::exists(trace));

    // Afterwards both streams open at their first use and take every text.
    world.back_end.set_responder({});
    const MODAL_GUARD guard;
    world.answer({s_error});
    EXPECT_EQ(file_text(redirect), "Bad <b>value</b> & more\nsecond line\n");
    EXPECT_EQ(file_text(trace), "Bad <b>value</b> & more\nsecond line\n");
    EXPECT_TRUE(guard.seen().empty());
}

TEST(GrvZanInstanceMessages, StreamThatCannotOpenIsTriedAgainAtTheNextUse)
{
    const TEMP_DIR dir;
    const std::filesystem::path folder = dir.path() / "later";
    const std::string redirect = (folder / "messages.txt").string();
    INSTANCE_WORLD world(
        [&](SCRIPTED_BACK_END& back_end) { back_end.set_ini_setting("suppress_message_boxes", redirect.c_str()); });
    const auto seen = answer_next_message_box(QMessageBox::Ok);
    world.answer({s_info});
    EXPECT_TRUE(seen->seen) << "no stream took the text";

    std::filesystem::create_directory(folder);
    const MODAL_GUARD guard;
    world.answer({s_info});
    EXPECT_TRUE(guard.seen().empty());
    EXPECT_EQ(file_text(redirect), "Saved\n");
}

TEST(GrvZanInstanceMessages, BoxesShowTheTextAsTypedWithLineBreaks)
{
    INSTANCE_WORLD world;
    const struct
    {
        QVariantList message;
        const char* title;
        QMessageBox::Icon icon;
        const char* text;
    } cases[] = {
        {s_error, "WTR Error", QMessageBox::Critical, "Bad &lt;b&gt;value&lt;/b&gt; &amp; more<br>second line"},
        {s_info, "WTR Message", QMessageBox::Information, "Saved"},
        {{"display_message", "<i>x</i>", "false"}, "WTR Message", QMessageBox::Information, "&lt;i&gt;x&lt;/i&gt;"},
        // The back end's source positions stay out of what the user reads.
        {{"display_message", "[model.cpp:120] Error opening d.wtr\n[import_data.cpp:88] Line 3 is cut", "true"},
         "WTR Error",
         QMessageBox::Critical,
         "Error opening d.wtr<br>Line 3 is cut"},
        // The back end writes the signs of a check's text as "&lt;" and
        // "&gt;": they show as signs.
        {{"display_message", "Valid values are: (1&lt;=Count&lt;100) or (Count&gt;200)", "true"},
         "WTR Error",
         QMessageBox::Critical,
         "Valid values are: (1&lt;=Count&lt;100) or (Count&gt;200)"},
    };
    for (const auto& c : cases)
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButtons buttons;
        const auto seen = answer_next_modal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            format = box->textFormat();
            buttons = box->standardButtons();
            EXPECT_EQ(box->parentWidget(), &world.root);
            box->button(QMessageBox::Ok)->click();
        });
        world.answer({c.message});
        EXPECT_TRUE(seen->seen) << c.text;
        EXPECT_EQ(seen->title, c.title);
        EXPECT_EQ(seen->text, c.text);
        EXPECT_EQ(icon, c.icon) << c.text;
        EXPECT_EQ(format, Qt::RichText) << "markup is escaped, so the text is shown as typed";
        EXPECT_EQ(buttons, QMessageBox::Ok) << c.text;
    }
}

TEST(GrvZanInstanceMessages, CustomMessageShowsMarkupLiterallyInTheScrollableDialog)
{
    INSTANCE_WORLD world;
    QString shown;
    QWidget* parent = nullptr;
    const auto seen = answer_next_modal([&](QWidget* widget) {
        parent = widget->parentWidget();
        auto* view = widget->findChild<QTextEdit*>();
        ASSERT_NE(view, nullptr);
        shown = view->toPlainText();
    });
    world.answer({s_custom});
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->class_name, "GRV_SCROLLABLE_DIALOG");
    EXPECT_EQ(seen->title, "Import warnings");
    EXPECT_EQ(shown, "Warning 1\nWarning <i>2</i>");
    EXPECT_EQ(parent, &world.root);

    // An import warning quotes a value with its signs as "&lt;" and "&gt;".
    const auto quoted =
        answer_next_modal([&](QWidget* widget) { shown = widget->findChild<QTextEdit*>()->toPlainText(); });
    world.answer({{"display_custom_message", "Row 1: the value \"&lt;5&gt;\" is invalid.", "WTR Import Warnings"}});
    EXPECT_TRUE(quoted->seen);
    EXPECT_EQ(shown, "Row 1: the value \"<5>\" is invalid.");
}

TEST(GrvZanInstanceMessages, BatchModeWritesDebugLinesKeepingTheNewlines)
{
    INSTANCE_WORLD world;
    world.instance->set_batch_mode(true);
    const MODAL_GUARD guard;
    EXPECT_EQ(captured_debug_lines(0,
                                   [&] {
                                       world.answer({s_error, s_info, s_custom});
                                   }),
              "ZANM_FRONT: error: Bad <b>value</b> & more\nsecond line\n"
              "ZANM_FRONT: info: Saved\n"
              "ZANM_FRONT: [Import warnings] Warning 1\nWarning <i>2</i>\n");
    EXPECT_EQ(captured_debug_lines(-1, [&] { world.answer({s_error}); }), "");
    EXPECT_TRUE(guard.seen().empty());
    EXPECT_EQ(world.instance->get_error_count(), 2);
}

// A save or an import succeeds only when the back end answers for that file
// and reports no error meanwhile.
TEST(GrvZanInstanceMessages, FileRequestsReportWhatTheBackEndAnswered)
{
    const struct
    {
        const char* what;
        std::vector<QVariantList> answers;
        bool import_result;
        bool export_result;
        bool output_fields_result;
    } cases[] = {
        {"nothing", {}, false, false, true},
        {"the file's answers", {{"data_imported", "d.wtr", 2}, {"data_exported", "d.wtr"}}, true, true, true},
        {"another file's answers", {{"data_imported", "e.wtr", 2}, {"data_exported", "e.wtr"}}, false, false, true},
        {"an error", {{"display_message", "Could not write d.wtr", true}}, false, false, false},
        {"an error with the answers",
         {{"data_imported", "d.wtr", 2}, {"data_exported", "d.wtr"}, {"display_message", "Failed", "true"}},
         false,
         false,
         false},
        {"an information", {{"data_exported", "d.wtr"}, {"data_imported", "d.wtr", 1}, s_info}, true, true, true},
    };
    for (const auto& c : cases)
    {
        INSTANCE_WORLD world;
        world.instance->set_batch_mode(true);
        world.back_end.set_responder([&](long id, const QVariant&) {
            for (const QVariantList& answer : c.answers)
                world.back_end.queue(id, answer);
        });
        const SCOPED_DEBUG_LEVEL quiet(-1);
        EXPECT_EQ(world.instance->import_file("d.wtr"), c.import_result) << c.what;
        EXPECT_EQ(world.instance->export_zan("d.wtr"), c.export_result) << c.what;
        EXPECT_EQ(world.instance->export_output_fields("d.wtr"), c.output_fields_result) << c.what;
    }
}

// An answer applied by a drain nested in another request's drain (a message
// box runs an event loop) still counts for the request that asked for it.
TEST(GrvZanInstanceMessages, SaveAnsweredInsideANestedDrainSucceeds)
{
    INSTANCE_WORLD world;
    world.back_end.set_responder([&world](long id, const QVariant& message) {
        if (message.toList().value(1) == "export_zan")
        {
            world.back_end.queue(id, s_info);
            world.back_end.queue(id, {"data_exported", "d.wtr"});
        }
    });
    // While the box is open, a recalculation drains the rest of the queue.
    const auto seen = answer_next_modal([&world](QWidget*) { world.instance->recalculate(); });
    EXPECT_TRUE(world.instance->export_zan("d.wtr"));
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(world.back_end.pending(world.id()), 0u);
}

// A pull that fails, or a message that cannot be shown, for want of memory:
// the back end is told that messages were lost, once a drain, and the drain
// goes on with what it sends (the design whole again, with its message).
// When that fails too, or a pull fails otherwise, the window says so itself,
// counts an error and ends the drain; nothing stops the program.
TEST(GrvZanInstanceMessages, APullThatFailsIsToldAndTheDrainGoesOn)
{
    INSTANCE_WORLD world;
    world.instance->set_batch_mode(true);
    const std::vector<std::string> lost = {"(\"button_push\", \"messages_lost\")"};
    world.back_end.set_responder([&world](long id, const QVariant& message) {
        if (message.toList().value(1) == "messages_lost")
            world.back_end.queue(id, {"display_message", "shown again", true});
    });
    const std::function<void()> out_of_memory = [] { throw std::bad_alloc(); };

    world.back_end.fail_pulls({{}, out_of_memory});
    std::string lines = captured_debug_lines(0, [&world] { world.answer({s_info, s_info}); });
    EXPECT_EQ(world.back_end.pushed_to(world.id()), lost);
    EXPECT_EQ(world.back_end.pending(world.id()), 0u);
    EXPECT_EQ(world.instance->get_error_count(), 1);
    EXPECT_NE(lines.find("error: shown again"), std::string::npos) << lines;

    // Lost again in the same drain: the window's own word, and the drain
    // ends.
    world.back_end.clear_pushed();
    world.back_end.fail_pulls({out_of_memory, out_of_memory});
    lines = captured_debug_lines(0, [&world] { world.answer({s_info}); });
    EXPECT_EQ(world.back_end.pushed_to(world.id()), lost);
    EXPECT_EQ(world.instance->get_error_count(), 2);
    EXPECT_NE(lines.find(std::string("error: ") + MEMORY_TERMS::s_not_enough_memory), std::string::npos) << lines;
    EXPECT_EQ(lines.find("bad_alloc"), std::string::npos) << lines;
    // The message and the back end's answer wait for the next drain.
    EXPECT_EQ(world.back_end.pending(world.id()), 2u);

    // A pull that fails otherwise (the back end told to throw its failures
    // on) is shown and ends the drain.
    world.back_end.clear_pushed();
    world.back_end.fail_pulls({[] { throw ZAN_EXCEPTION("Unknown message type: bogus", __FILE__, __LINE__); }});
    lines = captured_debug_lines(0, [&world] { world.instance->pull_messages(); });
    EXPECT_TRUE(world.back_end.pushed_to(world.id()).empty());
    EXPECT_EQ(world.instance->get_error_count(), 3);
    EXPECT_NE(lines.find("error: Unknown message type: bogus"), std::string::npos) << lines;
    EXPECT_EQ(world.back_end.pending(world.id()), 2u);
}
