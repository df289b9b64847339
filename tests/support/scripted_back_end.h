#pragma once

#include "grv_back_end.h"

#include "zan_exception.h"

#include "qt_printers.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A back end that a test scripts, installed in place of the controller while
// it lives. Each model has an outbox that the test fills with the exact
// messages its pulls return, oldest first; every pushed list is logged with
// its model id, element types kept. Model ids are places in a list as in the
// controller: destroying a model moves the later ones down by one, outboxes
// included. An id that names no model throws ZAN_EXCEPTION("Invalid model id:
// " + id) as the controller does. Family answers come from the controller
// unless the test names the supported families.
class SCRIPTED_BACK_END : public GRV_BACK_END
{
public:
    struct PUSHED
    {
        long model_id;    // the id the front end used
        QVariant message; // as pushed: normally a QVariantList
    };

    // Called after a push has been logged; it may queue answers, as the
    // controller queues them while it handles a message.
    using RESPONDER = std::function<void(long model_id, const QVariant& message)>;

    SCRIPTED_BACK_END() : m_previous(GRV_BACK_END::install(this)) {}
    ~SCRIPTED_BACK_END() override { GRV_BACK_END::install(m_previous); }

    // Appends a message to the model's outbox.
    void queue(long model_id, const QVariantList& message) { model(model_id).outbox.push_back(message); }
    // The messages still queued for the model.
    size_t pending(long model_id) { return model(model_id).outbox.size(); }
    void set_responder(RESPONDER responder) { m_responder = std::move(responder); }

    // Every pushed list in order, with the id it was pushed to.
    const std::vector<PUSHED>& pushed() const { return m_pushed; }
    // The lists pushed to that id, each as describe_variant shows it:
    // ("set_cell", "Range", int 0, int 0, "007").
    std::vector<std::string> pushed_to(long model_id) const
    {
        std::vector<std::string> lists;
        for (const PUSHED& push : m_pushed)
            if (push.model_id == model_id)
                lists.push_back(describe_variant(push.message));
        return lists;
    }
    void clear_pushed() { m_pushed.clear(); }

    // How many models exist; the number the next model gets.
    long model_count() const { return static_cast<long>(m_models.size()); }
    // The order in which the model with this id was created, from 0: tells
    // which model an id names after a destroy.
    int creation_number(long model_id) { return model(model_id).creation_number; }
    // How many times the model has been pulled, empty pulls included.
    int pull_count(long model_id) { return model(model_id).pulls; }

    // INI settings: a value (any QVariant), or a key whose reading throws as
    // a key given twice with different values does. Unset keys read as an
    // empty string.
    void set_ini_setting(const QString& key, const QVariant& value) { m_ini_settings.insert(key, value); }
    void set_inconsistent_ini_setting(const QString& key) { m_inconsistent_keys.insert(key); }

    // The next pulls, one each, run these before they answer; a function
    // that throws makes its pull fail so (an empty one lets it answer).
    void fail_pulls(std::initializer_list<std::function<void()>> failures)
    {
        m_failing_pulls.insert(m_failing_pulls.end(), failures);
    }

    // The families the back end answers as supported (default: the
    // controller's answer).
    void set_supported_families(const std::set<ZAN_FAMILY>& families) { m_supported = families; }

    long create_model_instance() override
    {
        m_models.push_back(MODEL{m_created++, {}, 0});
        return model_count() - 1;
    }
    void destroy_model_instance(long model_id) override
    {
        check_id(model_id);
        m_models.erase(m_models.begin() + model_id);
    }
    void push_message(long model_id, const QVariant& message) override
    {
        check_id(model_id);
        m_pushed.push_back(PUSHED{model_id, message});
        if (m_responder)
            m_responder(model_id, message);
    }
    QVariant pull_message(long model_id) override
    {
        MODEL& pulled = model(model_id);
        ++pulled.pulls;
        if (!m_failing_pulls.empty())
        {
            const std::function<void()> fail = m_failing_pulls.front();
            m_failing_pulls.pop_front();
            if (fail)
                fail();
        }
        if (pulled.outbox.empty())
            return QVariant();
        const QVariantList message = pulled.outbox.front();
        pulled.outbox.pop_front();
        return QVariant(message);
    }
    QVariant get_ini_setting(const QVariant& key) override
    {
        const QString name = key.toString();
        if (m_inconsistent_keys.count(name) != 0)
            throw ZAN_EXCEPTION("INI setting " + name.toStdString() + " has inconsistent values!", __FILE__, __LINE__);
        return m_ini_settings.value(name, QVariant(QString()));
    }
    bool is_family_supported(ZAN_FAMILY family) override
    {
        return m_supported ? m_supported->count(family) != 0 : GRV_BACK_END::is_family_supported(family);
    }

private:
    struct MODEL
    {
        int creation_number;
        std::deque<QVariantList> outbox;
        int pulls;
    };

    void check_id(long model_id) const
    {
        if (model_id < 0 || model_id >= model_count())
            throw ZAN_EXCEPTION("Invalid model id: " + std::to_string(model_id), __FILE__, __LINE__);
    }

    MODEL& model(long model_id)
    {
        check_id(model_id);
        return m_models[static_cast<size_t>(model_id)];
    }

    GRV_BACK_END* m_previous;
    std::vector<MODEL> m_models;
    int m_created = 0;
    std::vector<PUSHED> m_pushed;
    RESPONDER m_responder;
    std::deque<std::function<void()>> m_failing_pulls;
    QMap<QString, QVariant> m_ini_settings;
    std::set<QString> m_inconsistent_keys;
    std::optional<std::set<ZAN_FAMILY>> m_supported;
};
