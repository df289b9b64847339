#pragma once

#include "grv_zan_instance_test_driver.h"

#include "captured_stdout.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_cmdline.h"
#include "temp_dir.h"
#include "test_cmdline.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Answers file requests as the back end does when they succeed.
inline void answer_file_requests(SCRIPTED_BACK_END& back_end)
{
    back_end.set_responder([&back_end](long id, const QVariant& message) {
        const QStringList list = message.toStringList();
        if (list.value(0) != "button_push")
            return;
        if (list.value(1) == "import")
            back_end.queue(id, {"data_imported", list.value(2), 2});
        else if (list.value(1) == "export_zan")
            back_end.queue(id, {"data_exported", list.value(2)});
    });
}

// An instance on a scripted back end, a folder for scripts and the driver.
// The back end answers imports and saves as it does when they succeed.
class DRIVER_WORLD
{
public:
    DRIVER_WORLD() : driver(*world.instance) { answer_file_requests(world.back_end); }

    QString write(const std::string& name, const std::string& text) const
    {
        return QString::fromStdString(dir.write(name, text));
    }
    // Runs a script with no hooks; returns what it printed.
    std::string run_script(const std::string& text, bool* result = nullptr)
    {
        const QString file = write("s.txt", text);
        return captured_stdout([&] {
            const bool ran = driver.runscript(file, {}, {});
            if (result != nullptr)
                *result = ran;
        });
    }
    std::vector<std::string> pushed() const { return world.back_end.pushed_to(world.id()); }

    INSTANCE_WORLD world;
    TEMP_DIR dir;
    GRV_ZAN_INSTANCE_TEST_DRIVER driver;
};

inline std::string set_cell(const char* range, int row, int col, const char* value)
{
    return describe_variant(QVariantList{"set_cell", range, row, col, value});
}

inline std::string button(const char* name, const char* file = nullptr)
{
    QVariantList list{"button_push", name};
    if (file != nullptr)
        list.append(file);
    return describe_variant(list);
}
