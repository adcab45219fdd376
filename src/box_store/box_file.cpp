#include "box_store/box_file.h"

#include "box_store/codec.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace box
{
namespace
{

std::mutex g_noticeMutex;
NoticeHandler g_noticeHandler;

// Never standard output: the tools print JSON there, and a line in front of it would make it
// unreadable to the scripts that read it.
void printLine(const char *line)
{
    notice(line);
}

std::string readWhole(FileLayer &layer, Handle h)
{
    std::string data(layer.size(h), '\0');
    data.resize(layer.readAt(h, 0, data.data(), data.size()));
    return data;
}

} // namespace

void setNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(g_noticeMutex);
    g_noticeHandler = std::move(handler);
}

void notice(const std::string &line)
{
    std::lock_guard lock(g_noticeMutex);
    if (g_noticeHandler) {
        g_noticeHandler(line);
        return;
    }
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string normalBoxName(const std::string &name)
{
    std::string lower = name;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

BoxPaths boxPaths(const std::string &directory, const std::string &name)
{
    BoxPaths p;
    p.directory = directory;
    if (!p.directory.empty() && p.directory.back() == FileLayer::separator())
        p.directory.pop_back();
    const std::string base = p.directory + FileLayer::separator() + normalBoxName(name);
    p.data = base + dataExtension;
    p.compaction = base + compactionExtension;
    p.lock = base + lockExtension;
    p.refused = p.data + refusedSuffix;
    return p;
}

BoxFile::BoxFile(FileLayer &layer, BoxPaths paths)
    : m_layer(layer)
    , m_paths(std::move(paths))
{
}

BoxFile::~BoxFile()
{
    close();
}

std::unique_ptr<BoxFile> BoxFile::open(FileLayer &layer, const std::string &directory,
    const std::string &name, std::map<Key, Value> &values)
{
    std::unique_ptr<BoxFile> box(new BoxFile(layer, boxPaths(directory, name)));
    const BoxPaths &p = box->m_paths;
    layer.createDirectories(
        p.directory.empty() ? std::string(1, FileLayer::separator()) : p.directory);

    // The lock comes first, so that an opener that is refused never touches the files of the
    // process that holds the box (such as a compaction file it is writing).
    box->m_lock = layer.openLocked(p.lock);

    // From here a failure destroys `box`, which closes it and deletes the lock file.
    if (layer.exists(p.data)) {
        layer.remove(p.compaction);
    } else if (layer.exists(p.compaction)) {
        printLine("Restoring compacted file.");
        layer.rename(p.compaction, p.data);
        layer.syncDirectory(p.directory);
    } else {
        // The new file's name must be on the medium before anything written into it counts;
        // and the folder's own, should it be new too.
        layer.close(layer.openWrite(p.data, false));
        layer.syncDirectory(p.directory);
        const std::size_t cut = p.directory.find_last_of(FileLayer::separator());
        if (cut != std::string::npos && cut > 0) {
            try {
                layer.syncDirectory(p.directory.substr(0, cut));
            } catch (const Error &) {
                // A parent this user cannot open; the folder is most likely an old one.
            }
        }
    }

    box->openDataHandles();
    const std::string data = readWhole(layer, box->m_read);

    std::map<Key, Value> read;
    const std::uint64_t stop = readEntries(data, [&](EntryRead &&e) {
        if (e.groupMarker) {
            ++box->m_superseded; // bytes of the file that hold no setting
        } else if (e.unknownType) {
            // Kept in the file (compaction copies it as it is) and skipped: the key reads as
            // absent until this version writes it again.
            read.erase(e.key);
            box->place(e.key, Location { e.offset, e.length });
        } else if (e.value) {
            read.insert_or_assign(e.key, std::move(*e.value));
            box->place(e.key, Location { e.offset, e.length });
        } else {
            read.erase(e.key);
            box->place(e.key, std::nullopt);
        }
    });
    if (stop < data.size()) {
        printLine("Recovering corrupted box.");
        layer.truncate(box->m_write, stop);
        layer.sync(box->m_write);
    }
    box->m_end = stop;
    values = std::move(read);
    return box;
}

void BoxFile::place(const Key &key, std::optional<Location> location)
{
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        ++m_superseded;
        if (location)
            it->second = *location;
        else
            m_index.erase(it);
    } else if (location) {
        m_index.emplace(key, *location);
    }
}

void BoxFile::openDataHandles()
{
    m_read = m_layer.openRead(m_paths.data);
    m_write = m_layer.openWrite(m_paths.data, false);
    m_end = m_layer.size(m_write);
}

void BoxFile::closeDataHandles() noexcept
{
    if (m_read != -1)
        m_layer.close(m_read);
    if (m_write != -1)
        m_layer.close(m_write);
    m_read = m_write = -1;
}

void BoxFile::write(const std::vector<EntryWrite> &entries)
{
    if (m_write == -1)
        throw AppendError("The box's data file is not open.");
    std::string bytes;
    std::vector<std::uint32_t> lengths;
    try {
        std::string body;
        for (const EntryWrite &e : entries) {
            if (const auto *name = std::get_if<std::string>(&e.key);
                name && *name == groupMarkerKey)
                throw Error(std::string("The key ") + groupMarkerKey + " belongs to the store.");
            const std::size_t before = body.size();
            encodeEntry(body, e.key, e.value ? &*e.value : nullptr);
            lengths.push_back(std::uint32_t(body.size() - before));
        }
        if (entries.size() > 1) {
            const Value groupBytes = Value::integer(std::int64_t(body.size()));
            encodeEntry(bytes, Key(std::string(groupMarkerKey)), &groupBytes);
        }
        const std::size_t markerLength = bytes.size();
        bytes += body;
        m_layer.writeAt(m_write, m_end, bytes.data(), bytes.size());
        // Success is said only once the entries are on the medium: a power loss after it must
        // not take them back.
        m_layer.sync(m_write);
        if (markerLength)
            ++m_superseded;
        std::uint64_t offset = m_end + markerLength;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            place(entries[i].key,
                entries[i].value ? std::optional(Location { offset, lengths[i] }) : std::nullopt);
            offset += lengths[i];
        }
        m_end = offset;
    } catch (const Error &e) {
        // A partial or unsynced write must not leave entries behind for the next open to find.
        try {
            if (!bytes.empty()) {
                m_layer.truncate(m_write, m_end);
                m_layer.sync(m_write);
            }
        } catch (const Error &) {
        }
        throw AppendError(e.what());
    }

    if (m_superseded > compactionMinSuperseded
        && double(m_superseded) > compactionRatio * double(m_index.size())) {
        try {
            compact();
        } catch (const CompactionError &e) {
            ++m_failedCompactions;
            notice(std::string("Could not compact box, the next write tries again: ") + e.what());
        }
    }
}

