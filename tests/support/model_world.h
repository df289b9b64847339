#pragma once

#include "architecture_file.h"
#include "current_dir.h"
#include "qt_printers.h"
#include "temp_dir.h"

#include "message.h"
#include "model.h"
#include "zan_architecture.h"

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

// A message as the texts of its elements ("set_cell", "R", "0", "0", "x").
inline QStringList message_texts(const QVariant& message)
{
    QStringList texts;
    for (const QVariant& element : message.toList())
        texts.push_back(element.toString());
    return texts;
}

// The messages whose first element is the word, in order.
inline std::vector<QStringList> messages_named(const std::vector<QStringList>& messages, const QString& word)
{
    std::vector<QStringList> named;
    for (const QStringList& message : messages)
    {
        if (message.value(0) == word)
            named.push_back(message);
    }
    return named;
}

// Models initialised from architecture files that the test writes, in a
// current folder of their own (no settings file) with empty device data.
class MODEL_WORLD
{
public:
    static constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

    MODEL_WORLD()
    {
        m_folder.write_data("wtr/devices.wtrdb", "<ROOT/>");
        m_folder.write_data("wtr/dovriant.wtrdb", "<ROOT/>");
    }
    ~MODEL_WORLD()
    {
        m_model.reset();
        ZAN_ARCHITECTURE::install(s_family, nullptr);
    }
    MODEL_WORLD(const MODEL_WORLD&) = delete;
    MODEL_WORLD& operator=(const MODEL_WORLD&) = delete;

    // A new model initialised from the architecture (the previous model is
    // released). A failure is thrown on; the model is left empty.
    MODEL& initialize(const ARCHITECTURE_TEXT& text)
    {
        m_model.reset();
        m_folder.write(s_family, text.text());
        m_model = std::make_unique<MODEL>();
        m_model->initialize(s_family, false);
        return *m_model;
    }

    MODEL& model() { return *m_model; }

    // Every queued message, oldest first; the outbox is empty afterwards.
    std::vector<QStringList> take_messages()
    {
        std::vector<QStringList> messages;
        for (QVariant message = m_model->pop_message(); message.isValid(); message = m_model->pop_message())
            messages.push_back(message_texts(message));
        return messages;
    }

private:
    ARCHITECTURE_FOLDER m_folder;
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    std::unique_ptr<MODEL> m_model;
};
