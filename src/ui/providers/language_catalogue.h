#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

// The languages the kiosk can speak, and the translation files that make each one.
//
// English is the texts' own language and needs no file. Russian and Uzbek are built in
// (":/i18n/price-checker_ru.qm" and "_uz.qm"). A chain adds its own files, named
// price-checker_NAME.qm, in a "languages" folder beside the program (elsewhere than on
// Windows also in ../share/price-checker/languages from it) and in one under the per-user
// settings folder: a file for a language the kiosk has corrects it text by text, a
// file for another language adds that language. Every file must translate the text
// "English" in the context "Language" (the language's own name, "Русский"); a file that
// cannot be read, or that lacks it (a translation file of some other program), is skipped
// with one log line.
//
// The cycle order of the flag: English, Russian, Uzbek, then the chain's languages in the
// order of their names.
class LanguageCatalogue
{
public:
    struct Language {
        QString name; // "en", "ru", "uz", or a chain's, as in its file name
        QString ownName; // the language's name in itself
        QStringList files; // translation files, the one that wins last
    };

    // The folders a chain's files are read from, the one that wins last.
    static QStringList chainFolders();

    // Reads the built-in languages and the chain's files in `folders` (chainFolders() when not
    // given). Logs a line for each file that is skipped.
    explicit LanguageCatalogue(const QStringList &folders);
    LanguageCatalogue();

    // The catalogue read once, at the first call, from chainFolders().
    static const LanguageCatalogue &instance();

    const std::vector<Language> &languages() const { return m_languages; }
    QStringList names() const;
    const Language *find(const QString &name) const;
    // The language after `name` in the cycle; the first one for a name it does not have.
    QString after(const QString &name) const;
    // The language whose name matches the system's language ("uz" for uz_UZ), or "en".
    QString forSystemLocale(const QString &localeName) const;

    // Loaded translators for `name`, to be installed in order: the built-in file, then the
    // chain's. Empty for English without a chain file, or a name it does not have.
    std::vector<std::unique_ptr<QTranslator>> translatorsFor(const QString &name) const;

    // A file bigger than this is not a translation of the kiosk's few texts.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    // Files read from one folder at most; the rest are skipped with one log line.
    static constexpr int maxFilesPerFolder = 32;

private:
    void addFolder(const QString &folder);
    void addFile(const QString &name, const QString &path);

    std::vector<Language> m_languages;
};

// Whether `name` is a language name a file may carry: two or three lower-case letters,
// optionally followed by "_" and a script or a territory ("uz_Cyrl", "pt_BR").
bool isLanguageName(const QString &name);
