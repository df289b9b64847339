#pragma once

#include "architecture_file.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "model_world.h"
#include "temp_dir.h"

#include "controller.h"
#include "ini_settings.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

// Tests of a model made and driven through the controller, in a current
// folder of their own with empty device data, from the architecture the test
// gives. The model is destroyed, the settings emptied and the architecture
// released afterwards.
class CONTROLLER_MODEL_TEST : public ::testing::Test
{
protected:
    static constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

    CONTROLLER_MODEL_TEST()
    {
        m_folder.write_data("wtr/devices.wtrdb", "<ROOT/>");
        m_folder.write_data("wtr/dovriant.wtrdb", "<ROOT/>");
    }

    ~CONTROLLER_MODEL_TEST() override
    {
        if (m_id >= 0)
            CONTROLLER::destroy_model_instance(m_id);
        const TEMP_DIR no_settings;
        INI_SETTINGS::get().parse_ini(no_settings.path().string());
        ZAN_ARCHITECTURE::install(s_family, nullptr);
    }

    // Initialises a model from the architecture and pulls its start-up
    // messages, which it returns.
    std::vector<QStringList> start(const ARCHITECTURE_TEXT& text)
    {
        m_folder.write(s_family, text.text());
        m_id = CONTROLLER::create_model_instance();
        CONTROLLER::push_message(m_id, QVariant(QStringList{"initialize_controller", "0", "Talvex 10"}));
        return pull();
    }

    // Every message up to the first invalid answer.
    std::vector<QStringList> pull()
    {
        std::vector<QStringList> messages;
        while (true)
        {
            const QVariant message = CONTROLLER::pull_message(m_id);
            if (!message.isValid())
                return messages;
            messages.push_back(message_texts(message));
        }
    }

    void push(const QStringList& message) { CONTROLLER::push_message(m_id, QVariant(message)); }
    void edit(const std::string& range, unsigned row, const std::string& text)
    {
        push({"set_cell", QString::fromStdString(range), QString::number(row), "0", QString::fromStdString(text)});
    }

    MODEL& model() { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }
    std::string cell(const std::string& page, const std::string& range, unsigned row = 0)
    {
        return model().get_worksheet(page)->get_range(range)->get(row, 0);
    }

    ARCHITECTURE_FOLDER m_folder;
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    long m_id = -1;
};
