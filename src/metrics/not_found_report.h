#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <vector>

// The codes customers scanned that the server did not know, for the shop's catalogue: per
// code how often on each day and when last. Only codes, nothing else of a customer's. Bounded:
// at most maxCodes codes (the one seen longest ago goes first) and keptDays days; kept in a
// file beside the log (written whole, through a temporary file, at most every saveDelayMs and
// when the kiosk ends), so that a restart loses at most those seconds.
class NotFoundReport : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxCodes = 2000;
    static constexpr int keptDays = 31;
    static constexpr qsizetype maxCodeChars = 256;
    static constexpr int saveDelayMs = 30'000;
    // A larger file is not ours; it is not read.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    struct Row {
        QString code;
        qint64 count = 0;
        QDateTime last;
    };

    // The kiosk's report, read from its file on first use (nothing when there is none or it
    // cannot be read; the log says why).
    static NotFoundReport &instance();
    // One report on `path` (the admin tool reads the file of a kiosk that does not run).
    explicit NotFoundReport(QString path, QObject *parent = nullptr);
    ~NotFoundReport() override;

    static QString defaultPath();

    void note(const QString &code, const QDateTime &when = QDateTime::currentDateTime());
    // The codes not found on `since`'s day or later, most often first: the count of those
    // days, the last time.
    std::vector<Row> rows(const QDate &since) const;
    // Writes the file now when something changed; false, logged, when it cannot.
    bool save();

private:
    struct Entry {
        std::map<QDate, qint64> days;
        QDateTime last;
    };
    void load();
    void forgetOld(const QDate &today);

    QString m_path;
    std::map<QString, Entry> m_codes;
    QTimer m_saveTimer;
    bool m_dirty = false;
};
