// gtest_notification_win32.h - GoogleTest's Notification for the MinGW win32 thread model.
//
// The Windows build uses the MinGW compilers' win32 thread model, so that the plug-in's DLL
// carries no POSIX thread library (cmake/mingw-w64-i686.cmake). That model has no std::mutex or
// std::condition_variable, and the one GoogleTest class that needs them is Notification, with
// which GoogleTest's own thread tests hold threads back. tests/CMakeLists.txt force-includes this
// header into GoogleTest and the tests and tells GoogleTest it is provided
// (GTEST_HAS_NOTIFICATION_). This project's tests start no thread, so nothing waits on it; it is
// still correct for one waiter or many.
#pragma once

#include <atomic>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Lets every waiting thread go on. Called by the controlling thread.
    void Notify() { notified_.store(true, std::memory_order_release); }

    // Waits until Notify has been called.
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

} // namespace internal
} // namespace testing
