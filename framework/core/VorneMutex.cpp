#include "framework/core/VorneMutex.h"

VorneMutex::VorneMutex() : section_(std::make_shared<platform::kernel::CriticalSection>()) {}

void VorneMutex::lock() {
    section_->enter();
}

void VorneMutex::unlock() {
    section_->leave();
}

bool VorneMutex::tryLock() {
    return section_->tryEnter();
}
