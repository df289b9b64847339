#include "zanm_cmdline_standalone.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_back_end.h"
#include "grv_controller.h"
#include "zanm_options.h"

#include "ksb_mem/mem_initializer.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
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
    // Each message names the program, as a command line's messages do.
    const QString program = QFileInfo(app.applicationFilePath()).fileName() + QStringLiteral(": ");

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

    // A command line the parser cannot read is the caller's to end, with
    // the reason on the standard error stream: Qt's own handling would end
    // the process with the code of a failed run.
    if (!parser.parse(app.arguments()))
    {
        error << program << parser.errorText() << Qt::endl;
        return false;
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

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
                error << program << "Unexpected value after '--" << name << "'" << Qt::endl;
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
                error << program << "Invalid value after '--" << name << "'" << Qt::endl;
                return false;
            }
        }
        const QByteArray local_value = value.toLocal8Bit();
        setter(opt_def->number, local_value.constData());
    }

    // The family must be one the program estimates, in the spelling of its
    // name or code name, in any case.
    for (const OPTION_ID id : {ZAN_TEST_FAMILY, FAMILY_ID})
    {
        const QString family = get_option(id);
        if (family.isNull() || GRV_CONTROLLER::is_family_supported(
                                   GRV_CONTROLLER::get_family(GRV_CONTROLLER::normalize_family_name(family))))
            continue;
        QStringList supported;
        for (const ZAN_FAMILY known : GRV_BACK_END::current().get_all_families())
            if (GRV_CONTROLLER::is_family_supported(known))
                supported << QStringLiteral("\"%1\"").arg(GRV_CONTROLLER::get_family_name(known));
        error << program << "Unknown family \"" << family << "\" after '--"
              << (id == FAMILY_ID ? QStringLiteral("family") : QStringLiteral("zan_test_family"))
              << "': the families are " << supported.join(QStringLiteral(" and ")) << Qt::endl;
        return false;
    }

    set_positional_arguments(parser.positionalArguments());
    return true;
}
