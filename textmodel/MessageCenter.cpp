#include "textmodel/MessageCenter.h"

#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "textmodel/Message.h"
#include "textmodel/MessageQueue.h"
#include "textmodel/MessageReceiver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {
struct Subscription {
    Variant type;
    std::vector<MessageReceiver*> receivers;
};

// Types in the order of their first registration; a type stays only while it has receivers.
using Registry = std::vector<Subscription>;

std::optional<Registry>& registry()
{
    static std::optional<Registry> messages;
    return messages;
}

std::shared_ptr<MessageQueue>& messageQueue()
{
    static std::shared_ptr<MessageQueue> queue;
    return queue;
}

constexpr std::size_t smallSnapshot = 4;

Registry::iterator findType(Registry& messages, const Variant& type)
{
    return std::find_if(messages.begin(), messages.end(),
                        [&](const Subscription& s) { return s.type == type; });
}
}

void MessageCenter::registerForMessage(MessageReceiver* receiver, const Variant& type)
{
    if (!registry())
        registry().emplace();
    Registry& messages = *registry();
    auto it = findType(messages, type);
    if (it == messages.end()) {
        messages.push_back({type, {}});
        it = std::prev(messages.end());
    }
    if (std::find(it->receivers.begin(), it->receivers.end(), receiver) == it->receivers.end())
        it->receivers.push_back(receiver);
}

void MessageCenter::unregisterForMessage(MessageReceiver* receiver, const Variant& type)
{
    if (!registry())
        return;
    Registry& messages = *registry();
    const auto it = findType(messages, type);
    if (it == messages.end())
        return;
    const auto r = std::find(it->receivers.begin(), it->receivers.end(), receiver);
    if (r == it->receivers.end())
        return;
    it->receivers.erase(r);
    if (it->receivers.empty())
        messages.erase(it);
}

void MessageCenter::unregisterReceiver(MessageReceiver* receiver)
{
    if (!registry())
        return;
    // Types are only noted in the first pass and removed in the second, so that the indexes of
    // the first pass stay valid across its yields.
    std::vector<Variant> emptied;
    for (std::size_t i = 0; i < registry()->size(); ++i) {
        Subscription& subscription = (*registry())[i];
        auto& receivers = subscription.receivers;
        const auto r = std::find(receivers.begin(), receivers.end(), receiver);
        if (r != receivers.end()) {
            receivers.erase(r);
            if (receivers.empty())
                emptied.push_back(subscription.type);
        }
        CoopThread::yield();
    }
    for (const Variant& type : emptied) {
        Registry& messages = *registry();
        const auto it = findType(messages, type);
        if (it != messages.end() && it->receivers.empty())
            messages.erase(it);
        CoopThread::yield();
    }
}

void MessageCenter::sendMessage(const std::shared_ptr<Message>& message)
{
    if (!registry())
        return;
    if (!message)
        throw NilObjectException();
    Registry& messages = *registry();
    const auto it = findType(messages, message->MessageType());
    if (it == messages.end())
        return;
    // A snapshot: receivers that (un)register during the delivery change the registry only. Most
    // types have a receiver or two, and the highlighter sends a message for every line it colours:
    // a snapshot that small is kept without an allocation.
    const std::vector<MessageReceiver*>& current = it->receivers;
    if (current.size() <= smallSnapshot) {
        std::array<MessageReceiver*, smallSnapshot> receivers{};
        const std::size_t count = current.size();
        std::copy(current.begin(), current.end(), receivers.begin());
        for (std::size_t i = 0; i < count; ++i)
            receivers[i]->receiveMessage(*message);
        return;
    }
    const std::vector<MessageReceiver*> receivers = current;
    for (MessageReceiver* receiver : receivers)
        receiver->receiveMessage(*message);
}

void MessageCenter::queueMessage(std::shared_ptr<Message> message)
{
    if (!registry() || !message)
        return;
    if (!messageQueue())
        messageQueue() = std::make_shared<MessageQueue>();
    messageQueue()->addMessage(std::move(message));
}

bool MessageCenter::isMessageInQueue(const Variant& type, const Variant& key, const Variant& value)
{
    return messageQueue() && messageQueue()->findMessageInQueue(type, key, value) != nullptr;
}

bool MessageCenter::queueMessageUnlessQueued(std::shared_ptr<Message> message, const Variant& key)
{
    if (!registry() || !message)
        return false;
    // No yield between the search and the queueing: a delivery in between would let the
    // search miss a waiting message, which would then be queued a second time.
    if (messageQueue()
        && messageQueue()->findMessageInQueue(message->MessageType(), key, message->Info(key), false))
        return false;
    queueMessage(std::move(message));
    return true;
}

bool MessageCenter::isRegistered(const Variant& type)
{
    return registry() && findType(*registry(), type) != registry()->end();
}

MessageQueue* MessageCenter::queue()
{
    return messageQueue().get();
}

void MessageCenter::resetForTests()
{
    registry().reset();
    messageQueue().reset();
}
