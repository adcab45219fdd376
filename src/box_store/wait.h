#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <utility>

namespace box
{

// Runs a nested event loop until the task completes and passes on its exception, for tools
// and tests that have no coroutine of their own. (QCoro::waitFor alone never returns when the
// task throws.)
inline QCoro::Task<> catchInto(QCoro::Task<> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}

inline void waitForTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor(catchInto(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

template <typename T> QCoro::Task<> storeInto(QCoro::Task<T> task, std::optional<T> &out)
{
    out = co_await std::move(task);
}

template <typename T> T waitForTask(QCoro::Task<T> task)
{
    std::optional<T> out;
    waitForTask(storeInto(std::move(task), out));
    return std::move(*out);
}

} // namespace box
