#include "zanm_cmdline_standalone.h"

#include "front_component.h"
#include "grv_assert.h"
#include "zanm_options.h"

#include "ksb_mem/mem_initializer.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHash>
#include <QTextStream>

#include <cstdio>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
bool is_switch(const MEXE_OPTION_DEFINITION& record)
{
    return record.kind == 0 || record.kind == 1;
}
} // namespace

ZANM_CMDLINE* zanm_get_cmdline()
{
    return &ZANM_CMDLINE_STANDALONE::instance();
}

ZANM_CMDLINE_STANDALONE& ZANM_CMDLINE_STANDALONE::instance()
{
    static ZANM_CMDLINE_STANDALONE s_instance;
    return s_instance;
}

const MEXE_OPTION_DEFINITION* ZANM_CMDLINE_STANDALONE::get_options()
{
    return zanm_option_table();
}

bool ZANM_CMDLINE_STANDALONE::process(QApplication& app)
{
    QTextStream error(stderr);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "A WTR design to open."),
                                 QString());
    parser.addVersionOption();

    QHash<QString, const MEXE_OPTION_DEFINITION*> records;
    for (const MEXE_OPTION_DEFINITION* record = zanm_option_table(); !mexe_is_end_of_table(*record); ++record)
    {
        QStringList names;
        if (record->short_name != 0)
            names.append(QString(QLatin1Char(record->short_name)));
        if (record->long_name != nullptr)
            names.append(QString::fromLatin1(record->long_name));
        QCommandLineOption option(names);
        if (record->hidden != 0)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        if (record->kind == 3 || record->kind == 4)
            option.setValueName(QString::fromLatin1(record->long_name));
        if (!parser.addOption(option))
        {
            error << "Failed to initialize option '" << record->long_name << "'" << Qt::endl;
            continue;
        }
        records.insert(QString::fromLatin1(record->long_name), record);
    }

    parser.process(app);

    for (const QString& name : parser.optionNames())
    {
        const MEXE_OPTION_DEFINITION* const opt_def = records.value(name);
        GRV_ASSERT(opt_def != nullptr);
        const MEXE_OPTION_SETTER setter = opt_def->setter;
        GRV_ASSERT(setter != nullptr);
        const QString value = parser.value(name);
        if (is_switch(*opt_def))
        {
            if (!value.isEmpty())
            {
                error << "Unexpected value after '--" << name << "'" << Qt::endl;
                return false;
            }
            setter(opt_def->number, nullptr);
            continue;
        }
        if (opt_def->value_descriptor != nullptr && qstrcmp(opt_def->value_descriptor, "value") != 0)
        {
            const QStringList allowed =
                QString::fromLatin1(opt_def->value_descriptor).split(QLatin1Char('|'), Qt::KeepEmptyParts);
            if (!allowed.contains(value, Qt::CaseSensitive))
            {
                error << "Invalid value after '--" << name << "'" << Qt::endl;
                return false;
            }
        }
        const QByteArray local_value = value.toLocal8Bit();
        setter(opt_def->number, local_value.constData());
    }

    set_positional_arguments(parser.positionalArguments());
    return true;
}
