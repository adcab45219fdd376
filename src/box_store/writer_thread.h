#pragma once

#include "box_store/pending.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace box
{

// One thread that runs file work in the order it was handed over and delivers each outcome
// back to the UI thread (the application object's thread) in that same order. Destroying it
// finishes the work already handed over, then joins the thread. A plain thread rather than
// QtConcurrent, whose pool may run two jobs at once: writes must complete in call order.
class WriterThread
{
public:
    WriterThread();
    ~WriterThread();
    WriterThread(const WriterThread &) = delete;
    WriterThread &operator=(const WriterThread &) = delete;

    // Runs `work` on the thread; the Pending completes on the UI thread with its result or
    // the exception it threw.
    template <typename F> auto run(F work)
    {
        using R = std::invoke_result_t<F &>;
        using Out = std::conditional_t<std::is_void_v<R>, Done, R>;
        Pending<Out> pending;
        post([pending, work = std::move(work)]() mutable {
            auto result = std::make_shared<std::optional<Out>>();
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    *result = Done {};
                } else {
                    *result = work();
                }
            } catch (...) {
                error = std::current_exception();
            }
            deliver([pending, result, error]() mutable {
                if (error)
                    pending.fail(error);
                else
                    pending.resolve(std::move(**result));
            });
        });
        return pending;
    }

private:
    void post(std::function<void()> job);
    static void deliver(std::function<void()> completion);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace box
