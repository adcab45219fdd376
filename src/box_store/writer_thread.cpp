#include "box_store/writer_thread.h"

#include "box_store/value.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace box
{

WriterThread::WriterThread()
{
    if (!QCoreApplication::instance())
        throw Error("The box store needs a running application object.");
    m_thread = std::thread([this] { loop(); });
}

WriterThread::~WriterThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WriterThread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WriterThread::deliver(std::function<void()> completion)
{
    // Queued events to one receiver arrive in the order they were posted, so completions
    // reach the UI thread in the order the work ran.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), std::move(completion), Qt::QueuedConnection);
}

void WriterThread::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace box
