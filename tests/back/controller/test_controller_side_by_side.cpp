#include "controller.h"
#include "zan_architecture.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// What a front end holds of one model: the text of every cell it was sent,
// by range and row, and the messages it showed for the last file opened, in
// order.
struct SHOWN
{
    std::map<QString, std::map<int, QString>> cells;
    std::vector<std::string> displays;
};

// One model driven as a front end drives it: created, initialised for its
// family with the checks on, and then fed files to open. Its id must be
// kept up to date by the caller when an earlier model is destroyed.
class FRONT_END_MODEL
{
public:
    explicit FRONT_END_MODEL(const QString& family) : m_id(CONTROLLER::create_model_instance()), m_family(family) {}

    // Initialises the model; every message is pulled.
    void initialize()
    {
        push({"initialize_controller", "1", m_family});
        pull_all();
    }

    // Opens the bundled sample as the "import" button does; false when the
    // file did not arrive.
    bool open(const std::string& sample)
    {
        m_shown.displays.clear();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/" + sample)});
        return pull_all();
    }

    void destroy() { CONTROLLER::destroy_model_instance(m_id); }
    void renumber(long id) { m_id = id; }

    const SHOWN& shown() const { return m_shown; }

private:
    void push(const QStringList& items)
    {
        CONTROLLER::push_message(m_id, QVariant(QVariantList(items.begin(), items.end())));
    }

    // Pulls every queued message and keeps what a front end keeps; true when
    // a "data_imported" was among them.
    bool pull_all()
    {
        bool imported = false;
        for (QVariant next = CONTROLLER::pull_message(m_id); next.isValid(); next = CONTROLLER::pull_message(m_id))
        {
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            const QString kind = texts.value(0);
            if (kind == "set_cell")
                m_shown.cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
            else if (kind.startsWith("display"))
                m_shown.displays.push_back(texts.join(" | ").toStdString());
            imported = imported || kind == "data_imported";
        }
        return imported;
    }

    long m_id;
    QString m_family;
    SHOWN m_shown;
};

// A Serenta design and a Talvex 10 export of the host design tool, the one
// kind of file each family opens from the bundled samples.
const char* const s_serenta_design = "serenta_sample.wtr";
const char* const s_talvex10_export = "talvex10_export_kz.mwtr";

// Models of both families in one process, on the bundled data; both
// families' architectures are released afterwards.
class ControllerSideBySide : public ::testing::Test
{
protected:
    ~ControllerSideBySide() override
    {
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    // What a front end shows of a model of the family that opened the file
    // alone: the model is made, opens the file and goes again.
    static SHOWN alone(const QString& family, const std::string& sample)
    {
        FRONT_END_MODEL model(family);
        model.initialize();
        EXPECT_TRUE(model.open(sample)) << sample;
        model.destroy();
        return model.shown();
    }

    static void expect_same(const SHOWN& actual, const SHOWN& expected)
    {
        EXPECT_EQ(actual.displays, expected.displays);
        ASSERT_EQ(actual.cells.size(), expected.cells.size());
        for (const auto& [range, rows] : expected.cells)
        {
            const auto found = actual.cells.find(range);
            ASSERT_NE(found, actual.cells.end()) << range.toStdString();
            EXPECT_EQ(found->second, rows) << range.toStdString();
        }
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

// Each model's outputs depend on its own file only: opened one after the
// other, or by two models that live side by side and open their files in
// turns (each initialisation reloads the process-wide device data and
// architecture, each import refills the shared import caches), they are
// those of the model that opened the file alone.
TEST_F(ControllerSideBySide, ModelsOfTwoFamiliesShowWhatEachShowsAlone)
{
    const SHOWN serenta = alone("Serenta", s_serenta_design);
    const SHOWN talvex10 = alone("Talvex 10", s_talvex10_export);
    ASSERT_FALSE(serenta.cells.empty());
    ASSERT_FALSE(talvex10.cells.empty());

    // One after the other, the other way round.
    {
        SCOPED_TRACE("one after the other");
        expect_same(alone("Talvex 10", s_talvex10_export), talvex10);
        expect_same(alone("Serenta", s_serenta_design), serenta);
    }

    // Side by side: both made, both initialised, then both open their files.
    FRONT_END_MODEL first("Serenta");
    FRONT_END_MODEL second("Talvex 10");
    first.initialize();
    second.initialize();
    ASSERT_TRUE(first.open(s_serenta_design));
    ASSERT_TRUE(second.open(s_talvex10_export));
    {
        SCOPED_TRACE("side by side");
        expect_same(first.shown(), serenta);
        expect_same(second.shown(), talvex10);
    }
    ASSERT_TRUE(first.open(s_serenta_design));
    {
        SCOPED_TRACE("opened again after the other");
        expect_same(first.shown(), serenta);
    }

    // The first goes; the second, now model 0, opens its file again and
    // still shows what it showed alone.
    first.destroy();
    second.renumber(0);
    ASSERT_TRUE(second.open(s_talvex10_export));
    {
        SCOPED_TRACE("after the other model went");
        expect_same(second.shown(), talvex10);
    }
    second.destroy();
}
} // namespace
