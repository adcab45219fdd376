#include "admin_command.h"
#include "api/api_exchange.h"
#include "api/branch/branch_api.h"
#include "app/startup.h"
#include "box_store/box_file.h"
#include "box_store/box_store.h"
#include "connectivity/connectivity.h"
#include "log/debug_log.h"
#include "settings/settings_store.h"
#include "single_instance/instance_guard.h"
#include "tasks/blocking_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <nlohmann/json.hpp>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#include <sys/types.h>
#endif

namespace
{
using Json = nlohmann::ordered_json;

constexpr int exitNotSignedIn = 1;
constexpr int exitServerUnusable = 3;

const char usage[]
    = "status                show this device's state and whether its server answers";

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// The settings as they stand, read from a copy of the box's files: the running kiosk holds the
// box itself, and a support command must never keep the kiosk from opening it either.
struct SettingsSnapshot {
    SettingsMap map;
    qint64 idleSeconds = kDefaultIdleSeconds;
    QString error; // why they could not be read; the map then holds nothing
};

SettingsSnapshot readSettings(const QString &folder)
{
    SettingsSnapshot snapshot;
    try {
        QTemporaryDir copy;
        if (!copy.isValid())
            throw box::Error("cannot make a temporary folder for a copy of the settings");
        const box::BoxPaths from = box::boxPaths(folder.toStdString(), kSettingsBoxName);
        const box::BoxPaths to = box::boxPaths(copy.path().toStdString(), kSettingsBoxName);
        for (const auto &[source, target] :
            { std::pair(from.data, to.data), std::pair(from.compaction, to.compaction) }) {
            const QString sourcePath = QString::fromStdString(source);
            if (QFile::exists(sourcePath)
                && !QFile::copy(sourcePath, QString::fromStdString(target)))
                throw box::Error("cannot read " + source);
        }
        box::BoxStore store;
        store.init(copy.path().toStdString());
        const box::Box *settings = waitForTask(store.openBox(kSettingsBoxName));
        snapshot.map = SavedData::asMap(*settings);
        snapshot.idleSeconds = SavedData::getIdleSeconds(*settings);
        waitForTask(store.closeBox(kSettingsBoxName));
    } catch (const std::exception &e) {
        snapshot.error = QString::fromUtf8(e.what());
    }
    return snapshot;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// Read from the single-instance lock without taking it: trying the lock would, for that
// instant, make a kiosk starting then believe another copy runs.
bool kioskRunning()
{
    const QString path = InstanceGuard::lockFilePath(singleInstanceGuardName);
    if (path.isEmpty())
        return false;
    qint64 pid = 0;
    QString host;
    QString app;
    return QLockFile(path).getLockInfo(&pid, &host, &app) && processAlive(pid);
}

Json linksJson(const Connectivity::ConnectivityKinds &kinds)
{
    const QMetaEnum names = QMetaEnum::fromType<Connectivity::ConnectivityKind>();
    Json links = Json::array();
    for (const Connectivity::ConnectivityKind kind : kinds) {
        if (kind != Connectivity::ConnectivityKind::none)
            links.push_back(names.valueToKey(int(kind)));
    }
    return links;
}

// The branch list request tells its failure only by its error line; that line is caught here,
// and the request's other debug lines (the address, the whole reply) are kept off the output.
QString g_serverError;
QtMessageHandler g_previousHandler = nullptr;
const QString branchErrorPrefix = QStringLiteral("branch_api --> branches --> error --> ");

void catchBranchError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(branchErrorPrefix))
        g_serverError = message.mid(branchErrorPrefix.size());
    else if (type != QtDebugMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

// tokenRefused: set when the server no longer takes the saved token.
Json checkServer(bool &tokenRefused)
{
    g_serverError.clear();
    g_previousHandler = qInstallMessageHandler(catchBranchError);
    QElapsedTimer timer;
    timer.start();
    BranchApi api;
    const QList<BranchRecord> branches = waitForTask(api.branches());
    tokenRefused = api.tokenRefused();
    const qint64 ms = timer.elapsed();
    qInstallMessageHandler(g_previousHandler);
    const qint64 limitMs = ApiTimeLimit::branchList.count();
    if (!g_serverError.isNull()) {
        return Json { { "answers", false }, { "ms", ms }, { "limit_ms", limitMs },
            { "error", utf8(g_serverError) } };
    }
    return Json { { "answers", true }, { "ms", ms }, { "limit_ms", limitMs },
        { "branches", branches.size() } };
}

// How the kiosk's latest start draws, as its log file says ("software (the hardware scene graph
// cannot draw: ...)"); null before the kiosk has logged one. Read from the file's last MiB.
Json sceneGraphJson()
{
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return nullptr;
    constexpr qint64 tail = 1024 * 1024;
    if (log.size() > tail)
        log.seek(log.size() - tail);
    const QByteArray text = log.read(tail);
    const QByteArray marker = " scene graph: ";
    const qsizetype at = text.lastIndexOf(marker);
    if (at < 0)
        return nullptr;
    const qsizetype from = at + marker.size();
    const qsizetype end = text.indexOf('\n', from);
    return text.mid(from, end < 0 ? -1 : end - from).toStdString();
}

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!args.isEmpty()) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    const QString folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    SettingsSnapshot settings = readSettings(folder);
    // Read from a copy, the settings may look sound while the kiosk of this user cannot open
    // them: it would say the same at its start.
    if (const auto unusable = SettingsStore::unusableSettings(folder);
        unusable && settings.error.isNull())
        settings.error = *unusable;
    SavedData::assign(settings.map);
    const bool signedIn = settings.error.isNull() && SavedData::signInIsComplete();

