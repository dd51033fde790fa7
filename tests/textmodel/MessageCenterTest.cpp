/*
 * Checks how messages travel from a sender to the receivers registered for their type, either at
 * once through sendMessage or later through a queue that delivers one message per timer action.
 * Registrations and the queue are static state of MessageCenter, so the fixture resets them around
 * its tests. Queued messages move only when the event loop runs or a test calls Event_Action by
 * hand. The last test adds cooperative threads to see where a search of the queue can be
 * interrupted.
 */
#include "textmodel/MessageCenter.h"

#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "textmodel/Message.h"
#include "textmodel/MessageQueue.h"
#include "textmodel/MessageReceiver.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// Adds nothing to Object: its identity is what counts, since a reference to it serves as a message
// type. A test that needs two types makes two of these.
class Sender : public Object {};

// Logs what arrives and lets a test act from inside a delivery through onReceive, for example to
// unregister receivers, search the queue or raise.
class Recorder : public MessageReceiver {
public:
    void receiveMessage(Message& message) override
    {
        // The kind and sender are logged before the hook runs, so a delivery whose hook throws is
        // still counted.
        kinds.push_back(static_cast<int>(message.Info(1).toInteger()));
        senders.push_back(message.Sender());
        if (onReceive)
            onReceive(message);
    }
    std::vector<int> kinds;
    std::vector<Object*> senders;
    std::function<void(Message&)> onReceive;
};

// Uses the same object as type and sender and stores the kind under key 1, which is the key that
// Recorder reads and the queue searches compare.
std::shared_ptr<Message> makeMessage(const Object& sender, int kind)
{
    auto message = std::make_shared<Message>(Variant::reference(&sender), &sender);
    message->AddInfo(1, kind);
    return message;
}

// Runs the event loop until the condition holds or a generous deadline passes.
bool processEventsUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Tested again after the loop, so a condition met by the last events before the deadline still
    // counts as success.
    return condition();
}

class MessageCenterTest : public ::testing::Test {
protected:
    // Receivers are registered by address and are locals of the test body, gone by the time
    // TearDown runs. Resetting keeps a registration from carrying over into the next test.
    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override { MessageCenter::resetForTests(); }

    Sender sender;
    Variant type = Variant::reference(&sender);
};
}

TEST(Message, EntriesTypeSenderAndDump)
{
    Sender sender;
    Message message(Variant::reference(&sender), &sender);
    EXPECT_EQ(message.InfoCount(), 0);
    EXPECT_TRUE(message.Info(1).isNil());
    EXPECT_EQ(message.Sender(), &sender);
    EXPECT_EQ(message.MessageType(), Variant::reference(&sender));

    message.AddInfo(1, 2);
    message.AddInfo(2, U"first");
    message.AddInfo(2, U"second"); // replaces, keeps its place
    message.AddInfo(3, true);
    EXPECT_EQ(message.InfoCount(), 3);
    EXPECT_EQ(message.Info(2).toString(), U"second");

    // A type may also be plain text, and the sender may be null. The dump has a line for the type
    // and then one per entry in the order added, each ended by a newline.
    Message named(Variant(U"Highlighter"), nullptr);
    named.AddInfo(1, 0);
    named.AddInfo(2, U"x");
    EXPECT_EQ(named.ToString(), U"Type: Highlighter\n1: 0\n2: x\n");
}

TEST_F(MessageCenterTest, RegisteringTwiceDeliversOnceAndTheLastUnregisterDropsTheType)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::sendMessage(makeMessage(sender, 1));
    EXPECT_EQ(receiver.kinds, std::vector<int>{1});
    EXPECT_EQ(receiver.senders, std::vector<Object*>{&sender});

    // One call undoes both registrations, so registering is not counted. With its last receiver
    // gone the type is no longer registered, and the send below reaches nobody.
    MessageCenter::unregisterForMessage(&receiver, type);
    EXPECT_FALSE(MessageCenter::isRegistered(type));
    MessageCenter::sendMessage(makeMessage(sender, 2));
    EXPECT_EQ(receiver.kinds.size(), 1u);

    // Unknown receivers and types change nothing.
    MessageCenter::unregisterForMessage(&receiver, type);
    MessageCenter::unregisterReceiver(&receiver);
}

