#pragma once

#include "zan_family.h"

#include <QVariant>

#include <string>
#include <vector>

// The back end as the front end reaches it: the exported operations of the
// controller that the front end calls. The default forwards each call to
// CONTROLLER unchanged; tests install a scripted back end in its place, so
// that the model layer can be driven with exact message sequences.
// GRV_CONTROLLER is the only caller.
class GRV_BACK_END
{
public:
    GRV_BACK_END() = default;
    virtual ~GRV_BACK_END();
    GRV_BACK_END(const GRV_BACK_END&) = delete;
    GRV_BACK_END& operator=(const GRV_BACK_END&) = delete;

    virtual long create_model_instance();
    virtual void destroy_model_instance(long model_id);
    virtual void push_message(long model_id, const QVariant& message);
    virtual QVariant pull_message(long model_id);
    virtual QVariant get_ini_setting(const QVariant& key);

    virtual std::vector<ZAN_FAMILY> get_all_families();
    virtual ZAN_FAMILY get_family(const std::string& name);
    virtual const char* get_family_name(ZAN_FAMILY family);
    virtual bool is_family_supported(ZAN_FAMILY family);

    // The back end in use: the controller unless another is installed.
    static GRV_BACK_END& current();
    // Puts a back end in place of the one in use (null: the controller
    // again) and returns the one it replaces (null for the controller). The
    // caller keeps ownership. For tests; the GUI thread only.
    static GRV_BACK_END* install(GRV_BACK_END* back_end);
};
