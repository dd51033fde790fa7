#include "textmodel/MessageQueue.h"

#include "platform/CoopThread.h"
#include "platform/MainThread.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <QCoreApplication>
#include <QTimer>

MessageQueue::~MessageQueue()
{
    delete m_timer.data();
}

void MessageQueue::addMessage(std::shared_ptr<Message> message)
{
    queue.push_back(std::move(message));
    if (MainThread::isCurrent()) {
        scheduleDelivery();
        return;
    }
    // Qt timers may only be started on their own thread.
    MainThread::post([weak = weak_from_this()] {
        if (const auto owner = weak.lock())
            owner->scheduleDelivery();
    });
}

std::shared_ptr<Message> MessageQueue::findMessageInQueue(const Variant& type, const Variant& key,
                                                          const Variant& value, bool letOthersRun) const
{
    // Index-based: a delivery during a yield shifts the queue under the walk.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::shared_ptr<Message>& message = queue[i];
        if (message->MessageType() == type && message->Info(key) == value)
            return message;
        if (letOthersRun)
            CoopThread::yield();
    }
    return nullptr;
}

void MessageQueue::Event_Action()
{
    if (queue.empty()) {
        scheduleDelivery();
        return;
    }
    const std::shared_ptr<Message> message = std::move(queue.front());
    queue.pop_front();
    // Re-arm on every way out, so that a receiver that raises does not strand the messages behind
    // its own until some later message happens to be queued.
    struct Rearm {
        MessageQueue& owner;
        ~Rearm() { owner.scheduleDelivery(); }
    } rearm{*this};
    MessageCenter::sendMessage(message);
}

bool MessageQueue::isTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void MessageQueue::scheduleDelivery()
{
    if (queue.empty()) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (!m_timer) {
        if (!QCoreApplication::instance())
            return;
        m_timer = new QTimer(QCoreApplication::instance());
        m_timer->setSingleShot(true);
        m_timer->setInterval(0);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { Event_Action(); });
    }
    if (!m_timer->isActive())
        m_timer->start();
}
