#include "fuzz_replay.h"

#include <QTest>

// Replays the inputs kept from fuzzing the reply path.
class TestReplyFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void replayKeptInputs() { replayFuzzInputs(QStringLiteral(PC_TEST_DATA_DIR "/reply_fuzz")); }
};

QTEST_GUILESS_MAIN(TestReplyFuzzRegressions)
#include "tst_reply_fuzz_regressions.moc"