    Json status {
        { "version", utf8(applicationVersion()) },
        { "settings_folder", utf8(folder) },
        { "signed_in", signedIn },
        { "org_id", utf8(SavedData::organisationId) },
        { "branch_id", SavedData::branchId },
        { "branch_name", utf8(SavedData::branchName) },
        { "base_url", utf8(SavedData::baseUrl) },
        { "token_present", !SavedData::token.isEmpty() },
        { "idle_seconds", settings.idleSeconds },
        { "kiosk_running", kioskRunning() },
        { "scene_graph", sceneGraphJson() },
        { "links", linksJson(waitForTask(Connectivity::checkConnectivity())) },
    };
    if (!settings.error.isNull())
        status["settings_error"] = utf8(settings.error);
    const std::optional<QString> refused = SettingsStore::refusedCopy(folder);
    status["refused_settings_copy"] = refused ? Json(utf8(*refused)) : Json(nullptr);
    bool tokenRefused = false;
    status["server"] = signedIn ? checkServer(tokenRefused) : Json(nullptr);
    status["must_sign_in_again"] = tokenRefused;
    out << QString::fromStdString(status.dump(2)) << "\n";

    if (!signedIn)
        return exitNotSignedIn;
    return status["server"]["answers"].get<bool>() && !tokenRefused ? 0 : exitServerUnusable;
}

const AdminCommand command("status", usage, run,
    "Prints one JSON object: \"version\"; \"settings_folder\" (which also holds kiosk.log);\n"
    "\"signed_in\" (sign-in and branch choice complete, as the kiosk decides its first screen);\n"
    "\"org_id\", \"branch_id\", \"branch_name\", \"base_url\" (the organisation server);\n"
    "\"token_present\" (never the token); \"idle_seconds\" (the price check screen's idle\n"
    "time, see set); \"kiosk_running\" (for this user); \"scene_graph\" (how the kiosk's\n"
    "latest start draws, from kiosk.log: software or hardware and why, for example when the\n"
    "hardware could not draw; null before its first start); \"links\" (the kinds of network link\n"
    "that are up: wifi, mobile, ethernet, bluetooth, vpn, other); and \"server\":\n"
    "null when not signed in, else whether the organisation server answered the branch list\n"
    "request (\"answers\"), after how many milliseconds (\"ms\"), with how many branches or\n"
    "with which error; \"limit_ms\" is the request's time limit, the kiosk's.\n"
    "\"must_sign_in_again\": the server refuses the saved token (HTTP 401 or 403, or \"code\"\n"
    "401 or 403); staff must sign the device in again. The settings are read from a copy, so\n"
    "this works while the kiosk runs and never holds up its start; \"settings_error\" also\n"
    "says when this user cannot change the settings files, as the kiosk would at its start\n"
    "(\"the settings file cannot be written by this user: ...\"; the files are kept).\n"
    "\"refused_settings_copy\": the path of the settings file that the kiosk could not read\n"
    "and kept when it started afresh (restore-refused puts it back), else null.\n"
    "Exit codes: 0 signed in and the server answers; 1 not signed in (or the settings cannot\n"
    "be read: see \"settings_error\"); 3 signed in but the server does not answer, or it\n"
    "refuses the token; 64 wrong arguments.\n");
} // namespace
