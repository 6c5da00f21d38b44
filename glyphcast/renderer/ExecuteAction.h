#pragma once

namespace glyphcast {

// Something the program runs once.
class ExecuteAction {
public:
    virtual ~ExecuteAction() = default;
    virtual void Execute() = 0;
};

}  // namespace glyphcast
