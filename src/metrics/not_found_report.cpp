#include "metrics/not_found_report.h"

#include "log/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace
{
using Json = nlohmann::json;
}

NotFoundReport &NotFoundReport::instance()
{
    static NotFoundReport report(defaultPath());
    return report;
}

QString NotFoundReport::defaultPath()
{
    const QString log = logFilePath();
    return log.isEmpty() ? QString()
                         : QFileInfo(log).absolutePath() + QStringLiteral("/not_found.json");
}

NotFoundReport::NotFoundReport(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { save(); });
    load();
}

NotFoundReport::~NotFoundReport()
{
    save();
}

void NotFoundReport::load()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.exists())
        return;
    if (file.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)) {
        debugLog(QStringLiteral("the report of codes not found starts afresh: %1 cannot be read")
                     .arg(m_path));
        return;
    }
    const QByteArray bytes = file.readAll();
    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("codes")
        || !json["codes"].is_array()) {
        debugLog(QStringLiteral("the report of codes not found starts afresh: %1 is not one")
                     .arg(m_path));
        return;
    }
    for (const Json &row : json["codes"]) {
        if (!row.is_object() || !row.value("code", Json()).is_string()
            || !row.value("days", Json()).is_object())
            continue;
        const QString code = QString::fromStdString(row["code"].get<std::string>());
        if (code.isEmpty() || code.size() > maxCodeChars)
            continue;
        Entry entry;
        for (const auto &[day, count] : row["days"].items()) {
            const QDate date = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
            if (date.isValid() && count.is_number_integer() && count.get<qint64>() > 0)
                entry.days[date] = count.get<qint64>();
        }
        entry.last = QDateTime::fromString(
            QString::fromStdString(row.value("last", std::string())), Qt::ISODateWithMs);
        if (!entry.days.empty() && entry.last.isValid() && int(m_codes.size()) < maxCodes)
            m_codes[code] = std::move(entry);
    }
    forgetOld(QDate::currentDate());
}

void NotFoundReport::forgetOld(const QDate &today)
{
    const QDate first = today.addDays(-(keptDays - 1));
    for (auto it = m_codes.begin(); it != m_codes.end();) {
        auto &days = it->second.days;
        days.erase(days.begin(), days.lower_bound(first));
        it = days.empty() ? m_codes.erase(it) : std::next(it);
    }
}

void NotFoundReport::note(const QString &code, const QDateTime &when)
{
    if (code.isEmpty() || code.size() > maxCodeChars)
        return;
    if (!m_codes.count(code) && int(m_codes.size()) >= maxCodes) {
        const auto oldest = std::min_element(m_codes.begin(), m_codes.end(),
            [](const auto &a, const auto &b) { return a.second.last < b.second.last; });
        m_codes.erase(oldest);
    }
    Entry &entry = m_codes[code];
    ++entry.days[when.date()];
    entry.last = when;
    forgetOld(when.date());
    m_dirty = true;
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

std::vector<NotFoundReport::Row> NotFoundReport::rows(const QDate &since) const
{
    std::vector<Row> rows;
    for (const auto &[code, entry] : m_codes) {
        qint64 count = 0;
        for (auto it = entry.days.lower_bound(since); it != entry.days.end(); ++it)
            count += it->second;
        if (count > 0)
            rows.push_back({ code, count, entry.last });
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.count != b.count ? a.count > b.count : a.code < b.code;
    });
    return rows;
}

bool NotFoundReport::save()
{
    m_saveTimer.stop();
    if (!m_dirty || m_path.isEmpty())
        return true;
    Json codes = Json::array();
    for (const auto &[code, entry] : m_codes) {
        Json days = Json::object();
        for (const auto &[day, count] : entry.days)
            days[day.toString(Qt::ISODate).toStdString()] = count;
        codes.push_back(Json { { "code", code.toStdString() },
            { "last", entry.last.toString(Qt::ISODateWithMs).toStdString() },
            { "days", std::move(days) } });
    }
    const QByteArray bytes = QByteArray::fromStdString(Json { { "version", 1 },
        { "codes", std::move(codes) } }.dump(-1, ' ', false, Json::error_handler_t::replace));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        debugLog(QStringLiteral("the report of codes not found cannot be written to %1: %2")
                     .arg(m_path, file.errorString()));
        return false;
    }
    m_dirty = false;
    return true;
}
