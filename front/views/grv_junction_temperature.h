#pragma once

#include <QString>

class GRV_ZAN_INSTANCE;
class QLineEdit;
class QWidget;

// The junction temperature the estimate uses, as the Main page and the
// thermal dock show it beside the entered one: with the temperature computed
// (the mode field "Main_TjMode" reads "Computed"), the model's result, which
// is the report's "Main_JunctionTemp" where the family has it and otherwise
// the nominal (middle) row of the Thermal page's "ThermalJunctionTemp";
// otherwise the entered "Main_User_Tj". The text names which of the two it
// is, for example "57.5 °C (computed)". A Thermal page mode
// ("ThermalCalcMode") that solves for something else than the junction
// temperature holds it at the entered maximum: "100 °C (entered maximum)".
namespace grv_junction_temperature
{
// The text for the instance's current values: empty when the instance has
// no mode field; "no result" in place of the number while the model has
// none (a failed or not yet run thermal solve).
QString text(const GRV_ZAN_INSTANCE& instance);

// Shows text(instance) in the edit, read-only, and keeps it current: every
// change of the ranges above shows the new text. The connections end with
// the instance or the edit, whichever goes first.
void show_in(const GRV_ZAN_INSTANCE& instance, QLineEdit& edit);

// True while the estimate uses the entered temperature: the instance has no
// mode field, or the mode is not "Computed".
bool uses_entered(const GRV_ZAN_INSTANCE& instance);

// Shows the editor of the entered temperature (and its label, when given)
// only while the estimate uses it, so that a computed estimate does not show
// a temperature it ignores beside the one it uses. Follows every change of
// the mode; the connections end with the instance or the editor.
void show_entered_when_used(const GRV_ZAN_INSTANCE& instance, QWidget& editor, QWidget* label);
} // namespace grv_junction_temperature
