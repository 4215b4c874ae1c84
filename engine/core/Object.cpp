#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      lifeline_(std::make_shared<Lifeline>()) {}

Object::~Object() {
    lifeline_->alive = false;
}

}  // namespace engine
