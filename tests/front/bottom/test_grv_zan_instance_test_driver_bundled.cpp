// The combination walk against the real back end on the bundled Talvex 10
// data files.

#include "grv_zan_instance_test_driver.h"

#include "grv_error_warning_model.h"
#include "grv_model_group_factory.h"
#include "grv_zan_instance.h"

#include "captured_stdout.h"
#include "current_dir.h"
#include "read_file.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The choice reader below and WTR_COMMON_DIR in the test both start from this directory, so the
// listing and the expectation come from the same data files.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// One choice of device, transceiver grade, package and temperature grade.
using CHOICE = std::vector<std::string>;

// Every choice the device data offers for Talvex 10, read from the file
// itself: DEVICE > XCVR_GRADE > PACKAGE > TEMPERATURE_GRADE below KAZRIN; the
// transceiver grade by its user string, as the listing shows it.
std::set<CHOICE> choices_of_device_data()
{
    QFile file(QString::fromStdString(s_data_dir + "/wtr/devices.wtrdb"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QStringList levels = {"DEVICE", "XCVR_GRADE", "PACKAGE", "TEMPERATURE_GRADE"};
    std::set<CHOICE> choices;
    CHOICE path;
    // Runs parallel to path and holds the element depth at which each value was pushed, so that an
    // end tag can tell whether it closes a level element or some other element inside it.
    std::vector<int> depth_of_level;
    int depth = 0;
    bool in_family = false;
    int family_depth = 0;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement())
        {
            ++depth;
            const QString tag = xml.name().toString();
            if (tag == "KAZRIN" && !in_family)
            {
                in_family = true;
                family_depth = depth;
            }
            const int level = levels.indexOf(tag);
            // The level has to be exactly the next one: with one value in path, XCVR_GRADE (index
            // 1) is taken and PACKAGE (index 2) is not. Other tags give -1 and never match a size.
            if (in_family && level == static_cast<int>(path.size()))
            {
                const QString attribute = tag == "XCVR_GRADE" ? "USER_STRING" : "VALUE";
                path.push_back(xml.attributes().value(attribute).toString().toStdString());
                depth_of_level.push_back(depth);
                if (path.size() == static_cast<size_t>(levels.size()))
                    choices.insert(path);
            }
        }
        else if (xml.isEndElement())
        {
            // The depth is compared before it is lowered, because a start tag raises it before
            // pushing. Both tags of an element therefore see the same number.
            if (!depth_of_level.empty() && depth_of_level.back() == depth)
            {
                path.pop_back();
                depth_of_level.pop_back();
            }
            if (in_family && depth == family_depth)
                in_family = false;
            --depth;
        }
    }
    // A parse error also ends the loop through atEnd(), so without this check a broken file would
    // pass as a short list of choices.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return choices;
}
} // namespace

TEST(GrvZanInstanceTestDriverBundled, TestcombinationsListsEveryChoiceOfTheDeviceData)
{
    TEMP_DIR work;
    // The script names its output by a relative path and read_file uses the same one, so the
    // working directory must be the temporary one for both.
    CURRENT_DIR inside(work.path());
    SCOPED_ENV common("WTR_COMMON_DIR", s_data_dir);
    QWidget root;
    // The error and warning ranges are bound to the window's list.
    new GRV_ERROR_WARNING_MODEL(&root);
    std::unique_ptr<GRV_ZAN_INSTANCE> instance =
        GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
    ASSERT_EQ(instance->get_error_count(), 0);
    GRV_ZAN_INSTANCE_TEST_DRIVER driver(*instance);

    std::string output;
    bool result = false;
    const std::string script = work.write("s.txt", "testcombinations, combinations.txt\n");
    output = captured_stdout([&] { result = driver.runscript(QString::fromStdString(script), {}, {}); });
    EXPECT_EQ(output, "");
    EXPECT_TRUE(result);
    EXPECT_EQ(instance->get_error_count(), 0);

    const QStringList lines = QString::fromStdString(read_file("combinations.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Values hold blanks: each line is read by the shape of its seven values.
    const QRegularExpression shape("^Talvex 10 (T10\\w+) (Extended|Industrial) (PK\\w+) \\(.*\\) (Grade \\d) "
                                   "\\d\\.\\d\\d V (Typical|Maximum)$");
    std::set<CHOICE> walked;
    std::set<std::string> power_characteristics;
    for (const QString& line : lines)
    {
        const QRegularExpressionMatch match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // The listing puts the temperature grade before the package, so the captures are reordered
        // to the nesting of the device data, and the grade is raised to upper case for the
        // comparison. The power characteristic is left out; lines that differ in nothing else
        // collapse into one choice.
        walked.insert({match.captured(1).toStdString(), match.captured(4).toStdString(),
                       match.captured(3).toStdString(), match.captured(2).toUpper().toStdString()});
        power_characteristics.insert(match.captured(5).toStdString());
    }
    EXPECT_EQ(power_characteristics, (std::set<std::string>{"Typical", "Maximum"}));
    EXPECT_EQ(walked, choices_of_device_data());

    // The instance goes while its root widget still exists. No event loop runs here, so objects
    // handed to deleteLater() are deleted by sending their events explicitly.
    instance.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
