#include "box_store/file_layer.h"

#include "box_store/value.h"

namespace box
{

char FileLayer::separator()
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

FaultInjectingFileLayer::FaultInjectingFileLayer(std::unique_ptr<FileLayer> inner)
    : m_inner(std::move(inner))
{
}

void FaultInjectingFileLayer::failAt(FileOp op, int skip, int times)
{
    std::lock_guard lock(m_mutex);
    m_faults[int(op)] = { skip, times, false };
}

void FaultInjectingFileLayer::failWriteHalfway(int skip)
{
    std::lock_guard lock(m_mutex);
    m_faults[int(FileOp::Write)] = { skip, 1, true };
}

void FaultInjectingFileLayer::clearFaults()
{
    std::lock_guard lock(m_mutex);
    for (Fault &f : m_faults)
        f = {};
}

int FaultInjectingFileLayer::calls(FileOp op) const
{
    std::lock_guard lock(m_mutex);
    return m_calls[int(op)];
}

namespace
{
[[noreturn]] void injectedFailure()
{
    throw Error("Input/output error (injected).");
}
} // namespace

bool FaultInjectingFileLayer::check(FileOp op)
{
    std::lock_guard lock(m_mutex);
    ++m_calls[int(op)];
    Fault &f = m_faults[int(op)];
    if (f.times == 0)
        return true;
    if (f.skip > 0) {
        --f.skip;
        return true;
    }
    if (f.times > 0)
        --f.times;
    if (f.halfway)
        return false;
    injectedFailure();
}

bool FaultInjectingFileLayer::exists(const std::string &path)
{
    return m_inner->exists(path);
}

void FaultInjectingFileLayer::createDirectories(const std::string &path)
{
    m_inner->createDirectories(path);
}

Handle FaultInjectingFileLayer::openRead(const std::string &path)
{
    check(FileOp::Open);
    return m_inner->openRead(path);
}

Handle FaultInjectingFileLayer::openWrite(const std::string &path, bool truncate)
{
    check(FileOp::Open);
    return m_inner->openWrite(path, truncate);
}

Handle FaultInjectingFileLayer::openLocked(const std::string &path)
{
    check(FileOp::Lock);
    return m_inner->openLocked(path);
}

void FaultInjectingFileLayer::close(Handle h) noexcept
{
    m_inner->close(h);
}

std::uint64_t FaultInjectingFileLayer::size(Handle h)
{
    return m_inner->size(h);
}

std::size_t FaultInjectingFileLayer::readAt(
    Handle h, std::uint64_t offset, void *buf, std::size_t n)
{
    check(FileOp::Read);
    return m_inner->readAt(h, offset, buf, n);
}

void FaultInjectingFileLayer::writeAt(
    Handle h, std::uint64_t offset, const void *buf, std::size_t n)
{
    if (!check(FileOp::Write)) {
        m_inner->writeAt(h, offset, buf, n / 2);
        injectedFailure();
    }
    m_inner->writeAt(h, offset, buf, n);
}

void FaultInjectingFileLayer::truncate(Handle h, std::uint64_t size)
{
    check(FileOp::Truncate);
    m_inner->truncate(h, size);
}

void FaultInjectingFileLayer::sync(Handle h)
{
    check(FileOp::Sync);
    m_inner->sync(h);
}

void FaultInjectingFileLayer::syncDirectory(const std::string &path)
{
    check(FileOp::Sync);
    m_inner->syncDirectory(path);
}

void FaultInjectingFileLayer::rename(const std::string &from, const std::string &to)
{
    check(FileOp::Rename);
    m_inner->rename(from, to);
}

void FaultInjectingFileLayer::remove(const std::string &path)
{
    check(FileOp::Remove);
    m_inner->remove(path);
}

FaultInjectingFileLayer &defaultFileLayer()
{
    static FaultInjectingFileLayer layer(makePlatformFileLayer());
    return layer;
}

namespace testing
{
void failNextWrites(int count)
{
    defaultFileLayer().failAt(FileOp::Write, 0, count);
}

void clearFaults()
{
    defaultFileLayer().clearFaults();
}
} // namespace testing

} // namespace box
