#pragma once

#include "comp_mexe/mexe_cmdline.h"
#include "sys_mui/mui_frame_wnd.h"
#include "sys_mui/mui_host.h"

#include <QStringList>

// Drives the front end inside the host design tool as the host does.

// Parses the arguments with the option table as the host's framework does
// (mexe_parse_options), after handing the table to the command-line object.
bool host_parse_options(MEXE_CMDLINE& cmdline, const MEXE_OPTION_DEFINITION* table, const QStringList& arguments);

// The window layouts the host can create.
enum class HOST_LAYOUT
{
    TABBED,
    NAVIGATION
};

// A window the host creates through the library's factory of the layout and
// owns, for a main-window frame or a child frame, as the stand-in host does
// (MUI_HOST_WINDOW). Deleted with the driver.
class HOST_WINDOW
{
public:
    explicit HOST_WINDOW(bool is_main, HOST_LAYOUT layout = HOST_LAYOUT::TABBED);

    // The window; null when the factory made none or once it deleted itself.
    MUI_FRAME_WND* frame() const { return m_host.frame(); }

    // The host's start-up after the window exists: parses the arguments with
    // the library's option table, hands each design file to open_file (none,
    // one or several, in order), then calls the processing-complete export
    // of the layout. False when the arguments do not parse; nothing further
    // happens then.
    bool start(const QStringList& arguments, const QStringList& design_files = {});
    // The processing-complete export of the layout alone.
    void complete() const { m_host.complete(); }

private:
    MUI_HOST_WINDOW m_host;
};

// Empties the command-line holder of the front end inside the host for the
// lifetime of the object, and afterwards.
class SCOPED_MUI_CMDLINE
{
public:
    SCOPED_MUI_CMDLINE() { clear(); }
    ~SCOPED_MUI_CMDLINE() { clear(); }
    SCOPED_MUI_CMDLINE(const SCOPED_MUI_CMDLINE&) = delete;
    SCOPED_MUI_CMDLINE& operator=(const SCOPED_MUI_CMDLINE&) = delete;

private:
    static void clear();
};
