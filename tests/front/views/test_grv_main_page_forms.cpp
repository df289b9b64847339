/*
 * Builds two of the main page's forms without a parent window and compares them with what the rest
 * of the window expects to find by name. One helper checks the shell around the rows, the other
 * walks the form layout against a table of expected rows, so the order of that table is part of
 * the check. The forms are examined before binding, when labels still read their own names and
 * editors are empty. The remaining test types into the read-only status field.
 */
#include "grv_combo_box.h"
#include "grv_device_parameters.h"
#include "grv_line_edit.h"
#include "grv_thermal_analysis.h"

#include "qt_printers.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QtTest>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One expected layout row; its place in the vector is its row index. The class name is compared
// with the editor's meta-object, so it has to be the most derived class, not a base such as
// QComboBox.
struct ROW
{
    const char* editor;
    const char* editor_class;
    bool has_buddy;
};

// Every row: the label named after its editor with "_Label", reading its own
// name before binding, in the label column, the empty editor in the field
// column of the same row, and the label's buddy.
void expect_rows(QWidget& form, const std::vector<ROW>& rows)
{
    const auto* layout = form.findChild<QFormLayout*>("formLayout");
    // A failed ASSERT leaves this helper only; the calling test goes on. The row count is asserted
    // before the loop because the vector is indexed by layout row.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->verticalSpacing(), 3);
    ASSERT_EQ(layout->rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < layout->rowCount(); ++row)
    {
        const ROW& expected = rows[row];
        const QString label_name = QString(expected.editor) + "_Label";
        auto* label = qobject_cast<QLabel*>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
        QWidget* editor = layout->itemAt(row, QFormLayout::FieldRole)->widget();
        ASSERT_NE(label, nullptr) << row;
        ASSERT_NE(editor, nullptr) << row;
        EXPECT_EQ(label->objectName(), label_name);
        EXPECT_EQ(label->text(), label_name);
        EXPECT_EQ(editor->objectName(), expected.editor);
        EXPECT_STREQ(editor->metaObject()->className(), expected.editor_class) << expected.editor;
        EXPECT_EQ(label->buddy(), expected.has_buddy ? editor : nullptr) << expected.editor;
        // Finding the editor by name from the form must give this same object. findChild returns a
        // single match, so another widget of that name found ahead of it would fail here.
        EXPECT_EQ(form.findChild<QWidget*>(expected.editor), editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            EXPECT_EQ(combo->count(), 0) << expected.editor;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            EXPECT_TRUE(edit->text().isEmpty()) << expected.editor;
        }
    }
}

void expect_frame(QWidget& form, const char* name)
{
    EXPECT_EQ(form.objectName(), name);
    EXPECT_EQ(form.windowTitle(), "Form");
    EXPECT_TRUE(form.styleSheet().contains("QWidget#scrollAreaWidgetContents{\nbackground-color: transparent;\n}"));
    auto* scroll = form.findChild<QScrollArea*>("scrollArea");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_EQ(scroll->widget()->objectName(), "scrollAreaWidgetContents");
    // The meta-object system knows this name when the class lists its Ui class among its bases,
    // which is also how the tests reach the form's widgets as members.
    EXPECT_NE(form.qt_metacast((std::string("Ui::") + name).c_str()), nullptr);
}
} // namespace

TEST(GrvMainPageForms, DeviceParametersHoldTheBoundEditorsByRangeName)
{
    GRV_DEVICE_PARAMETERS form(nullptr);
    expect_frame(form, "GRV_DEVICE_PARAMETERS");
    EXPECT_EQ(form.size(), QSize(454, 248));
    expect_rows(form, {{"Family", "GRV_COMBO_BOX", true},
                       {"Device", "GRV_COMBO_BOX", true},
                       {"TempGrade", "GRV_COMBO_BOX", true},
                       {"Package", "GRV_COMBO_BOX", true},
                       {"XCVRGrade", "GRV_COMBO_BOX", true},
                       {"PowerChar", "GRV_COMBO_BOX", true},
                       {"Main_VCCLVoltage", "GRV_COMBO_BOX", true},
                       {"Main_VIDEnabled", "GRV_COMBO_BOX", true},
                       {"Main_VCCIOVoltage", "GRV_COMBO_BOX", true},
                       {"Main_VCCEHTVoltage", "GRV_COMBO_BOX", true},
                       {"Main_PowerModelStatus", "GRV_LINE_EDIT", true}});
}

TEST(GrvMainPageForms, PowerModelStatusCannotBeTypedInto)
{
    GRV_DEVICE_PARAMETERS form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.Main_PowerModelStatus->isReadOnly());
    form.Main_PowerModelStatus->setFocus();
    // The keys go to the field itself, so the empty text afterwards shows that the read-only state
    // really holds back input.
    QTest::keyClicks(form.Main_PowerModelStatus, "typed");
    EXPECT_TRUE(form.Main_PowerModelStatus->text().isEmpty());
}

TEST(GrvMainPageForms, ThermalAnalysisHoldsTheModeAndTheJunctionTemperature)
{
    GRV_THERMAL_ANALYSIS form(nullptr);
    expect_frame(form, "GRV_THERMAL_ANALYSIS");
    EXPECT_EQ(form.size(), QSize(360, 220));
    // The last row shows the temperature the estimate uses; it is no range's
    // editor, so its label keeps its own text.
    const auto* layout = form.findChild<QFormLayout*>("formLayout");
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->rowCount(), 4);
    EXPECT_EQ(layout->itemAt(3, QFormLayout::FieldRole)->widget(), form.m_junction_temperature);
    EXPECT_EQ(form.m_junction_temperature_label->buddy(), form.m_junction_temperature);
    EXPECT_EQ(form.m_junction_temperature_label->text(), "Junction Temperature Used");
    EXPECT_TRUE(form.m_junction_temperature->isReadOnly());
    // Removing the row also deletes its label and editor, so the checks on them come first. With
    // the row left in, expect_rows would fail on four rows against three.
    form.formLayout->removeRow(3);
    expect_rows(form, {{"ThermalCalcMode", "GRV_COMBO_BOX", false},
                       {"Main_TjMode", "GRV_COMBO_BOX", true},
                       {"Main_User_Tj", "GRV_LINE_EDIT", true}});
    EXPECT_FALSE(form.Main_User_Tj->isReadOnly());
}
