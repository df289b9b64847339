#pragma once

#include <string>

// The keys of the two settings that the front ends read through
// CONTROLLER::get_ini_setting; the settings (INI_SETTINGS) register them by
// these texts.
struct FRONT_END_INI_KEYS
{
    // The file that receives the texts of message boxes in their place.
    static inline const std::string s_suppress_message_boxes = "suppress_message_boxes";
    // The file that receives a trace of the actions and messages.
    static inline const std::string s_trace_actions_and_messages = "trace_actions_and_messages";
};
