// Transceiver grades of the bundled Talvex 10 data: the grade codes that
// export files of the host tool and our own saved designs open with, designs
// whose grade the data does not know, and the thermal model and junction
// temperature that the grade codes give the bundled sample.

#include "controller.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "range.h"
#include "thermal_result.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The header of a host export, version 10, on T10M027 in PK45B with the
// given grade line.
std::string version10_export(const std::string& grade_line)
{
    return "ZANTHEM_FILE_FORMAT_VERSION,10\nFAMILY,Talvex 10\nDEVICE,T10M027\n" + grade_line +
           "PACKAGE,PK45B\nTEMPERATURE_GRADE,EXTENDED\nPOWER_CHARACTERISTICS,TYPICAL\nCORE_VOLTAGE,850\n";
}

// The header of a host export, version 10.1, with the given part number.
std::string version10_1_export(const std::string& part_number)
{
    return "ZANTHEM_FILE_FORMAT_VERSION,10.1\nFAMILY,Talvex 10\nDEVICE,T10M027\nPART," + part_number +
           "\nRAIL_VOLTAGES,VALUES,VCC,0.85\n";
}

// The bundled sample design with its grade cell replaced.
std::string sample_with_grade(const std::string& grade_text)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_sample.wtr");
    std::stringstream text;
    text << sample.rdbuf();
    std::string design = text.str();
    const std::string cell = "XCVRGrade,Grade 2,";
    const size_t at = design.find(cell);
    if (at == std::string::npos)
        ADD_FAILURE() << "the sample design no longer holds " << cell;
    else
        design.replace(at, cell.size(), "XCVRGrade," + grade_text + ",");
    return design;
}

class BundledTalvex10Grades : public TALVEX10_DESIGN_TEST
{
protected:
    // Pulls every queued message; returns the texts of the display messages
    // and notes whether a design was imported.
    std::vector<std::string> pull_displays()
    {
        const std::vector<QString> kinds = pull_all();
        if (std::find(kinds.begin(), kinds.end(), "data_imported") != kinds.end())
            m_imported = true;
        return take_displays();
    }

    // Opens the text as a design file of that name; returns the display
    // messages.
    std::vector<std::string> open(const std::string& name, const std::string& text)
    {
        m_imported = false;
        take_displays();
        push({"button_push", "import", QString::fromStdString(m_work.write(name, text))});
        return pull_displays();
    }

    std::string grade_cell() { return model().get_worksheet("Main")->get_range("XCVRGrade")->get(0, 0); }

    bool m_imported = false;
};

// The display messages that speak of the transceiver grade.
std::vector<std::string> grade_messages(const std::vector<std::string>& displays)
{
    std::vector<std::string> found;
    for (const std::string& display : displays)
    {
        if (display.find("Transceiver Grade") != std::string::npos)
            found.push_back(display);
    }
    return found;
}

// Every way a grade comes in ends at a grade code of the data, shown by its
// user string, and the part finds its thermal model; a grade the data does
// not know, also the one-character grade value of older data in a saved
// design, is named in an import message and the part keeps a grade it has.
TEST_F(BundledTalvex10Grades, ImportedGradesBecomeTheGradeCodesOfTheData)
{
    const std::string defaulted = "Field \"Transceiver Grade\" will be set to default value. Please review this field";
    struct CASE
    {
        const char* label;
        std::string file_name;
        std::string text;
        const char* code;
        const char* cell;
        // A text of the one grade message; empty: no grade message.
        std::string message;
    };
    const std::vector<CASE> cases = {
        {"export, version 10", "v10.mwtr", version10_export("XCVR_GRADE,3\n"), "G3", "Grade 3", ""},
        {"export, version 10, grade 1", "v10.mwtr", version10_export("XCVR_GRADE,1\n"), "G1", "Grade 1", ""},
        {"export, version 10, unknown grade", "v10.mwtr", version10_export("XCVR_GRADE,7\n"), "G1", "Grade 1",
         defaulted},
        {"export, version 10, grade code", "v10.mwtr", version10_export("XCVR_GRADE,G3\n"), "G1", "Grade 1", defaulted},
        {"export, version 10.1", "v10_1.mwtr", version10_1_export("T10M0273PK45BE"), "G3", "Grade 3", ""},
        {"export, version 10.1, unknown grade", "v10_1.mwtr", version10_1_export("T10M0279PK45BE"), "G1", "Grade 1",
         defaulted},
        {"saved design", "saved.wtr", sample_with_grade("Grade 3"), "G3", "Grade 3", ""},
        {"saved design, grade code", "saved.wtr", sample_with_grade("G3"), "G3", "Grade 3", ""},
        {"saved design, older grade value", "saved.wtr", sample_with_grade("3"), "G1", "Grade 1",
         "Input field \"Transceiver Grade\" had an invalid import value of \"3\". The field was defaulted to a "
         "value of \"Grade 1\" instead."},
    };
    testing::internal::CaptureStderr();
    for (const CASE& c : cases)
    {
        const std::vector<std::string> displays = open(c.file_name, c.text);
        EXPECT_TRUE(m_imported) << c.label;
        EXPECT_EQ(manager().get_main_field_xcvr_grade(), c.code) << c.label;
        EXPECT_EQ(grade_cell(), c.cell) << c.label;
        EXPECT_TRUE(manager().has_thermal_model()) << c.label;
        const std::vector<std::string> messages = grade_messages(displays);
        if (c.message.empty())
        {
            EXPECT_EQ(messages, std::vector<std::string>()) << c.label;
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u) << c.label;
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << c.label << ": " << messages[0];
        }
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("internal error"), std::string::npos) << written;
}

// The sample finds its thermal model: with the junction temperature computed
// the core runs above the ambient temperature, and no recalculation reports
// an internal error.
TEST_F(BundledTalvex10Grades, TheSampleComputesItsJunctionWithoutAnInternalError)
{
    testing::internal::CaptureStderr();
    const std::vector<std::string> displays = open("sample.wtr", sample_with_grade("Grade 2"));
    edit("ThermalCalcMode", "Find TJ from TA and Psi CA");
    edit("ThermalTA", "35");
    edit("Main_TjMode", "Computed");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(displays, std::vector<std::string>());
    EXPECT_EQ(written.find("internal error"), std::string::npos) << written;
    ASSERT_TRUE(manager().has_thermal_model());
    EXPECT_EQ(manager().get_xcvr_grade_code(), "2");
    const THERMAL_RESULT& nominal = manager().get_thermal_result_set(THERMAL_LEVEL::NOM);
    ASSERT_TRUE(nominal.thermal_solution_valid);
    const double core =
        nominal.temperatures_per_hs.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1));
    EXPECT_GT(core, 35.0);
    EXPECT_LT(core, 100.0);
}

} // namespace
