#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace box
{

// The result of work that completes later on the UI thread, as an awaitable. Any number of
// coroutines may await one Pending; all are resumed, in the order they began to wait, when it
// is resolved or failed. Only the UI thread touches it.
template <typename T> class Pending
{
public:
    Pending()
        : m_state(std::make_shared<State>())
    {
    }

    bool isDone() const { return m_state->done; }

    void resolve(T value)
    {
        m_state->value = std::move(value);
        finish();
    }
    void fail(std::exception_ptr error)
    {
        m_state->error = std::move(error);
        finish();
    }

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiter) { m_state->waiters.push_back(waiter); }
    T await_resume() const
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        return *m_state->value;
    }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    void finish()
    {
        const std::shared_ptr<State> keep = m_state; // a resumed waiter may drop the last copy
        keep->done = true;
        const auto waiters = std::move(keep->waiters);
        for (std::coroutine_handle<> h : waiters)
            h.resume();
    }

    std::shared_ptr<State> m_state;
};

// Stands for "no value" in Pending<Done>.
struct Done {
};

} // namespace box
