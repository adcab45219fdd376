#pragma once

#include "box_store/box.h"
#include "box_store/file_layer.h"
#include "box_store/pending.h"

#include <QCoro/QCoroTask>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace box
{

// The boxes of one directory, for the UI thread. File work never runs on the calling thread:
// an open reads and repairs the file on the new box's writer thread, deletions run on a
// writer thread too; every task completes on the UI thread. Box names are case-insensitive
// (ASCII). Needs a QCoreApplication.
class BoxStore
{
public:
    explicit BoxStore(FileLayer &layer = defaultFileLayer());
    ~BoxStore();
    BoxStore(const BoxStore &) = delete;
    BoxStore &operator=(const BoxStore &) = delete;

    // Points the store at a directory; nothing touches the disk yet.
    void init(std::string directory);
    const std::string &directory() const { return m_directory; }

    // Opens the box, or returns it when it is open already (or being opened). Throws
    // LockedError when another process holds it, DecodeError for an entry it cannot decode,
    // Error for anything else.
    QCoro::Task<Box *> openBox(std::string name);
    // The open box of that name; throws Error when there is none.
    Box &box(const std::string &name) const;
    bool isBoxOpen(const std::string &name) const;
    // Closes the box after its pending writes: handles closed, lock file deleted.
    QCoro::Task<> closeBox(std::string name);
    // Deletes the box's files, closing it first (after its pending writes) when it is open.
    QCoro::Task<> deleteBoxFromDisk(std::string name);
    // For a box that is not open: moves its data file aside as its refused copy, so that the
    // next open starts afresh without wiping it; completes with the copy's path.
    QCoro::Task<std::string> setBoxAside(std::string name);
    // For a box that is not open: swaps the refused copy back in (BoxFile::restoreSetAside).
    QCoro::Task<> restoreSetAside(std::string name);

private:
    struct OpenedFile {
        std::shared_ptr<BoxFile> file;
        std::map<Key, Value> values;
    };

    Box *findOpen(const std::string &name) const;
    WriterThread &worker();
    QCoro::Task<> runOpen(std::string name, Pending<Box *> pending);
    QCoro::Task<> waitForDeletion(std::string name);
    QCoro::Task<> endBox(std::string name, bool deleteFiles);
    Pending<Done> startEnd(const std::string &name, bool deleteFiles);
    template <typename T>
    static bool pendingOf(
        const std::map<std::string, Pending<T>> &map, const std::string &name, Pending<T> &out);

    FileLayer &m_layer;
    std::string m_directory;
    std::map<std::string, std::unique_ptr<Box>> m_open;
    std::map<std::string, Pending<Box *>> m_opening;
    std::map<std::string, Pending<Done>> m_deleting;
    // Boxes closed while callers may still hold them; they answer "not open".
    std::vector<std::unique_ptr<Box>> m_closed;
    std::unique_ptr<WriterThread> m_worker; // deletes files of boxes that are not open
};

} // namespace box
