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

// The values in double quotes, as a list is read: "a", "b" or "c".
QString alternatives(const QStringList& values)
{
    QStringList quoted;
    for (const QString& value : values)
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    const QString last = quoted.isEmpty() ? QString() : quoted.takeLast();
    return quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool is_family_option(const char* name)
{
    return qstrcmp(name, "family") == 0 || qstrcmp(name, "zan_test_family") == 0;
}

// The families the program estimates, by name.
QStringList estimated_families()
{
    QStringList names;
    for (const ZAN_FAMILY known : GRV_BACK_END::current().get_all_families())
        if (GRV_CONTROLLER::is_family_supported(known))
            names << GRV_CONTROLLER::get_family_name(known);
    return names;
}

// The values an option takes, as a user writes them: the families for the
// family options, the list of its record for an option that has one; empty
// for an option that takes any value.
QStringList values_taken(const MEXE_OPTION_DEFINITION& record)
{
    if (is_family_option(record.long_name))
        return estimated_families();
    if (record.value_descriptor == nullptr || qstrcmp(record.value_descriptor, "value") == 0)
        return QStringList();
    return QString::fromLatin1(record.value_descriptor).split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

// The reason for a value an option does not take: the option, the values it
// takes and the value given.
QString refused_value(const QString& option, const QStringList& values, const QString& value)
{
    return QStringLiteral("%1 takes %2, not \"%3\".").arg(option, alternatives(values), value);
}

// The reason for a value given to a switch.
QString unwanted_value(const QString& option, const QString& value)
{
    return QStringLiteral("%1 takes no value, not \"%2\".").arg(option, value);
}

// Why the parser refused the arguments of the program, in the order they
// are written: an option it does not know, an option at the end without its
// value, or a switch given a value, each named as the user wrote it. The
// options are the records by long name and the version option ("-v",
// "--version"), a switch. Empty when the arguments show none of these.
QString parse_refusal(const QString& program,
                      const QStringList& arguments,
                      const QHash<QString, const MEXE_OPTION_DEFINITION*>& records)
{
    for (int at = 1; at < arguments.size(); ++at)
    {
        const QString& argument = arguments[at];
        // The arguments after "--" are files, whatever they look like.
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1)
            continue;
        const QString written = argument.section(QLatin1Char('='), 0, 0);
        const bool long_form = written.startsWith(QLatin1String("--"));
        const QString name = written.mid(long_form ? 2 : 1);
        // No option of the table has a one-letter name.
        const MEXE_OPTION_DEFINITION* const record = long_form ? records.value(name) : nullptr;
        const bool version = name == QLatin1String(long_form ? "version" : "v");
        if (record == nullptr && !version)
            return QStringLiteral("unknown option \"%1\". Run \"%2 --help\" for the options.").arg(written, program);
        const bool has_value = written.size() < argument.size();
        if (version || is_switch(*record))
        {
            if (has_value)
                return unwanted_value(written, argument.mid(written.size() + 1));
            continue;
        }
        if (has_value)
            continue;
        if (at + 1 == arguments.size())
        {
            const QStringList values = values_taken(*record);
            return values.isEmpty() ? QStringLiteral("%1 needs a value.").arg(written)
                                    : QStringLiteral("%1 needs a value: %2.").arg(written, alternatives(values));
        }
        // The next argument is the value, whatever it looks like.
        ++at;
    }
    return QString();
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
    return process(app.arguments());
}

bool ZANM_CMDLINE_STANDALONE::process(const QStringList& arguments)
{
    QTextStream error(stderr);
    // Each message names the program, as a command line's messages do.
    const QString program = QFileInfo(arguments.value(0)).fileName();
    const auto refuse = [&](const QString& reason) {
        error << program << ": " << reason << Qt::endl;
        return false;
    };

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
    if (!parser.parse(arguments))
    {
        const QString reason = parse_refusal(program, arguments, records);
        return refuse(reason.isEmpty() ? parser.errorText() : reason);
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
        const QString option = QStringLiteral("--") + name;
        if (is_switch(*opt_def))
        {
            if (!value.isEmpty())
                return refuse(unwanted_value(option, value));
            setter(opt_def->number, nullptr);
            continue;
        }
        // The families are checked below, once every option is applied.
        const QStringList values = is_family_option(opt_def->long_name) ? QStringList() : values_taken(*opt_def);
        if (!values.isEmpty() && !values.contains(value, Qt::CaseSensitive))
            return refuse(refused_value(option, values, value));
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
        const QString option = id == FAMILY_ID ? QStringLiteral("--family") : QStringLiteral("--zan_test_family");
        return refuse(refused_value(option, estimated_families(), family));
    }

    set_positional_arguments(parser.positionalArguments());
    return true;
}
