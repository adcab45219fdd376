#include "log_capture.h"
#include "metrics/not_found_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The report of codes not found: what it counts per day, what it keeps through a restart
// (its file), and its bounds in codes, days and bytes.
class TestNotFoundReport : public QObject
{
    Q_OBJECT
    static QDateTime at(const char *iso) { return QDateTime::fromString(iso, Qt::ISODate); }

private slots:
    void countsPerDayAndKeepsThemInItsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("not_found.json");
        const QDate today = QDate::currentDate();
        const QDateTime now(today, QTime(10, 0));
        {
            NotFoundReport report(path);
            report.note("4600000000001", now.addDays(-1));
            report.note("4600000000001", now);
            report.note("4600000000001", now.addSecs(60));
            report.note("4600000000002", now.addSecs(30));
            report.note("", now);
            report.note(QString(NotFoundReport::maxCodeChars + 1, u'9'), now);
        } // written as it goes, as when the kiosk ends
        const NotFoundReport again(path);
        const std::vector<NotFoundReport::Row> todays = again.rows(today);
        QCOMPARE(todays.size(), 2u);
        QCOMPARE(todays[0].code, QStringLiteral("4600000000001"));
        QCOMPARE(todays[0].count, 2);
        QCOMPARE(todays[0].last, now.addSecs(60));
        QCOMPARE(todays[1].code, QStringLiteral("4600000000002"));
        QCOMPARE(todays[1].count, 1);
        QCOMPARE(again.rows(today.addDays(-1))[0].count, 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("99999"));
    }

    // At most maxCodes codes: the one seen longest ago goes to make room.
    void boundedInCodes()
    {
        QTemporaryDir dir;
        NotFoundReport report(dir.filePath("not_found.json"));
        const QDateTime start(QDate::currentDate(), QTime(0, 0));
        for (int i = 0; i < NotFoundReport::maxCodes; ++i)
            report.note(QString::number(i), start.addSecs(i));
        report.note("0", start.addSecs(NotFoundReport::maxCodes)); // seen again: kept
        report.note("new", start.addSecs(NotFoundReport::maxCodes + 1));
        const std::vector<NotFoundReport::Row> rows = report.rows(start.date());
        QCOMPARE(int(rows.size()), NotFoundReport::maxCodes);
        const auto has = [&](const char *code) {
            return std::any_of(rows.begin(), rows.end(),
                [&](const NotFoundReport::Row &r) { return r.code == QLatin1String(code); });
        };
        QVERIFY(has("0"));
        QVERIFY(has("new"));
        QVERIFY(!has("1"));
    }

    // Days past keptDays are forgotten, and a code with no day left with them.
    void boundedInDays()
    {
        QTemporaryDir dir;
        NotFoundReport report(dir.filePath("not_found.json"));
        const QDateTime now = QDateTime::currentDateTime();
        report.note("old", now.addDays(-NotFoundReport::keptDays - 1));
        report.note("recent", now.addDays(-1));
        report.note("recent", now);
        QCOMPARE(report.rows(now.date().addDays(-400)).size(), 1u);
        QCOMPARE(report.rows(now.date().addDays(-400))[0].count, 2);
    }

    void aFileThatIsNoReportStartsAfresh_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"codes\": [");
        QTest::newRow("no codes") << QByteArray("{\"version\": 1}");
        QTest::newRow("too large")
            << QByteArray(NotFoundReport::maxFileBytes + 1, ' ') + "{\"codes\": []}";
    }

    void aFileThatIsNoReportStartsAfresh()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("not_found.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        LogCapture log;
        NotFoundReport report(path);
        QVERIFY(report.rows(QDate(2000, 1, 1)).empty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines()[0].startsWith("the report of codes not found starts afresh"));
        report.note("1", QDateTime::currentDateTime());
        QVERIFY(report.save());
        QCOMPARE(NotFoundReport(path).rows(QDate::currentDate()).size(), 1u);
    }
};

QTEST_GUILESS_MAIN(TestNotFoundReport)
#include "tst_not_found_report.moc"
