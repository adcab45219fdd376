#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// Replays the inputs kept from fuzzing the reply path through the fuzz target itself, whose
// checks abort on any broken invariant; the sanitizers catch the rest.
class TestReplyFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void replayKeptInputs()
    {
        const QDir dir(QStringLiteral(PC_TEST_DATA_DIR "/reply_fuzz"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                std::size_t(bytes.size()));
        }
    }
};

QTEST_GUILESS_MAIN(TestReplyFuzzRegressions)
#include "tst_reply_fuzz_regressions.moc"
