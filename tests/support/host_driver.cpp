#include "host_driver.h"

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
