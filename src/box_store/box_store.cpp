#include "box_store/box_store.h"

namespace box
{

BoxStore::BoxStore(FileLayer &layer)
    : m_layer(layer)
{
}

BoxStore::~BoxStore() = default;

void BoxStore::init(std::string directory)
{
    m_directory = std::move(directory);
}

Box &BoxStore::box(const std::string &name) const
{
    const auto it = m_open.find(normalBoxName(name));
    if (it == m_open.end())
        throw Error("Box is not open: " + normalBoxName(name));
    return *it->second;
}

bool BoxStore::isBoxOpen(const std::string &name) const
{
    return m_open.contains(normalBoxName(name));
}

QCoro::Task<> BoxStore::waitForDeletion(std::string name)
{
    Pending<Done> deletion;
    while (pendingOf(m_deleting, name, deletion)) {
        try {
            co_await deletion;
        } catch (...) {
        }
    }
}

template <typename T>
bool BoxStore::pendingOf(
    const std::map<std::string, Pending<T>> &map, const std::string &name, Pending<T> &out)
{
    const auto it = map.find(name);
    if (it == map.end() || it->second.isDone())
        return false;
    out = it->second;
    return true;
}

QCoro::Task<Box *> BoxStore::openBox(std::string name)
{
    name = normalBoxName(name);
    co_await waitForDeletion(name);
    Box *result = findOpen(name);
    if (!result) {
        // Every opener of the name, the first included, waits on the one Pending. It is taken
        // before runOpen starts: an open that fails at once has erased the map entry on return.
        Pending<Box *> pending;
        if (!pendingOf(m_opening, name, pending)) {
            m_opening.insert_or_assign(name, pending);
            runOpen(name, pending);
        }
        result = co_await pending;
    }
    co_return result;
}

Box *BoxStore::findOpen(const std::string &name) const
{
    const auto it = m_open.find(name);
    return it == m_open.end() ? nullptr : it->second.get();
}

QCoro::Task<> BoxStore::runOpen(std::string name, Pending<Box *> pending)
{
    std::exception_ptr failure;
    std::shared_ptr<OpenedFile> opened;
    std::unique_ptr<WriterThread> writer;
    try {
        if (m_directory.empty())
            throw Error("The box store has no directory.");
        writer = std::make_unique<WriterThread>();
        FileLayer &layer = m_layer;
        // Handed to run() outside the co_await: GCC 12 mishandles temporaries with captured
        // strings inside a co_await expression.
        auto work = writer->run([&layer, dir = m_directory, name] {
            auto result = std::make_shared<OpenedFile>();
            result->file = BoxFile::open(layer, dir, name, result->values);
            return result;
        });
        opened = co_await work;
    } catch (...) {
        failure = std::current_exception();
    }
    m_opening.erase(name);
    if (failure) {
        pending.fail(failure);
        co_return;
    }
    auto box = std::unique_ptr<Box>(
        new Box(name, std::move(opened->values), std::move(opened->file), std::move(writer)));
    Box *result = box.get();
    m_open.emplace(name, std::move(box));
    pending.resolve(result);
}

WriterThread &BoxStore::worker()
{
    if (!m_worker)
        m_worker = std::make_unique<WriterThread>();
    return *m_worker;
}

QCoro::Task<std::string> BoxStore::setBoxAside(std::string name)
{
    name = normalBoxName(name);
    if (m_directory.empty())
        throw Error("The box store has no directory.");
    if (isBoxOpen(name))
        throw Error("The box is open: " + name);
    FileLayer &layer = m_layer;
    auto work = worker().run(
        [&layer, dir = m_directory, name] { return BoxFile::setAside(layer, dir, name); });
    co_return co_await work;
}

QCoro::Task<> BoxStore::restoreSetAside(std::string name)
{
    name = normalBoxName(name);
    if (m_directory.empty())
        throw Error("The box store has no directory.");
    if (isBoxOpen(name))
        throw Error("The box is open: " + name);
    FileLayer &layer = m_layer;
    auto work = worker().run(
        [&layer, dir = m_directory, name] { BoxFile::restoreSetAside(layer, dir, name); });
    co_await work;
}

QCoro::Task<> BoxStore::closeBox(std::string name)
{
    return endBox(std::move(name), false);
}

QCoro::Task<> BoxStore::deleteBoxFromDisk(std::string name)
{
    return endBox(std::move(name), true);
}

QCoro::Task<> BoxStore::endBox(std::string name, bool deleteFiles)
{
    name = normalBoxName(name);
    co_await waitForDeletion(name);
    Pending<Box *> opening;
    if (pendingOf(m_opening, name, opening)) {
        try {
            co_await opening;
        } catch (...) {
        }
    }
    Pending<Done> done = startEnd(name, deleteFiles);
    co_await done;
}

Pending<Done> BoxStore::startEnd(const std::string &name, bool deleteFiles)
{
    Pending<Done> work;
    Box *box = findOpen(name);
    if (box) {
        // Later writes fail at once; earlier ones finish before the handles close.
        box->m_open = false;
        std::shared_ptr<BoxFile> file = std::move(box->m_file);
        work = box->m_writer->run([file, deleteFiles] {
            if (deleteFiles)
                file->closeAndDeleteFiles();
            else
                file->close();
        });
        const auto it = m_open.find(name);
        m_closed.push_back(std::move(it->second));
        m_open.erase(it);
    } else if (deleteFiles) {
        if (m_directory.empty())
            throw Error("The box store has no directory.");
        FileLayer &layer = m_layer;
        work = worker().run(
            [&layer, dir = m_directory, name] { BoxFile::deleteFiles(layer, dir, name); });
    } else {
        work.resolve(Done {});
    }
    m_deleting.insert_or_assign(name, work);
    return work;
}

} // namespace box
