#pragma once

#include "platform/Variant.h"

#include <QPointer>
#include <deque>
#include <memory>

class Message;
class QTimer;

// Messages waiting for delivery on the main thread, one per pass of the event loop, oldest first.
// Messages may be added on any thread holding the baton; the timer lives on the main thread.
class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
public:
    MessageQueue() = default;
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Appends a message and makes sure a delivery is scheduled.
    void addMessage(std::shared_ptr<Message> message);
    // The oldest waiting message of a type whose entry at key equals value, or nullptr. With
    // letOthersRun it yields after each message that does not match.
    std::shared_ptr<Message> findMessageInQueue(const Variant& type, const Variant& key, const Variant& value,
                                                bool letOthersRun = true) const;
    // The timer's action: takes the oldest message out and delivers it through MessageCenter.
    void Event_Action();

    int count() const { return static_cast<int>(queue.size()); }
    // Whether a delivery is scheduled (the timer is in single mode). Main thread only.
    bool isTimerActive() const;

private:
    // Main thread only: arms the single-shot timer while messages wait, stops it otherwise.
    void scheduleDelivery();

    std::deque<std::shared_ptr<Message>> queue;
    // Parented to the application object, which deletes it should it outlive the queue's owner.
    QPointer<QTimer> m_timer;
};
