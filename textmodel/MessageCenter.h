#pragma once

#include "platform/Variant.h"

#include <memory>

class Message;
class MessageQueue;
class MessageReceiver;

// The process-wide registry of subscriptions. A receiver subscribes to a message type (in this
// system the sending object); a sender sends a message, delivered at once on its own thread, or
// queues it for delivery on the main thread. The registry holds receivers by identity, without
// owning them: a receiver unregisters before it goes away.
class MessageCenter {
public:
    MessageCenter() = delete;

    static void registerForMessage(MessageReceiver* receiver, const Variant& type);
    static void unregisterForMessage(MessageReceiver* receiver, const Variant& type);
    // Removes the receiver from every type it registered for.
    static void unregisterReceiver(MessageReceiver* receiver);

    // Delivers to every receiver of the message's type, in registration order. A nil message
    // raises NilObjectException once the registry exists; exceptions of receivers pass through.
    static void sendMessage(const std::shared_ptr<Message>& message);
    // Defers delivery to the main thread. Ignored before any registration and for a nil message.
    static void queueMessage(std::shared_ptr<Message> message);
    static bool isMessageInQueue(const Variant& type, const Variant& key, const Variant& value);
    // Queues the message unless a message of its type with the same entry at key is waiting
    // already; answers whether it was queued. The test and the queueing cannot be split by
    // another thread, so a waiting message is never missed and queued twice.
    static bool queueMessageUnlessQueued(std::shared_ptr<Message> message, const Variant& key);

    // Whether a type has receivers.
    static bool isRegistered(const Variant& type);
    // The deferred-delivery queue; nullptr until the first queued message.
    static MessageQueue* queue();

    // Tests start from an empty registry and no queue.
    static void resetForTests();
};
