#pragma once

#include "platform/Object.h"

class Message;

// Something that subscribes to message types through MessageCenter. A class that implements it
// gets Object through it and should not derive from Object a second time.
class MessageReceiver : public Object {
public:
    // Called once per delivery of a message whose type the receiver registered for. Receivers
    // tell senders apart by Sender() and kinds by Info(1); they may add entries as an answer.
    virtual void receiveMessage(Message& message) = 0;
};
