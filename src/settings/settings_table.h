#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

namespace box
{
class Box;
}

// How long the price check screen keeps a scan's outcome before it returns to its waiting
// look, in seconds; 0 keeps it until the next scan. A key of its own beside the nine
// settings of the sign-in, which stay as they are.
inline constexpr char kIdleSecondsKey[] = "idle_seconds";
inline constexpr qint64 kDefaultIdleSeconds = 60;
inline constexpr qint64 kMaxIdleSeconds = 86400;

// After how many milliseconds without a key the price check screen takes what a scanner
// typed as a whole code, for scanners that send no end of code; 0 (the default) waits for
// an end key as ever.
inline constexpr char kScanEndGapMsKey[] = "scan_end_gap_ms";
inline constexpr qint64 kMaxScanEndGapMs = 10000;

// The layouts of the shop's own labels for weighed goods (barcodes/in_store_label.h), as
// their text; empty (the default): none, every code is asked for as scanned.
inline constexpr char kInStoreLabelsKey[] = "in_store_labels";

// Every saved setting, once: its key as stored, the name staff and the admin tool use, its
// type and range, its default, who may change it and whether a running kiosk applies a change
// at once. The settings store, SavedData, `price-checker-admin set` and `settings`, the
// running kiosk's channel and the README's list all go by this table.
namespace settings_table
{

enum class Kind {
    Flag, // true or false
    Whole, // a whole number in min..max
    Text,
    Token, // text, sealed on disk, never shown
    Language, // 0 English, 1 Russian, 2 Uzbek; shown and set as en, ru, uz
    Layouts, // in-store label layouts as their text (barcodes/in_store_label.h)
    PinHash, // a crypto_pwhash string of the staff PIN; set from the PIN, shown as set or not
};

// Who may change a setting, as a set of these.
enum ChangedBy : unsigned {
    bySignIn = 1, // the sign-in pages, `sign-in`, the staff menu's sign-in
    byAdmin = 2, // `price-checker-admin set`
    byStaff = 4, // the staff menu on the device
};

// The nine settings of the sign-in, read and kept together (SavedData::getData), or one of
// the device's own.
enum class Group { SignIn, Device };

struct Setting {
    const char *key;
    const char *name;
    Kind kind;
    Group group;
    qint64 min = 0;
    qint64 max = 0;
    QVariant defaultValue;
    unsigned changedBy = 0;
    bool live = false;
    const char *about = "";
};

// In the order `settings` lists them; the nine of the sign-in first, in the order of the
// settings file's first versions.
const std::vector<Setting> &all();
const Setting *byKey(QStringView key);
const Setting *byName(QStringView name);

// The value stored in `box` as this setting's own: its default when absent, of another type,
// out of range or (layouts) not a text of layouts, written by some other program; `error`
// says why a present value is not used. Flag: bool; Whole, Language: qint64; others: QString.
// The token is read as stored (sealed).
QVariant read(const box::Box &box, const Setting &setting, std::string *error = nullptr);

// What `set NAME VALUE...` saves, or nothing with the reason in `error`. The staff PIN's
// value is the PIN itself, which the store turns into its hash.
std::optional<QVariant> parse(const Setting &setting, const QStringList &values, QString *error);

// A value as `settings` shows it: the token masked, the PIN's hash as "set" or "not set", a
// language by its name. raw: as stored, for scripts (the token and the hash still hidden).
QString shown(const Setting &setting, const QVariant &value, bool raw = false);

// The README's list of settings: a Markdown table, one row per setting.
QString markdownTable();

// The range in words ("0 to 86400", "en, ru, uz", ...), for messages and the table.
QString rangeText(const Setting &setting);

} // namespace settings_table
