#include <QtQml/QQmlExtensionPlugin>

// Pulls the statically linked PriceChecker QML module into whatever executable links it.
Q_IMPORT_QML_PLUGIN(PriceCheckerPlugin)
