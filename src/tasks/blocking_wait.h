#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <utility>

// The one blocking wait: runs a nested event loop until the task completes and passes on its
// result or its exception. For start-up, tools and tests, which have no coroutine of their own;
// the kiosk's own sequences co_await instead. (QCoro::waitFor alone never returns when the task
// throws.)
namespace blocking_wait_detail
{

inline QCoro::Task<> catchInto(QCoro::Task<> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}

template <typename T> QCoro::Task<> storeInto(QCoro::Task<T> task, std::optional<T> &out)
{
    out = co_await std::move(task);
}

} // namespace blocking_wait_detail

inline void waitForTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor(blocking_wait_detail::catchInto(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

template <typename T> T waitForTask(QCoro::Task<T> task)
{
    std::optional<T> out;
    waitForTask(blocking_wait_detail::storeInto(std::move(task), out));
    return std::move(*out);
}
