#include "box_store/box.h"

#include <algorithm>

namespace box
{

Box::Box(std::string name, std::map<Key, Value> values, std::shared_ptr<BoxFile> file,
    std::unique_ptr<WriterThread> writer)
    : m_name(std::move(name))
    , m_values(std::move(values))
    , m_file(std::move(file))
    , m_writer(std::move(writer))
{
}

Box::~Box()
{
    // Finishes the writes already handed over before the file is closed.
    m_writer.reset();
}

void Box::checkOpen() const
{
    if (!m_open)
        throw Error("Box is not open: " + m_name);
}

std::optional<Value> Box::get(const Key &key) const
{
    checkOpen();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

Value Box::get(const Key &key, const Value &defaultValue) const
{
    return get(key).value_or(defaultValue);
}

const std::map<Key, Value> &Box::values() const
{
    checkOpen();
    return m_values;
}

QCoro::Task<> Box::put(Key key, Value value)
{
    return write({ EntryWrite { std::move(key), std::move(value) } });
}

QCoro::Task<> Box::putAll(std::vector<std::pair<Key, Value>> pairs)
{
    std::vector<EntryWrite> entries;
    entries.reserve(pairs.size());
    for (auto &[k, v] : pairs)
        entries.push_back({ std::move(k), std::move(v) });
    return write(std::move(entries));
}

QCoro::Task<> Box::remove(Key key)
{
    return write({ EntryWrite { std::move(key), std::nullopt } });
}

QCoro::Task<> Box::write(std::vector<EntryWrite> entries)
{
    checkOpen();
    const std::uint64_t id = ++m_lastWrite;
    for (const EntryWrite &e : entries) {
        const auto it = m_values.find(e.key);
        const auto writer = m_writerOf.find(e.key);
        m_undo.push_back(
            { id, e.key, it == m_values.end() ? std::nullopt : std::optional(it->second),
                writer == m_writerOf.end() ? 0 : writer->second });
        if (e.value)
            m_values.insert_or_assign(e.key, *e.value);
        else
            m_values.erase(e.key);
        m_writerOf[e.key] = id;
    }

    std::shared_ptr<BoxFile> file = m_file;
    try {
        auto append = m_writer->run([file, entries = std::move(entries)] { file->write(entries); });
        co_await append;
    } catch (const AppendError &) {
        rollBack(id);
        forget(id);
        throw;
    } catch (...) {
        forget(id);
        throw;
    }
    forget(id);
}

QCoro::Task<> Box::compact()
{
    checkOpen();
    std::shared_ptr<BoxFile> file = m_file;
    auto work = m_writer->run([file] { file->compact(); });
    co_await work;
}

void Box::rollBack(std::uint64_t write)
{
    // Completions arrive in call order, so every pending write still in m_undo after this one
    // was issued later. Entries of this write are undone last to first.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        if (it->write != write)
            continue;
        const Undo &u = *it;
        const auto owner = m_writerOf.find(u.key);
        if (owner != m_writerOf.end() && owner->second == write) {
            if (u.previous)
                m_values.insert_or_assign(u.key, *u.previous);
            else
                m_values.erase(u.key);
            if (u.previousWriter)
                owner->second = u.previousWriter;
            else
                m_writerOf.erase(owner);
            continue;
        }
        // A later write of the key has taken over: it must fall back to what this one
        // replaced, not to the value that never reached the file.
        const auto later = std::find_if(m_undo.begin(), m_undo.end(),
            [&](const Undo &o) { return o.write > write && o.key == u.key; });
        if (later != m_undo.end()) {
            later->previous = u.previous;
            later->previousWriter = u.previousWriter;
        }
    }
}

void Box::forget(std::uint64_t write)
{
    for (const Undo &u : m_undo) {
        if (u.write != write)
            continue;
        const auto owner = m_writerOf.find(u.key);
        if (owner != m_writerOf.end() && owner->second == write)
            m_writerOf.erase(owner);
    }
    std::erase_if(m_undo, [write](const Undo &u) { return u.write == write; });
}

} // namespace box
