// A call that one thread posts for another's event loop: QMetaObject::invokeMethod(receiver, PostedCall(f), ...).
// Qt hands it over through its own queue, whose locks the thread sanitizer cannot see, so under that sanitizer the
// call marks the hand-over itself: the posting thread releases it once it has been built in place, and the receiving
// thread acquires it before touching it, whether it runs or is dropped. Having run, it is released again: the
// posting thread may hold the last reference and destroy it.
#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

template <class Function>
class TPostedCall
{
public:
    explicit TPostedCall(Function function) : function_(std::move(function)) { Release(); }
    TPostedCall(const TPostedCall& other) : function_(other.function_) { Release(); }
    TPostedCall(TPostedCall&& other) noexcept : function_(std::move(other.function_)) { Release(); }
    TPostedCall& operator=(const TPostedCall&) = delete;
    ~TPostedCall() { Acquire(); }

    void operator()()
    {
        Acquire();
        function_();
        Release();
    }

private:
    void Release()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
    }
    void Acquire()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
    }

    Function function_;
};

template <class Function>
TPostedCall<Function> PostedCall(Function function)
{
    return TPostedCall<Function>(std::move(function));
}
