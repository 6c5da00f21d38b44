#pragma once
// A get request to another component that a thread waits on: the signal is set when the answer is
// complete, and the responses collected for it are kept beside it. Shared by the waiting thread
// and the agent's pending list; its other members are touched only under the agent's pending lock.

#include <deque>
#include <functional>
#include <memory>

#include "framework/agent/AnswerSignal.h"
#include "framework/picl/PropertyRecords.h"
#include "framework/props/Property.h"

struct PendingRequest {
    using CopyMaker = std::function<std::shared_ptr<Property>(const PropertyGetResponse&)>;

    AnswerSignal answered;
    std::deque<PropertyGetResponse> responses;
    // For a request that keeps a local copy: makes it from the first successful answer. The reader
    // registers the copy before it takes in the next frame, so a change the owner sends right after
    // its answer always finds the copy.
    CopyMaker makeCopy;
    // The local copy, once the answer came.
    std::shared_ptr<Property> copy;
};
