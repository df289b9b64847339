#include "sys_mui/mui_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// A tool library that cannot be loaded, or lacks an entry point, gives no
// entry points and says why.
TEST(MuiHost, AToolLibraryThatCannotServeIsNamed)
{
    std::string error;
    EXPECT_FALSE(mui_load_tool("libno_such_tool.so", MUI_TOOL_NAMES{"create", "complete", "options"}, error));
    EXPECT_NE(error.find("libno_such_tool.so"), std::string::npos) << error;

    // A library of the host's own folder without the tool's entry points.
    error.clear();
    EXPECT_FALSE(mui_load_tool("libcomp_mexe.so", MUI_TOOL_NAMES{"no_such_factory", "complete", "options"}, error));
    EXPECT_NE(error.find("no_such_factory"), std::string::npos) << error;
}

namespace
{
// A tool whose window counts the files handed to it and the calls that the
// command line is done.
int s_files_opened = 0;
int s_completions = 0;

class COUNTING_TOOL_WINDOW : public MUI_FRAME_WND
{
public:
    COUNTING_TOOL_WINDOW(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info)
        : MUI_FRAME_WND(info, state, nullptr, Qt::WindowFlags())
    {
    }
    bool open_file(const QString&) override
    {
        ++s_files_opened;
        return true;
    }
};

MUI_TOOL_ENTRY_POINTS counting_tool()
{
    MUI_TOOL_ENTRY_POINTS tool;
    tool.create_window = [](MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info) -> MUI_FRAME_WND* {
        return new COUNTING_TOOL_WINDOW(state, info);
    };
    tool.processing_complete = [](MUI_FRAME_WND*) { ++s_completions; };
    tool.options = []() {
        static const MEXE_OPTION_DEFINITION s_no_options[1] = {};
        return static_cast<const MEXE_OPTION_DEFINITION*>(s_no_options);
    };
    return tool;
}

void release_deferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// The host releases the window it made, once, whether the window asked for
// its own release before, did so already, or never did; a window that is
// gone hears no more of the start-up.
TEST(MuiHost, TheWindowIsReleasedOnceWhoeverAsksFirst)
{
    enum class WINDOW_ASKS
    {
        NEVER,
        WITHOUT_BEING_RELEASED_YET,
        AND_IS_RELEASED_BEFORE_THE_START
    };
    for (const WINDOW_ASKS asks :
         {WINDOW_ASKS::NEVER, WINDOW_ASKS::WITHOUT_BEING_RELEASED_YET, WINDOW_ASKS::AND_IS_RELEASED_BEFORE_THE_START})
    {
        SCOPED_TRACE(static_cast<int>(asks));
        s_files_opened = 0;
        s_completions = 0;
        QPointer<MUI_FRAME_WND> window;
        {
            MUI_HOST_WINDOW host(counting_tool(), true);
            window = host.frame();
            ASSERT_FALSE(window.isNull());
            if (asks != WINDOW_ASKS::NEVER)
                window->deleteLater();
            if (asks == WINDOW_ASKS::AND_IS_RELEASED_BEFORE_THE_START)
            {
                release_deferred();
                EXPECT_EQ(host.frame(), nullptr);
            }
            EXPECT_TRUE(host.start(nullptr, {"first.wtr", "second.wtr"}));
            const bool gone = asks == WINDOW_ASKS::AND_IS_RELEASED_BEFORE_THE_START;
            EXPECT_EQ(s_files_opened, gone ? 0 : 2);
            EXPECT_EQ(s_completions, gone ? 0 : 1);
        }
        EXPECT_TRUE(window.isNull());
    }
}
