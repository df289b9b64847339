#pragma once

#include "wsb_vfcq/vfcq_main_window.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QMenu;

// How a frame window of the host starts.
enum MUI_FW_STATE_ENUM : int
{
    MUI_FW_STATE_NORMAL = 0,
    MUI_FW_STATE_MAXIMIZED = 1,
    MUI_FW_STATE_MINIMIZED = 2,
};

// What the host tells a frame window it creates.
struct MUI_FRAME_INFO
{
    // The frame is the host application's main window (the tool runs on its
    // own); otherwise it is a child frame inside the host's main window.
    bool is_main = false;
};

// The bits of a frame window's state byte.
enum MUI_FW_FLAG : uint8_t
{
    // The frame's next save must ask for a new file name.
    MUI_FW_FLAG_FORCE_SAVE_AS = 4,
};

// The host's menus of a frame window, at fixed positions: 0 File, 1 Edit,
// 2 View, 3 Project, 4 Processing, 5 Tools, 6 Window. The actions of each
// menu stand at fixed positions too (see platform/README.md); a tool finds
// them by position.
class MUI_MENU_RECORD
{
public:
    static constexpr int s_menu_count = 7;

    // The menu at the position; null outside 0 to 6.
    QMenu* menu(int position) const;

private:
    friend class MUI_FRAME_WND;
    std::array<QMenu*, s_menu_count> m_menus{};
};

// A frame window of the host design tool: a main window with the host's
// menus, its file commands and its edit commands, into which a tool puts its
// own pages. The tool overrides the virtual slots below; the host calls them
// from its menus (File New and Open, the Edit actions) and from its own
// command handling (new_file, open_file, save_file).
class MUI_FRAME_WND : public VFCQ_MAIN_WINDOW
{
    Q_OBJECT

public:
    MUI_FRAME_WND(const MUI_FRAME_INFO* info, MUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~MUI_FRAME_WND() override;

    // True when the frame is the host application's main window.
    bool is_main_window() const { return m_is_main; }
    MUI_FW_STATE_ENUM get_fw_state() const { return m_fw_state; }

    // The frame's menu record; the host makes it with the frame.
    MUI_MENU_RECORD* menu_record() { return &m_menu_record; }
    const MUI_MENU_RECORD* menu_record() const { return &m_menu_record; }

    // A new tool bar of the host with one placeholder action per button
    // name; the caller adds it to the window.
    VFCQ_TOOL_BAR* create_toolbar(const QString& name, const QStringList& buttons);

    // The state byte (MUI_FW_FLAG bits).
    uint8_t state_flags() const { return m_state_flags; }

    // Handles unsaved changes of the frame's document (the host asks the
    // user); true when the caller may go on. The stand-in answers with the
    // answer set last (true at first) and counts the calls.
    bool save_modified(bool ask);
    void set_save_modified_answer(bool answer) { m_save_modified_answer = answer; }
    int save_modified_calls() const { return m_save_modified_calls; }

    // What the base file operations were called with, in order, and the
    // results they give (true at first).
    int base_new_file_calls() const { return m_base_new_file_calls; }
    const QStringList& base_opened_files() const { return m_base_opened_files; }
    const QStringList& base_saved_files() const { return m_base_saved_files; }
    void set_base_results(bool new_file, bool open_file, bool save_file);

public slots:
    // The host's file operations. The base versions record the call and give
    // the result set with set_base_results.
    virtual bool new_file();
    virtual bool open_file(const QString& path);
    virtual bool save_file(const QString& path);

public:
    // The host's File New and Open and the Edit commands; the base versions
    // do nothing. Plain functions, connected to the menus' actions by
    // pointer: as slots, their "on_" names would make the name-based
    // connection of a tool's form look for objects of those names and warn
    // about each on every start.
    virtual void on_new_action();
    virtual void on_open_action();
    virtual void on_cut_action();
    virtual void on_copy_action();
    virtual void on_paste_action();
    virtual void on_delete_action();
    virtual void on_select_all_action();

protected:
    uint8_t m_state_flags = 0;

private:
    void build_menus();

    bool m_is_main;
    MUI_FW_STATE_ENUM m_fw_state;
    MUI_MENU_RECORD m_menu_record;
    bool m_save_modified_answer = true;
    int m_save_modified_calls = 0;
    int m_base_new_file_calls = 0;
    QStringList m_base_opened_files;
    QStringList m_base_saved_files;
    bool m_base_new_file_result = true;
    bool m_base_open_file_result = true;
    bool m_base_save_file_result = true;
};

// True while a host project is open.
bool mui_project_is_open();
