#pragma once

#include <any>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/core/MsgInterfaces.h"

namespace BrixMsg {

template <class T>
class MsgParam : public IMsgParam {
public:
    T param{};
    void SetParam(T value) { param = std::move(value); }
};

class MsgParamObject : public IMsgParam {
public:
    std::vector<std::any> param;
    void SetParam(std::vector<std::any> value) { param = std::move(value); }
};

class MsgParamInt : public IMsgParam {
public:
    std::int32_t param = 0;
    void SetParam(std::int32_t value) { param = value; }
};

class MsgParamAction : public IMsgParam {
public:
    std::vector<engine::Delegate<void()>> param;
    void SetParam(std::vector<engine::Delegate<void()>> value) { param = std::move(value); }
};

// The ring of a ring message; reads as none once the ring has been destroyed.
class RingParam : public IMsgParam {
public:
    engine::Ref<engine::GameObject> ringObj;
};

}  // namespace BrixMsg
