/*
 * Lists the widgets that the main window must offer by name in its two layouts, and checks a live
 * window against such a list. The navigation list is derived from the tabbed one, so a change to a
 * page row reaches both layouts, while dock rows are kept separately for each. expect_inventory
 * looks each row up with find_main_window_object, which passes over copies inside embedded forms,
 * then compares class and place. Both lists are built on first use, live until the program ends
 * and hold bare character pointers, so the text behind a row must live as long.
 */
#pragma once

#include "grv_combo_box.h"
#include "grv_device_parameters.h"
#include "grv_input_panel_tree.h"
#include "grv_line_edit.h"
#include "grv_table_view.h"
#include "grv_table_widget.h"
#include "grv_thermal_analysis.h"

#include "wsb_vfcq/vfcq_dock_widget.h"

#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The objects of the tabbed main window's body form that code finds by
// name: the pages, the splitters whose names key their saved states, the
// editors, labels and table views that are bound to the back end by name,
// the forms and the button inside the pages, the tab container and the docks
// with the widgets they hold.
struct MAIN_WINDOW_OBJECT
{
    // Compared with the widget's objectName, and unique within a list, since expect_inventory
    // reports a repeated name. The struct owns none of its texts: in the lists here they are
    // literals or strings kept in s_names.
    const char* name;
    // The class as written in the form ("GRV_LINE_EDIT", "QLabel", ...).
    const char* class_name;
    // The page or dock that holds it (a page and a dock hold themselves);
    // empty for the tab container.
    const char* page;
};

