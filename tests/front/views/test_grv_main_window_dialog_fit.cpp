// The dialogs of the standalone window as they open on the screen of the
// display the test runs on: the family selector that `wattrel` shows without
// a design (and with a design it cannot read), the import-warnings box of a
// bundled export sample, an error box of many lines and the About box. Each
// must open with its whole frame inside the screen's available area, its
// texts whole or scrolled (window_fit::dialog_beyond_screen). With
// WTR_SCREENSHOT_DIR set, each dialog is also grabbed into that folder
// (scripts/screenshots.sh). The tests run on a virtual display with a window
// manager (tests/support/on_screen.sh; CTest's WindowFitOnScreen.* tests); on
// Qt's offscreen platform they are skipped.

#include "grv_main_window_standalone.h"

#include "current_dir.h"
#include "instance_world.h"
#include "modal_answer.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "scoped_settings.h"
#include "temp_dir.h"
#include "window_fit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// How a case brings up its dialog.
enum class DIALOG_OPENS
{
    FAMILY_SELECTOR_WITHOUT_DESIGN,
    FAMILY_SELECTOR_FOR_MISSING_DESIGN,
    IMPORT_WARNINGS_OF_SAMPLE,
    ERROR_BOX_OF_MANY_LINES,
    ABOUT_BOX,
};

struct DIALOG_CASE
{
    const char* name;
    DIALOG_OPENS opens;
    const char* title; // of the dialog that opens
};

class GrvMainWindowDialogFit : public testing::TestWithParam<DIALOG_CASE>
{
};

namespace
{
// A text of that many numbered lines, each long enough to be read as a
// message line.
QString lines_of_text(int lines, const QString& what)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text << QStringLiteral("%1. Row %1: %2 was not taken; the default is used.").arg(line).arg(what);
    return text.join(QLatin1Char('\n'));
}
} // namespace

TEST_P(GrvMainWindowDialogFit, OpensWithItsFrameInsideTheAvailableArea)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    const DIALOG_CASE& dialog_case = GetParam();
    SCOPED_TRACE(QStringLiteral("%1 on a %2x%3 screen")
                     .arg(QLatin1String(dialog_case.name))
                     .arg(window_fit::screen_size().width())
                     .arg(window_fit::screen_size().height())
                     .toStdString());
    QStringList problems;
    const auto seen = answer_next_modal([&problems, &dialog_case](QWidget* dialog) {
        problems = window_fit::dialog_beyond_screen(*dialog);
        // With WTR_SCREENSHOT_DIR set, the dialog is grabbed into that folder
        // as dialog_<case>_<screen>.png.
        const QString shots = qEnvironmentVariable("WTR_SCREENSHOT_DIR");
        if (!shots.isEmpty())
        {
            const QSize screen = window_fit::screen_size();
            EXPECT_TRUE(QDir().mkpath(shots));
            EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/dialog_%2_%3x%4.png")
                                                .arg(shots, QLatin1String(dialog_case.name))
                                                .arg(screen.width())
                                                .arg(screen.height()),
                                            "PNG"));
        }
    });

    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const SCOPED_CMDLINE cmdline{{}};
    const TEMP_DIR folder;
    // The About box opens over a window on a design whose own messages
    // (none are expected) are written to a file.
    if (dialog_case.opens == DIALOG_OPENS::ABOUT_BOX)
        folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(folder.path());
    switch (dialog_case.opens)
    {
    case DIALOG_OPENS::ERROR_BOX_OF_MANY_LINES:
    {
        INSTANCE_WORLD world;
        world.answer({{"display_message", lines_of_text(60, QStringLiteral("the value \"fast\"")), true}});
        break;
    }
    case DIALOG_OPENS::FAMILY_SELECTOR_WITHOUT_DESIGN:
    case DIALOG_OPENS::FAMILY_SELECTOR_FOR_MISSING_DESIGN:
    case DIALOG_OPENS::IMPORT_WARNINGS_OF_SAMPLE:
    case DIALOG_OPENS::ABOUT_BOX:
    {
        if (dialog_case.opens == DIALOG_OPENS::FAMILY_SELECTOR_FOR_MISSING_DESIGN)
            test_cmdline().set_positional_arguments({QStringLiteral("missing.wtr")});
        if (dialog_case.opens == DIALOG_OPENS::IMPORT_WARNINGS_OF_SAMPLE ||
            dialog_case.opens == DIALOG_OPENS::ABOUT_BOX)
        {
            const char* const sample =
                dialog_case.opens == DIALOG_OPENS::ABOUT_BOX ? "serenta_sample.wtr" : "talvex10_export_sample.mwtr";
            std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                       folder.path() / sample);
            test_cmdline().set_positional_arguments({QString::fromLatin1(sample)});
        }
        GRV_MAIN_WINDOW_STANDALONE window;
        window.initialize_ui();
        if (dialog_case.opens == DIALOG_OPENS::ABOUT_BOX)
        {
            auto* const about = window.findChild<QAction*>(QStringLiteral("m_action_about"));
            ASSERT_NE(about, nullptr);
            about->trigger();
        }
        window.close();
        break;
    }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, QLatin1String(dialog_case.title));
    EXPECT_EQ(problems, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    BundledSamples,
    GrvMainWindowDialogFit,
    testing::Values(DIALOG_CASE{"family_selector_without_design", DIALOG_OPENS::FAMILY_SELECTOR_WITHOUT_DESIGN,
                                "Select Family"},
                    DIALOG_CASE{"family_selector_for_missing_design", DIALOG_OPENS::FAMILY_SELECTOR_FOR_MISSING_DESIGN,
                                "Select Family"},
                    DIALOG_CASE{"import_warnings_of_talvex10_export_sample", DIALOG_OPENS::IMPORT_WARNINGS_OF_SAMPLE,
                                "WTR Import Warnings"},
                    DIALOG_CASE{"error_box_of_many_lines", DIALOG_OPENS::ERROR_BOX_OF_MANY_LINES, "WTR Error"},
                    DIALOG_CASE{"about_box", DIALOG_OPENS::ABOUT_BOX, "About"}),
    [](const testing::TestParamInfo<DIALOG_CASE>& param) { return std::string(param.param.name); });
