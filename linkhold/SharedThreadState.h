#pragma once
// A thread that may be left running past its grace period must not use memory its owner frees.
// These hand the thread its own share of the state it works on: the state then goes when the last
// of the owner and the thread lets it go.

#include <memory>

#include "framework/core/Thread.h"

namespace linkhold {

// Starts the thread with a share of the state as its argument; false when it could not start.
template <typename State>
bool startWithSharedState(Thread& thread, const std::shared_ptr<State>& state) {
    auto* share = new std::shared_ptr<State>(state);
    if (thread.start(share)) return true;
    delete share;
    return false;
}

// The first thing the thread procedure does: take over its share from the argument.
template <typename State>
std::shared_ptr<State> takeSharedState(void* argument) {
    auto* share = static_cast<std::shared_ptr<State>*>(argument);
    std::shared_ptr<State> state = std::move(*share);
    delete share;
    return state;
}

}  // namespace linkhold
