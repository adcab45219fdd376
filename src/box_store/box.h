#pragma once

#include "box_store/box_file.h"
#include "box_store/value.h"
#include "box_store/writer_thread.h"

#include <QCoro/QCoroTask>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace box
{

// An open box as the UI thread sees it. Reads answer from memory at once. A write enters the
// new value at once, then the box's writer thread appends it to the data file, in call order;
// the returned task completes on the UI thread after the append (and any compaction it
// started). A failed append puts the value back as it was and throws; a failed compaction
// throws too, but the value stays, since it is in the file.
class Box
{
public:
    ~Box();

    const std::string &name() const { return m_name; }
    bool isOpen() const { return m_open; }

    // Throw Error when the box is no longer open.
    std::optional<Value> get(const Key &key) const;
    Value get(const Key &key, const Value &defaultValue) const;
    const std::map<Key, Value> &values() const;

    QCoro::Task<> put(Key key, Value value);
    // All pairs are appended with one write.
    QCoro::Task<> putAll(std::vector<std::pair<Key, Value>> pairs);
    QCoro::Task<> remove(Key key);
    // Compacts now, after the writes already issued.
    QCoro::Task<> compact();

private:
    friend class BoxStore;

    Box(std::string name, std::map<Key, Value> values, std::shared_ptr<BoxFile> file,
        std::unique_ptr<WriterThread> writer);
    QCoro::Task<> write(std::vector<EntryWrite> entries);
    void checkOpen() const;
    void rollBack(std::uint64_t write);
    void forget(std::uint64_t write);

    // What one entry of a pending write replaced, to put back should the append fail.
    struct Undo {
        std::uint64_t write;
        Key key;
        std::optional<Value> previous;
        std::uint64_t previousWriter; // pending write that had set `previous`, or 0
    };

    std::string m_name;
    std::map<Key, Value> m_values;
    std::shared_ptr<BoxFile> m_file;
    std::unique_ptr<WriterThread> m_writer;
    bool m_open = true;
    std::uint64_t m_lastWrite = 0;
    std::deque<Undo> m_undo;
    std::map<Key, std::uint64_t> m_writerOf; // key -> pending write that set its value
};

} // namespace box
