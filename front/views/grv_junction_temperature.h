#pragma once

#include <QString>

class GRV_ZAN_INSTANCE;
class QLineEdit;
class QWidget;

// The junction temperature the estimate uses, as the Main page and the
// thermal dock show it beside the entered one. The model says where it comes
// from in the output "Main_TjSource" (JUNCTION_TEMPERATURE_SOURCE_TERMS):
// computed, the model's result, which is the report's "Main_JunctionTemp"
// where the family has it and otherwise the nominal (middle) row of the
// Thermal page's "ThermalJunctionTemp", for example "57.5 °C (computed)";
// the maximum entered on the Thermal page, at which a solve for another
// quantity holds the junction, read from the same results, "100 °C (entered
// maximum)"; otherwise the entered "Main_User_Tj", "85 °C (entered)".
namespace grv_junction_temperature
{
// The text for the instance's current values: empty when the instance has
// no source field; "no result" in place of the number while the model has
// none (a failed or not yet run thermal solve).
QString text(const GRV_ZAN_INSTANCE& instance);

// Shows text(instance) in the edit, read-only, and keeps it current: every
// change of the ranges above shows the new text. The connections end with
// the instance or the edit, whichever goes first.
void show_in(const GRV_ZAN_INSTANCE& instance, QLineEdit& edit);

// True while the estimate uses the entered temperature: the model names no
// computed temperature and no entered maximum (also while it names none).
bool uses_entered(const GRV_ZAN_INSTANCE& instance);

// Shows the editor of the entered temperature (and its label, when given)
// only while the estimate uses it, so that a computed estimate does not show
// a temperature it ignores beside the one it uses. Follows every change of
// the mode; the connections end with the instance or the editor.
void show_entered_when_used(const GRV_ZAN_INSTANCE& instance, QWidget& editor, QWidget* label);
} // namespace grv_junction_temperature
