// The Kazrin page checks that the bundled Talvex 10 architecture names, on the
// bundled sample design opened and edited through the controller.

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

class BundledTalvex10PageChecks : public ::testing::Test
{
protected:
    BundledTalvex10PageChecks()
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
        pull_all();
    }

    ~BundledTalvex10PageChecks() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    void pull_all()
    {
        while (CONTROLLER::pull_message(m_id).isValid())
        {
        }
    }

    // Enters the text in the row's cell of the range, as a user would.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    const std::string& cell(const std::string& page, const std::string& range)
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet(page)->get_range(range)->get(0, 0);
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
};

TEST_F(BundledTalvex10PageChecks, TwoTransceiverRowsOnOneLocationUntilOneMoves)
{
    EXPECT_EQ(cell("XCVR", "XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");

    // The sample's first two rows are duplex rows of die 0 on channels 4 to 7
    // and 8 to 11; the first moves onto the second's channels.
    edit("XCVRStartingChannel", 0, "8");
    const std::string errors = cell("XCVR", "XCVR_Errors");
    for (const std::string kind : {"RX", "TX"})
        for (const std::string location : {"8", "11"})
            EXPECT_NE(errors.find("ERROR: Multiple " + kind +
                                  " channels placed on transceiver die 0, channel location " + location + "."),
                      std::string::npos)
                << errors;
    EXPECT_EQ(errors.find("channel location 7."), std::string::npos) << errors;

    edit("XCVRStartingChannel", 0, "0");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10PageChecks, ARepeatedAdcPortUntilItIsChanged)
{
    // The sample's second ADC row is port 1 of die DRX_0, beside port 0.
    edit("ADCPortId", 1, "0");
    EXPECT_EQ(cell("ADC", "ADC_Errors"),
              "Errors (1):\n\nError: Row 2 duplication of ports detected. This port is already specified on row 1.\n");
    edit("ADCPortId", 1, "1");
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10PageChecks, MorePinsThanTheBankTypeHoldsUntilCorrected)
{
    EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
    // The sample's first I/O row has 4 inputs, 8 outputs and 16 bidirectional
    // pins in a 3VIO bank; its package holds 48 such pins.
    edit("IOUSERINPUT_BIDIR_PINS", 0, "36");
    EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
    edit("IOUSERINPUT_BIDIR_PINS", 0, "37");
    EXPECT_EQ(cell("IO", "IO_Errors"),
              "Errors (1):\n\nError: Too many pins allocated for bank type 3VIO, which only supports 48 pins.\n");
    edit("IOUSERINPUT_BIDIR_PINS", 0, "16");
    EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10PageChecks, MoreEsramBlocksThanTheDeviceHoldsUntilCorrected)
{
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
    // The sample's part holds 2 eSRAM blocks; its first RAM row has 320 blocks.
    edit("RAMType", 0, "eSRAM block");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (1):\n\nERROR: There are 320 eSRAM blocks used, but there are only 2 "
                                         "eSRAM blocks available in this device.\n");
    edit("RAMBlocks", 0, "2");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
    edit("RAMBlocks", 0, "320");
    edit("RAMType", 0, "20 Kb block");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
}

} // namespace
