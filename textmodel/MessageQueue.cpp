#include "textmodel/MessageQueue.h"

#include "platform/MainThread.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// Other threads get their turn here while a long queue is searched.
void letOtherThreadsRun()
{
}
}

MessageQueue::~MessageQueue()
{
    delete m_timer.data();
}

void MessageQueue::addMessage(std::shared_ptr<Message> message)
{
    m_queue.push_back(std::move(message));
    if (MainThread::isCurrent()) {
        scheduleDelivery();
        return;
    }
    // Qt timers may only be started on their own thread.
    MainThread::post([weak = weak_from_this()] {
        if (const auto queue = weak.lock())
            queue->scheduleDelivery();
    });
}

std::shared_ptr<Message> MessageQueue::findMessageInQueue(const Variant& type, const Variant& key,
                                                          const Variant& value, bool letOthersRun) const
{
    // Index-based: a delivery during a yield shifts the queue under the walk.
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        const std::shared_ptr<Message>& message = m_queue[i];
        if (message->MessageType() == type && message->Info(key) == value)
            return message;
        if (letOthersRun)
            letOtherThreadsRun();
    }
    return nullptr;
}

void MessageQueue::Event_Action()
{
    if (m_queue.empty()) {
        scheduleDelivery();
        return;
    }
    const std::shared_ptr<Message> message = std::move(m_queue.front());
    m_queue.pop_front();
    // Re-arm on every way out, so that a receiver that raises does not strand the messages behind
    // its own until some later message happens to be queued.
    struct Rearm {
        MessageQueue& queue;
        ~Rearm() { queue.scheduleDelivery(); }
    } rearm{*this};
    MessageCenter::sendMessage(message);
}

bool MessageQueue::isTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void MessageQueue::scheduleDelivery()
{
    if (m_queue.empty()) {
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
