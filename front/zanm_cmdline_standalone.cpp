#include "zanm_cmdline_standalone.h"

#include "front_component.h"
#include "grv_assert.h"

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
constexpr const char* s_help_file = "zanm.options.hlp";

template <ZANM_CMDLINE::OPTION_ID id>
bool set_value(int /*number*/, const char* value)
{
    return ZANM_CMDLINE_STANDALONE::instance().set_option(id, value);
}

bool set_trace_script(int /*number*/, const char* /*value*/)
{
    ZANM_CMDLINE_STANDALONE::instance().set_trace_script(true);
    return true;
}

constexpr MEXE_OPTION_DEFINITION make_option(const char* long_name, const char* value_descriptor, int32_t kind,
                                             int32_t number, bool hidden, MEXE_OPTION_SETTER setter,
                                             const char* help_key)
{
    return MEXE_OPTION_DEFINITION{0,
                                  {},
                                  long_name,
                                  nullptr,
                                  nullptr,
                                  value_descriptor,
                                  kind,
                                  number,
                                  static_cast<uint8_t>(hidden ? 1 : 0),
                                  {},
                                  setter,
                                  help_key,
                                  s_help_file,
                                  {}};
}

constexpr MEXE_OPTION_DEFINITION make_value_option(const char* long_name, MEXE_OPTION_SETTER setter,
                                                   const char* help_key)
{
    return make_option(long_name, "value", MEXE_OPTION_VALUE, 0, true, setter, help_key);
}

const MEXE_OPTION_DEFINITION s_options[] = {
    make_value_option("zan_config_path", &set_value<ZANM_CMDLINE::ZAN_CONFIG_PATH>, "ZAN_CONFIG_PATH"),
    make_value_option("zan_input", &set_value<ZANM_CMDLINE::ZAN_INPUT>, "ZAN_INPUT"),
    make_value_option("zan_output", &set_value<ZANM_CMDLINE::ZAN_OUTPUT>, "ZAN_OUTPUT"),
    make_value_option("zan_profiles", &set_value<ZANM_CMDLINE::ZAN_PROFILES>, "ZAN_PROFILES"),
    make_value_option("zan_save", &set_value<ZANM_CMDLINE::ZAN_SAVE>, "ZAN_SAVE"),
    make_option("zan_test_command", "import|runscript|runprofiles|timer|profile_timer|input_timer",
                MEXE_OPTION_VALUE, 0, true, &set_value<ZANM_CMDLINE::ZAN_TEST_COMMAND>, "ZAN_TEST_COMMAND"),
    make_value_option("zan_test_family", &set_value<ZANM_CMDLINE::ZAN_TEST_FAMILY>, "ZAN_TEST_FAMILY"),
    make_option("zan_trace_script", nullptr, MEXE_OPTION_SWITCH, 0, true, &set_trace_script, "ZAN_TRACE_SCRIPT"),
    make_value_option("zan_values_config", &set_value<ZANM_CMDLINE::ZAN_VALUES_CONFIG>, "ZAN_VALUES_CONFIG"),
    make_option("family", "value", MEXE_OPTION_VALUE, 379, false, &set_value<ZANM_CMDLINE::FAMILY_ID>, "FAMILY_ID"),
    MEXE_OPTION_DEFINITION{},
};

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
    return s_options;
}

bool ZANM_CMDLINE_STANDALONE::process(QApplication& app)
{
    QTextStream error(stderr);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "A WTR design to open."),
                                 QString());
    parser.addVersionOption();

    QHash<QString, const MEXE_OPTION_DEFINITION*> records;
    for (const MEXE_OPTION_DEFINITION* record = s_options; !mexe_is_end_of_table(*record); ++record)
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
