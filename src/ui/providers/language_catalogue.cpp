#include "ui/providers/language_catalogue.h"

#include "log/debug_log.h"
#include "log/log_quote.h"
#include "settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <exception>

namespace
{
const QString filePrefix = QStringLiteral("price-checker_");
const QString fileSuffix = QStringLiteral(".qm");
const QString folderName = QStringLiteral("languages");

// The text every file of ours translates: the language's name in itself.
const char markerContext[] = "Language";
// The marker text (lupdate finds it here, so every .ts carries it).
const char *const markerSource = QT_TRANSLATE_NOOP("Language", "English");

// The language's own name as the file gives it; empty when the file is none of ours.
QString markerOf(const QTranslator &translator)
{
    return translator.translate(markerContext, markerSource);
}

void logSkipped(const QString &path, const char *why)
{
    debugLog(QStringLiteral("language file skipped, ") + QLatin1String(why) + QStringLiteral(": ")
        + quotedForLog(QDir::toNativeSeparators(path)));
}

int cycleRank(const QString &name)
{
    static const QStringList shipped { QStringLiteral("en"), QStringLiteral("ru"),
        QStringLiteral("uz") };
    const qsizetype at = shipped.indexOf(name);
    return at < 0 ? int(shipped.size()) : int(at);
}
} // namespace

bool isLanguageName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[a-z]{2,3}(_[A-Z][a-z]{3})?(_[A-Z]{2}|_[0-9]{3})?$"));
    return pattern.match(name).hasMatch();
}

QStringList LanguageCatalogue::chainFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        folders << programFolder + u'/' + folderName;
#ifndef Q_OS_WIN
        // An installed program's data lives beside bin/, in share/ (/usr/share/price-checker).
        folders << QDir::cleanPath(
            programFolder + QStringLiteral("/../share/price-checker/") + folderName);
#endif
    }
    try {
        folders << SettingsStore::settingsDirectory() + u'/' + folderName;
    } catch (const std::exception &) {
        // No per-user folder: the settings fail on their own, with their own words.
    }
    return folders;
}

LanguageCatalogue::LanguageCatalogue()
    : LanguageCatalogue(chainFolders())
{
}

LanguageCatalogue::LanguageCatalogue(const QStringList &folders)
{
    m_languages.push_back({ QStringLiteral("en"), QStringLiteral("English"), {} });
    addFile(QStringLiteral("ru"), QStringLiteral(":/i18n/price-checker_ru.qm"));
    addFile(QStringLiteral("uz"), QStringLiteral(":/i18n/price-checker_uz.qm"));
    for (const QString &folder : folders)
        addFolder(folder);
    std::stable_sort(
        m_languages.begin(), m_languages.end(), [](const Language &a, const Language &b) {
            const int rankA = cycleRank(a.name);
            const int rankB = cycleRank(b.name);
            return rankA != rankB ? rankA < rankB : a.name < b.name;
        });
}

const LanguageCatalogue &LanguageCatalogue::instance()
{
    static const LanguageCatalogue catalogue;
    return catalogue;
}

void LanguageCatalogue::addFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(
        { filePrefix + u'*' + fileSuffix }, QDir::Files | QDir::Readable, QDir::Name);
    int read = 0;
    for (const QFileInfo &entry : entries) {
        if (read == maxFilesPerFolder) {
            debugLog(QStringLiteral("language files skipped, more than %1 in %2")
                         .arg(maxFilesPerFolder)
                         .arg(quotedForLog(QDir::toNativeSeparators(folder))));
            break;
        }
        ++read;
        const QString base = entry.fileName();
        const QString name
            = base.mid(filePrefix.size(), base.size() - filePrefix.size() - fileSuffix.size());
        if (!isLanguageName(name)) {
            logSkipped(entry.filePath(), "its name names no language");
            continue;
        }
        if (entry.size() > maxFileBytes) {
            logSkipped(entry.filePath(), "it is larger than 4 MiB");
            continue;
        }
        addFile(name, entry.filePath());
    }
}

void LanguageCatalogue::addFile(const QString &name, const QString &path)
{
    QTranslator translator;
    if (!translator.load(path)) {
        logSkipped(path, "it is not a translation file");
        return;
    }
    const QString ownName = markerOf(translator);
    if (ownName.isEmpty()) {
        logSkipped(path, "it holds none of the price checker's texts");
        return;
    }
    auto language = std::find_if(
        m_languages.begin(), m_languages.end(), [&](const Language &l) { return l.name == name; });
    if (language == m_languages.end()) {
        m_languages.push_back({ name, ownName, { path } });
        return;
    }
    language->ownName = ownName;
    language->files << path;
}

QStringList LanguageCatalogue::names() const
{
    QStringList list;
    for (const Language &language : m_languages)
        list << language.name;
    return list;
}

const LanguageCatalogue::Language *LanguageCatalogue::find(const QString &name) const
{
    for (const Language &language : m_languages) {
        if (language.name == name)
            return &language;
    }
    return nullptr;
}

QString LanguageCatalogue::after(const QString &name) const
{
    for (size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].name == name)
            return m_languages[(i + 1) % m_languages.size()].name;
    }
    return m_languages.front().name;
}

QString LanguageCatalogue::forSystemLocale(const QString &localeName) const
{
    // The longest name that the locale's starts with: "uz_Cyrl" before "uz" for uz_Cyrl_UZ.
    QString best;
    for (const Language &language : m_languages) {
        const QString &name = language.name;
        const bool matches = localeName == name
            || (localeName.startsWith(name) && localeName.at(name.size()) == u'_');
        if (matches && name.size() > best.size())
            best = name;
    }
    return best.isEmpty() ? QStringLiteral("en") : best;
}

std::vector<std::unique_ptr<QTranslator>> LanguageCatalogue::translatorsFor(
    const QString &name) const
{
    std::vector<std::unique_ptr<QTranslator>> translators;
    const Language *language = find(name);
    if (!language)
        return translators;
    for (const QString &path : language->files) {
        auto translator = std::make_unique<QTranslator>();
        // Read and checked when the catalogue was made; a file changed since then that no
        // longer loads leaves the texts it would have changed as the others give them.
        if (translator->load(path))
            translators.push_back(std::move(translator));
        else
            logSkipped(path, "it is not a translation file");
    }
    return translators;
}
