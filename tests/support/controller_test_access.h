#pragma once

#include "controller.h"

#include <functional>

class MODEL;

// Reaches the controller's model of an id and its error conversion, which
// the exported operations wrap around the model's work.
class CONTROLLER_TEST_ACCESS
{
public:
    static MODEL* get_model(long model_id) { return CONTROLLER::get_model(model_id); }
    static void run_with_error_conversion(long model_id, bool after_update, const std::function<void()>& work)
    {
        CONTROLLER::run_with_error_conversion(model_id, after_update, work);
    }
};
