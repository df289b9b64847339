/*
 * Builds a frame window's menus and gives the base behaviour of its file and edit commands. The
 * constructor settles whether the frame is a main window and then runs build_menus, which fills
 * the menu record, hides some actions and connects others to the virtual on_ methods. The layout,
 * the texts, the hidden list and the wiring all name an action by menu and position, so they have
 * to change together. The file operations and save_modified only record their calls and give
 * preset answers.
 */
#include "sys_mui/mui_frame_wnd.h"

#include "db_prjset/acf_manager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <utility>

namespace
{
struct MENU_LAYOUT
{
    const char* title;
    // Each position named for a menu further down must be less than its count: the Window text at
    // 56 is the last of 57 actions.
    int action_count;
};

// The host's seven menus and how many actions each holds.
const MENU_LAYOUT s_menus[MUI_MENU_RECORD::s_menu_count] = {
    {"&File", 24}, {"&Edit", 14}, {"&View", 16}, {"&Project", 4}, {"P&rocessing", 4}, {"&Tools", 4}, {"&Window", 57},
};

// The texts of the actions that tools use, by menu and position; the others
// are placeholders named after their place.
const std::map<std::pair<int, int>, const char*> s_action_texts = {
    {{0, 6}, "&New..."},
    {{0, 7}, "&Open..."},
    {{0, 13}, "&Save"},
    {{0, 14}, "Save &As..."},
    {{0, 21}, "Page Set&up..."},
    {{0, 22}, "Print Pre&view"},
    {{0, 23}, "&Print..."},
    {{1, 7}, "&Undo"},
    {{1, 8}, "&Redo"},
    {{1, 9}, "Cu&t"},
    {{1, 10}, "&Copy"},
    {{1, 11}, "&Paste"},
    {{1, 12}, "&Delete"},
    {{1, 13}, "Select &All"},
    {{2, 8}, "&Project Navigator"},
    {{2, 9}, "&Node Finder"},
    {{2, 10}, "&Hierarchy Browser"},
    {{2, 13}, "Debug &Messages"},
    {{2, 15}, "&Full Screen"},
    {{6, 56}, "&Detach Window"},
};

// The actions of a child frame that the host hides until a tool takes them
// over: File New, Open, Save, Save As and the clipboard commands of Edit.
const std::pair<int, int> s_child_frame_hidden[] = {{0, 6},  {0, 7},  {0, 13}, {0, 14}, {1, 9},
                                                    {1, 10}, {1, 11}, {1, 12}, {1, 13}};
} // namespace

QMenu* MUI_MENU_RECORD::menu(int position) const
{
    // The range is checked before the cast, which would turn a negative position into a huge
    // index.
    if (position < 0 || position >= s_menu_count)
        return nullptr;
    return m_menus[static_cast<size_t>(position)];
}

MUI_FRAME_WND::MUI_FRAME_WND(const MUI_FRAME_INFO* info,
                             MUI_FW_STATE_ENUM state,
                             QWidget* parent,
                             Qt::WindowFlags flags)
    : VFCQ_MAIN_WINDOW(parent, flags), m_is_main(info != nullptr && info->is_main), m_fw_state(state)
{
    // m_is_main must be set by now, since build_menus reads it; a null info makes this a child
    // frame.
    build_menus();
}

MUI_FRAME_WND::~MUI_FRAME_WND() = default;

void MUI_FRAME_WND::build_menus()
{
    for (int position = 0; position < MUI_MENU_RECORD::s_menu_count; ++position)
    {
        const MENU_LAYOUT& layout = s_menus[position];
        QMenu* menu = menuBar()->addMenu(tr(layout.title));
        menu->setObjectName(QStringLiteral("mui_menu_%1").arg(position));
        for (int index = 0; index < layout.action_count; ++index)
        {
            // A place without a text still gets an action, so later positions do not shift; menu
            // 0, index 5 reads "0 5".
            const auto text = s_action_texts.find({position, index});
            menu->addAction(text != s_action_texts.end() ? tr(text->second)
                                                         : QStringLiteral("%1 %2").arg(position).arg(index));
        }
        // The steps after the loop reach the menus through the record, so each one has to be
        // stored here first.
        m_menu_record.m_menus[static_cast<size_t>(position)] = menu;
    }

    // A tool shows the Edit and View menus when it uses them.
    m_menu_record.menu(1)->menuAction()->setVisible(false);
    m_menu_record.menu(2)->menuAction()->setVisible(false);
    if (!m_is_main)
        for (const auto& place : s_child_frame_hidden)
        {
            QAction* action = m_menu_record.menu(place.first)->actions().at(place.second);
            // Hidden and disabled are set separately, so a tool that takes the action over has to
            // undo both.
            action->setVisible(false);
            action->setEnabled(false);
        }

    // The virtual method is looked up when the action fires, so a tool's override runs although
    // the connection is made in the base constructor.
    const auto wire = [this](int menu, int position, void (MUI_FRAME_WND::*slot)()) {
        connect(m_menu_record.menu(menu)->actions().at(position), &QAction::triggered, this,
                [this, slot] { (this->*slot)(); });
    };
    wire(0, 6, &MUI_FRAME_WND::on_new_action);
    wire(0, 7, &MUI_FRAME_WND::on_open_action);
    wire(1, 9, &MUI_FRAME_WND::on_cut_action);
    wire(1, 10, &MUI_FRAME_WND::on_copy_action);
    wire(1, 11, &MUI_FRAME_WND::on_paste_action);
    wire(1, 12, &MUI_FRAME_WND::on_delete_action);
    wire(1, 13, &MUI_FRAME_WND::on_select_all_action);
}

VFCQ_TOOL_BAR* MUI_FRAME_WND::create_toolbar(const QString& name, const QStringList& buttons)
{
    auto* tool_bar = new VFCQ_TOOL_BAR(name, this);
    tool_bar->setObjectName(name);
    for (const QString& button : buttons)
        tool_bar->addAction(button);
    return tool_bar;
}

bool MUI_FRAME_WND::save_modified(bool /*ask*/)
{
    // The call is counted whatever the answer, and the argument has no effect on either.
    ++m_save_modified_calls;
    return m_save_modified_answer;
}

void MUI_FRAME_WND::set_base_results(bool new_file, bool open_file, bool save_file)
{
    m_base_new_file_result = new_file;
    m_base_open_file_result = open_file;
    m_base_save_file_result = save_file;
}

bool MUI_FRAME_WND::new_file()
{
    ++m_base_new_file_calls;
    return m_base_new_file_result;
}

bool MUI_FRAME_WND::open_file(const QString& path)
{
    m_base_opened_files.append(path);
    return m_base_open_file_result;
}

bool MUI_FRAME_WND::save_file(const QString& path)
{
    m_base_saved_files.append(path);
    return m_base_save_file_result;
}

void MUI_FRAME_WND::on_new_action()
{
}

void MUI_FRAME_WND::on_open_action()
{
}

void MUI_FRAME_WND::on_cut_action()
{
}

void MUI_FRAME_WND::on_copy_action()
{
}

void MUI_FRAME_WND::on_paste_action()
{
}

void MUI_FRAME_WND::on_delete_action()
{
}

void MUI_FRAME_WND::on_select_all_action()
{
}

bool mui_project_is_open()
{
    // A non-null manager counts as an open project; nothing is cached, so the answer may change
    // between calls.
    return ACF_MANAGER::get_acf_manager() != nullptr;
}