TEST_F(MessageCenterTest, DeliveryUsesASnapshotOfTheReceivers)
{
    Recorder first;
    Recorder second;
    Recorder late;
    MessageCenter::registerForMessage(&first, type);
    MessageCenter::registerForMessage(&second, type);
    // The first receiver unregisters itself and the second, and registers a third.
    first.onReceive = [&](Message&) {
        // Changes made during a delivery take effect from the next send: second still receives
        // kind 1 although it has just been unregistered, and late hears nothing until kind 2.
        MessageCenter::unregisterForMessage(&first, type);
        MessageCenter::unregisterForMessage(&second, type);
        MessageCenter::registerForMessage(&late, type);
    };
    MessageCenter::sendMessage(makeMessage(sender, 1));
    EXPECT_EQ(first.kinds.size(), 1u);
    EXPECT_EQ(second.kinds.size(), 1u);
    EXPECT_TRUE(late.kinds.empty());

    first.onReceive = nullptr;
    MessageCenter::sendMessage(makeMessage(sender, 2));
    EXPECT_EQ(first.kinds.size(), 1u);
    EXPECT_EQ(second.kinds.size(), 1u);
    EXPECT_EQ(late.kinds, std::vector<int>{2});
}

TEST_F(MessageCenterTest, UnregisterReceiverRemovesItEverywhereAndEmptiedTypesGo)
{
    Sender other;
    const Variant otherType = Variant::reference(&other);
    Recorder receiver;
    Recorder stays;
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::registerForMessage(&receiver, otherType);
    MessageCenter::registerForMessage(&stays, otherType);

    // The receiver was the only one for type, so that type goes with it, while otherType stays
    // because of its other receiver.
    MessageCenter::unregisterReceiver(&receiver);
    EXPECT_FALSE(MessageCenter::isRegistered(type));
    EXPECT_TRUE(MessageCenter::isRegistered(otherType));
    MessageCenter::sendMessage(makeMessage(other, 1));
    EXPECT_TRUE(receiver.kinds.empty());
    EXPECT_EQ(stays.kinds, std::vector<int>{1});
}

TEST_F(MessageCenterTest, NilMessagesAndRaisingReceivers)
{
    // Before any registration a nil message is simply dropped.
    EXPECT_NO_THROW(MessageCenter::sendMessage(nullptr));
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    // With a registration in place a nil message is an error for sendMessage, but queueMessage
    // still takes it without raising.
    EXPECT_THROW(MessageCenter::sendMessage(nullptr), NilObjectException);
    EXPECT_NO_THROW(MessageCenter::queueMessage(nullptr));

    receiver.onReceive = [](Message&) { throw OutOfBoundsException("receiver failed"); };
    // A direct send lets the receiver's exception through to the caller with its type intact.
    EXPECT_THROW(MessageCenter::sendMessage(makeMessage(sender, 1)), OutOfBoundsException);
}

TEST_F(MessageCenterTest, QueueingBeforeAnyRegistrationDoesNothing)
{
    EXPECT_FALSE(MessageCenter::isMessageInQueue(type, 1, 0));
    MessageCenter::queueMessage(makeMessage(sender, 0));
    // The queue is still null after queueMessage: without a registration the message is dropped,
    // and searching has to cope with there being no queue.
    EXPECT_EQ(MessageCenter::queue(), nullptr);
    EXPECT_FALSE(MessageCenter::isMessageInQueue(type, 1, 0));
}

