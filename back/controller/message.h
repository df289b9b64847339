#pragma once

#include <QVariant>

#include <cstdint>

// The kind of a message. It never leaves the back end: the outbox uses it to
// merge display texts, which both display classes share.
enum MESSAGE_KIND : int32_t
{
    MESSAGE_KIND_SET_CELL = 0,
    MESSAGE_KIND_RESIZE = 1,
    MESSAGE_KIND_DISPLAY = 2,
    MESSAGE_KIND_CREATE_HIDDEN_RANGE = 4,
    MESSAGE_KIND_CREATE_BACKEND_RANGE = 5,
    MESSAGE_KIND_LOCK_RANGE = 6,
    MESSAGE_KIND_INIT_GUI = 7,
    MESSAGE_KIND_DATA_IMPORTED = 8,
    MESSAGE_KIND_DATA_EXPORTED = 9
};

// One message from the back end to a front end. It takes all its data at
// construction and never changes; the controller converts it for the front
// end and deletes it. The model's outbox (OUTBOX) keeps most messages as
// small entries and makes the message when it is taken.
class MESSAGE
{
public:
    explicit MESSAGE(MESSAGE_KIND kind) : m_kind(kind) {}
    virtual ~MESSAGE();
    MESSAGE(const MESSAGE&) = delete;
    MESSAGE& operator=(const MESSAGE&) = delete;

    // The message as a QVariantList whose first element is the word that
    // names it; the further elements follow by position. A fresh list on
    // every call.
    virtual QVariant to_qvariant() const = 0;

    MESSAGE_KIND get_kind() const { return m_kind; }

private:
    MESSAGE_KIND m_kind;
};
