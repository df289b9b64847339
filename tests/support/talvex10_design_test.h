#pragma once

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "controller.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

// Tests of a Talvex 10 design opened through the controller as a front end
// opens it, in a current folder of their own with the bundled data as the
// common folder. The model instance is made and initialised on "Talvex 10"
// first; given a design file, the fixture imports it too. Every pull keeps the
// cell texts and the display messages a front end would hold. The instance is
// destroyed and the architecture released afterwards.
class TALVEX10_DESIGN_TEST : public ::testing::Test
{
public:
    // The cells a front end holds, by range and row.
    using CELLS = std::map<QString, std::map<int, QString>>;

protected:
    // The bundled data folder of the source tree.
    static std::string data_dir() { return std::string(WTR_TEST_SOURCE_DIR) + "/../data"; }

    explicit TALVEX10_DESIGN_TEST(const std::string& design = std::string())
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
        if (!design.empty())
            open(design);
    }

    ~TALVEX10_DESIGN_TEST() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    // Pulls every queued message; keeps the cell texts and the displayed
    // messages; returns the kinds of the messages pulled.
    std::vector<QString> pull_all()
    {
        std::vector<QString> kinds;
        for (QVariant next = CONTROLLER::pull_message(m_id); next.isValid(); next = CONTROLLER::pull_message(m_id))
        {
            const QStringList texts = next.toStringList();
            const QString kind = texts.value(0);
            kinds.push_back(kind);
            if (kind == "set_cell")
                m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
            else if (kind.startsWith("display"))
                m_displays.push_back(texts.join(" | ").toStdString());
        }
        return kinds;
    }

    // Opens a file as the front end's "import" button does; says whether the
    // data arrived.
    bool open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        const std::vector<QString> kinds = pull_all();
        return std::find(kinds.begin(), kinds.end(), "data_imported") != kinds.end();
    }

    // Edits a cell and pulls the answers.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }
    void edit(const QString& range, const QString& text) { edit(range, 0, text); }

    // Moves the bundled sample to T10X040, whose converter dies are DRX_0 and
    // DRX_1, and gives its converter rows, which the sample's own part
    // cannot place, their ports: rows 1 and 2 ports 0 and 1 of DRX_0, row 3
    // port 0 of DRX_1 (row 4 stays without one).
    void on_converter_part()
    {
        edit("Device", "T10X040");
        edit("ADCPortId", 0, "0");
        edit("ADCPortId", 1, "1");
        edit("ADCPortId", 2, "0");
    }

    // The display messages pulled so far, emptied.
    std::vector<std::string> take_displays()
    {
        std::vector<std::string> displays;
        displays.swap(m_displays);
        return displays;
    }

    MODEL& model() { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }
    PE_MANAGER_KZ& manager() { return dynamic_cast<PE_MANAGER_KZ&>(*model().get_pe_manager()); }

    // The text of a cell of a page's range.
    std::string text(const std::string& page, const std::string& range, int row = 0)
    {
        const WORKSHEET* sheet = model().get_worksheet(page);
        if (sheet == nullptr || sheet->get_range(range) == nullptr)
        {
            ADD_FAILURE() << "no range " << range << " on page " << page;
            return "";
        }
        return sheet->get_range(range)->get(row, 0);
    }

    // The number a cell of a page's range shows.
    double number(const std::string& page, const std::string& range, int row = 0)
    {
        const std::string cell = text(page, range, row);
        try
        {
            return std::stod(cell);
        }
        catch (const std::exception&)
        {
            ADD_FAILURE() << page << " " << range << " row " << row << ": \"" << cell << "\"";
            return 0.0;
        }
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", data_dir()};
    long m_id = -1;
    CELLS m_cells;
    std::vector<std::string> m_displays;
};
