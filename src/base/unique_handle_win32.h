// One small owner for the few Windows handle kinds the program uses: the destructor closes the handle, so
// no path that opened one can leak it. Included only by *_win32.cpp files.
#pragma once

#include <windows.h>
#include <winsvc.h>

#include <utility>

template <typename Handle, auto Close, auto Invalid = Handle{}>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : handle_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.handle_, Invalid));
        }
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Invalid; }
    // For the out-parameter of a creating call; the old handle is closed first.
    Handle* put() {
        reset();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, Invalid); }
    void reset(Handle h = Invalid) {
        if (handle_ != Invalid) {
            Close(handle_);
        }
        handle_ = h;
    }

private:
    Handle handle_ = Invalid;
};

inline void closeRegKey(HKEY key) {
    RegCloseKey(key);
}
inline void closeServiceHandle(SC_HANDLE handle) {
    CloseServiceHandle(handle);
}
inline void closeKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}

using UniqueHkey = UniqueHandle<HKEY, closeRegKey>;
using UniqueScHandle = UniqueHandle<SC_HANDLE, closeServiceHandle>;
// Process, thread, pipe, job and event handles (null when absent).
using UniqueKernelHandle = UniqueHandle<HANDLE, closeKernelHandle>;
