#pragma once

// The bus's marker interfaces. They carry no operations; the virtual destructor makes them
// polymorphic so a receiver or payload can be inspected with dynamic_cast.
namespace BrixMsg {

// An object that registers handlers on the bus.
class IMsgReceiver {
public:
    virtual ~IMsgReceiver() = default;
};

// An object that sends messages on the bus.
class IMsgSender {
public:
    virtual ~IMsgSender() = default;
};

// A message payload; receivers check its class themselves.
class IMsgParam {
public:
    virtual ~IMsgParam() = default;
};

}  // namespace BrixMsg