TEST_F(MessageCenterTest, QueuedMessagesArriveInOrderOnePerTimerAction)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::queueMessage(makeMessage(sender, 4));
    MessageCenter::queueMessage(makeMessage(sender, 0));
    MessageQueue* queue = MessageCenter::queue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(receiver.kinds.empty()); // nothing is delivered inside queueMessage
    EXPECT_TRUE(queue->isTimerActive());

    // Calling the action by hand allows a look at the state between two deliveries. The timer
    // stays active while a message is left and stops once the last one is delivered.
    queue->Event_Action();
    EXPECT_EQ(receiver.kinds, std::vector<int>{4});
    EXPECT_TRUE(queue->isTimerActive());
    queue->Event_Action();
    EXPECT_EQ(receiver.kinds, (std::vector<int>{4, 0}));
    EXPECT_FALSE(queue->isTimerActive());
    queue->Event_Action(); // an empty queue delivers nothing
    EXPECT_EQ(receiver.kinds.size(), 2u);

    // Through the event loop.
    MessageCenter::queueMessage(makeMessage(sender, 1));
    MessageCenter::queueMessage(makeMessage(sender, 2));
    MessageCenter::queueMessage(makeMessage(sender, 3));
    // Five is the two messages delivered by hand plus the three queued here.
    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 5; }));
    EXPECT_EQ(receiver.kinds, (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_FALSE(queue->isTimerActive());
}

TEST_F(MessageCenterTest, AQueuedMessageWaitsUntilItsDeliveryBegins)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::queueMessage(makeMessage(sender, 2));
    MessageCenter::queueMessage(makeMessage(sender, 0));
    // A match needs the type, the key and the value together: kind 0 is waiting, but neither kind
    // 5 nor the same entry under another type is found.
    EXPECT_TRUE(MessageCenter::isMessageInQueue(type, 1, 0));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(type, 1, 5));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(Variant(U"other"), 1, 0));

    // Starts as true so that the test fails if the delivery of kind 0 never reaches the search.
    bool waitingDuringDelivery = true;
    receiver.onReceive = [&](Message& message) {
        // The message has left the queue before its receiver is called, so a receiver may queue
        // the same kind again without finding the one it is handling.
        if (message.Info(1) == Variant(0))
            waitingDuringDelivery = MessageCenter::isMessageInQueue(type, 1, 0);
    };
    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 2; }));
    EXPECT_FALSE(waitingDuringDelivery);
}

TEST_F(MessageCenterTest, QueueUnlessQueuedKeepsOneWaitingMessage)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    MessageCenter::queueMessage(makeMessage(sender, 2));
    // The second argument is the key to compare. The waiting kind 2 does not match 0, so the first
    // call queues; the second finds that 0 and refuses, leaving two messages.
    EXPECT_TRUE(MessageCenter::queueMessageUnlessQueued(makeMessage(sender, 0), 1));
    EXPECT_FALSE(MessageCenter::queueMessageUnlessQueued(makeMessage(sender, 0), 1));
    EXPECT_EQ(MessageCenter::queue()->count(), 2);

    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 2; }));
    // The earlier kind 0 has been delivered by now, so nothing matches and an equal message is
    // accepted again.
    EXPECT_TRUE(MessageCenter::queueMessageUnlessQueued(makeMessage(sender, 0), 1));
    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 3; }));
    EXPECT_EQ(receiver.kinds, (std::vector<int>{2, 0, 0}));
}

TEST_F(MessageCenterTest, ARaisingDeliveryDoesNotStallTheMessagesBehindIt)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    receiver.onReceive = [](Message& message) {
        if (message.Info(1) == Variant(1))
            throw std::runtime_error("receiver failed");
    };
    MessageCenter::queueMessage(makeMessage(sender, 1));
    MessageCenter::queueMessage(makeMessage(sender, 2));
    MessageCenter::queueMessage(makeMessage(sender, 3));
    MessageQueue* queue = MessageCenter::queue();

    // The raising message is gone from the queue, which leaves 2 and 3, and the timer still runs
    // to deliver them. Putting it back or stopping the timer would block everything behind it.
    EXPECT_THROW(queue->Event_Action(), std::runtime_error);
    EXPECT_EQ(queue->count(), 2);
    EXPECT_TRUE(queue->isTimerActive());
    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 3; }));
    EXPECT_EQ(receiver.kinds, (std::vector<int>{1, 2, 3}));
}

