#pragma once

#include "controller.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_architecture.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// A front end's view of one Serenta model on the bundled files: it pushes
// what a front end pushes and keeps the cells and the messages shown.
class SERENTA_MODEL_TEST : public ::testing::Test
{
protected:
    // The hidden ranges that hold a dropdown cell's choices start so.
    static inline const QString s_dropdown_list = "Dropdown_List_";

    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Serenta"});
        pull_all();
    }

    void TearDown() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr);
    }

    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }

    // Pulls every queued message, keeps cell texts and shown messages, and
    // gives the kinds of the messages pulled.
    std::vector<QString> pull_all()
    {
        std::vector<QString> kinds;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return kinds;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            kinds.push_back(texts.value(0));
            if (texts.value(0) == "set_cell")
            {
                m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
                if (texts.value(1).startsWith(s_dropdown_list))
                {
                    std::vector<QString>& list = m_lists[texts.value(1)];
                    const auto column = static_cast<size_t>(texts.value(3).toInt());
                    list.resize(std::max(list.size(), column + 1));
                    list[column] = texts.value(4);
                }
            }
            else if (texts.value(0) == "create_hidden_range")
                m_links[texts.value(2)][texts.value(3).toInt()] = texts.value(1);
            else if (texts.value(0) == "resize")
            {
                m_heights[texts.value(1)] = texts.value(3).toInt();
                if (texts.value(1).startsWith(s_dropdown_list))
                    m_lists[texts.value(1)].resize(static_cast<size_t>(texts.value(2).toInt()));
            }
            else if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                m_displays.push_back(texts.join(" | ").toStdString());
            else if (texts.value(0) == "init_gui")
                m_gui.push_back(texts.value(1));
        }
    }

    // Saves the design under the name, resets the model (the count range
    // goes back to 0) and opens the saved file; gives whether it opened.
    bool save_reset_and_open(const std::string& name, const QString& count_range)
    {
        const QString file = QString::fromStdString((m_work.path() / name).string());
        push({"button_push", "export_zan", file});
        const std::vector<QString> saved = pull_all();
        EXPECT_EQ(saved.empty() ? QString() : saved.front(), "data_exported");
        push({"button_push", "reset"});
        pull_all();
        EXPECT_EQ(cell(count_range), "0");
        return open(file);
    }

    // Edits a cell as a front end does and pulls the answers.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    QString cell(const QString& range, int row = 0) const
    {
        const auto found = m_cells.find(range);
        if (found == m_cells.end())
            return "<no range " + range + ">";
        const auto text = found->second.find(row);
        return text == found->second.end() ? "<no row>" : text->second;
    }

    // The choices of a dropdown cell, as the hidden list range that the
    // cell was last linked to holds them (rows with the same choices share
    // one list).
    std::vector<QString> choices(const QString& range, int row = 0) const
    {
        const auto links = m_links.find(range);
        if (links == m_links.end())
            return {};
        const auto link = links->second.find(row);
        if (link == links->second.end())
            return {};
        const auto found = m_lists.find(link->second);
        return found == m_lists.end() ? std::vector<QString>() : found->second;
    }

    bool open(const QString& file)
    {
        push({"button_push", "import", file});
        const std::vector<QString> kinds = pull_all();
        return std::find(kinds.begin(), kinds.end(), "data_imported") != kinds.end();
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    long m_id = -1;
    std::map<QString, std::map<int, QString>> m_cells;
    std::map<QString, std::vector<QString>> m_lists; // dropdown list range -> choices
    std::map<QString, int> m_heights;                // range -> rows, as the last resize gave them
    std::map<QString, std::map<int, QString>> m_links; // dropdown range, row -> list range
    std::vector<std::string> m_displays;
    std::vector<QString> m_gui;
};
