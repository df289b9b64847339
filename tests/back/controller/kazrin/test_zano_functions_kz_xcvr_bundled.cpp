// The second-generation transceiver lines of the Kazrin-layout export sample,
// opened through the controller on the bundled data.

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include <algorithm>

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_sample = s_data_dir + "/samples/talvex10_export_kz.mwtr";

class KzXcvrSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        EXPECT_EQ(pull_displays(), std::vector<std::string>());
    }

    void TearDown() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }

    // The display messages among everything pulled.
    std::vector<std::string> pull_displays()
    {
        std::vector<std::string> displays;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return displays;
            const QVariantList items = next.toList();
            const QString kind = items.value(0).toString();
            if (kind == "display_message" || kind == "display_custom_message")
            {
                QStringList texts;
                for (const QVariant& item : items)
                    texts.push_back(item.toString());
                displays.push_back(texts.join(" | ").toStdString());
            }
        }
    }

    std::vector<std::string> open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        // The older layout's notice about the PLD clock of the sample's PCIe
        // Gen4 links (UMT rows) is not about these lines.
        std::vector<std::string> displays = pull_displays();
        displays.erase(std::remove_if(displays.begin(), displays.end(),
                                      [](const std::string& display) {
                                          return display.find("\"PLD Clock Frequency (MHz)\"") != std::string::npos;
                                      }),
                       displays.end());
        return displays;
    }

    std::string cell(const std::string& range, unsigned row)
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet("XCVR")->get_range(range)->get(row, 0);
    }

    // The sample with another version line.
    std::string sample_of_version(const std::string& version)
    {
        std::ifstream in(s_sample);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        body.replace(0, body.find('\n'), "ZANTHEM_FILE_FORMAT_VERSION," + version);
        return m_work.write("design.mwtr", body);
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
};

// Eight lines, one per channel as each names its channel: two 10GBASE-R
// channels whose sides run at different rates (two rows each, on the line's
// channel), four PCIe Gen3 channels with hard IP, one Interlaken receiver
// whose transmitter is BTI-marked (two rows), one GigE channel:
// 2 x 2 + 4 + 2 + 1 = 11 rows, in every field of the page.
void expect_sample_rows(const std::function<std::string(const std::string&, unsigned)>& cell,
                        const std::string& version)
{
    const std::vector<std::string> ranges = {"XCVRModule",          "XCVRChannels", "XCVRProtocol", "XCVRDieId",
                                             "XCVRStartingChannel", "XCVRAibWidth", "XCVRPmaMode",  "XCVRDfeMode",
                                             "XCVRDfeFixedTaps",    "XCVRPostTap",  "XCVRTileType", "XCVRProtMode",
                                             "XCVRPcsHipMode"};
    typedef std::vector<std::string> ROW;
    ROW ethernet_rx = {"Ethernet", "XCVR_0", "12",     "40",    "Normal", "Floating Taps",
                       "Disabled", "Off",    "k4272a", "Basic", "None"};
    ROW ethernet_tx = ethernet_rx;
    ethernet_tx[7] = "On";
    ROW ethernet_rx_2 = ethernet_rx;
    ROW ethernet_tx_2 = ethernet_tx;
    ethernet_rx_2[2] = ethernet_tx_2[2] = "13";
    std::vector<ROW> pcie;
    for (const char* channel : {"6", "7", "8", "9"})
        pcie.push_back({"PCI Express", "XCVR_0", channel, "64", "Normal", "Fixed Tap 1", "Enabled", "Off", "k4272a",
                        "PCIe Gen3 Hard IP", "PCIe Gen3"});
    const ROW interlaken = {"Custom",   "XCVR_1", "12",     "40",    "Low Latency", "CDR Mode",
                            "Disabled", "Off",    "k4272a", "Basic", "None"};
    const ROW gige = {"Ethernet", "XCVR_1", "20",     "32",    "Bypass", "Disabled",
                      "Disabled", "Off",    "k4272a", "Basic", "None"};
    const std::vector<ROW> rows = {ethernet_rx, ethernet_tx, ethernet_rx_2, ethernet_tx_2, pcie[0], pcie[1],
                                   pcie[2],     pcie[3],     interlaken,    interlaken,    gige};
    for (unsigned row = 0; row < rows.size(); ++row)
    {
        EXPECT_EQ(cell("XCVRModule", row), std::to_string(row + 1)) << version << " row " << row;
        EXPECT_EQ(cell("XCVRChannels", row), "1") << version << " row " << row;
        for (std::size_t field = 0; field < rows[row].size(); ++field)
            EXPECT_EQ(cell(ranges[field + 2], row), rows[row][field])
                << version << " " << ranges[field + 2] << " row " << row;
    }
    // The sample's third-generation channel lines follow from row 11.
    EXPECT_EQ(cell("XCVRModule", 11), "1") << version;
}

TEST_F(KzXcvrSample, TheSecondGenerationLinesFillOneOrTwoRowsPerInstance)
{
    // Every line has what the rules read, so nothing is reported.
    EXPECT_EQ(open(s_sample), std::vector<std::string>());
    expect_sample_rows([this](const std::string& range, unsigned row) { return cell(range, row); }, "15");
}

TEST_F(KzXcvrSample, TheOlderKazrinLayoutPlacesTheSameRows)
{
    EXPECT_EQ(open(sample_of_version("12")), std::vector<std::string>());
    expect_sample_rows([this](const std::string& range, unsigned row) { return cell(range, row); }, "12");
}

// The same rows' modes, rates, widths and transmitter settings: the split
// channel's receiver and transmitter rows each take their own side; the
// Interlaken receiver's transmitter row is the BTI row and keeps the defaults
// of the settings its line does not give.
TEST_F(KzXcvrSample, TheRowsTakeTheirModesRatesWidthsAndTransmitterSettings)
{
    EXPECT_EQ(open(s_sample), std::vector<std::string>());
    const std::vector<std::string> ranges = {"XCVRDataRate", "XCVROpMode",         "XCVRProtocolMode",
                                             "XCVRPcsWidth", "XCVRHsCompensation", "XCVRVccerVoltage"};
    typedef std::vector<std::string> ROW;
    const ROW teng_rx = {"10312.5", "RX", "10GBASE-R", "40", "Enabled", "1.03"};
    const ROW teng_tx = {"9830.4", "TX", "10GBASE-R", "32", "Disabled", "1.03"};
    const ROW pcie = {"8000", "Duplex", "PCIe Gen3, hard IP", "32", "Enabled", "1.03"};
    // Die 1 runs at 1.03 V, like the third-generation rows the sample puts on it.
    const ROW interlaken_rx = {"12500", "RX", "Interlaken", "64", "Enabled", "1.03"};
    const ROW interlaken_tx = {"10312.5", "TX", "BTI", "40", "Enabled", "1.03"};
    const ROW gige = {"1250", "Duplex", "GigE", "20", "Enabled", "1.03"};
    const std::vector<ROW> rows = {teng_rx, teng_tx, teng_rx,       teng_tx,       pcie, pcie,
                                   pcie,    pcie,    interlaken_rx, interlaken_tx, gige};
    for (unsigned row = 0; row < rows.size(); ++row)
        for (std::size_t field = 0; field < ranges.size(); ++field)
            EXPECT_EQ(cell(ranges[field], row), rows[row][field]) << ranges[field] << " row " << row;
}

} // namespace
