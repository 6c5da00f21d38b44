/*
 * Checks that copies of a VorneMutex guard one shared section, that the thread holding it may lock
 * it again, and that other threads are kept out until every lock is undone.
 */
#include "framework/core/VorneMutex.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

// Takes the mutex by value, so the attempt goes through a copy on a new thread; it returns whether
// that thread could lock and at once unlock.
bool tryFromOtherThread(VorneMutex mutex) {
    return std::async(std::launch::async,
                      [&] {
                          if (!mutex.tryLock()) return false;
                          mutex.unlock();
                          return true;
                      })
        .get();
}

}  // namespace

TEST(VorneMutex, CopiesLockOneSection) {
    VorneMutex original;
    VorneMutex copy = original;
    copy.lock();
    EXPECT_TRUE(original.tryLock());  // re-entrant for the holder
    original.unlock();
    EXPECT_FALSE(tryFromOtherThread(original));
    copy.unlock();
    EXPECT_TRUE(tryFromOtherThread(original));
}

TEST(VorneMutex, ExcludesOtherThreads) {
    VorneMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([mutex, &counter]() mutable {
            for (int i = 0; i < 10000; ++i) {
                mutex.lock();
                // Locking twice and unlocking twice per pass exercises re-entry under contention.
                mutex.lock();
                ++counter;
                mutex.unlock();
                mutex.unlock();
            }
        });
    for (auto& t : threads) t.join();
    // Four threads of 10000 increments each give 40000; any increment lost to a race would leave
    // less.
    EXPECT_EQ(counter, 40000);
}