void BoxFile::compact()
{
    if (m_superseded == 0)
        return;
    if (m_write == -1)
        throw CompactionError("The box's data file is not open.");

    std::vector<std::pair<Location, const Key *>> live;
    live.reserve(m_index.size());
    for (const auto &[key, loc] : m_index)
        live.emplace_back(loc, &key);
    std::sort(live.begin(), live.end(),
        [](const auto &a, const auto &b) { return a.first.offset < b.first.offset; });

    std::string copy;
    try {
        const std::string data = readWhole(m_layer, m_read);
        for (const auto &[loc, key] : live) {
            if (loc.offset + loc.length > data.size())
                throw Error("Could not compact box: Unexpected EOF.");
            copy.append(data, loc.offset, loc.length);
        }
        const Handle out = m_layer.openWrite(m_paths.compaction, true);
        try {
            m_layer.writeAt(out, 0, copy.data(), copy.size());
            // The rename below must never expose a file whose bytes are not on the medium yet.
            m_layer.sync(out);
        } catch (...) {
            m_layer.close(out);
            throw;
        }
        m_layer.close(out);
        m_layer.syncDirectory(m_paths.directory);
    } catch (const Error &e) {
        try {
            m_layer.remove(m_paths.compaction);
        } catch (const Error &) {
        }
        throw CompactionError(e.what());
    }

    closeDataHandles();
    try {
        m_layer.rename(m_paths.compaction, m_paths.data);
    } catch (const Error &e) {
        // The old data file is untouched; carry on with it.
        try {
            openDataHandles();
        } catch (const Error &) {
        }
        try {
            m_layer.remove(m_paths.compaction);
        } catch (const Error &) {
        }
        throw CompactionError(e.what());
    }

    std::uint64_t offset = 0;
    for (const auto &[loc, key] : live) {
        m_index[*key] = Location { offset, loc.length };
        offset += loc.length;
    }
    m_superseded = 0;
    try {
        openDataHandles();
        m_layer.syncDirectory(m_paths.directory);
    } catch (const Error &e) {
        throw CompactionError(e.what());
    }
}

void BoxFile::close()
{
    closeDataHandles();
    if (m_lock != -1) {
        // Deleted while still held, so that no other opener can take a lock on a file that is
        // about to vanish.
        try {
            m_layer.remove(m_paths.lock);
        } catch (const Error &) {
        }
        m_layer.close(m_lock);
        m_lock = -1;
    }
}

void BoxFile::closeAndDeleteFiles()
{
    closeDataHandles();
    // The compaction file goes first: left alone beside a missing data file it would come back
    // as the box's content at the next open.
    m_layer.remove(m_paths.compaction);
    m_layer.remove(m_paths.data);
    close();
}

std::string BoxFile::setAside(
    FileLayer &layer, const std::string &directory, const std::string &name)
{
    const BoxPaths p = boxPaths(directory, name);
    BoxFile box(layer, p);
    box.m_lock = layer.openLocked(p.lock);
    if (layer.exists(p.data))
        layer.rename(p.data, p.refused);
    layer.remove(p.compaction);
    layer.syncDirectory(p.directory);
    box.close();
    return p.refused;
}

void BoxFile::restoreSetAside(
    FileLayer &layer, const std::string &directory, const std::string &name)
{
    const BoxPaths p = boxPaths(directory, name);
    BoxFile box(layer, p);
    box.m_lock = layer.openLocked(p.lock);
    if (!layer.exists(p.refused))
        throw Error("There is no refused copy of the box: " + p.refused);
    // Swapped, so that neither file is lost: the one in use now becomes the copy.
    const std::string moving = p.refused + ".restoring";
    layer.rename(p.refused, moving);
    if (layer.exists(p.data))
        layer.rename(p.data, p.refused);
    layer.rename(moving, p.data);
    layer.remove(p.compaction);
    layer.syncDirectory(p.directory);
    box.close();
}

void BoxFile::deleteFiles(FileLayer &layer, const std::string &directory, const std::string &name)
{
    const BoxPaths p = boxPaths(directory, name);
    if (!layer.exists(p.data) && !layer.exists(p.compaction) && !layer.exists(p.lock))
        return;
    BoxFile box(layer, p);
    box.m_lock = layer.openLocked(p.lock);
    box.closeAndDeleteFiles();
}

} // namespace box