TEST_F(MessageCenterTest, AQueuedMessageKeepsItsEntriesAlive)
{
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    auto line = std::make_shared<Sender>();
    // Watches without owning, so it shows whether the queued message is what keeps the object
    // alive.
    const std::weak_ptr<Sender> watch = line;
    auto lines = std::make_shared<VariantDictionary>();
    // The object is a key of the dictionary, so its life depends on the whole chain from message
    // to dictionary to key.
    lines->setValue(Variant::keep(line), Variant());
    auto message = makeMessage(sender, 4);
    message->AddInfo(2, Variant::keep(lines));
    MessageCenter::queueMessage(std::move(message));
    line.reset();
    lines.reset();
    EXPECT_FALSE(watch.expired());

    Object* received = nullptr;
    receiver.onReceive = [&](Message& m) {
        const auto* dictionary = m.Info(2).as<VariantDictionary>();
        // A failed ASSERT here leaves only the lambda, not the test; received then stays null and
        // the check after the event loop fails too.
        ASSERT_NE(dictionary, nullptr);
        ASSERT_EQ(dictionary->count(), 1);
        received = dictionary->key(0).toObject();
    };
    EXPECT_TRUE(processEventsUntil([&] { return !receiver.kinds.empty(); }));
    // Only compared with null: the object was released with the message, so the pointer must not
    // be followed here.
    EXPECT_NE(received, nullptr);
    EXPECT_TRUE(watch.expired()); // released with the delivered message
}

TEST_F(MessageCenterTest, QueueUnlessQueuedIsNotSplitByAnotherThread)
{
    Baton::install();
    Recorder receiver;
    MessageCenter::registerForMessage(&receiver, type);
    // Gives the search five messages that do not match. It lets other threads run between
    // messages, so with an empty queue there would be no interruption to observe.
    for (int i = 0; i < 5; ++i)
        MessageCenter::queueMessage(makeMessage(sender, 2));

    // One worker searches and queues like the highlighter at the end of its run; the other
    // notes whether it ever got to run in the middle of either.
    bool searching = false;
    bool queueing = false;
    bool done = false;
    bool ranDuringSearch = false;
    bool ranDuringQueueing = false;
    bool queued = false;
    CoopThread highlighter([&] {
        searching = true;
        // The result does not matter; the call only opens a stretch in which the other worker may
        // see searching set.
        MessageCenter::isMessageInQueue(type, 1, 0);
        searching = false;
        queueing = true;
        queued = MessageCenter::queueMessageUnlessQueued(makeMessage(sender, 0), 1);
        queueing = false;
        done = true;
    });
    CoopThread other([&] {
        while (!done) {
            ranDuringSearch = ranDuringSearch || searching;
            ranDuringQueueing = ranDuringQueueing || queueing;
            // Giving up the turn on each pass lets the highlighter go on and set done, which ends
            // this loop.
            CoopThread::yield();
        }
    });
    highlighter.start();
    // Waits until the highlighter is lined up for the baton before the other worker starts. The
    // standard yield does not hand over the baton, so neither worker gets ahead while the main
    // thread sets up.
    while (Baton::waitingCount() < 1)
        std::this_thread::yield();
    other.start();
    while (Baton::waitingCount() < 2)
        std::this_thread::yield();

    // The main thread waits outside its event loop, which would deliver the queued messages
    // before the search meets them.
    Baton::waitUntil([&] { return !highlighter.isRunning() && !other.isRunning(); });
    EXPECT_TRUE(ranDuringSearch); // the plain search lets others run between messages
    EXPECT_FALSE(ranDuringQueueing);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(processEventsUntil([&] { return receiver.kinds.size() == 6; }));
    // Kind 0 was queued behind the five messages of kind 2, so it has to arrive last.
    EXPECT_EQ(receiver.kinds.back(), 0);
}
