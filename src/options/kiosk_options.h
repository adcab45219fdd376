#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the kiosk's own command-line options ask for. Anything that does not start with "-"
// is no option: it is only handed over to a running copy.
struct KioskOptions {
    bool fullscreen = false; // full-screen window without decorations
    bool hideCursor = false; // mouse pointer hidden while the mouse is not moved
    bool help = false;
    bool version = false;
    // --renderer=software|hardware: the scene graph, instead of choosing from the adapter.
    enum class Renderer { automatic, software, hardware } renderer = Renderer::automatic;
    // --scanner=us|layout: how the scanner's keys are read, by their US positions (a scanner
    // at its factory setting) or as the active keyboard layout makes them.
    enum class Scanner { us, layout } scanner = Scanner::us;
    QStringList unknown; // reported and otherwise ignored
    // --metrics-file PATH (or --metrics-file=PATH): where the metrics go; empty turns them off.
    // Unset, the build's default applies (metricsFilePath()).
    std::optional<QString> metricsFile;
};

// Reads the options from the arguments that follow the program name.
KioskOptions parseKioskOptions(const QStringList &arguments);
