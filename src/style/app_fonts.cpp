#include "style/app_fonts.h"

#include "log/debug_log.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace
{

bool registerFile(const QString &family, const QString &path)
{
    // The embedded files declare their family already (renamed at build time). Stored
    // uncompressed, they are handed over in place: the font engine reads the few tables and
    // glyphs it needs from the program's image, and no copy of the file stays on the heap.
    const QResource resource(path);
    if (!resource.isValid())
        return false;
    const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
        : resource.uncompressedData();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
}

} // namespace

QList<AppFont> appFonts()
{
    const QString dir = QStringLiteral(":/assets/fonts/");
    auto one = [&](const QString &family) { return AppFont { family, { dir + family + ".ttf" } }; };
    return {
        { QStringLiteral("Inter500"), { dir + "Inter500-Medium.otf", dir + "Inter500-Bold.otf" } },
        one(QStringLiteral("Montserrat400")),
        one(QStringLiteral("Montserrat500")),
        one(QStringLiteral("Montserrat600")),
        one(QStringLiteral("Montserrat800")),
    };
}

void registerFonts(const QList<AppFont> &fonts)
{
    QStringList missing;
    for (const AppFont &font : fonts) {
        bool any = false;
        for (const QString &path : font.files)
            any = registerFile(font.family, path) || any;
        if (!any)
            missing << font.family;
    }
    if (missing.isEmpty())
        return;
    const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (const QString &family : missing)
        QFont::insertSubstitution(family, sans);
    debugLog(QStringLiteral("fonts not found, using %1 for: %2").arg(sans, missing.join(", ")));
}

namespace
{
// Registers the families of appFonts() whose name starts with `prefix`, the first time only.
void registerOnce(bool &done, QLatin1StringView prefix)
{
    if (done || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    QList<AppFont> fonts = appFonts();
    fonts.removeIf([prefix](const AppFont &font) { return !font.family.startsWith(prefix); });
    registerFonts(fonts);
}
} // namespace

void registerAppFonts()
{
    static bool done = false;
    registerOnce(done, QLatin1StringView("Inter"));
}

void registerLoginFonts()
{
    static bool done = false;
    registerOnce(done, QLatin1StringView("Montserrat"));
}

Q_COREAPP_STARTUP_FUNCTION(registerAppFonts)
