// The bundled Talvex 10 data files (data/wtr), driven end to end through
// the exported controller only, as a front end drives them.

#include "controller.h"
#include "ini_settings.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

QVariant message(const QStringList& items)
{
    QVariantList list;
    for (const QString& item : items)
        list.push_back(item);
    return list;
}

// One range of the front end's copy: its cells by row.
using CELLS = std::map<int, QString>;

// A front end's view of one model on the bundled files: it pushes what a
// front end pushes and keeps the cells, GUI descriptions and messages that
// it pulls.
class BundledTalvex10 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
    }

    void TearDown() override
    {
        while (true)
        {
            try
            {
                CONTROLLER::destroy_model_instance(0);
            }
            catch (const ZAN_EXCEPTION&)
            {
                break;
            }
        }
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, message(items)); }

    // Pulls every queued message, applies cell texts and sizes to the copy
    // and keeps the rest; returns the messages of this pull.
    std::vector<QStringList> pull_all()
    {
        std::vector<QStringList> pulled;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return pulled;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            apply(texts);
            pulled.push_back(texts);
        }
    }

    void apply(const QStringList& texts)
    {
        const QString kind = texts.value(0);
        if (kind == "set_cell")
            m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
        else if (kind == "init_gui")
            m_gui.push_back(texts.value(1));
        else if (kind == "display_message" || kind == "display_custom_message")
            m_displays.push_back(texts.join(" | ").toStdString());
    }

    // The cell text the front end holds.
    QString cell(const QString& range, int row = 0) const
    {
        const auto found = m_cells.find(range);
        if (found == m_cells.end())
            return "<no range " + range + ">";
        const auto text = found->second.find(row);
        return text == found->second.end() ? "<no row>" : text->second;
    }

    // Edits a cell and pulls the answers.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    // The display messages pulled so far, emptied.
    std::vector<std::string> take_displays()
    {
        std::vector<std::string> displays;
        displays.swap(m_displays);
        return displays;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
    std::map<QString, CELLS> m_cells;
    std::vector<QString> m_gui;
    std::vector<std::string> m_displays;
};

TEST_F(BundledTalvex10, InitialisesWithValidationIntoValidGuiDescriptions)
{
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    ASSERT_FALSE(m_gui.empty());
    std::set<QString> groups;
    for (const QString& text : m_gui)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        ASSERT_TRUE(document.isObject());
        groups.insert(document.object()["group_name"].toString());
    }
    EXPECT_EQ(cell("Family"), "Talvex 10");
    EXPECT_EQ(cell("Device"), "T10M016");
}
} // namespace