// Every such object once, pages in tab order, each followed by its contents,
// then the docks.
inline const std::vector<MAIN_WINDOW_OBJECT>& main_window_objects()
{
    // A row reads name, class, place: LogicTotalPower must be a GRV_LINE_EDIT below m_logic_tab,
    // at any depth. A row with a class not used before also needs an entry in
    // is_main_window_class, which otherwise answers false. The m_dock_ prefix in the third column
    // matters too, as navigation_window_objects leaves out the rows that carry it.
    static const std::vector<MAIN_WINDOW_OBJECT> s_objects = {
        {"m_tab_container", "QTabWidget", ""},
        {"m_main_tab", "QWidget", "m_main_tab"},
        {"main_header", "QLabel", "m_main_tab"},
        {"device_form", "GRV_DEVICE_PARAMETERS", "m_main_tab"},
        {"thermal_analysis_form", "GRV_THERMAL_ANALYSIS", "m_main_tab"},
        {"m_logic_tab", "QWidget", "m_logic_tab"},
        {"logic_header", "QLabel", "m_logic_tab"},
        {"LogicTotalPower_Label", "QLabel", "m_logic_tab"},
        {"LogicTotalPower", "GRV_LINE_EDIT", "m_logic_tab"},
        {"logic_utilization_table", "GRV_TABLE_WIDGET", "m_logic_tab"},
        {"logic_power_supply_currents", "GRV_TABLE_VIEW", "m_logic_tab"},
        {"logic_row_group", "GRV_TABLE_VIEW", "m_logic_tab"},
        {"m_logic_splitter", "QSplitter", "m_logic_tab"},
        {"m_ram_tab", "QWidget", "m_ram_tab"},
        {"ram_header", "QLabel", "m_ram_tab"},
        {"RAMTotalPower_Label", "QLabel", "m_ram_tab"},
        {"RAMTotalPower", "GRV_LINE_EDIT", "m_ram_tab"},
        {"RAMMLABUtilization_Label", "QLabel", "m_ram_tab"},
        {"RAMMLABUtilization", "GRV_LINE_EDIT", "m_ram_tab"},
        {"RAMMediumUtilization_Label", "QLabel", "m_ram_tab"},
        {"RAMMediumUtilization", "GRV_LINE_EDIT", "m_ram_tab"},
        {"RAMESRAMUtilization_Label", "QLabel", "m_ram_tab"},
        {"RAMESRAMUtilization", "GRV_LINE_EDIT", "m_ram_tab"},
        {"ram_power_supply_currents", "GRV_TABLE_VIEW", "m_ram_tab"},
        {"ram_row_group", "GRV_TABLE_VIEW", "m_ram_tab"},
        {"m_ram_splitter", "QSplitter", "m_ram_tab"},
        {"m_dsp_tab", "QWidget", "m_dsp_tab"},
        {"dsp_header", "QLabel", "m_dsp_tab"},
        {"DSPTotalPower_Label", "QLabel", "m_dsp_tab"},
        {"DSPTotalPower", "GRV_LINE_EDIT", "m_dsp_tab"},
        {"DSPUtilization_Label", "QLabel", "m_dsp_tab"},
        {"DSPUtilization", "GRV_LINE_EDIT", "m_dsp_tab"},
        {"dsp_power_supply_currents", "GRV_TABLE_VIEW", "m_dsp_tab"},
        {"dsp_row_group", "GRV_TABLE_VIEW", "m_dsp_tab"},
        {"m_dsp_splitter", "QSplitter", "m_dsp_tab"},
        {"m_clock_tab", "QWidget", "m_clock_tab"},
        {"clock_header", "QLabel", "m_clock_tab"},
        {"ClockTotalPower_Label", "QLabel", "m_clock_tab"},
        {"ClockTotalPower", "GRV_LINE_EDIT", "m_clock_tab"},
        {"clock_power_supply_currents", "GRV_TABLE_VIEW", "m_clock_tab"},
        {"clock_row_group", "GRV_TABLE_VIEW", "m_clock_tab"},
        {"m_clock_splitter", "QSplitter", "m_clock_tab"},
        {"m_pll_tab", "QWidget", "m_pll_tab"},
        {"pll_header", "QLabel", "m_pll_tab"},
        {"PLLTotalPower_Label", "QLabel", "m_pll_tab"},
        {"PLLTotalPower", "GRV_LINE_EDIT", "m_pll_tab"},
        {"PLLfPLLUtilization_Label", "QLabel", "m_pll_tab"},
        {"PLLfPLLUtilization", "GRV_LINE_EDIT", "m_pll_tab"},
        {"PLLIOPLLUtilization_Label", "QLabel", "m_pll_tab"},
        {"PLLIOPLLUtilization", "GRV_LINE_EDIT", "m_pll_tab"},
        {"PLLATXPLLUtilization_Label", "QLabel", "m_pll_tab"},
        {"PLLATXPLLUtilization", "GRV_LINE_EDIT", "m_pll_tab"},
        {"PLLCMUPLLUtilization_Label", "QLabel", "m_pll_tab"},
        {"PLLCMUPLLUtilization", "GRV_LINE_EDIT", "m_pll_tab"},
        {"pll_power_supply_currents", "GRV_TABLE_VIEW", "m_pll_tab"},
        {"pll_row_group", "GRV_TABLE_VIEW", "m_pll_tab"},
        {"m_pll_splitter", "QSplitter", "m_pll_tab"},
        {"m_io_tab", "QWidget", "m_io_tab"},
        {"io_header", "QLabel", "m_io_tab"},
        {"IOTotalPower_Label", "QLabel", "m_io_tab"},
        {"IOTotalPower", "GRV_LINE_EDIT", "m_io_tab"},
        {"IOAnalogPower_Label", "QLabel", "m_io_tab"},
        {"IOAnalogPower", "GRV_LINE_EDIT", "m_io_tab"},
        {"IODigitalPower_Label", "QLabel", "m_io_tab"},
        {"IODigitalPower", "GRV_LINE_EDIT", "m_io_tab"},
        {"IOOffChipPower_Label", "QLabel", "m_io_tab"},
        {"IOOffChipPower", "GRV_LINE_EDIT", "m_io_tab"},
        {"GPIO_Utilization_Label", "QLabel", "m_io_tab"},
        {"GPIO_Utilization", "GRV_LINE_EDIT", "m_io_tab"},
        {"HPSIO_Utilization_Label", "QLabel", "m_io_tab"},
        {"HPSIO_Utilization", "GRV_LINE_EDIT", "m_io_tab"},
        {"IO3V_Utilization_Label", "QLabel", "m_io_tab"},
        {"IO3V_Utilization", "GRV_LINE_EDIT", "m_io_tab"},
        {"io_power_supply_currents", "GRV_TABLE_VIEW", "m_io_tab"},
        {"io_row_group", "GRV_TABLE_VIEW", "m_io_tab"},
        {"m_io_splitter", "QSplitter", "m_io_tab"},
        {"m_io_ip_tab", "QWidget", "m_io_ip_tab"},
        {"io_ip_header", "QLabel", "m_io_ip_tab"},
        {"io_ip_info", "QLabel", "m_io_ip_tab"},
        {"ip_row_group", "GRV_TABLE_VIEW", "m_io_ip_tab"},
        {"m_xcvr_tab", "QWidget", "m_xcvr_tab"},
        {"xcvr_header", "QLabel", "m_xcvr_tab"},
        {"xcvr_info", "QLabel", "m_xcvr_tab"},
        {"HSSIUSERINPUT_UNUSED_HSSI_BANKS_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIUSERINPUT_UNUSED_HSSI_BANKS", "GRV_COMBO_BOX", "m_xcvr_tab"},
        {"HSSITotalXCVRPower_Label", "QLabel", "m_xcvr_tab"},
        {"HSSITotalXCVRPower", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSITotalAnalogPower_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIDiePower_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIDiePower", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSITotalAnalogPower", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSITotalDigitalPower_Label", "QLabel", "m_xcvr_tab"},
        {"HSSITotalDigitalPower", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSIAIBPower_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIAIBPower", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSIChannelUtilization_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIChannelUtilization", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"HSSIAvgPowerPerChannel_Label", "QLabel", "m_xcvr_tab"},
        {"HSSIAvgPowerPerChannel", "GRV_LINE_EDIT", "m_xcvr_tab"},
        {"xcvr_power_supply_currents", "GRV_TABLE_VIEW", "m_xcvr_tab"},
        {"xcvr_row", "GRV_TABLE_VIEW", "m_xcvr_tab"},
        {"m_xcvr_splitter", "QSplitter", "m_xcvr_tab"},
        {"m_adc_tab", "QWidget", "m_adc_tab"},
        {"adc_header", "QLabel", "m_adc_tab"},
        {"ADCTotalPower_Label", "QLabel", "m_adc_tab"},
        {"ADCTotalPower", "GRV_LINE_EDIT", "m_adc_tab"},
        {"ADCUtilization_Label", "QLabel", "m_adc_tab"},
        {"ADCUtilization", "GRV_LINE_EDIT", "m_adc_tab"},
        {"adc_power_supply_currents", "GRV_TABLE_VIEW", "m_adc_tab"},
        {"adc_row", "GRV_TABLE_VIEW", "m_adc_tab"},
        {"m_adc_splitter", "QSplitter", "m_adc_tab"},
        {"m_hps_tab", "QWidget", "m_hps_tab"},
        {"hps_header", "QLabel", "m_hps_tab"},
        {"HPS_TOTAL_THERMAL_POWER_Label", "QLabel", "m_hps_tab"},
        {"HPS_TOTAL_THERMAL_POWER", "GRV_LINE_EDIT", "m_hps_tab"},
        {"rail_currents", "GRV_TABLE_VIEW", "m_hps_tab"},
        {"HPS_SWITCH_Label", "QLabel", "m_hps_tab"},
        {"HPS_SWITCH", "GRV_COMBO_BOX", "m_hps_tab"},
        {"HPS_VCCL_HPSVoltage_Label", "QLabel", "m_hps_tab"},
        {"HPS_VCCL_HPSVoltage", "GRV_COMBO_BOX", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_FREQUENCY_Label", "QLabel", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_FREQUENCY", "GRV_LINE_EDIT", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_APP_Label", "QLabel", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_APP", "GRV_COMBO_BOX", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_NCORES_Label", "QLabel", "m_hps_tab"},
        {"HPSUSERINPUT_CPU_NCORES", "GRV_COMBO_BOX", "m_hps_tab"},
        {"m_hps_splitter", "QSplitter", "m_hps_tab"},
        {"m_hbm_tab", "QWidget", "m_hbm_tab"},
        {"hbm_header", "QLabel", "m_hbm_tab"},
        {"HBMTotalPower_Label", "QLabel", "m_hbm_tab"},
        {"HBMTotalPower", "GRV_LINE_EDIT", "m_hbm_tab"},
        {"HBMStackPower_Label", "QLabel", "m_hbm_tab"},
        {"HBMStackPower", "GRV_LINE_EDIT", "m_hbm_tab"},
        {"HBMUSERINPUT_HBM0_FREQUENCY_Label", "QLabel", "m_hbm_tab"},
        {"HBMUSERINPUT_HBM0_FREQUENCY", "GRV_LINE_EDIT", "m_hbm_tab"},
        {"HBMUSERINPUT_HBM1_FREQUENCY_Label", "QLabel", "m_hbm_tab"},
        {"HBMUSERINPUT_HBM1_FREQUENCY", "GRV_LINE_EDIT", "m_hbm_tab"},
        {"hbm_power_supply_currents", "GRV_TABLE_VIEW", "m_hbm_tab"},
        {"hbm_row_group", "GRV_TABLE_VIEW", "m_hbm_tab"},
        {"m_hbm_splitter", "QSplitter", "m_hbm_tab"},
        {"m_thermal_tab", "QWidget", "m_thermal_tab"},
        {"thermal_analysis_header", "QLabel", "m_thermal_tab"},
        {"ThermalCalcMode_Label", "QLabel", "m_thermal_tab"},
        {"ThermalCalcMode", "GRV_COMBO_BOX", "m_thermal_tab"},
        {"Main_User_Tj_Label", "QLabel", "m_thermal_tab"},
        {"Main_User_Tj", "GRV_LINE_EDIT", "m_thermal_tab"},
        {"ThermalPsiJCMax_Label", "QLabel", "m_thermal_tab"},
        {"ThermalPsiJCMax", "GRV_LINE_EDIT", "m_thermal_tab"},
        {"ThermalApplyMargin_Label", "QLabel", "m_thermal_tab"},
        {"ThermalApplyMargin", "GRV_COMBO_BOX", "m_thermal_tab"},
        {"ThermalTA_Label", "QLabel", "m_thermal_tab"},
        {"ThermalTA", "GRV_LINE_EDIT", "m_thermal_tab"},
        {"ThermalTsdMethod_Label", "QLabel", "m_thermal_tab"},
        {"ThermalTsdMethod", "GRV_COMBO_BOX", "m_thermal_tab"},
        {"ThermalPsiCAInput_Label", "QLabel", "m_thermal_tab"},
        {"ThermalPsiCAInput", "GRV_LINE_EDIT", "m_thermal_tab"},
        {"ThermalRecalcMode_Label", "QLabel", "m_thermal_tab"},
        {"m_recalculate", "QPushButton", "m_thermal_tab"},
        {"ThermalRecalcMode", "GRV_COMBO_BOX", "m_thermal_tab"},
        {"ThermalTJMAX_Label", "QLabel", "m_thermal_tab"},
        {"ThermalTJMAX", "GRV_LINE_EDIT", "m_thermal_tab"},
        {"thermal_row_group", "GRV_TABLE_VIEW", "m_thermal_tab"},
        {"m_report_tab", "QWidget", "m_report_tab"},
        {"report_header", "QLabel", "m_report_tab"},
        {"PowerRailConfig_Label_2", "QLabel", "m_report_tab"},
        {"m_report_power_rail_config", "GRV_COMBO_BOX", "m_report_tab"},
        {"power_supply_currents", "GRV_TABLE_VIEW", "m_report_tab"},
        {"Main_StatisticalLeakageSavings_Label", "QLabel", "m_report_tab"},
        {"Main_StatisticalLeakageSavings", "GRV_LINE_EDIT", "m_report_tab"},
        {"report_vid_note", "QLabel", "m_report_tab"},
        {"m_dovriant_tab", "QWidget", "m_dovriant_tab"},
        {"dovriant_header", "QLabel", "m_dovriant_tab"},
        {"dovriant_info", "QLabel", "m_dovriant_tab"},
        {"PowerRailConfig_Label", "QLabel", "m_dovriant_tab"},
        {"PowerRailConfig", "GRV_COMBO_BOX", "m_dovriant_tab"},
        {"dovriant", "GRV_TABLE_VIEW", "m_dovriant_tab"},
        {"m_dock_power_summary", "QDockWidget", "m_dock_power_summary"},
        {"m_power_summary", "QWidget", "m_dock_power_summary"},
        {"m_dock_thermal_analysis", "QDockWidget", "m_dock_thermal_analysis"},
        {"widget_4", "GRV_THERMAL_ANALYSIS", "m_dock_thermal_analysis"},
        {"m_dock_device_selection", "QDockWidget", "m_dock_device_selection"},
        {"widget_2", "GRV_DEVICE_PARAMETERS", "m_dock_device_selection"},
        {"m_dock_warnings_and_errors", "QDockWidget", "m_dock_warnings_and_errors"},
        {"error_warning_view", "GRV_TABLE_VIEW", "m_dock_warnings_and_errors"},
    };
    return s_objects;
}

// The same objects in the navigation layout's form: every page object of
// the tabbed form, the parts of the ten summary pages, the Main page's
// groups and the five docks of this layout.
inline const std::vector<MAIN_WINDOW_OBJECT>& navigation_window_objects()
{
    // The lambda runs once, on the first call, and calls main_window_objects from inside, so the
    // tabbed list is complete before it is copied. Later calls return the same vector.
    static const std::vector<MAIN_WINDOW_OBJECT> s_objects = [] {
        // Names built once live as long as the list (a deque does not move
        // them).
        static std::deque<std::string> s_names;
        // Ends up with the tabbed rows less the eight of its docks, then 50 rows of summary parts
        // (ten pages, five parts), then the 13 of rest.
        std::vector<MAIN_WINDOW_OBJECT> objects;
        // Compares the seven characters of m_dock_, so a dock row and the rows of its contents
        // drop out together: m_dock_power_summary matches, while m_logic_tab differs at the third
        // character and stays. The tab container's empty page differs at once and stays as well.
        for (const MAIN_WINDOW_OBJECT& object : main_window_objects())
            if (std::strncmp(object.page, "m_dock_", 7) != 0)
                objects.push_back(object);
        // Each stem serves twice: logic gives the page m_logic_tab and the prefix of its part
        // names. The page rows themselves come from the tabbed list; only the parts are added
        // here.
        const char* const pages[] = {"logic", "ram", "dsp", "clock", "pll", "io", "xcvr", "adc", "hps", "hbm"};
        // Suffix and class of each part: for logic they run from logic_summary_label, a QLabel, to
        // logic_power_rails_group, a QGroupBox.
        const std::pair<const char*, const char*> parts[] = {{"_summary_label", "QLabel"},
                                                             {"_summary_button", "QPushButton"},
                                                             {"_top_widget", "QWidget"},
                                                             {"_summary_group", "QGroupBox"},
                                                             {"_power_rails_group", "QGroupBox"}};
        // Each page adds six strings to s_names, its tab name and five part names, but only five
        // rows to the list.
        for (const char* page : pages)
        {
            s_names.push_back(std::string("m_") + page + "_tab");
            // The five rows below share this pointer while s_names keeps growing. A vector could
            // move its strings as it grows, and a short string may carry its characters inside
            // itself, so the pointer would then dangle.
            const char* tab = s_names.back().c_str();
            for (const auto& [suffix, class_name] : parts)
            {
                // The suffix is made a std::string first because two character pointers cannot be
                // added. The name has to be stored before its row is made, as the row points into
                // the stored copy.
                s_names.push_back(page + std::string(suffix));
                objects.push_back({s_names.back().c_str(), class_name, tab});
            }
        }
        // The dock contents m_power_summary, widget_4, widget_2 and error_warning_view keep their
        // names but sit in docks ending in _new. They can be listed again because the filter above
        // dropped their tabbed rows; otherwise expect_inventory would report them as listed twice.
        const MAIN_WINDOW_OBJECT rest[] = {
            {"main_input_parameters_group", "QGroupBox", "m_main_tab"},
            {"main_thermal_analysis_group", "QGroupBox", "m_main_tab"},
            {"hps_selection_group", "QGroupBox", "m_hps_tab"},
            {"m_dock_power_summary_new", "VFCQ_DOCK_WIDGET", "m_dock_power_summary_new"},
            {"m_power_summary", "QWidget", "m_dock_power_summary_new"},
            {"m_dock_thermal_analysis_new", "VFCQ_DOCK_WIDGET", "m_dock_thermal_analysis_new"},
            {"widget_4", "GRV_THERMAL_ANALYSIS", "m_dock_thermal_analysis_new"},
            {"m_dock_device_selection_new", "VFCQ_DOCK_WIDGET", "m_dock_device_selection_new"},
            {"widget_2", "GRV_DEVICE_PARAMETERS", "m_dock_device_selection_new"},
            {"m_dock_warnings_and_errors_new", "VFCQ_DOCK_WIDGET", "m_dock_warnings_and_errors_new"},
            {"error_warning_view", "GRV_TABLE_VIEW", "m_dock_warnings_and_errors_new"},
            {"m_dock_input_panel", "VFCQ_DOCK_WIDGET", "m_dock_input_panel"},
            {"m_input_panel_tree", "GRV_INPUT_PANEL_TREE", "m_dock_input_panel"},
        };
        // The rows are copied and point to literals, so the local array may end with the lambda.
        objects.insert(objects.end(), std::begin(rest), std::end(rest));
        return objects;
    }();
    return s_objects;
}

// Whether the widget lies inside one of the device-parameter and
// thermal-analysis forms that the Main page and the docks embed; they repeat
// some editors and labels of the pages under the same names.
inline bool inside_embedded_form(const QWidget* widget)
{
    // Starts at the parent, so a form is not inside itself: device_form can still be found, while
    // an editor within it is passed over. The walk goes to the top of the parent chain, so the
    // depth of nesting does not matter.
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
    {
        // The casts also accept classes derived from the two forms.
        if (dynamic_cast<const GRV_DEVICE_PARAMETERS*>(parent) != nullptr ||
            dynamic_cast<const GRV_THERMAL_ANALYSIS*>(parent) != nullptr)
        {
            return true;
        }
    }
    return false;
}

// The one widget of that name and class below the window outside the
// embedded forms; null when there is none or more than one.
template <typename T = QWidget>
T* find_main_window_object(const QWidget& window, const QString& name)
{
    // Searches the whole subtree, not just direct children, and keeps the objects that are a T and
    // bear this name; the window itself is not among them.
    QList<T*> found = window.findChildren<T*>(name);
    // remove_if moves the kept pointers to the front and erase cuts off the rest; no widget is
    // deleted. This has to precede the count: an editor of a page and its copy in an embedded form
    // are two finds, but one after the filter.
    found.erase(std::remove_if(found.begin(), found.end(), inside_embedded_form), found.end());
    // Null stands for no find and for several alike. A narrower T counts only its own class: a
    // label and a line edit that share a name give null as QWidget, but the label as QLabel.
    return found.size() == 1 ? found.front() : nullptr;
}

// Whether the object is of the class an inventory entry names: exactly, for
// Qt's classes; the class or one derived from it, for the front end's.
inline bool is_main_window_class(const QObject* object, const char* class_name)
{
    // metaObject() is virtual and answers for the object's real class, so a QLabel fails as
    // QWidget although it derives from it. A subclass that declares no Q_OBJECT has no meta-object
    // of its own and passes as its base. The object must not be null.
    const auto exactly = [&](const QMetaObject& meta) { return object->metaObject() == &meta; };
    // All fifteen answers are worked out first, and the loop below picks the one whose name fits.
    // VFCQ_DOCK_WIDGET and GRV_INPUT_PANEL_TREE are matched exactly like Qt's classes; a class
    // derived from them that has its own meta-object does not pass.
    const std::pair<const char*, bool> classes[] = {
        {"QWidget", exactly(QWidget::staticMetaObject)},
        {"QLabel", exactly(QLabel::staticMetaObject)},
        {"QPushButton", exactly(QPushButton::staticMetaObject)},
        {"QSplitter", exactly(QSplitter::staticMetaObject)},
        {"QTabWidget", exactly(QTabWidget::staticMetaObject)},
        {"QDockWidget", exactly(QDockWidget::staticMetaObject)},
        {"QGroupBox", exactly(QGroupBox::staticMetaObject)},
        {"VFCQ_DOCK_WIDGET", exactly(VFCQ_DOCK_WIDGET::staticMetaObject)},
        {"GRV_INPUT_PANEL_TREE", exactly(GRV_INPUT_PANEL_TREE::staticMetaObject)},
        {"GRV_LINE_EDIT", dynamic_cast<const GRV_LINE_EDIT*>(object) != nullptr},
        {"GRV_COMBO_BOX", dynamic_cast<const GRV_COMBO_BOX*>(object) != nullptr},
        {"GRV_TABLE_VIEW", dynamic_cast<const GRV_TABLE_VIEW*>(object) != nullptr},
        {"GRV_TABLE_WIDGET", dynamic_cast<const GRV_TABLE_WIDGET*>(object) != nullptr},
        {"GRV_DEVICE_PARAMETERS", dynamic_cast<const GRV_DEVICE_PARAMETERS*>(object) != nullptr},
        {"GRV_THERMAL_ANALYSIS", dynamic_cast<const GRV_THERMAL_ANALYSIS*>(object) != nullptr},
    };
    // Compares the text rather than the pointers, since equal literals need not share an address.
    for (const auto& [name, matches] : classes)
        if (std::strcmp(name, class_name) == 0)
            return matches;
    // A class name without a row above counts as a mismatch, so a misspelt inventory entry fails
    // the check instead of slipping through.
    return false;
}

// Checks that every object of the inventory exists once below the window,
// with its class, on its page (a tab of the container) or in its dock; the
// objects without a page sit right on the central widget.
inline void expect_inventory(const QWidget& window,
                             const std::vector<MAIN_WINDOW_OBJECT>& objects,
                             const QTabWidget& tabs,
                             const QWidget* central_widget)
{
    // The names seen so far in this list. It starts empty at each call, so the lists of the two
    // layouts may share names.
    QSet<QString> names;
    for (const MAIN_WINDOW_OBJECT& expected : objects)
    {
        // Adds the object's name to each failure reported in this pass of the loop, and ends with
        // the pass.
        SCOPED_TRACE(expected.name);
        // A repeated row is reported but still checked, since EXPECT does not leave the function.
        EXPECT_FALSE(names.contains(expected.name)) << "listed twice";
        names.insert(expected.name);
        // Searches for any QWidget rather than the expected class, so a widget of the wrong class
        // is not reported as missing but fails the class check below, with its real class in the
        // message.
        auto* widget = find_main_window_object(window, expected.name);
        // The lines below dereference the widget, so the function must stop here on null. ASSERT
        // returns from this function alone: the objects after this one go unchecked, and the
        // calling test runs on unless it looks for fatal failures itself.
        ASSERT_NE(widget, nullptr) << "missing or not unique";
        EXPECT_TRUE(is_main_window_class(widget, expected.class_name)) << widget->metaObject()->className();
        // An empty page asks for more than the others: the direct parent must be the central
        // widget, where a page row accepts any depth. There is no page to look up, hence the
        // continue.
        if (*expected.page == '\0')
        {
            EXPECT_EQ(widget->parentWidget(), central_widget);
            continue;
        }
        // The page is found by the same rule as the widget, so it too must be unique and outside
        // the embedded forms. For a row that names itself, such as m_logic_tab, both searches give
        // the same widget.
        auto* page = find_main_window_object(window, expected.page);
        ASSERT_NE(page, nullptr);
        // The equality states the case of a page or dock that holds itself. The ancestor test
        // covers contents at any depth but stops at a window boundary, so a child that is a
        // separate window does not count.
        EXPECT_TRUE(page == widget || page->isAncestorOf(widget));
        // Docks are not pages of the container, so they are exempt from the tab test; the cast
        // also accepts classes derived from QDockWidget.
        if (qobject_cast<QDockWidget*>(page) == nullptr)
        {
            // indexOf gives -1 for a widget that is not itself a page of the container, and the
            // first tab has index 0. The position is not compared, so the order of the rows plays
            // no part in the check.
            EXPECT_GE(tabs.indexOf(page), 0);
        }
    }
}
