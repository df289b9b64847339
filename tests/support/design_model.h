#pragma once

#include "controller.h"
#include "controller_test_access.h"
#include "gui_group_description.h"
#include "model.h"
#include "read_file.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_family.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <filesystem>
#include <map>
#include <set>
#include <string>

// A bundled design or export and the family it opens as.
struct DESIGN_SAMPLE
{
    const char* file;
    const char* family;
    ZAN_FAMILY code;
};

// One model of a family, driven through the controller as a front end
// drives it: it keeps the cells of row 0 and the messages shown.
class DESIGN_MODEL
{
public:
    explicit DESIGN_MODEL(const DESIGN_SAMPLE& sample) : m_code(sample.code)
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", sample.family});
        pull_all();
    }
    ~DESIGN_MODEL()
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(m_code, nullptr);
    }
    DESIGN_MODEL(const DESIGN_MODEL&) = delete;
    DESIGN_MODEL& operator=(const DESIGN_MODEL&) = delete;

    // True when the design was imported.
    bool open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        return pull_all();
    }
    void save(const std::string& file)
    {
        push({"button_push", "export_zan", QString::fromStdString(file)});
        pull_all();
    }
    // The output fields as a batch run writes them.
    std::string outputs(const std::filesystem::path& file)
    {
        push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
        pull_all();
        return read_file(file);
    }
    void reset()
    {
        push({"button_push", "reset"});
        pull_all();
    }
    // The texts of every page's error list, one after the other.
    std::string errors() const { return lists("_Errors"); }
    std::string warnings() const { return lists("_Warnings"); }
    // The number of errors the pages list ("Errors (n)"): above 0, a batch
    // run ends with code 3.
    int error_count() const
    {
        int count = 0;
        for (const auto& [range, value] : m_cells)
            if (range.endsWith("_Errors") && value.startsWith("Errors ("))
                count += value.mid(8, value.indexOf(')') - 8).toInt();
        return count;
    }
    // The messages shown since the last push ("display_message | ...").
    const std::string& shown() const { return m_shown; }
    // The text of row 0 of the range.
    std::string cell(const char* range) const
    {
        const auto found = m_cells.find(QString::fromLatin1(range));
        return found == m_cells.end() ? std::string() : found->second.toStdString();
    }
    MODEL& model() const { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }
    // The blocks of the tables of fixed rows (groups of one row, supply
    // tables) with their rows: a design file's block is named after its
    // group.
    std::map<std::string, int> fixed_row_blocks() const
    {
        std::map<std::string, int> blocks;
        for (const WORKSHEET* worksheet : model().get_worksheets())
            for (const auto& [id, group] : worksheet->get_gui_group_descriptions())
                if (!group->is_row_expandable() && !group->is_row_related_expandable())
                    blocks[id] = group->get_row_count();
        return blocks;
    }

    // The blocks of the groups that every save writes whole, defaults and
    // all: groups of one line and tables of a row per supply.
    std::set<std::string> blocks_saved_whole() const
    {
        std::set<std::string> blocks;
        for (const WORKSHEET* worksheet : model().get_worksheets())
            for (const auto& [id, group] : worksheet->get_gui_group_descriptions())
                if (group->is_not_expandable() || group->is_supply_expandable())
                    blocks.insert(id);
        return blocks;
    }

    // Whether the block is that of a group of a page the window shows.
    bool block_in_window(const std::string& block) const
    {
        for (const WORKSHEET* worksheet : model().get_worksheets())
            if (worksheet->get_gui_group_descriptions().count(block) != 0)
                return worksheet->in_window() || worksheet->get_name() == WORKSHEET::s_hidden_worksheet_name;
        return true;
    }

private:
    std::string lists(const char* suffix) const
    {
        std::string text;
        for (const auto& [range, value] : m_cells)
            if (range.endsWith(suffix))
                text += range.toStdString() + ": " + value.toStdString() + "\n";
        return text;
    }
    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }
    // Pulls every message; true when a design was imported.
    bool pull_all()
    {
        bool imported = false;
        m_shown.clear();
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return imported;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            if (texts.value(0) == "set_cell" && texts.value(2) == "0")
                m_cells[texts.value(1)] = texts.value(4);
            else if (texts.value(0) == "data_imported")
                imported = true;
            else if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                m_shown += texts.join(" | ").toStdString() + "\n";
        }
    }

    long m_id = 0;
    ZAN_FAMILY m_code;
    std::map<QString, QString> m_cells;
    std::string m_shown;
};
