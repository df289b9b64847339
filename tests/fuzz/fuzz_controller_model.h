#pragma once

#include "controller.h"
#include "fuzz_support.h"
#include "ini_settings.h"
#include "internal_text.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

// Export files of the host tool and designs, opened on a model of one family
// as the batch conversion opens them: through the controller's import, then
// the output fields and a save. The controller passes its failures on here
// (the settings switch that stops it from catching them is on): a
// ZAN_EXCEPTION is a clean refusal; any other exception, as a failed
// allocation, is a finding, and so is text of the code (a condition, a
// source file's name, a remark to developers; see internal_text_in) in a
// refusal, a message shown or a page's list of errors and warnings.
namespace FUZZ
{
// Sends the message and pulls every answer; the texts a user sees among
// them (messages shown, the lists of errors and warnings) are added to
// shown.
inline void push(long model, const QStringList& items, std::string& shown)
{
    QVariantList message;
    for (const QString& item : items)
        message.push_back(item);
    CONTROLLER::push_message(model, message);
    for (QVariant next = CONTROLLER::pull_message(model); next.isValid(); next = CONTROLLER::pull_message(model))
    {
        const QVariantList answer = next.toList();
        const QString kind = answer.value(0).toString();
        const bool list = kind == "set_cell" && (answer.value(1).toString().endsWith("_Errors") ||
                                                 answer.value(1).toString().endsWith("_Warnings"));
        if (list)
            shown += answer.value(4).toString().toStdString() + "\n";
        else if (kind == "display_message" || kind == "display_custom_message")
            for (const QVariant& element : answer.mid(1))
                shown += element.toString().toStdString() + "\n";
    }
}

// The one model of the run, of the family, on the bundled data files.
inline long family_model(const char* family)
{
    static const long s_model = [family] {
        setenv("WTR_COMMON_DIR", WTR_DATA_DIR, 1);
        const long model = CONTROLLER::create_model_instance();
        std::string ignored;
        push(model, {"initialize_controller", "1", family}, ignored);
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_dont_catch_exceptions, "ON");
        // The model goes with the run, so that what it holds is no leak.
        std::atexit([] { CONTROLLER::destroy_model_instance(s_model); });
        return model;
    }();
    return s_model;
}

// refused_cleanly, with the text of every level of a refusal added to told.
inline bool refused(const std::function<void()>& step, std::string& told)
{
    return refused_cleanly([&] {
        try
        {
            step();
        }
        catch (const ZAN_EXCEPTION& refusal)
        {
            std::vector<std::string> levels;
            collect_exception_messages(levels, refusal);
            for (const std::string& level : levels)
                told += level + "\n";
            throw;
        }
    });
}

// Opens the bytes as a file on the model, then writes its output fields and
// saves it; text of the code that a user would see is a finding.
inline void open_write_and_save(long model, const uint8_t* data, std::size_t size)
{
    const QString input = QString::fromStdString(write_file("design.mwtr", data, size));
    const QString outputs = QString::fromStdString((work_dir() / "outputs.csv").string());
    const QString saved = QString::fromStdString((work_dir() / "saved.wtr").string());
    std::string told;
    if (!refused([&] { push(model, {"button_push", "import", input}, told); }, told))
    {
        refused([&] { push(model, {"button_push", "export_output_fields", outputs}, told); }, told);
        refused([&] { push(model, {"button_push", "export_zan", saved}, told); }, told);
    }
    const std::string internal = internal_text_in(told);
    if (!internal.empty())
        throw std::logic_error("text of the code reaches the user: \"" + internal + "\" in:\n" + told);
}
} // namespace FUZZ
