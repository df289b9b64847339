#include "host_driver.h"

#include "grv_main_window_mui.h"
#include "grv_main_window_mui_new.h"
#include "zanm_cmdline_mui.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstring>

bool host_parse_options(MEXE_CMDLINE& cmdline, const MEXE_OPTION_DEFINITION* table, const QStringList& arguments)
{
    static const MEXE_OPTION_DEFINITION* s_table = nullptr;
    s_table = table;
    cmdline.set_options_definition(&s_table);
    for (int index = 0; index < arguments.size(); ++index)
    {
        const QString& argument = arguments.at(index);
        if (!argument.startsWith(QStringLiteral("--")))
            return false;
        const QByteArray name = argument.mid(2).toUtf8();
        const MEXE_OPTION_DEFINITION* record = table;
        while (!mexe_is_end_of_table(*record) &&
               (record->long_name == nullptr || std::strcmp(record->long_name, name.constData()) != 0))
            ++record;
        if (mexe_is_end_of_table(*record))
            return false;
        if (record->kind == MEXE_OPTION_SWITCH || record->kind == 1)
        {
            record->setter(record->number, nullptr);
            continue;
        }
        if (++index == arguments.size())
            return false;
        const QByteArray value = arguments.at(index).toUtf8();
        record->setter(record->number, value.constData());
    }
    return true;
}

HOST_WINDOW::HOST_WINDOW(bool is_main, HOST_LAYOUT layout) : m_layout(layout)
{
    m_info.is_main = is_main;
    m_window = layout == HOST_LAYOUT::TABBED ? power_zanm_create_main_window_exported(MUI_FW_STATE_NORMAL, &m_info)
                                             : power_zanm_create_main_window_new_exported(MUI_FW_STATE_NORMAL, &m_info);
}

HOST_WINDOW::~HOST_WINDOW()
{
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool HOST_WINDOW::start(const QStringList& arguments, const QStringList& design_files)
{
    if (!host_parse_options(ZANM_CMDLINE_MUI::instance(), zanm_get_options(), arguments))
        return false;
    for (const QString& file : design_files)
        m_window->open_file(file);
    complete();
    return true;
}

void HOST_WINDOW::complete() const
{
    if (m_layout == HOST_LAYOUT::TABBED)
        power_zanm_cmdline_processing_complete(m_window);
    else
        power_zanm_cmdline_processing_complete_new(m_window);
}

void SCOPED_MUI_CMDLINE::clear()
{
    static_cast<ZANM_CMDLINE&>(ZANM_CMDLINE_MUI::instance()) = ZANM_CMDLINE();
}
