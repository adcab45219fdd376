#pragma once

#include <QList>
#include <QString>

// A font family the screens ask for by name, and the embedded font files behind it.
struct AppFont {
    QString family;
    QStringList files; // resource paths
};

// "Inter500" (Inter Medium, with its Bold for heavier weights), "Montserrat400",
// "Montserrat500", "Montserrat600" and "Montserrat800", each one Montserrat weight.
QList<AppFont> appFonts();

// Registers each file, which declares the family's name (the build rewrites the embedded files'
// naming tables: assets/source/rename_font.cpp), so that asking for "Montserrat600" gives
// exactly that weight. A family none of whose files
// loads is drawn with the system's sans font; one log line names such families.
void registerFonts(const QList<AppFont> &fonts);

// The price check screen's family, "Inter500", once per process. Runs by itself when a
// QGuiApplication is constructed; calling it again does nothing.
void registerAppFonts();

// The Montserrat families, once per process: only the login card and the dialogs use them, so
// a signed-in kiosk never reads them. The login screen and the dialog functions call this
// before they draw; calling it again does nothing.
void registerLoginFonts();
