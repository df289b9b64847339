// Export files of the host tool and designs, opened on a Serenta model as the
// batch conversion opens them: through the controller's import, then the
// output fields and a save. The controller passes its failures on here (the
// settings switch that stops it from catching them is on): a ZAN_EXCEPTION
// is a clean refusal; any other exception, as a failed allocation, is a
// finding.
#include "controller.h"
#include "fuzz_support.h"
#include "ini_settings.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdlib>
#include <stdlib.h>

namespace
{
void push(long model, const QStringList& items)
{
    QVariantList message;
    for (const QString& item : items)
        message.push_back(item);
    CONTROLLER::push_message(model, message);
    while (CONTROLLER::pull_message(model).isValid())
    {
    }
}

// The one Serenta model of the run, on the bundled data files.
long serenta_model()
{
    static const long s_model = [] {
        setenv("WTR_COMMON_DIR", WTR_DATA_DIR, 1);
        const long model = CONTROLLER::create_model_instance();
        push(model, {"initialize_controller", "1", "Serenta"});
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_dont_catch_exceptions, "ON");
        // The model goes with the run, so that what it holds is no leak.
        std::atexit([] { CONTROLLER::destroy_model_instance(serenta_model()); });
        return model;
    }();
    return s_model;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const long model = serenta_model();
    const QString input = QString::fromStdString(FUZZ::write_file("design.mwtr", data, size));
    const QString outputs = QString::fromStdString((FUZZ::work_dir() / "outputs.csv").string());
    const QString saved = QString::fromStdString((FUZZ::work_dir() / "saved.wtr").string());
    if (FUZZ::refused_cleanly([&] { push(model, {"button_push", "import", input}); }))
        return 0;
    FUZZ::refused_cleanly([&] { push(model, {"button_push", "export_output_fields", outputs}); });
    FUZZ::refused_cleanly([&] { push(model, {"button_push", "export_zan", saved}); });
    return 0;
}
